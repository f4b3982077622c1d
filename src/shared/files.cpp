#include "shared/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace inkloom {

namespace {

std::string folder_of(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// mkstemp in the target's folder, then widen the mode from mkstemp's 0600
// to the 0644 an ordinary new file gets (less the umask).
int open_temp_beside(const std::string& target, std::string& temp_path, std::string& error) {
    const std::string name = std::filesystem::path(target).filename().string();
    temp_path = folder_of(target) + "/." + (name.empty() ? std::string("file") : name) + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp_path.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    return fd;
}

// A link is followed to the file it names, so that replacing a linked
// project updates that file instead of turning the link into a copy.
std::string resolve_links(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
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
    if (!written) error = errno != 0 ? std::strerror(errno) : "write failed";
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = std::strerror(errno);
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    if (written && ::rename(temp_path.c_str(), path.c_str()) != 0) {
        written = false;
        error = std::strerror(errno);
    }
    if (!written) {
        ::unlink(temp_path.c_str());
        return error;
    }
    return "";
}

std::optional<std::string> create_temp_file_beside(const std::string& target, std::string& error) {
    std::string temp_path;
    const int fd = open_temp_beside(target, temp_path, error);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return temp_path;
}

std::string rename_over(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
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
        error = std::strerror(errno);
        return std::nullopt;
    }
    return pattern;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace inkloom
