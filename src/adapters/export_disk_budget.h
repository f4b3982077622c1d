#pragma once
// The temporary disk that one export may take: the files it keeps in its
// temporary folder until it ends (the private copies of the panel images)
// and the ImageMagick calls' pixel caches while they run. Pages are drawn
// several at once, and each call is bounded alone by its "-limit disk"; a
// call holds its bound from this budget while it runs, so the files kept
// and the calls running at any moment never pass the whole.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace inkloom {

class Disk_Budget {
public:
    explicit Disk_Budget(std::uint64_t total) : total_(total) {}
    Disk_Budget(const Disk_Budget&) = delete;
    Disk_Budget& operator=(const Disk_Budget&) = delete;

    std::uint64_t total() const { return total_; }
    // What the files kept so far take.
    std::uint64_t kept() const;

    // Waits until bytes fit beside what is kept and what the other calls
    // hold, then holds them. False, holding nothing, when bytes pass what
    // the kept files leave of the total (now or once more is kept while it
    // waits) or the program is ending meanwhile (work_is_ending: a SIGTERM,
    // or the calling thread's stop flag).
    bool hold(std::uint64_t bytes);
    // Gives back what hold took.
    void give_back(std::uint64_t bytes);

    // Counts a file the export keeps until it ends: waits while the calls
    // running hold the room, then takes bytes for good. False, taking
    // nothing, when bytes pass what the files kept before leave of the
    // total, or the program is ending meanwhile.
    bool keep(std::uint64_t bytes);

private:
    // Waits for room for bytes and adds them to into (held_ or kept_).
    bool take(std::uint64_t bytes, std::uint64_t& into);
    // Whether bytes can never fit beside what is kept; under mutex_.
    bool beyond_room(std::uint64_t bytes) const { return bytes > total_ - kept_; }

    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::uint64_t held_ = 0;  // by the calls running
    std::uint64_t kept_ = 0;  // by the files kept
};

// Why a copy of bytes cannot be kept in an export's temporary folder of the
// budget total: "copying it into the export's temporary folder (%d bytes)
// would pass the %s limit of an export's temporary disk".
std::string kept_copy_problem(std::uint64_t bytes, std::uint64_t total);

// What one call holds while it lives.
class Disk_Hold {
public:
    Disk_Hold(Disk_Budget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes), held_(budget.hold(bytes)) {}
    ~Disk_Hold() {
        if (held_) budget_.give_back(bytes_);
    }
    Disk_Hold(const Disk_Hold&) = delete;
    Disk_Hold& operator=(const Disk_Hold&) = delete;
    bool held() const { return held_; }

private:
    Disk_Budget& budget_;
    std::uint64_t bytes_;
    bool held_;
};

}  // namespace inkloom
