// The editor's canvas: the image with the tint preview and the drawing layer
// over it, composed into one texture that is uploaded only when a layer
// changed, and that blends over the canvas ground as the two layers would.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/color_adjust.h"
#include "editor/editor_canvas.h"
#include "editor/editor_render.h"
#include "core/state.h"
#include "editor_test_support.h"
#include "gui/app_state.h"
#include "gui/runtime/runtime.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {
namespace {

// What reached the "GPU" in a test.
struct Uploads_Seen {
    int created = 0;
    int updated = 0;
    Rgba_Image last;
};
Uploads_Seen seen;

const Canvas_Uploads counting_uploads{
    [](const Rgba_Image& canvas) {
        ++seen.created;
        seen.last = canvas;
        return Texture2D{.id = 5, .width = canvas.width, .height = canvas.height, .mipmaps = 1, .format = 7};
    },
    [](Texture2D, const Rgba_Image& canvas) {
        ++seen.updated;
        seen.last = canvas;
    },
};

Panel_Editor_State open_editor(int w, int h, Color base) {
    Panel_Editor_State ed;
    ed.active = true;
    ed.panel_id = "p1";
    ed.base_image = make_rgba_image(w, h, base);
    ed.base_image_valid = true;
    ed.drawing_layer = make_rgba_image(w, h, Color{0, 0, 0, 0});
    ed.canvas_rect = {100, 100, static_cast<float>(w), static_cast<float>(h)};
    ed.brush_size = 1;
    ed.needs_redraw = true;
    ed.adjustments_dirty = true;
    return ed;
}

// Alpha blending of src over dst as the GPU does it (straight alpha).
Color blend(Color src, Color dst) {
    const float a = src.a / 255.0f;
    auto mix = [a](unsigned char s, unsigned char d) {
        return static_cast<unsigned char>(std::lround(s * a + d * (1 - a)));
    };
    return Color{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

bool near(Color a, Color b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// One texture drawn over the canvas ground shows what the image and the
// drawing layer drawn one after the other showed.
TEST(Editor_Canvas_Texture, OneTextureShowsWhatTheTwoLayersShowed) {
    const Color ground{6, 6, 10, 255};
    struct Case {
        const char* name;
        Color base;
        Color layer;
        float tint;
    };
    const Case cases[] = {
        {"no stroke", {200, 150, 100, 255}, {0, 0, 0, 0}, 0},
        {"opaque stroke", {200, 150, 100, 255}, {10, 20, 30, 255}, 0},
        {"half transparent stroke", {200, 150, 100, 255}, {250, 0, 0, 128}, 0},
        {"tinted image under a stroke", {200, 150, 100, 255}, {0, 0, 250, 100}, 0.5f},
        {"half transparent image", {40, 200, 90, 128}, {0, 0, 0, 0}, 0},
        {"stroke over a half transparent image", {40, 200, 90, 128}, {250, 250, 0, 77}, 0},
        {"transparent image", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel_Editor_State ed = open_editor(2, 1, c.base);
        ed.drawing_layer.pixels[0] = c.layer;
        ed.adjustments.tint_color = Color{255, 200, 150, 255};
        ed.adjustments.tint_amount = c.tint;
        Rgba_Image canvas;
        editor_compose_canvas(ed, canvas);
        ASSERT_EQ(canvas.width, 2);

        Rgba_Image display = ed.base_image;
        apply_tint(display, ed.adjustments.tint_color, c.tint);
        const Color two_layers = blend(c.layer, blend(display.pixels[0], ground));
        const Color one_texture = blend(canvas.pixels[0], ground);
        EXPECT_TRUE(near(one_texture, two_layers)) << one_texture << " against " << two_layers;
        // The pixel without a stroke is the image's own.
        EXPECT_TRUE(near(blend(canvas.pixels[1], ground), blend(display.pixels[1], ground)));
    }
}

TEST(Editor_Canvas_Texture, UploadedOnlyWhenALayerChanged) {
    seen = {};
    Panel_Editor_State ed = open_editor(16, 6, WHITE);
    Pen_Tablet_State pen{};
    // A frame of the window's input, then the canvas brought up to date.
    auto frame = [&](const Frame_Input& in) {
        test::editor_window_frame(ed, pen, in, test::canvas_only());
        return editor_sync_textures(ed, counting_uploads);
    };
    const auto at = [](Vector2 p, test::Held held = {}, std::initializer_list<Input_Event> events = {}) {
        return test::window_frame(p, held, events);
    };

    ASSERT_TRUE(frame(at({50, 50})));
    EXPECT_EQ(seen.created, 1);
    for (int i = 0; i < 5; ++i) frame(at({50.0f + i, 50}));
    EXPECT_EQ(seen.updated, 0) << "frames without a change";

    // A stroke: uploaded once, when it is finished, with the stroke in it.
    frame(at({102.5f, 103.5f}, {.left = true}, {test::press({102.5f, 103.5f})}));
    Frame_Input moved = at({110.5f, 103.5f}, {.left = true});
    test::add_way(moved, {{110.5f, 103.5f}});
    frame(moved);
    EXPECT_EQ(seen.updated, 0) << "the stroke in progress is only previewed";
    frame(at({110.5f, 103.5f}, {}, {test::release({110.5f, 103.5f})}));
    EXPECT_EQ(seen.updated, 1);
    EXPECT_EQ(seen.last.at(5, 3), (Color{0, 0, 0, 255}));

    // Zooming with the wheel and panning with the right button move the
    // same texture.
    frame(at({105, 103}, {}, {wheel_event(0.0f, 2.0f, 105, 103)}));
    frame(at({105, 103}, {.right = true}, {test::press({105, 103}, MOUSE_BUTTON_RIGHT)}));
    frame(at({120, 110}, {.right = true}));
    frame(at({120, 110}, {}, {test::release({120, 110}, MOUSE_BUTTON_RIGHT)}));
    EXPECT_EQ(seen.updated, 1);

    // A tint preview change and an undo each upload once.
    ed.adjustments.tint_amount = 0.5f;
    ed.adjustments.tint_color = Color{255, 0, 0, 255};
    ed.adjustments_dirty = true;
    frame(at({120, 110}));
    EXPECT_EQ(seen.updated, 2);
    EXPECT_EQ(seen.last.at(0, 0), (Color{255, 128, 128, 255}));
    editor_undo(ed);
    frame(at({120, 110}));
    frame(at({120, 110}));
    EXPECT_EQ(seen.updated, 3);
    EXPECT_EQ(seen.last.at(5, 3), (Color{255, 128, 128, 255}));
    EXPECT_EQ(seen.created, 1);
}

// Around an opaque image only the strips of ground are drawn: every canvas
// pixel is in a strip or has its centre inside the image's quad, whatever
// the image's place (fitted, zoomed, panned, partly outside the canvas).
TEST(Editor_Canvas_Texture, TheGroundStripsLeaveNoPixelUncovered) {
    const Rectangle canvas{264, 82, 300, 200};
    const Rectangle images[] = {
        {339.25f, 82, 149.5f, 200},        // fitted, narrower than the canvas
        {264, 107.6f, 300, 148.8f},        // fitted, lower than the canvas
        {200.5f, 40.25f, 500.75f, 333.5f},  // zoomed past every edge
        {400.9f, 150.1f, 20.2f, 10.7f},     // small, off centre
        {600, 300, 50, 50},                 // wholly outside
    };
    for (const Rectangle& image : images) {
        SCOPED_TRACE(::testing::Message() << image.x << "," << image.y << " " << image.width << "x" << image.height);
        const auto strips = editor_ground_strips(canvas, image);
        int uncovered = 0;
        for (int y = static_cast<int>(canvas.y); y < canvas.y + canvas.height; ++y) {
            for (int x = static_cast<int>(canvas.x); x < canvas.x + canvas.width; ++x) {
                const float cx = x + 0.5f;
                const float cy = y + 0.5f;
                const bool in_image = cx > image.x && cx < image.x + image.width && cy > image.y &&
                                      cy < image.y + image.height;
                bool in_strip = false;
                for (const Rectangle& r : strips) {
                    in_strip = in_strip || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                }
                uncovered += !in_image && !in_strip;
            }
        }
        EXPECT_EQ(uncovered, 0);
        double area = 0;
        for (const Rectangle& r : strips) {
            EXPECT_EQ(r.x, std::floor(r.x));
            EXPECT_EQ(r.width, std::floor(r.width));
            area += std::max(0.0f, r.width) * std::max(0.0f, r.height);
        }
        // Not much more than the ground around the image.
        const double image_inside =
            std::max(0.0f, std::min(canvas.x + canvas.width, image.x + image.width) - std::max(canvas.x, image.x)) *
            std::max(0.0f, std::min(canvas.y + canvas.height, image.y + image.height) - std::max(canvas.y, image.y));
        EXPECT_LE(area, canvas.width * canvas.height - image_inside + 2 * (canvas.width + canvas.height) + 4);
    }
}

// The zoom keys of the desktop window move the canvas; they upload nothing.
TEST(Editor_Canvas_Texture, ZoomKeysUploadNothing) {
    seen = {};
    std::vector<std::byte> memory(clay::min_memory_size());
    clay::initialize(memory, {1280, 800}, {});
    clay::set_measure_text_function(
        [](std::string_view text, const clay::Text_Config& config, void*) {
            return clay::Dimensions{static_cast<float>(text.size()) * config.font_size * 0.5f,
                                    static_cast<float>(config.font_size)};
        },
        nullptr);
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    app.editor = open_editor(16, 6, WHITE);
    ASSERT_TRUE(editor_sync_textures(app.editor, counting_uploads));
    for (int key : {KEY_EQUAL, KEY_MINUS, KEY_ZERO, KEY_KP_ADD}) {
        Frame_Input in = test::window_frame({5, 5});
        in.add_event(key_event(key));
        frame_update(app, in, nullptr);
        editor_sync_textures(app.editor, counting_uploads);
    }
    EXPECT_GT(app.editor.zoom, 1.0f);  // the keys were read: the last one zoomed in
    EXPECT_EQ(seen.created, 1);
    EXPECT_EQ(seen.updated, 0);
    clay::set_current_context(nullptr);
}

}  // namespace
}  // namespace inkloom
