#pragma once
// A plain 8-bit RGBA image on the CPU: the editor's base image and drawing
// layer. Pixels are raylib Colors (four bytes, R8G8B8A8 layout), rows top to
// bottom, so the pixel array can be handed to raylib for textures and PNGs.

#include <cstdint>
#include <string>
#include <vector>

#include <raylib.h>

#include "platform/panel_image_file.h"
#include "shared/errors.h"

namespace inkloom {

struct Rgba_Image {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // width * height, row-major

    bool empty() const { return pixels.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Color& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Color& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An image of the given size filled with one colour.
Rgba_Image make_rgba_image(int width, int height, Color fill);

bool same_color(Color a, Color b);

// Whether every pixel has alpha 255 (true for an empty image).
bool every_pixel_opaque(const Rgba_Image& image);

// Loads an image file (any format raylib reads) as RGBA pixels.
Result<Rgba_Image> load_rgba_image(const std::string& path);

// Decodes a checked image file's bytes (by the kind they are) as RGBA
// pixels. The error's message says why not: the data's problem
// (panel_image_data_problem), found before anything is decoded, or "the
// image does not decode".
Result<Rgba_Image> decode_rgba_image(const Panel_Image_File& image);

// Encodes the image as PNG file bytes, compressed; an image whose every
// pixel is opaque as RGB (no alpha channel), any other as RGBA. Empty when
// encoding fails.
std::string encode_png(const Rgba_Image& image);

// The most bytes encode_png writes for an image of width x height pixels,
// opaque (3 bytes a pixel) or not (4): its rows, each led by its filter
// byte, compressed or, where compressing would make them larger, stored as
// they are in blocks of at most 32,767 bytes and 5 bytes of block header
// each; the zlib stream's header and checksum (6 bytes); the signature and
// the IHDR, IDAT and IEND chunks (57 bytes).
constexpr std::uint64_t encoded_png_max_bytes(std::uint64_t width, std::uint64_t height, bool opaque) {
    const std::uint64_t rows = height * (width * (opaque ? 3 : 4) + 1);
    return 57 + 6 + rows + (rows + 32766) / 32767 * 5;
}

// The most for any image of at most `pixels` pixels, whatever its shape:
// a single column with alpha, whose filter bytes make it 5 bytes a pixel.
constexpr std::uint64_t encoded_png_max_bytes_within(std::uint64_t pixels) {
    return encoded_png_max_bytes(1, pixels, false);
}

}  // namespace inkloom
