#pragma once
// The look at an image's data, beyond its header, that the windows, the
// panel editor and the export take before anything of it is decoded: a
// PNG's image data and chunks (png_data.h) and a JPEG's scans
// (jpeg_scans.h). Each of them refuses a file that would keep a decoder far
// longer, or take far more memory, than its pixels need.

#include <string>
#include <string_view>

namespace inkloom {

// Why the image bytes may not be decoded, empty when they may; a WebP and
// bytes of no known kind pass (the file check keeps the latter out).
std::string image_data_problem(std::string_view bytes);

// The same for the image file at path, read whole within the image size
// limit; the reading's own failure ("not a regular file", the system's
// text, "larger than the 64 MB limit") is the problem too.
std::string image_file_data_problem(const std::string& path);

}  // namespace inkloom
