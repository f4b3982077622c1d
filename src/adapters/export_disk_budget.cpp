#include "adapters/export_disk_budget.h"

#include <chrono>

#include "shared/process.h"

namespace inkloom {

bool Disk_Budget::hold(std::uint64_t bytes) {
    if (bytes > total_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    while (held_ > total_ - bytes) {
        // Woken by a call that gives back, or after a while to see whether
        // the program is ending.
        freed_.wait_for(lock, std::chrono::milliseconds(100));
        if (work_is_ending()) return false;
    }
    held_ += bytes;
    return true;
}

void Disk_Budget::give_back(std::uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
    }
    freed_.notify_all();
}

}  // namespace inkloom
