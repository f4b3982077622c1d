#include "adapters/export_disk_budget.h"

#include <chrono>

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

std::string kept_copy_problem(std::uint64_t bytes, std::uint64_t total) {
    return "copying it into the export's temporary folder (" + std::to_string(bytes) + " bytes) would pass the " +
           size_text(total) + " limit of an export's temporary disk";
}

}  // namespace inkloom
