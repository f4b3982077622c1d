/*
 * Looks after the folder of downloaded images. A cached file is named img_ followed by 16
 * lowercase hex digits and a short extension. download_to_cache fetches a URL into a private
 * temporary folder and moves the result into a write target. reuse_cached_download accepts an
 * existing regular file that passes the image check and sets its times to now. trim_download_cache
 * deletes old temporary downloads, then the cached files with the oldest modification times until
 * the folder fits a byte budget, so touching on reuse makes recently used files last to go. Each
 * function that takes a Write_Target also has a string-path form that walks to the file or folder
 * first.
 */
#include "gui/images/download_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "adapters/image_download.h"
#include "shared/errors.h"
#include "shared/image_file.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"
#include "shared/resource_limits.h"
#include "shared/temp_folders.h"

namespace inkloom {

namespace {

// These two match the names download_file_name builds with "img_" and "%016llx", so its files
// count as cached downloads here.
constexpr std::string_view CACHE_PREFIX = "img_";
constexpr std::size_t CACHE_HASH_DIGITS = 16;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ".img_<hash>.<ext>.tmp-XXXXXX", the temporary name beside a download.
bool is_temporary_download_name(std::string_view name) {
    if (!name.starts_with('.')) return false;
    // Example: ".img_0123456789abcdef.png.tmp-a1B2c3" drops the leading dot and everything from
    // the last ".tmp-", leaving "img_0123456789abcdef.png", which must pass
    // is_cached_download_name.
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
    // At least the 16 hex digits, a dot and one more character must follow the prefix.
    if (name.size() < CACHE_HASH_DIGITS + 2) return false;
    if (!std::all_of(name.begin(), name.begin() + CACHE_HASH_DIGITS, is_lower_hex)) return false;
    const std::string_view ext = name.substr(CACHE_HASH_DIGITS);
    // The extension is at most 6 bytes counting its dot, so ".png" or ".jpeg" pass, and it holds
    // no second dot or other punctuation.
    return ext.front() == '.' && ext.size() <= 6 && std::all_of(ext.begin() + 1, ext.end(), is_ascii_alnum);
}

std::string download_to_cache(std::string_view url, const Write_Target& target) {
    // A refused target is reported as it is, and nothing is fetched.
    if (!target.refusal.empty()) return target.refusal;
    // curl's output goes to the program's own private folder (0700), where
    // no other user can put anything in its way; the finished image is then
    // moved into the target's folder handle, by the rules of every other
    // write.
    std::string error;
    const std::optional<std::string> folder = make_temp_dir("comic-download-", error);
    if (!folder) return "cannot make a private folder for the download: " + error;
    constexpr const char* FETCHED_NAME = "download";
    const std::string fetched = *folder + "/" + FETCHED_NAME;
    const App_Error downloaded = download_image(std::string(url), fetched);
    if (is_ok(downloaded)) {
        // move_into gets an O_PATH handle of the private folder plus the bare name, so the move
        // resolves the fetched file through that folder.
        const Fd private_folder(::open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        error = private_folder.ok() ? move_into(target, private_folder.get(), FETCHED_NAME, fetched)
                                    : *folder + ": " + errno_text(errno);
    } else {
        error = downloaded.message;
    }
    // Once the private folder exists it is removed on every path, with or without success.
    remove_tree(*folder);
    return error;
}

std::string download_to_cache(std::string_view url, const std::string& local_path) {
    return download_to_cache(url, walk_to_file(local_path));
}

bool reuse_cached_download(const Write_Target& target) {
    // Only an existing regular file in a target that was not refused can be reused; a missing file
    // means the caller must download.
    if (!target.refusal.empty() || !target.exists || !S_ISREG(target.st.st_mode)) return false;
    const int fd = ::openat(target.folder.get(), target.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const Opened_Image_File opened = check_opened_image_file(fd, resource_limits().max_image_bytes);
    if (opened.fd < 0) return false;
    // The very file that passed the check counts as used now.
    const Fd image(opened.fd);
    ::futimens(image.get(), nullptr);
    // The touched time is what makes trim_download_cache, which removes oldest first, keep this
    // file longest.
    return true;
}

bool reuse_cached_download(const std::string& local_path) { return reuse_cached_download(walk_to_file(local_path)); }

std::vector<std::string> trim_download_cache(const Write_Target& folder, std::uint64_t max_bytes,
                                             const std::string& keep_name) {
    std::vector<std::string> removed;
    // What is listed, looked at and removed is all in the one folder the
    // walk reached, whatever is renamed on its path meanwhile.
    if (!folder.refusal.empty() || !folder.folder.ok()) return removed;
    // Opening "." gives a separate descriptor, because fdopendir takes ownership of the one it is
    // given; release runs only after fdopendir succeeds, so closedir then closes it exactly once.
    Fd listing(::openat(folder.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
        if (is_temporary_download_name(name)) {
            // Only a download of the program's own user: another user's file is theirs.
            const bool own = st.st_uid == ::geteuid();
            if (own && age_ns(st) >= STALE_TEMP_FILE_SECONDS * 1'000'000'000 &&
                ::unlinkat(dir_fd, name.c_str(), 0) == 0) {
                removed.push_back(name);
            }
            continue;
        }
        if (!is_cached_download_name(name)) continue;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        total += size;
        // The kept file still counts toward the total but is never a candidate for removal.
        if (name != keep_name) files.push_back({name, size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    }
    // Oldest modification time first, nanoseconds breaking ties within a second.
    std::sort(files.begin(), files.end(), [](const Cached_File& a, const Cached_File& b) {
        return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
    });
    for (const Cached_File& file : files) {
        // Example: 120 MB in the folder and a 100 MB budget, with the oldest files at 15 and 10
        // MB: both go, leaving 95 MB, and the loop stops.
        if (total <= max_bytes) break;
        // A file that cannot be removed stays in the total, and the next oldest is tried.
        if (::unlinkat(dir_fd, file.name.c_str(), 0) != 0) continue;
        total -= file.size;
        removed.push_back(file.name);
    }
    ::closedir(entries);
    return removed;
}

std::vector<std::string> trim_download_cache(const std::string& folder, std::uint64_t max_bytes,
                                             const std::string& keep) {
    const std::string prefix = folder + "/";
    // Example: folder "cache" and keep "cache/img_x.png" give keep_name "img_x.png"; a keep
    // outside the folder protects nothing.
    const std::string keep_name = keep.starts_with(prefix) ? keep.substr(prefix.size()) : std::string();
    std::vector<std::string> removed =
        trim_download_cache(walk_to_folder(folder, Folder_Walk::existing), max_bytes, keep_name);
    for (std::string& name : removed) name.insert(0, prefix);
    return removed;
}

}  // namespace inkloom
