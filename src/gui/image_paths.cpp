#include "gui/image_paths.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "adapters/export_scripts.h"
#include "gui/string_pool.h"
#include "shared/files.h"
#include "shared/hash.h"
#include "shared/process.h"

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

// curl fetches into a temporary file beside the target, which is renamed into
// place only when the transfer succeeded: an HTTP error (--fail) or a broken
// transfer never leaves a file that later reads as the image.
bool download(std::string_view url, const std::string& local_path) {
    std::string error;
    const std::optional<std::string> temp = create_temp_file_beside(local_path, error);
    if (!temp) return false;
    const Process_Result run = run_process({"curl", "-q", "-L", "-sS", "--fail", "--globoff", "--proto", "=http,https",
                                            "--proto-redir", "=http,https", "-o", *temp, "--", std::string(url)});
    if (!run.succeeded() || !rename_over(*temp, local_path).empty()) {
        std::remove(temp->c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string download_file_name(std::string_view url) {
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(url)));
    return "img_" + std::string(hash) + file_ext_from_url(url);
}

std::string resolve_image_path(std::string_view url) {
    if (starts_with(url, "file://")) return std::string(url.substr(7));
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
    if (!file_exists(local_path) && !download(url, local_path)) {
        c.failed.insert(pool_clone(url));
        return "";
    }
    c.paths.emplace(pool_clone(url), pool_clone(local_path));
    return local_path;
}

void reset_image_download_caches_for_tests() { caches() = Download_Caches{}; }

}  // namespace inkloom
