#include "shared/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/errors.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::optional<Image_Kind> image_kind_from_bytes(std::string_view head) {
    static constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view JPEG_SIGNATURE("\xff\xd8\xff", 3);
    if (head.starts_with(PNG_SIGNATURE)) return Image_Kind::Png;
    if (head.starts_with(JPEG_SIGNATURE)) return Image_Kind::Jpeg;
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP") return Image_Kind::Webp;
    return std::nullopt;
}

Opened_Image_File open_image_file(const std::string& path, std::uint64_t max_bytes) {
    Opened_Image_File opened;
    if (path.find('\0') != std::string::npos) {
        opened.problem = "path holds a NUL byte";
        return opened;
    }
    // Looked at before it is opened: opening a device or a pipe can block
    // or do something of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        opened.problem = errno_text(errno);
        return opened;
    }
    if (!S_ISREG(info.st_mode)) {
        opened.problem = "not a regular file";
        return opened;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        opened.problem = errno_text(errno);
        return opened;
    }
    const auto fail = [&](std::string why) {
        ::close(fd);
        opened.problem = std::move(why);
        return opened;
    };
    // The file opened is the one judged, whatever happened to the path since.
    if (::fstat(fd, &info) != 0) return fail(errno_text(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return fail("larger than the " + size_text(max_bytes) + " limit");
    char head[12];
    ssize_t got;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return fail(errno_text(errno));
    if (!image_kind_from_bytes(std::string_view(head, static_cast<std::size_t>(got)))) {
        return fail("not a PNG, JPEG or WebP image");
    }
    ::fcntl(fd, F_SETFL, 0);
    opened.fd = fd;
    return opened;
}

std::string image_file_problem(const std::string& path, std::uint64_t max_bytes) {
    Opened_Image_File opened = open_image_file(path, max_bytes);
    if (opened.fd >= 0) ::close(opened.fd);
    return opened.problem;
}

}  // namespace inkloom
