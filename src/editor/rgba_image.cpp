#include "editor/rgba_image.h"

#include <algorithm>
#include <cstring>

namespace inkloom {

namespace {

// The pixels of 8-bit grey, grey and alpha, RGB or RGBA data as RGBA,
// written byte by byte; false for any other format. raylib's own
// conversion goes through a copy of four floats a pixel (256 MB and
// seconds of CPU for a 4096 x 4096 picture), which kept the editor loading
// a large RGB picture for minutes on a busy machine.
bool copy_8_bit_pixels(const Image& image, Rgba_Image& out) {
    const auto* in = static_cast<const unsigned char*>(image.data);
    const std::size_t n = out.pixels.size();
    switch (image.format) {
        case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: std::memcpy(out.pixels.data(), in, n * sizeof(Color)); return true;
        case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
            for (std::size_t i = 0; i < n; ++i) out.pixels[i] = Color{in[3 * i], in[3 * i + 1], in[3 * i + 2], 255};
            return true;
        case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
            for (std::size_t i = 0; i < n; ++i) out.pixels[i] = Color{in[2 * i], in[2 * i], in[2 * i], in[2 * i + 1]};
            return true;
        case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
            for (std::size_t i = 0; i < n; ++i) out.pixels[i] = Color{in[i], in[i], in[i], 255};
            return true;
        default: return false;
    }
}

// Takes the pixels of a raylib image (any uncompressed format) and releases
// it; failure: the error when there are none.
Result<Rgba_Image> adopt_raylib_image(Image image, const std::string& failure) {
    if (image.data == nullptr || image.width < 1 || image.height < 1) {
        if (image.data != nullptr) UnloadImage(image);
        return {.error = new_error(App_Error_Code::Validation, failure, false)};
    }
    Rgba_Image out;
    out.width = image.width;
    out.height = image.height;
    try {
        out.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    } catch (...) {
        UnloadImage(image);  // raylib's pixels are not lost with the copy that failed
        throw;
    }
    if (!copy_8_bit_pixels(image, out)) {
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        std::memcpy(out.pixels.data(), image.data, out.pixels.size() * sizeof(Color));
    }
    UnloadImage(image);
    return {.value = std::move(out)};
}

}  // namespace

Rgba_Image make_rgba_image(int width, int height, Color fill) {
    Rgba_Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, fill);
    return image;
}

bool same_color(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool every_pixel_opaque(const Rgba_Image& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](Color c) { return c.a == 255; });
}

Result<Rgba_Image> load_rgba_image(const std::string& path) {
    if (path.empty()) return {.error = new_error(App_Error_Code::Validation, "cannot read image: empty path", false)};
    return adopt_raylib_image(LoadImage(path.c_str()), "cannot read image: " + path);
}

Result<Rgba_Image> decode_rgba_image(const Panel_Image_File& image) {
    const std::string problem = panel_image_data_problem(image);
    if (!problem.empty()) return {.error = new_error(App_Error_Code::Validation, problem, false)};
    Image decoded{};
    if (!image.bytes.empty()) {
        decoded = LoadImageFromMemory(image_kind_extension(image.kind),
                                      reinterpret_cast<const unsigned char*>(image.bytes.data()),
                                      static_cast<int>(image.bytes.size()));
    }
    return adopt_raylib_image(decoded, "the image does not decode");
}

std::string encode_png(const Rgba_Image& image) {
    if (image.empty()) return {};
    // An opaque image loses nothing without its alpha channel, and takes a
    // quarter less: a picture that does not compress (a photograph's noise)
    // stays the size it was read at.
    const bool opaque = every_pixel_opaque(image);
    std::vector<unsigned char> rgb;
    if (opaque) {
        rgb.resize(image.pixels.size() * 3);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            rgb[3 * i] = image.pixels[i].r;
            rgb[3 * i + 1] = image.pixels[i].g;
            rgb[3 * i + 2] = image.pixels[i].b;
        }
    }
    Image view{.data = opaque ? static_cast<void*>(rgb.data()) : const_cast<Color*>(image.pixels.data()),
               .width = image.width,
               .height = image.height,
               .mipmaps = 1,
               .format = opaque ? PIXELFORMAT_UNCOMPRESSED_R8G8B8 : PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    int size = 0;
    unsigned char* data = ExportImageToMemory(view, ".png", &size);
    if (data == nullptr) return {};
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    MemFree(data);
    return bytes;
}

}  // namespace inkloom
