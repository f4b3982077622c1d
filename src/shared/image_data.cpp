/*
 * Judges whether image bytes may be decoded: the leading bytes pick the PNG or JPEG data check,
 * and read_checked_image runs kind, header and data checks on the bytes read through one
 * descriptor.
 */
#include "shared/image_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include "shared/file_reads.h"
#include "shared/image_file.h"
#include "shared/jpeg_scans.h"
#include "shared/png_data.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::string image_data_problem(std::string_view bytes) {
    const std::optional<Image_Kind> kind = image_kind_from_bytes(bytes);
    if (kind == Image_Kind::Png) return png_data_problem(bytes);
    if (kind == Image_Kind::Jpeg) return jpeg_scans_problem(bytes);
    // WebP and unrecognised bytes return empty here.
    return "";
}

std::string image_file_data_problem(const std::string& path) {
    const std::uint64_t max_bytes = resource_limits().max_image_bytes;
    std::string bytes;
    const Bounded_Read read = read_file_within(path, max_bytes, bytes);
    if (!read.problem.empty()) return read.problem;
    // A nonzero too_large means the file passed the bound and nothing was kept.
    if (read.too_large != 0) return "larger than the " + size_text(max_bytes) + " limit";
    return image_data_problem(bytes);
}

Checked_Image read_checked_image(const std::string& path, bool check_data) {
    const Resource_Limits limits = resource_limits();
    Checked_Image image;
    const Opened_Image_File opened = open_image_file(path, limits.max_image_bytes);
    if (opened.fd < 0) {
        image.problem = opened.problem;
        return image;
    }
    struct stat info {};
    // Mode comes from the opened descriptor; on fstat failure it stays 0 and reading continues.
    if (::fstat(opened.fd, &info) == 0) image.mode = static_cast<unsigned>(info.st_mode & 07777);
    // All bytes come through this one descriptor, closed right after, so later checks see only
    // image.bytes.
    const Bounded_Read read = read_open_file_within(opened.fd, limits.max_image_bytes, image.bytes);
    ::close(opened.fd);
    // Each failure clears and frees the bytes, so a refused image holds none.
    const auto fail = [&](std::string why) {
        image.problem = std::move(why);
        image.bytes.clear();
        image.bytes.shrink_to_fit();
        return std::move(image);
    };
    if (!read.problem.empty()) return fail(read.problem);
    if (read.too_large != 0) return fail("larger than the " + size_text(limits.max_image_bytes) + " limit");
    // The kind again from the bytes read: the file may have been rewritten
    // since its first bytes were looked at.
    const std::optional<Image_Kind> kind = image_kind_from_bytes(image.bytes);
    if (!kind) return fail("not a PNG, JPEG or WebP image");
    image.kind = *kind;
    // The data check runs only after the header passes the pixel limit, and only when check_data
    // is set.
    std::string problem = image_bytes_header_problem(image.bytes, limits.max_image_pixels, &image.size);
    if (problem.empty() && check_data) problem = image_data_problem(image.bytes);
    if (!problem.empty()) return fail(std::move(problem));
    return image;
}

}  // namespace inkloom
