#include "gui/images/download_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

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
    std::string name;  // in the download folder
    std::uint64_t size = 0;
    std::int64_t seconds = 0;  // its modification time
    std::int64_t nanoseconds = 0;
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
    error = is_ok(downloaded) ? move_file_replacing(fetched, local_path) : downloaded.message;
    remove_tree(*folder);
    return error;
}

bool reuse_cached_download(const std::string& local_path) {
    const Opened_Image_File opened = open_image_file(local_path, resource_limits().max_image_bytes);
    if (opened.fd < 0) return false;
    // The very file that passed the check counts as used now.
    const Fd image(opened.fd);
    ::futimens(image.get(), nullptr);
    return true;
}

std::vector<std::string> trim_download_cache(const std::string& folder, std::uint64_t max_bytes,
                                             const std::string& keep) {
    std::vector<std::string> removed;
    // The folder is walked to once, as every write walks (a link there of
    // another user's is not followed): what is listed, looked at and
    // removed is all in that one folder, whatever is renamed on its path
    // meanwhile.
    std::string error;
    const Fd walked = open_walked_folder(folder, error);
    if (!walked.ok()) return removed;
    Fd listing(::openat(walked.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.ok()) return removed;
    const int dir_fd = listing.get();
    DIR* entries = ::fdopendir(dir_fd);
    if (entries == nullptr) return removed;
    listing.release();
    std::vector<Cached_File> files;
    std::uint64_t total = 0;
    // A temporary download file this old belongs to no running download.
    const std::int64_t now_ns = static_cast<std::int64_t>(std::time(nullptr)) * 1'000'000'000;
    const auto age_ns = [&](const struct stat& st) {
        return now_ns - (static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
    };
    while (const struct dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string path = folder + "/" + name;
        if (is_temporary_download_name(name)) {
            // Only a download of the program's own user: another user's file is theirs.
            const bool own = st.st_uid == ::geteuid();
            if (own && age_ns(st) >= STALE_TEMP_FILE_SECONDS * 1'000'000'000 &&
                ::unlinkat(dir_fd, name.c_str(), 0) == 0) {
                removed.push_back(path);
            }
            continue;
        }
        if (!is_cached_download_name(name)) continue;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        total += size;
        if (path != keep) files.push_back({name, size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    }
    std::sort(files.begin(), files.end(), [](const Cached_File& a, const Cached_File& b) {
        return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
    });
    for (const Cached_File& file : files) {
        if (total <= max_bytes) break;
        if (::unlinkat(dir_fd, file.name.c_str(), 0) != 0) continue;
        total -= file.size;
        removed.push_back(folder + "/" + file.name);
    }
    ::closedir(entries);
    return removed;
}

}  // namespace inkloom
