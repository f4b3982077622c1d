#include "shared/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/errors.h"
#include "shared/path_walk.h"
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

const char* image_kind_extension(Image_Kind kind) {
    switch (kind) {
        case Image_Kind::Png: return ".png";
        case Image_Kind::Jpeg: return ".jpg";
        case Image_Kind::Webp: return ".webp";
    }
    return ".png";
}

namespace {

std::uint32_t byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
std::uint32_t big_endian_16(std::string_view b, std::size_t at) { return byte_at(b, at) << 8 | byte_at(b, at + 1); }
std::uint32_t big_endian_32(std::string_view b, std::size_t at) {
    return big_endian_16(b, at) << 16 | big_endian_16(b, at + 2);
}
std::uint32_t little_endian_16(std::string_view b, std::size_t at) { return byte_at(b, at) | byte_at(b, at + 1) << 8; }
std::uint32_t little_endian_24(std::string_view b, std::size_t at) {
    return little_endian_16(b, at) | byte_at(b, at + 2) << 16;
}

// PNG: the signature, then the IHDR chunk (length, type, width, height).
std::optional<Image_Pixel_Size> png_size(std::string_view b) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return Image_Pixel_Size{big_endian_32(b, 16), big_endian_32(b, 20)};
}

// A JPEG marker that has no length after it: TEM, RST0-7, SOI, EOI.
bool is_standalone_marker(std::uint32_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

// The start-of-frame markers SOF0-SOF15, less DHT (C4), JPG (C8) and DAC (CC).
bool is_frame_marker(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's first frame header: its marker (SOF0 ... SOF15) and where its
// length starts.
struct Jpeg_Frame {
    std::uint32_t marker = 0;
    std::size_t at = 0;
};

// JPEG: the segments are walked from SOI to the first frame header; the
// scan starting first means there is none.
std::optional<Jpeg_Frame> first_jpeg_frame(std::string_view b) {
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (byte_at(b, at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = byte_at(b, at + 1);
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        at += 2;
        if (is_standalone_marker(marker)) continue;
        if (marker == 0xDA || at + 2 > b.size()) return std::nullopt;
        const std::uint32_t length = big_endian_16(b, at);
        if (length < 2) return std::nullopt;
        if (is_frame_marker(marker)) return Jpeg_Frame{marker, at};
        at += length;
    }
    return std::nullopt;
}

// The frame header's length, precision, height, width.
std::optional<Image_Pixel_Size> jpeg_size(std::string_view b) {
    const std::optional<Jpeg_Frame> frame = first_jpeg_frame(b);
    if (!frame) return std::nullopt;
    const std::size_t at = frame->at;
    if (big_endian_16(b, at) < 7 || at + 7 > b.size()) return std::nullopt;
    return Image_Pixel_Size{big_endian_16(b, at + 5), big_endian_16(b, at + 3)};
}

// WebP: the first chunk after "RIFF....WEBP" tells the canvas size: VP8X
// (24-bit sizes less one), VP8L (14-bit sizes less one after its
// signature byte) or VP8 (14-bit sizes after the key frame's start code).
std::optional<Image_Pixel_Size> webp_size(std::string_view b) {
    if (b.size() < 20) return std::nullopt;
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8X") {
        if (b.size() < 30) return std::nullopt;
        return Image_Pixel_Size{little_endian_24(b, 24) + 1, little_endian_24(b, 27) + 1};
    }
    if (chunk == "VP8L") {
        if (b.size() < 25 || byte_at(b, 20) != 0x2F) return std::nullopt;
        const std::uint32_t bits = little_endian_16(b, 21) | little_endian_16(b, 23) << 16;
        return Image_Pixel_Size{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (chunk == "VP8 ") {
        if (b.size() < 30 || b.substr(23, 3) != std::string_view("\x9d\x01\x2a", 3)) return std::nullopt;
        return Image_Pixel_Size{little_endian_16(b, 26) & 0x3FFF, little_endian_16(b, 28) & 0x3FFF};
    }
    return std::nullopt;
}

}  // namespace

bool is_arithmetic_coded_jpeg(std::string_view bytes) {
    if (image_kind_from_bytes(bytes) != Image_Kind::Jpeg) return false;
    const std::optional<Jpeg_Frame> frame = first_jpeg_frame(bytes);
    return frame && (frame->marker == 0xC9 || frame->marker == 0xCA);
}

std::optional<Image_Pixel_Size> image_pixel_size(std::string_view bytes) {
    const std::optional<Image_Kind> kind = image_kind_from_bytes(bytes);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case Image_Kind::Png: return png_size(bytes);
        case Image_Kind::Jpeg: return jpeg_size(bytes);
        case Image_Kind::Webp: return webp_size(bytes);
    }
    return std::nullopt;
}

Opened_Image_File open_image_file(const std::string& path, std::uint64_t max_bytes) {
    Opened_Image_File opened;
    if (path.find('\0') != std::string::npos) {
        opened.problem = "path holds a NUL byte";
        return opened;
    }
    // Reached as a write reaches its target: a link that another user
    // placed, or one in a folder where they could have, is not followed
    // (it could name a picture of the user's that they may not read, to be
    // drawn into a file they may). What stands there is looked at before it
    // is opened: opening a device or a pipe can block or do something of
    // its own.
    const Write_Target found = walk_to_read(path);
    if (!found.refusal.empty()) {
        opened.problem = found.refusal;
        return opened;
    }
    if (!found.exists) {
        opened.problem = errno_text(ENOENT);
        return opened;
    }
    if (!S_ISREG(found.st.st_mode)) {
        opened.problem = "not a regular file";
        return opened;
    }
    // Opened in the folder the walk reached, where the name was no link.
    const int fd = ::openat(found.folder.get(), found.name.c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        opened.problem = errno_text(errno);
        return opened;
    }
    return check_opened_image_file(fd, max_bytes);
}

Opened_Image_File check_opened_image_file(int fd, std::uint64_t max_bytes) {
    Opened_Image_File opened;
    struct stat info {};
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
    const std::optional<Image_Kind> kind = image_kind_from_bytes(std::string_view(head, static_cast<std::size_t>(got)));
    if (!kind) return fail("not a PNG, JPEG or WebP image");
    ::fcntl(fd, F_SETFL, 0);
    opened.fd = fd;
    opened.kind = *kind;
    return opened;
}

std::string image_file_problem(const std::string& path, std::uint64_t max_bytes) {
    Opened_Image_File opened = open_image_file(path, max_bytes);
    if (opened.fd >= 0) ::close(opened.fd);
    return opened.problem;
}

namespace {

// How much of a file the header check reads at first, and at most: a JPEG's
// frame header may follow large metadata segments, so the read doubles
// until the header is complete or the file ends.
constexpr std::size_t FIRST_HEADER_READ = 64 * 1024;

}  // namespace

std::string pixel_limit_text(std::uint64_t pixels) {
    constexpr std::uint64_t MEGAPIXEL = 1'000'000;
    if (pixels > 0 && pixels % MEGAPIXEL == 0) return std::to_string(pixels / MEGAPIXEL) + " megapixel";
    return std::to_string(pixels) + " pixel";
}

namespace {

// Why an image of the size a header announces (none: no complete header)
// cannot be decoded within max_pixels; empty when it can.
std::string header_size_problem(const std::optional<Image_Pixel_Size>& size, std::uint64_t max_pixels,
                                Image_Pixel_Size* size_out) {
    if (!size) return "no complete PNG, JPEG or WebP header";
    if (size_out != nullptr) *size_out = *size;
    const std::string pixels = std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels";
    if (size->width == 0 || size->height == 0) return "an image of " + pixels;
    if (static_cast<std::uint64_t>(size->width) * size->height > max_pixels) {
        return pixels + ", more than the " + pixel_limit_text(max_pixels) + " limit";
    }
    return "";
}

}  // namespace

std::string image_header_problem(int fd, std::uint64_t max_pixels, Image_Pixel_Size* size_out) {
    std::string head;
    std::size_t want = FIRST_HEADER_READ;
    std::optional<Image_Pixel_Size> size;
    while (true) {
        const std::size_t had = head.size();
        head.resize(want);
        std::size_t got = had;
        while (got < want) {
            const ssize_t n = ::pread(fd, head.data() + got, want - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno_text(errno);
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        head.resize(got);
        size = image_pixel_size(head);
        if (size || got < want) break;  // a header found, or the whole file read
        want *= 2;
    }
    return header_size_problem(size, max_pixels, size_out);
}

std::string image_bytes_header_problem(std::string_view bytes, std::uint64_t max_pixels, Image_Pixel_Size* size_out) {
    return header_size_problem(image_pixel_size(bytes), max_pixels, size_out);
}

Opened_Image_File open_checked_image(const std::string& path) {
    const Resource_Limits limits = resource_limits();
    Opened_Image_File image = open_image_file(path, limits.max_image_bytes);
    if (image.fd < 0) return image;
    image.problem = image_header_problem(image.fd, limits.max_image_pixels, &image.size);
    if (!image.problem.empty()) {
        ::close(image.fd);
        image.fd = -1;
    }
    return image;
}

}  // namespace inkloom
