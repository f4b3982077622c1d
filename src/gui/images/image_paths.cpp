#include "gui/images/image_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "adapters/export_scripts.h"
#include "adapters/local_images.h"
#include "gui/images/download_cache.h"
#include "gui/images/string_pool.h"
#include "shared/hash.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

struct Download_Caches {
    std::unordered_map<std::string_view, std::string_view> paths;  // URL -> local path (both pooled)
    std::unordered_set<std::string_view> failed;                    // URLs whose download failed (pooled)
};

Download_Caches& caches() {
    static Download_Caches c;
    return c;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool file_exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// Forgets the downloads whose files the cache limit removed, so that a URL
// shown again is downloaded again.
void forget_removed(Download_Caches& c, const std::vector<std::string>& removed) {
    std::erase_if(c.paths, [&](const auto& entry) {
        return std::find(removed.begin(), removed.end(), entry.second) != removed.end();
    });
}

}  // namespace

std::string download_file_name(std::string_view url) {
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(url)));
    return "img_" + std::string(hash) + file_ext_from_url(url);
}

std::string resolve_image_path(std::string_view url) {
    if (starts_with(url, "file://")) return find_local_image(url.substr(7)).path;
    if (!starts_with(url, "http://") && !starts_with(url, "https://")) {
        if (url.empty()) return "";
        const unsigned char first = static_cast<unsigned char>(url.front());
        return first >= 32 && first <= 126 ? std::string(url) : "";
    }
    Download_Caches& c = caches();
    if (auto found = c.paths.find(url); found != c.paths.end()) return std::string(found->second);
    if (c.failed.contains(url)) return "";

    std::error_code ec;
    std::filesystem::create_directories(std::string(IMAGE_DOWNLOAD_FOLDER), ec);  // a failure shows as a failed download
    const std::string local_path = std::string(IMAGE_DOWNLOAD_FOLDER) + "/" + download_file_name(url);
    // A file from an earlier run is used when it is an image; anything else
    // there is replaced by a fresh download.
    if (!reuse_cached_download(local_path)) {
        if (file_exists(local_path)) std::remove(local_path.c_str());
        if (!download_to_cache(url, local_path)) {
            c.failed.insert(pool_clone(url));
            return "";
        }
        forget_removed(c, trim_download_cache(std::string(IMAGE_DOWNLOAD_FOLDER),
                                              resource_limits().max_download_cache_bytes, local_path));
    }
    c.paths.emplace(pool_clone(url), pool_clone(local_path));
    return local_path;
}

void reset_image_download_caches_for_tests() { caches() = Download_Caches{}; }

}  // namespace inkloom
