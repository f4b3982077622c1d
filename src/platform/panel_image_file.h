#pragma once
// A panel image file as the window and the panel editor read it: through the
// same check as the export (a regular file, opened without blocking, within
// the size limit, a PNG, JPEG or WebP image by its bytes, whatever its name),
// read whole into memory, and its pixel count taken from the header before
// anything is decoded. A named pipe, a device, a huge or sparse file, or an
// image of more pixels than the window shows is refused with the reason.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/image_file.h"

namespace inkloom {

// The most pixels a panel image may have to be shown or edited in the
// window: 4096 x 4096. Decoding one takes at most 64 MB of pixels (twice
// that while the decoder works), so a window with an image at the bound,
// or the editor on one, stays within a few hundred megabytes.
inline constexpr std::uint64_t PANEL_IMAGE_MAX_PIXELS = std::uint64_t{4096} * 4096;

// The checked bytes of one image file.
struct Panel_Image_File {
    std::string path;   // as it was read (for messages)
    std::string bytes;  // the whole file
    Image_Kind kind = Image_Kind::Png;
    std::uint32_t width = 0;  // as the header says
    std::uint32_t height = 0;
};

struct Read_Panel_Image {
    Panel_Image_File image;
    // Empty when the image may be decoded; else why not: a reason of the
    // file check ("not a regular file", "larger than the 81 MB limit",
    // "not a PNG, JPEG or WebP image", the system's text), "cannot read it:
    // %v", "no image size in its header", or "16000 x 16000 pixels, more than
    // the 16777216 (4096 x 4096) the window shows".
    std::string problem;
};

// Reads the image file at path when it passes the check, max_bytes and
// max_pixels the limits.
Read_Panel_Image read_panel_image_file(const std::string& path, std::uint64_t max_bytes,
                                       std::uint64_t max_pixels = PANEL_IMAGE_MAX_PIXELS);

inline constexpr const char* ARITHMETIC_JPEG_IN_WINDOW =
    "arithmetic-coded JPEG: the window cannot show it; the export draws it";

// Why the checked image's data may not be handed to the decoder, empty when
// it may: an arithmetic-coded JPEG, which the window's decoder cannot read
// (ARITHMETIC_JPEG_IN_WINDOW); a PNG whose data inflates past the size its header announces,
// whose data is damaged or cut short, or whose compressed text and profile
// chunks inflate past their bound (png_data.h); a JPEG of more scans than a decoder
// takes (jpeg_scans.h). The decoders look first, so a decode never takes
// more memory than the header's pixels need, nor minutes of work.
std::string panel_image_data_problem(const Panel_Image_File& image);
std::string panel_image_data_problem(std::string_view bytes);

// Why image bytes held in memory (an image about to be written as a panel's)
// would be refused once read back as a panel image file within max_bytes and
// max_pixels and handed to the decoder: a reason of read_panel_image_file
// ("larger than the 81 MB limit", "not a PNG, JPEG or WebP image", a
// header's) or of panel_image_data_problem; empty when they would be read.
std::string panel_image_bytes_problem(std::string_view bytes, std::uint64_t max_bytes,
                                      std::uint64_t max_pixels = PANEL_IMAGE_MAX_PIXELS);

// The most memory a decode of the checked image takes, by what its header
// announces: the file's bytes three times (the file, and the decoder's copy
// of its compressed data, which may grow to twice that), and per pixel 8
// bytes for an 8-bit PNG, 16 for a 16-bit or interlaced PNG, a JPEG or a
// WebP, 32 for a 16-bit interlaced PNG (the decoder's rows and pixels, then
// the 8-bit RGBA copy made of them), and for a PNG the filter byte that
// leads each row of its data (1 x 16777216 pixels: 16 MB of them).
std::uint64_t panel_image_decode_bytes(const Panel_Image_File& image);

}  // namespace inkloom
