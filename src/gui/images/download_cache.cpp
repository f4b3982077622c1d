#include "gui/images/download_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "adapters/image_download.h"
#include "shared/files.h"
#include "shared/image_file.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

constexpr std::string_view CACHE_PREFIX = "img_";
constexpr std::size_t CACHE_HASH_DIGITS = 16;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ".img_<hash>.<ext>.tmp-XXXXXX", the temporary name beside a download.
bool is_temporary_download_name(std::string_view name) {
    if (!name.starts_with('.')) return false;
    const std::size_t tmp = name.rfind(".tmp-");
    return tmp != std::string_view::npos && is_cached_download_name(name.substr(1, tmp - 1));
}

struct Cached_File {
    std::string path;
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified;
};

}  // namespace

bool is_cached_download_name(std::string_view name) {
    if (!name.starts_with(CACHE_PREFIX)) return false;
    name.remove_prefix(CACHE_PREFIX.size());
    if (name.size() < CACHE_HASH_DIGITS + 2) return false;
    if (!std::all_of(name.begin(), name.begin() + CACHE_HASH_DIGITS, is_lower_hex)) return false;
    const std::string_view ext = name.substr(CACHE_HASH_DIGITS);
    return ext.front() == '.' && ext.size() <= 6 && std::all_of(ext.begin() + 1, ext.end(), is_ascii_alnum);
}

std::string download_to_cache(std::string_view url, const std::string& local_path) {
    // curl's output goes to the program's own private folder (0700), where
    // no other user can put anything in its way; the finished image is then
    // put at local_path through the download folder's handle, by the rules
    // of every other write.
    std::string error;
    const std::optional<std::string> folder = make_temp_dir("comic-download-", error);
    if (!folder) return "cannot make a private folder for the download: " + error;
    const std::string fetched = *folder + "/download";
    const App_Error downloaded = download_image(std::string(url), fetched);
    error = is_ok(downloaded) ? copy_file_replacing(fetched, local_path) : downloaded.message;
    remove_tree(*folder);
    return error;
}

bool reuse_cached_download(const std::string& local_path) {
    if (!image_file_problem(local_path, resource_limits().max_image_bytes).empty()) return false;
    ::utimensat(AT_FDCWD, local_path.c_str(), nullptr, 0);
    return true;
}

std::vector<std::string> trim_download_cache(const std::string& folder, std::uint64_t max_bytes,
                                             const std::string& keep) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::vector<Cached_File> files;
    std::uint64_t total = 0;
    // A temporary download file this old belongs to no running download.
    const fs::file_time_type stale_before =
        fs::file_time_type::clock::now() - std::chrono::seconds(STALE_TEMP_FILE_SECONDS);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec)) continue;
        const fs::file_time_type modified = it->last_write_time(entry_ec);
        if (entry_ec) continue;
        const std::string path = folder + "/" + name;
        if (is_temporary_download_name(name)) {
            // Only a download of the program's own user: another user's file is theirs.
            struct stat st {};
            const bool own = ::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
            if (own && modified < stale_before && ::unlink(path.c_str()) == 0) removed.push_back(path);
            continue;
        }
        if (!is_cached_download_name(name)) continue;
        const std::uint64_t size = it->file_size(entry_ec);
        if (entry_ec) continue;
        total += size;
        if (path != keep) files.push_back({path, size, modified});
    }
    std::sort(files.begin(), files.end(),
              [](const Cached_File& a, const Cached_File& b) { return a.modified < b.modified; });
    for (const Cached_File& file : files) {
        if (total <= max_bytes) break;
        if (::unlink(file.path.c_str()) != 0) continue;
        total -= file.size;
        removed.push_back(file.path);
    }
    return removed;
}

}  // namespace inkloom
