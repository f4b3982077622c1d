#include "shared/image_data.h"

#include "shared/files.h"
#include "shared/image_file.h"
#include "shared/jpeg_scans.h"
#include "shared/png_data.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::string image_data_problem(std::string_view bytes) {
    const std::optional<Image_Kind> kind = image_kind_from_bytes(bytes);
    if (kind == Image_Kind::Png) return png_data_problem(bytes);
    if (kind == Image_Kind::Jpeg) return jpeg_scans_problem(bytes);
    return "";
}

std::string image_file_data_problem(const std::string& path) {
    const std::uint64_t max_bytes = resource_limits().max_image_bytes;
    std::string bytes;
    const Bounded_Read read = read_file_within(path, max_bytes, bytes);
    if (!read.problem.empty()) return read.problem;
    if (read.too_large != 0) return "larger than the " + size_text(max_bytes) + " limit";
    return image_data_problem(bytes);
}

}  // namespace inkloom
