#include "platform/pointer_path.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace inkloom {

namespace {

struct Path_Buffer {
    std::array<Vector2, FRAME_PATH_CAPACITY> points{};
    std::size_t count = 0;
    bool held = false;
    bool watching = false;
};

Path_Buffer& buffer() {
    static Path_Buffer b;
    return b;
}

// When the buffer is full the newest point takes the last place, so the
// path always ends where the pointer is.
void add(Path_Buffer& b, float x, float y) {
    const Vector2 p{x, y};
    if (b.count < b.points.size()) {
        b.points[b.count++] = p;
    } else {
        b.points.back() = p;
    }
}

// Runs inside the window library's event poll, on the frame's thread, for
// every event the window system reports.
int SDLCALL watch_pointer(void*, SDL_Event* event) {
    Path_Buffer& b = buffer();
    switch (event->type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event->button.button == SDL_BUTTON_LEFT) {
                b.held = true;
                add(b, static_cast<float>(event->button.x), static_cast<float>(event->button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (b.held) add(b, static_cast<float>(event->motion.x), static_cast<float>(event->motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event->button.button == SDL_BUTTON_LEFT && b.held) {
                add(b, static_cast<float>(event->button.x), static_cast<float>(event->button.y));
                b.held = false;
            }
            break;
        default: break;
    }
    return 1;
}

}  // namespace

void take_pointer_path(Frame_Input& in) {
    Path_Buffer& b = buffer();
    if (!b.watching) {
        SDL_AddEventWatch(watch_pointer, nullptr);
        b.watching = true;
    }
    std::copy_n(b.points.begin(), b.count, in.left_path.begin());
    in.left_path_count = b.count;
    b.count = 0;
}

}  // namespace inkloom
