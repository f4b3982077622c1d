#include "shared/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "shared/errors.h"

namespace inkloom {

namespace {

namespace fs = std::filesystem;

std::string folder_of(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// The file that a write to path lands in. A link is followed to the file it
// names, also when that file does not exist yet, so that replacing a linked
// project updates that file instead of turning the link into a copy. A chain
// longer than the system's own limit (a loop) is left as it is.
std::string resolve_links(const std::string& path) {
    constexpr int MAX_LINKS = 40;
    std::error_code ec;
    fs::path current = path;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        if (!fs::is_symlink(current, ec)) return current.string();
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) return current.string();
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

// Six random letters and digits for a temporary name.
std::string random_suffix() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned long> counter{0};
        unsigned long seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (counter++ * 2654435761UL) ^ static_cast<unsigned long>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string out;
    for (const unsigned char b : bytes) out += ALPHABET[b % (sizeof ALPHABET - 1)];
    return out;
}

// A new file ".<name>.tmp-XXXXXX" in the folder of target (target already
// resolved), close-on-exec so that no child program started meanwhile holds
// it, with 0644 less the umask (the kernel applies the umask).
int open_temp_beside(const std::string& target, std::string& temp_path, std::string& error) {
    const std::string name = fs::path(target).filename().string();
    const std::string stem = folder_of(target) + "/." + (name.empty() ? std::string("file") : name) + ".tmp-";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_path = stem + random_suffix();
        fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) error = errno_text(errno);
    return fd;
}

// Gives the new file the permission bits of the file it replaces, if any
// (done once the file is complete: bits without write permission must not
// keep the writer out).
void keep_permissions_of(const std::string& target, int fd) {
    struct stat replaced {};
    if (::stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) ::fchmod(fd, replaced.st_mode & 0777);
}

// Flushes the folder that holds path, so that a rename into it survives a
// crash. Best effort: some file systems cannot flush a folder, and the file
// is in place by now either way.
void sync_folder_of(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames temp_path over target and flushes the folder; the reason on failure.
std::string move_into_place(const std::string& temp_path, const std::string& target) {
    if (::rename(temp_path.c_str(), target.c_str()) != 0) return errno_text(errno);
    sync_folder_of(target);
    return "";
}

}  // namespace

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string write_file_replacing(const std::string& requested_path, std::string_view content,
                                 const Write_Step& write_step) {
    const std::string path = resolve_links(requested_path);
    std::string temp_path, error;
    const int fd = open_temp_beside(path, temp_path, error);
    if (fd < 0) return error;
    errno = 0;
    bool written = write_step(fd, content);
    if (!written) error = errno != 0 ? errno_text(errno) : "write failed";
    if (written) keep_permissions_of(path, fd);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno_text(errno);
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno_text(errno);
    }
    if (written) error = move_into_place(temp_path, path);
    if (!written || !error.empty()) {
        ::unlink(temp_path.c_str());
        return error;
    }
    return "";
}

std::optional<std::string> create_temp_file_beside(const std::string& target, std::string& error) {
    std::string temp_path;
    const int fd = open_temp_beside(resolve_links(target), temp_path, error);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return temp_path;
}

std::string commit_temp_file(const std::string& temp_path, const std::string& requested_target) {
    const std::string target = resolve_links(requested_target);
    std::string error;
    const int fd = ::open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) keep_permissions_of(target, fd);
    if (fd < 0 || ::fsync(fd) != 0) error = errno_text(errno);
    if (fd >= 0) ::close(fd);
    if (error.empty()) error = move_into_place(temp_path, target);
    if (!error.empty()) ::unlink(temp_path.c_str());
    return error;
}

std::string rename_over(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno_text(errno);
    return "";
}

std::string make_folders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(folder, ec)) return std::make_error_code(std::errc::not_a_directory).message();
    return "";
}

std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/";
    pattern.append(prefix);
    pattern += "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = errno_text(errno);
        return std::nullopt;
    }
    return pattern;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace inkloom
