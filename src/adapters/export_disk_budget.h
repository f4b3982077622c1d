#pragma once
// The temporary disk that the ImageMagick calls of one export may take
// together. Pages are drawn several at once, and each call is bounded
// alone by its "-limit disk"; a call holds its bound from this budget while
// it runs, so the calls running at any moment never pass the whole.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace inkloom {

class Disk_Budget {
public:
    explicit Disk_Budget(std::uint64_t total) : total_(total) {}
    Disk_Budget(const Disk_Budget&) = delete;
    Disk_Budget& operator=(const Disk_Budget&) = delete;

    std::uint64_t total() const { return total_; }

    // Waits until bytes (at most total()) fit beside what the other calls
    // hold, then holds them. False, holding nothing, when bytes pass the
    // total or the program is ending meanwhile (work_is_ending: a SIGTERM,
    // or the calling thread's stop flag).
    bool hold(std::uint64_t bytes);
    // Gives back what hold took.
    void give_back(std::uint64_t bytes);

private:
    const std::uint64_t total_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::uint64_t held_ = 0;
};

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
