#include "platform/panel_image_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/errors.h"
#include "shared/image_data.h"
#include "shared/png_data.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

// The whole of an open descriptor's file, up to max_bytes and one more (a
// file that grew since it was judged is refused, not cut off).
std::string read_all(int fd, std::uint64_t max_bytes, std::string& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return "cannot read it: " + errno_text(errno);
        if (got == 0) return "";
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > max_bytes) return "it grew past the size limit while it was read";
    }
}

std::string pixel_limit_text(std::uint64_t max_pixels) {
    std::string text = std::to_string(max_pixels);
    for (std::uint64_t side = 1; side * side <= max_pixels; ++side) {
        if (side * side == max_pixels) return text + " (" + std::to_string(side) + " x " + std::to_string(side) + ")";
    }
    return text;
}

}  // namespace

namespace {

// Why the bytes read may not be decoded, empty when they may; fills in the
// kind and size from the header into image.
std::string header_problem(std::string_view bytes, Panel_Image_File& image, std::uint64_t max_pixels) {
    const std::optional<Image_Kind> kind = image_kind_from_bytes(bytes);
    const std::optional<Image_Pixel_Size> size = image_pixel_size(bytes);
    if (!kind || !size || size->width == 0 || size->height == 0) return "no image size in its header";
    image.kind = *kind;
    image.width = size->width;
    image.height = size->height;
    if (std::uint64_t{size->width} * size->height <= max_pixels) return "";
    return std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels, more than the " +
           pixel_limit_text(max_pixels) + " the window shows";
}

}  // namespace

Read_Panel_Image read_panel_image_file(const std::string& path, std::uint64_t max_bytes, std::uint64_t max_pixels) {
    Read_Panel_Image read;
    read.image.path = path;
    const Opened_Image_File opened = open_image_file(path, max_bytes);
    if (opened.fd < 0) {
        read.problem = opened.problem;
        return read;
    }
    read.problem = read_all(opened.fd, max_bytes, read.image.bytes);
    ::close(opened.fd);
    if (read.problem.empty()) read.problem = header_problem(read.image.bytes, read.image, max_pixels);
    // Nothing of a refused file is kept.
    if (!read.problem.empty()) read.image = Panel_Image_File{.path = path};
    return read;
}

std::string panel_image_data_problem(const Panel_Image_File& image) { return panel_image_data_problem(image.bytes); }

std::string panel_image_data_problem(std::string_view bytes) {
    // The window's decoder refuses an arithmetic-coded JPEG, which the
    // export draws: say so, rather than that the image does not decode.
    if (is_arithmetic_coded_jpeg(bytes)) return ARITHMETIC_JPEG_IN_WINDOW;
    return image_data_problem(bytes);
}

std::string panel_image_bytes_problem(std::string_view bytes, std::uint64_t max_bytes, std::uint64_t max_pixels) {
    if (bytes.size() > max_bytes) return "larger than the " + size_text(max_bytes) + " limit";
    if (!image_kind_from_bytes(bytes)) return "not a PNG, JPEG or WebP image";
    Panel_Image_File facts;
    const std::string header = header_problem(bytes, facts, max_pixels);
    return header.empty() ? panel_image_data_problem(bytes) : header;
}

std::uint64_t panel_image_decode_bytes(const Panel_Image_File& image) {
    std::uint64_t per_pixel = 16;
    std::uint64_t filter_bytes = 0;
    Png_Header png;
    if (image.kind == Image_Kind::Png && read_png_header(image.bytes, png)) {
        per_pixel = png.bit_depth == 16 ? 16 : 8;
        if (png.interlaced) per_pixel *= 2;
        filter_bytes = png_row_count(png);
    }
    return 3 * static_cast<std::uint64_t>(image.bytes.size()) +
           per_pixel * std::uint64_t{image.width} * std::uint64_t{image.height} + filter_bytes;
}

}  // namespace inkloom
