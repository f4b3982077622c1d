/*
 * Keeps one process-wide Resource_Limits behind a mutex and formats sizes and durations for
 * messages.
 */
#include "shared/resource_limits.h"

#include <cstdio>
#include <mutex>

namespace inkloom {

namespace {

std::mutex& limits_mutex() {
    static std::mutex m;
    return m;
}

Resource_Limits& current() {
    static Resource_Limits limits;
    return limits;
}

}  // namespace

// Returns a copy taken under the lock, so a later set_resource_limits never changes a set already
// read.
Resource_Limits resource_limits() {
    const std::lock_guard<std::mutex> lock(limits_mutex());
    return current();
}

void set_resource_limits(const Resource_Limits& limits) {
    const std::lock_guard<std::mutex> lock(limits_mutex());
    current() = limits;
}

std::string size_text(std::uint64_t bytes) {
    // Largest unit that divides evenly: 3145728 gives "3 MB", 3072 gives "3 KB", 1536 gives "1536
    // bytes", and 0 gives "0 bytes".
    if (bytes > 0 && bytes % MIB == 0) return std::to_string(bytes / MIB) + " MB";
    if (bytes > 0 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string seconds_text(std::chrono::milliseconds ms) {
    const long long count = ms.count();
    // 120000 gives "120 s"; 250 fails this test and %g makes "0.25 s".
    if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(count) / 1000.0);
    return text;
}

}  // namespace inkloom
