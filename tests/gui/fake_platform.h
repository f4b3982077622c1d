#pragma once
// A desktop platform for tests: a clock the test sets, a clipboard the test
// fills, and textures "decoded" from any checked image file: the size its
// header gives (a PNG header made by test::png_header), its texture made at
// the size the cache asks for, except for a file whose bytes hold
// "BROKEN", which fails as an image that does not decode would; the
// window's wakes are counted. Installed
// for a scope. Made with decodes_beside_frame, it also decodes beside the
// frame as the window does (decode_image_within on the decode workers, the
// paths noted under a lock; upload_image on the test's thread).

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

namespace inkloom::test {

struct Fake_Platform_State {
    double now = 0.0;
    std::optional<std::string> clipboard;
    std::vector<std::string> loads;      // paths asked to load, in order
    std::vector<Texture_Box> boxes;      // the box of each load (unbounded for a plain load)
    std::vector<unsigned> unloaded_ids;  // texture ids unloaded, in order
    unsigned next_id = 1;
    std::atomic<int> wakes{0};           // wake_frame calls, from any thread
    std::mutex decode_lock;
    std::vector<std::string> decodes;    // paths decoded beside the frame (under decode_lock)
    std::vector<Texture_Size> uploads;   // the size of each texture made from decoded pixels
};

class Scoped_Fake_Platform {
public:
    explicit Scoped_Fake_Platform(bool decodes_beside_frame = false) : state_(std::make_shared<Fake_Platform_State>()) {
        auto s = state_;
        Desktop_Platform platform{
            .now = [s] { return s->now; },
            .get_clipboard_text = [s] { return s->clipboard; },
            .set_clipboard_text = [s](const std::string& text) { s->clipboard = text; },
            .load_texture = [s](const Panel_Image_File& image) { return load(*s, image, Texture_Box{}).texture; },
            .load_texture_within = [s](const Panel_Image_File& image, Texture_Box box) {
                return load(*s, image, box);
            },
            .unload_texture = [s](Texture2D t) { s->unloaded_ids.push_back(t.id); },
            .wake_frame = [s] { s->wakes.fetch_add(1); },
        };
        if (decodes_beside_frame) {
            platform.decode_image_within = [s](const Panel_Image_File& image, Texture_Box box) {
                return decode(*s, image, box);
            };
            platform.upload_image = [s](const Decoded_Image& pixels) {
                s->uploads.push_back({pixels.width, pixels.height});
                return Texture2D{.id = s->next_id++, .width = pixels.width, .height = pixels.height, .mipmaps = 1,
                                 .format = 7};
            };
        }
        previous_ = install_desktop_platform(std::move(platform));
    }
    ~Scoped_Fake_Platform() { install_desktop_platform(std::move(previous_)); }
    Scoped_Fake_Platform(const Scoped_Fake_Platform&) = delete;
    Scoped_Fake_Platform& operator=(const Scoped_Fake_Platform&) = delete;

    Fake_Platform_State& state() { return *state_; }

private:
    static Loaded_Texture load(Fake_Platform_State& s, const Panel_Image_File& image, Texture_Box box) {
        s.loads.push_back(image.path);
        s.boxes.push_back(box);
        if (image.bytes.find("BROKEN") != std::string::npos) return {};
        const int w = static_cast<int>(image.width);
        const int h = static_cast<int>(image.height);
        const Texture_Size size = panel_texture_size(w, h, box);
        return {Texture2D{.id = s.next_id++, .width = size.width, .height = size.height, .mipmaps = 1, .format = 7},
                w, h};
    }

    static Decoded_Image decode(Fake_Platform_State& s, const Panel_Image_File& image, Texture_Box box) {
        {
            const std::lock_guard<std::mutex> held(s.decode_lock);
            s.decodes.push_back(image.path);
        }
        if (image.bytes.find("BROKEN") != std::string::npos) return {};
        const int w = static_cast<int>(image.width);
        const int h = static_cast<int>(image.height);
        const Texture_Size size = panel_texture_size(w, h, box);
        Decoded_Image pixels;
        pixels.rgba.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4, 0xff);
        pixels.width = size.width;
        pixels.height = size.height;
        pixels.image_width = w;
        pixels.image_height = h;
        return pixels;
    }

    std::shared_ptr<Fake_Platform_State> state_;
    Desktop_Platform previous_;
};

}  // namespace inkloom::test
