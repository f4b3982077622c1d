#pragma once
// The look at an image's data, beyond its header, that the windows, the
// panel editor and the export take before anything of it is decoded: a
// PNG's image data and chunks (png_data.h) and a JPEG's scans
// (jpeg_scans.h). Each of them refuses a file that would keep a decoder far
// longer, or take far more memory, than its pixels need.

#include <string>
#include <string_view>

#include "shared/image_file.h"

namespace inkloom {

// Why the image bytes may not be decoded, empty when they may; a WebP and
// bytes of no known kind pass (the file check keeps the latter out).
std::string image_data_problem(std::string_view bytes);

// The same for the image file at path, read whole within the image size
// limit; the reading's own failure ("not a regular file", the system's
// text, "larger than the 81 MB limit") is the problem too.
std::string image_file_data_problem(const std::string& path);

// A local image file read as every check sees it: opened once (a regular
// file within the image size limit, never waiting on a FIFO: the checks of
// open_image_file), its bytes read whole through that one descriptor, and
// the header's size (image_bytes_header_problem, within the pixel limit)
// and the data (image_data_problem) checked on those bytes. A program that
// hands the image on gives exactly these bytes (a private copy of them),
// never the file's name, which another user may point at something else
// once the check is done.
struct Checked_Image {
    std::string problem;  // why it cannot be taken (the first check that fails); empty when it can
    Image_Kind kind = Image_Kind::Png;
    Image_Pixel_Size size;  // what its header announces
    std::string bytes;      // the whole file; empty when there is a problem
    unsigned mode = 0;      // the file's permission bits
};
// check_data false leaves the data check out, for a reader that looks at
// the data its own way.
Checked_Image read_checked_image(const std::string& path, bool check_data = true);

}  // namespace inkloom
