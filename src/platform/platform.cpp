#include "platform/platform.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_stdinc.h>

#include <chrono>
#include <memory>
#include <utility>

namespace inkloom {

namespace {

Desktop_Platform& installed() {
    static Desktop_Platform platform = headless_platform();
    return platform;
}

// The image decoded from the checked bytes, by the kind they are; none,
// and why in problem, when their data may not be decoded
// (panel_image_data_problem).
Image decode_with_raylib(const Panel_Image_File& image, std::string& problem) {
    if (image.bytes.empty()) return Image{};
    problem = panel_image_data_problem(image);
    if (!problem.empty()) return Image{};
    return LoadImageFromMemory(image_kind_extension(image.kind),
                               reinterpret_cast<const unsigned char*>(image.bytes.data()),
                               static_cast<int>(image.bytes.size()));
}

// Panel images are shown scaled, so they are filtered bilinearly. The image
// is made smaller before it is handed to the GPU, so only the smaller copy
// stays in memory.
Loaded_Texture load_texture_within_with_raylib(const Panel_Image_File& file, Texture_Box box) {
    std::string problem;
    Image image = decode_with_raylib(file, problem);
    if (image.data == nullptr) return {};
    const int width = image.width;
    const int height = image.height;
    const Texture_Size size = panel_texture_size(width, height, box);
    if (size.width != width || size.height != height) ImageResize(&image, size.width, size.height);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    if (texture.id == 0) return {};
    SetTextureFilter(texture, TEXTURE_FILTER_BILINEAR);
    return {texture, width, height};
}

// The same image as load_texture_within_with_raylib's texture, as pixels
// in memory: raylib's decoding and resizing touch no window state, so this
// runs on any thread.
Decoded_Image decode_within_with_raylib(const Panel_Image_File& file, Texture_Box box) {
    std::string problem;
    Image image = decode_with_raylib(file, problem);
    if (image.data == nullptr) return {.problem = std::move(problem)};
    Decoded_Image decoded;
    decoded.image_width = image.width;
    decoded.image_height = image.height;
    const Texture_Size size = panel_texture_size(image.width, image.height, box);
    if (size.width != image.width || size.height != image.height) ImageResize(&image, size.width, size.height);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (image.data != nullptr && image.width > 0 && image.height > 0) {
        const auto* bytes = static_cast<const unsigned char*>(image.data);
        try {
            decoded.rgba.assign(bytes, bytes + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
        } catch (...) {
            UnloadImage(image);  // raylib's pixels are not lost with the copy that failed
            throw;
        }
        decoded.width = image.width;
        decoded.height = image.height;
    }
    UnloadImage(image);
    return decoded;
}

Texture2D upload_with_raylib(const Decoded_Image& decoded) {
    if (decoded.rgba.empty()) return {};
    const Image image{.data = const_cast<unsigned char*>(decoded.rgba.data()),
                      .width = decoded.width,
                      .height = decoded.height,
                      .mipmaps = 1,
                      .format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    Texture2D texture = LoadTextureFromImage(image);
    if (texture.id == 0) return {};
    SetTextureFilter(texture, TEXTURE_FILTER_BILINEAR);
    return texture;
}

}  // namespace

bool decodes_beside_frame(const Desktop_Platform& platform) {
    return platform.decode_image_within && platform.upload_image;
}

Loaded_Texture load_texture_within(const Desktop_Platform& platform, const Panel_Image_File& image, Texture_Box box) {
    if (platform.load_texture_within) return platform.load_texture_within(image, box);
    return {platform.load_texture(image), 0, 0};
}

const Desktop_Platform& desktop_platform() { return installed(); }

Desktop_Platform install_desktop_platform(Desktop_Platform platform) {
    return std::exchange(installed(), std::move(platform));
}

Desktop_Platform headless_platform() {
    const auto start = std::chrono::steady_clock::now();
    auto clipboard = std::make_shared<std::optional<std::string>>();
    return Desktop_Platform{
        .now = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        .get_clipboard_text = [clipboard] { return *clipboard; },
        .set_clipboard_text = [clipboard](const std::string& text) { *clipboard = text; },
        .load_texture = [](const Panel_Image_File&) { return Texture2D{}; },
        .unload_texture = [](Texture2D) {},
    };
}

Desktop_Platform window_platform() {
    return Desktop_Platform{
        .now = [] { return GetTime(); },
        // Straight from the window system: raylib's own copy stops at 1,023 bytes.
        .get_clipboard_text = []() -> std::optional<std::string> {
            if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
            char* text = SDL_GetClipboardText();
            if (text == nullptr) return std::nullopt;
            std::string copy(text);
            SDL_free(text);
            return copy;
        },
        .set_clipboard_text = [](const std::string& text) { SetClipboardText(text.c_str()); },
        .load_texture = [](const Panel_Image_File& image) { return load_texture_within_with_raylib(image, {}).texture; },
        .load_texture_within = load_texture_within_with_raylib,
        .unload_texture = [](Texture2D texture) { UnloadTexture(texture); },
        // An event of the program's own kind, which nothing counts as input
        // and raylib's poll drops: queuing it ends the frame loop's wait.
        .wake_frame =
            [] {
                static const Uint32 wake_event = SDL_RegisterEvents(1);
                if (wake_event == static_cast<Uint32>(-1)) return;
                SDL_Event event{};
                event.type = wake_event;
                SDL_PushEvent(&event);
            },
        .decode_image_within = decode_within_with_raylib,
        .upload_image = upload_with_raylib,
    };
}

double gui_now() { return desktop_platform().now(); }

}  // namespace inkloom
