#pragma once
// What the desktop runtime asks of the window system besides drawing: the
// clock, the clipboard and texture loading. They are procedure values so
// that tests run the frame, the status line and the texture cache without a
// window. The window installs the raylib procedures while it is open; before
// that (and in tests) a headless set stands in.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/panel_image_file.h"
#include "platform/texture_fit.h"
#include "raylib.h"

namespace inkloom {

// A texture made from an image file, and the file's own size.
struct Loaded_Texture {
    Texture2D texture{};    // id 0 when the bytes are not a loadable image
    int image_width = 0;    // 0 when not known (the texture then holds the whole image)
    int image_height = 0;
};

// Pixels decoded from an image file, ready to become a texture: 8-bit RGBA
// rows, made at most the size panel_texture_size gives for the box asked
// (a smaller copy of a larger image).
struct Decoded_Image {
    std::vector<unsigned char> rgba;  // width x height x 4 bytes; empty when the bytes do not decode
    int width = 0;
    int height = 0;
    int image_width = 0;   // the file's own size
    int image_height = 0;
    std::string problem;   // when there are no pixels: why, if the decoder said (panel_image_data_problem)
};

struct Desktop_Platform {
    std::function<double()> now;  // seconds since the window opened
    std::function<std::optional<std::string>()> get_clipboard_text;  // nothing when the clipboard has no text
    std::function<void(const std::string&)> set_clipboard_text;
    // A texture decoded from an image file's checked bytes (the decoder
    // chosen by the kind the bytes are, never by the file's name); a texture
    // with id 0 when they do not decode.
    std::function<Texture2D(const Panel_Image_File& image)> load_texture;
    // A texture of the image at most the size panel_texture_size gives for
    // box (a smaller copy of a larger image). Optional: without it,
    // load_texture is used and the image kept whole.
    std::function<Loaded_Texture(const Panel_Image_File& image, Texture_Box box)> load_texture_within;
    std::function<void(Texture2D)> unload_texture;
    // Asks the window, from any thread, to run its next frame soon: an idle
    // window's wait for input ends. Optional: without it nothing waits.
    std::function<void()> wake_frame;
    // Optional, both or neither: a platform that has them decodes panel
    // images beside the frame. decode_image_within decodes an image file's
    // checked bytes (as load_texture_within does) on any thread;
    // upload_image makes the texture of decoded pixels on the window's
    // thread (id 0 when it cannot).
    std::function<Decoded_Image(const Panel_Image_File& image, Texture_Box box)> decode_image_within;
    std::function<Texture2D(const Decoded_Image& image)> upload_image;
};

// Whether the platform decodes images beside the frame (it has both
// decode_image_within and upload_image).
bool decodes_beside_frame(const Desktop_Platform& platform);

// The platform's load_texture_within, or its load_texture when it has none.
Loaded_Texture load_texture_within(const Desktop_Platform& platform, const Panel_Image_File& image, Texture_Box box);

const Desktop_Platform& desktop_platform();
// Installs a platform; returns the one it replaces.
Desktop_Platform install_desktop_platform(Desktop_Platform platform);

// No window: a steady clock counted from the first call, a clipboard kept in
// memory, no textures (every load gives id 0).
Desktop_Platform headless_platform();
// The open raylib window's clock, clipboard and texture loading.
Desktop_Platform window_platform();

// Shorthands for the installed platform.
double gui_now();

}  // namespace inkloom
