/*
 * Counts an export's temporary disk in two sums under one mutex: held_ for calls running now and
 * kept_ for files kept until the export ends. hold and keep wait on freed_ until the bytes fit,
 * and give_back and keep_held lower held_ and wake the waiters. The bound helpers work out
 * beforehand what a page file, PDF or zip may take, so its room is kept before it is made and
 * checked against its real size afterwards.
 */
#include "adapters/export_disk_budget.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "adapters/comic_info.h"
#include "shared/process.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::uint64_t Disk_Budget::kept() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
}

bool Disk_Budget::take(std::uint64_t bytes, std::uint64_t& into) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (beyond_room(bytes)) return false;
    // Written as a subtraction that cannot go below zero, since beyond_room has just shown bytes
    // <= total_ - kept_. With total 100, kept 40 and bytes 50, it waits while held_ passes 10.
    while (held_ > total_ - kept_ - bytes) {
        // Woken by a call that gives back or a file kept, or after a while
        // to see whether the program is ending.
        freed_.wait_for(lock, std::chrono::milliseconds(100));
        if (work_is_ending() || beyond_room(bytes)) return false;
    }
    into += bytes;
    lock.unlock();
    // A file kept for good leaves less room: a call waiting for more than
    // is left then gives up.
    if (&into == &kept_) freed_.notify_all();
    return true;
}

bool Disk_Budget::hold(std::uint64_t bytes) { return take(bytes, held_); }

void Disk_Budget::give_back(std::uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
    }
    freed_.notify_all();
}

bool Disk_Budget::keep(std::uint64_t bytes) { return take(bytes, kept_); }

bool Disk_Budget::keep_held(std::uint64_t held, std::uint64_t bytes) {
    bool kept = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ -= held;
        // held_ + kept_ never pass total_.
        if (bytes <= total_ - kept_ - held_) {
            kept_ += bytes;
            kept = true;
        }
    }
    freed_.notify_all();
    return kept;
}

std::string kept_copy_problem(std::uint64_t bytes, std::uint64_t total) {
    return "copying it into the export's temporary folder (" + std::to_string(bytes) + " bytes) would pass the " +
           size_text(total) + " limit of an export's temporary disk";
}

std::string kept_file_problem(std::uint64_t bytes, bool at_most, const Disk_Budget& budget) {
    return "writing it into the export's temporary folder (" + std::to_string(bytes) +
           (at_most ? " bytes at most" : " bytes") + ") beside the " + std::to_string(budget.kept()) +
           " bytes kept there would pass the " + size_text(budget.total()) + " limit of an export's temporary disk";
}

std::uint64_t download_hold_bytes() { return resource_limits().max_image_bytes + 1; }

std::string refused_hold_problem(std::uint64_t bytes, const Disk_Budget& budget) {
    return work_is_ending() ? "stopped: the program is ending" : kept_file_problem(bytes, true, budget);
}

std::string keep_file(Disk_Budget& budget, std::uint64_t bytes, bool at_most) {
    if (budget.keep(bytes)) return "";
    return kept_file_problem(bytes, at_most, budget);
}

namespace {

constexpr std::uint64_t KIB = 1024;

// Negative sides count as 0 before rounding up to a multiple of step: 3508 with step 16 gives
// 3520.
std::uint64_t rounded_up(std::int64_t side, std::uint64_t step) {
    const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(side, 0));
    return (n + step - 1) / step * step;
}

}  // namespace

std::uint64_t page_file_bound(std::int64_t width, std::int64_t height, bool jpeg) {
    // A 2480 x 3508 page as JPEG: 6 x 2480 x 3520 + 65536 = 52,443,136 bytes.
    if (jpeg) return 6 * rounded_up(width, 16) * rounded_up(height, 16) + 64 * KIB;
    // Step 1 only clamps negatives. For 100 x 10 the rows are 10 x 301 = 3010, plus 3010 / 256 =
    // 11 and 65536, giving 68,557.
    const std::uint64_t rows = rounded_up(height, 1) * (1 + 3 * rounded_up(width, 1));
    return rows + rows / 256 + 64 * KIB;
}

std::uint64_t zip_size_bound(const std::vector<std::uint64_t>& entries) {
    std::uint64_t total = KIB;
    for (const std::uint64_t bytes : entries) total += bytes + bytes / 2048 + KIB;
    return total;
}

std::uint64_t pdf_size_bound(const std::vector<std::uint64_t>& pages) {
    std::uint64_t total = 4 * KIB;
    // Pages of 1 MiB and 2 MiB give 4096 + 1048576 + 4096 + 2097152 + 4096 = 3,158,016 bytes.
    for (const std::uint64_t bytes : pages) total += bytes + 4 * KIB;
    return total;
}

App_Error write_counted_comic_info(const std::string& folder, std::int64_t page_count, Disk_Budget& budget) {
    const std::uint64_t bytes = comic_info_xml_text(COMIC_INFO_TITLE, page_count).size();
    if (const std::string problem = keep_file(budget, bytes, false); !problem.empty()) {
        return export_error("failed to write ComicInfo.xml: " + problem, false);
    }
    return write_comic_info_xml(folder, page_count);
}

App_Error finished_file_check(Disk_Budget& budget, std::uint64_t bound, const std::string& path,
                              const std::string& failure) {
    struct stat made {};
    if (::stat(path.c_str(), &made) != 0) return ok();  // the step that puts it in place says why
    const auto size = static_cast<std::uint64_t>(made.st_size);
    // The bound was kept already, so only the excess is kept in addition. A file at or under its
    // bound still counts as the whole bound, and a bound of 1000 with a 1200-byte file keeps 200
    // more.
    if (size <= bound || budget.keep(size - bound)) return ok();
    return export_error(failure + kept_file_problem(size, false, budget), false);
}

}  // namespace inkloom
