#pragma once
// The temporary disk that one export may take: every file it keeps in its
// temporary folder until it ends (the private copies of the panel images,
// the page files, ComicInfo.xml, the finished PDF or archive) and the
// ImageMagick calls' pixel caches and page files while they run. Pages are
// drawn several at once, and each call is bounded alone by its "-limit
// disk"; a call holds its bound and the most its page file may take from
// this budget while it runs, then keeps the page file's real size, so the
// files kept and the calls running at any moment never pass the whole.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/export_command.h"
#include "shared/errors.h"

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

    // Gives back held (taken by hold) and keeps bytes in their place at
    // once: a file written while they were held. False, keeping nothing,
    // when bytes pass what the files kept and the other calls' holds leave
    // (never when bytes are at most held).
    bool keep_held(std::uint64_t held, std::uint64_t bytes);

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

// Why a file of bytes (at_most: a bound worked out before it is made) cannot
// be written into an export's temporary folder beside the files the budget
// keeps: "writing it into the export's temporary folder (%d bytes[ at
// most]) beside the %d bytes kept there would pass the %s limit of an
// export's temporary disk".
std::string kept_file_problem(std::uint64_t bytes, bool at_most, const Disk_Budget& budget);

// The most one panel download may write into an export's temporary
// folder, which it holds from the budget while it runs: the image limit and
// the byte that shows an image passed it.
std::uint64_t download_hold_bytes();

// Why a hold of bytes (the most a file may take) was not given: "stopped:
// the program is ending", or else kept_file_problem (at most).
std::string refused_hold_problem(std::uint64_t bytes, const Disk_Budget& budget);

// Keeps a file of bytes that the export is about to write into its
// temporary folder (at_most as above): empty when it fits, else
// kept_file_problem.
std::string keep_file(Disk_Budget& budget, std::uint64_t bytes, bool at_most);

// The most a page file of width x height pixels may take: an 8-bit RGB
// PNG, its rows (a filter byte and three bytes a pixel) with the
// overhead of stored deflate blocks and of IDAT chunks of 8 KB at least
// (both under a 256th) and 64 KB for its other chunks; or a JPEG, six
// bytes a pixel of the page with its sides rounded up to 16 (libjpeg-turbo's
// own bound for a compressed image, whatever its quality and sampling)
// and 64 KB for its headers and tables.
std::uint64_t page_file_bound(std::int64_t width, std::int64_t height, bool jpeg);

// The most a zip that python3's zipfile makes of files of these sizes may
// take (archive.h): each entry's bytes and a 2,048th of them (deflate's own
// bound for an entry it compresses is under that), 1 KB for its local and
// central headers with their Zip64 fields and a name of up to 255 bytes,
// and 1 KB for the archive's end records.
std::uint64_t zip_size_bound(const std::vector<std::uint64_t>& entries);

// The most the PDF that img2pdf makes of page files of these sizes may take:
// the pages' bytes (img2pdf embeds the compressed data of an opaque 8-bit
// PNG as it is), 4 KB a page for its objects and cross-reference entries,
// and 4 KB for the document's own.
std::uint64_t pdf_size_bound(const std::vector<std::uint64_t>& pages);

// The second half of make_counted_file: the made file's real size against
// its bound kept.
App_Error finished_file_check(Disk_Budget& budget, std::uint64_t bound, const std::string& path,
                              const std::string& failure);

// The finished file of an export, made by a child program in the export's
// temporary folder: its bound is kept before the child starts, and the file
// the child made counts at no less than its real size. make runs the
// child. "<failure>writing it into the export's temporary folder (%d bytes
// at most) beside the %d bytes kept there would pass the %s limit of an
// export's temporary disk" (not recoverable) when the bound does not fit,
// before the child starts, or when the file came out larger than its bound
// and what it took beyond does not fit either; else make's result.
template <typename Make>
App_Error make_counted_file(Disk_Budget& budget, std::uint64_t bound, const std::string& path,
                            const std::string& failure, Make make) {
    if (const std::string problem = keep_file(budget, bound, true); !problem.empty()) {
        return export_error(failure + problem, false);
    }
    const App_Error made = make();
    if (!is_ok(made)) return made;
    return finished_file_check(budget, bound, path, failure);
}

// ComicInfo.xml written into folder (write_comic_info_xml), its bytes kept
// in the budget first: "failed to write ComicInfo.xml: writing it into the
// export's temporary folder (%d bytes) beside ..." (not recoverable) when
// they do not fit.
App_Error write_counted_comic_info(const std::string& folder, std::int64_t page_count, Disk_Budget& budget);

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
    // Keeps bytes (a file written while held) in place of the hold, which
    // ends: Disk_Budget::keep_held.
    bool keep(std::uint64_t bytes) {
        if (!held_) return budget_.keep(bytes);
        held_ = false;
        return budget_.keep_held(bytes_, bytes);
    }

private:
    Disk_Budget& budget_;
    std::uint64_t bytes_;
    bool held_;
};

}  // namespace inkloom
