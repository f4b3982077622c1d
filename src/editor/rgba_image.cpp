#include "editor/rgba_image.h"

#include <algorithm>
#include <cstring>

namespace inkloom {

namespace {

// Takes the pixels of a raylib image (any uncompressed format) and releases
// it; failure: the error when there are none.
Result<Rgba_Image> adopt_raylib_image(Image image, const std::string& failure) {
    if (image.data == nullptr || image.width < 1 || image.height < 1) {
        if (image.data != nullptr) UnloadImage(image);
        return {.error = new_error(App_Error_Code::Validation, failure, false)};
    }
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    Rgba_Image out;
    out.width = image.width;
    out.height = image.height;
    try {
        out.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    } catch (...) {
        UnloadImage(image);  // raylib's pixels are not lost with the copy that failed
        throw;
    }
    std::memcpy(out.pixels.data(), image.data, out.pixels.size() * sizeof(Color));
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
    Image view{.data = const_cast<Color*>(image.pixels.data()),
               .width = image.width,
               .height = image.height,
               .mipmaps = 1,
               .format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    int size = 0;
    unsigned char* data = ExportImageToMemory(view, ".png", &size);
    if (data == nullptr) return {};
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    MemFree(data);
    return bytes;
}

}  // namespace inkloom
