// The panel editor driven through the desktop frame by the window system's
// own events: they go through the frame's event watch (input_events), the
// frame's walk of its events (frame_update, which hands the editor its
// presses, moves and releases among the keys), the way the window's loop
// runs them. Every case runs
// twice: with all its events in one stalled frame, and with a frame after
// each event. Both give the same strokes along their own points, the same
// undo depth, zoom and adjustments: two strokes in one frame stay two, a
// release and the next press in one frame join nothing, no ink runs past a
// release, a stroke after Ctrl+Z keeps its points, a slider clicked or
// dragged in one frame takes its value, wheel notches each count in their
// place, the right button pans in its place among the strokes. A random
// sequence of presses of both buttons, releases, moves and notches (fixed
// seed) gives the same canvas either way; so do random strokes among the
// editor's shortcuts, Esc, its questions, the bottom bar's Save, right-button
// clicks and drags and the close request, sent in stalled batches.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_canvas.h"
#include "editor/editor_controls.h"
#include "editor/rgba_image.h"
#include "editor/editor_test_support.h"
#include "adapters/storage.h"
#include "gui/actions/background_run.h"
#include "gui/app_state.h"
#include "gui/frame_driver.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/press_targets.h"
#include "gui/runtime/runtime.h"
#include "platform/input_events.h"
#include "support/event_batches.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

constexpr int IMAGE_W = 64;
constexpr int IMAGE_H = 48;

// What the window system reports, noted by the frame's event watch in order.
class Window_Events {
public:
    Vector2 pointer{};
    bool left = false;
    bool right = false;

    void move(Vector2 p) {
        pointer = p;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = (left ? SDL_BUTTON_LMASK : 0) | (right ? SDL_BUTTON_RMASK : 0);
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(p.y);
        note_input_event(nullptr, &e);
    }
    void button(bool down, Vector2 p, Uint8 which = SDL_BUTTON_LEFT) {
        pointer = p;
        (which == SDL_BUTTON_RIGHT ? right : left) = down;
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        note_input_event(nullptr, &e);
    }
    void notch(int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = dy;
        e.wheel.mouseX = static_cast<int>(pointer.x);
        e.wheel.mouseY = static_cast<int>(pointer.y);
        note_input_event(nullptr, &e);
    }
    // A key pressed and let go, with the character it types ("" for none).
    void key(SDL_Scancode scancode, Uint16 mod, const char* text = "") {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        note_input_event(nullptr, &e);
        if (*text != '\0') {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            std::snprintf(t.text.text, sizeof t.text.text, "%s", text);
            note_input_event(nullptr, &t);
        }
        e.type = SDL_KEYUP;
        note_input_event(nullptr, &e);
    }
};

// What a run leaves of the editor.
struct Outcome {
    std::vector<Color> layer;
    std::size_t strokes = 0;
    std::size_t undo = 0;
    float zoom = 0;
    float brightness = 0;
    Vector2 pan{};
};

class Editor_Frame_Events : public test::Offline_Folder_Test {
protected:
    GUI_App_State app;
    test::Frame_Driver driver{app};  // the layout engine's context of the frames
    Window_Events window;
    Rectangle image{};

    void SetUp() override {
        Offline_Folder_Test::SetUp();
        std::filesystem::create_directories("in");
        test::write_file("in/p1.png", encode_png(make_rgba_image(IMAGE_W, IMAGE_H, WHITE)));
        drop_waiting_events();
    }
    void TearDown() override {
        drop_waiting_events();
        editor_close(app);
        Offline_Folder_Test::TearDown();
    }
    static void drop_waiting_events() {
        for (Frame_Input in; take_input_events(in), in.event_count > 0 || in.left_path_count > 0;) {
        }
        read_events_before_swap(0);
    }

    // The window's close request goes with the next frame; the session
    // ended in a frame since the editor was opened.
    bool close_next = false;
    bool ended = false;

    // One frame of the window's loop on what the watch noted; false when it
    // had nothing to take.
    bool frame() {
        Frame_Input in;
        in.screen_w = 1280;
        in.screen_h = 800;
        in.dt = 1.0f / 60.0f;
        in.mouse_x = window.pointer.x;
        in.mouse_y = window.pointer.y;
        in.left_down = window.left;
        in.right_down = window.right;
        in.close_asked = std::exchange(close_next, false);
        take_input_events(in);
        const bool any = in.event_count > 0 || in.left_path_count > 0;
        const Frame_Step step = frame_update(app, in, nullptr);
        ended = ended || step.end_session;
        keep_frame_events(in, step);
        // Drawn, as the window draws it: its picture shows, and what the
        // watch reads from now on was made while it did.
        note_frame_shown(app, in.screen_w, in.screen_h);
        read_events_before_swap(app.frame_count);
        return any;
    }
    // Frames until every noted event was taken (a bounded number).
    void frames_until_taken() {
        for (int i = 0; i < 200 && frame(); ++i) {
        }
    }

    // A fresh desktop state with the editor open on the white image, laid
    // out (the sidebar at rest: the image stays where it is).
    void open_editor(bool adjust_panel = false) {
        Comic_State state;
        state.panel_images["p1"] = Panel_Image{.url = "file://./in/p1.png", .width = IMAGE_W, .height = IMAGE_H};
        state.script.pages.push_back(Page{.panels = {Panel{.panel_id = "p1"}}});
        app = new_gui_app_state(std::move(state), 0.0);
        app.autosave_enabled = false;
        app.controller.active_screen = App_Screen::Panels;
        ended = false;
        ASSERT_TRUE(editor_open(app, "p1"));
        app.editor.show_adjust_panel = adjust_panel;
        app.editor.brush_color = Color{0, 0, 0, 255};
        window = Window_Events{};
        Rectangle before{-1, -1, -1, -1};
        for (int i = 0; i < 600; ++i) {
            frame();
            image = editor_image_rect(app.editor);
            if (image.width > 0 && image.x == before.x && image.width == before.width && image.y == before.y) break;
            before = image;
        }
        ASSERT_GT(image.width, 0);
    }
    // The window point over image pixel (ix, iy), on whole pixels.
    Vector2 at(float ix, float iy) const {
        const float s = image.width / IMAGE_W;
        return {std::floor(image.x + ix * s) + 0.0f, std::floor(image.y + iy * s)};
    }
    // The adjustment panel's layout as the editor has it.
    Editor_Layout layout() const {
        const Rectangle c = app.editor.canvas_rect;
        return editor_layout(1280, 800, static_cast<int>(c.x - EDITOR_GAP), app.editor.show_adjust_panel,
                             c.y - EDITOR_TOOLBAR_H - EDITOR_GAP);
    }
    bool inked(int ix, int iy) const { return app.editor.drawing_layer.at(ix, iy).a != 0; }

    Outcome outcome() const {
        return Outcome{app.editor.drawing_layer.pixels, app.editor.committed_strokes.size(),
                       app.editor.undo_stack.size(), app.editor.zoom, app.editor.adjustments.brightness,
                       app.editor.pan_offset};
    }

    // The script's events all in one stalled frame (then the frames that
    // take what waits), or a frame after each of them.
    using Script = std::function<void(const std::function<void()>& after_each)>;
    Outcome run(const Script& script, bool stalled, bool adjust_panel = false) {
        open_editor(adjust_panel);
        if (::testing::Test::HasFatalFailure()) return {};
        script([&] {
            if (!stalled) frames_until_taken();
        });
        frames_until_taken();
        return outcome();
    }
};

// A stroke along image row y from x0 to x1, in n moves.
void stroke(Window_Events& w, const std::function<Vector2(float, float)>& at, float x0, float x1, float y,
            const std::function<void()>& after_each, int n = 4) {
    w.button(true, at(x0, y));
    after_each();
    for (int k = 1; k <= n; ++k) {
        w.move(at(x0 + (x1 - x0) * static_cast<float>(k) / static_cast<float>(n), y));
        after_each();
    }
    w.button(false, at(x1, y));
    after_each();
}

TEST_F(Editor_Frame_Events, StrokesRunFromTheirOwnPressToTheirOwnRelease) {
    const auto at_fn = [this](float x, float y) { return at(x, y); };
    struct Case {
        const char* what;
        Script script;
        std::size_t strokes;
        std::size_t undo;
        std::vector<std::pair<int, int>> ink;
        std::vector<std::pair<int, int>> clear;
    };
    const Case cases[] = {
        {"two whole strokes",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 10, each);
             stroke(window, at_fn, 35, 58, 35, each);
         },
         2,
         2,
         {{8, 10}, {15, 10}, {24, 10}, {38, 35}, {50, 35}, {57, 35}},
         {{30, 22}, {28, 16}, {32, 28}}},
        {"a line, then a rectangle",
         [&](const auto& each) {
             window.key(SDL_SCANCODE_L, KMOD_NONE, "l");
             each();
             stroke(window, at_fn, 5, 25, 10, each, 2);
             window.key(SDL_SCANCODE_R, KMOD_NONE, "r");
             each();
             window.button(true, at_fn(40, 30));
             window.move(at_fn(50, 40));
             window.button(false, at_fn(50, 40));
             each();
         },
         2,
         2,
         {{10, 10}, {24, 10}, {45, 35}},
         {{30, 22}, {35, 25}, {45, 20}}},
        {"the pointer moves on after the release",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 10, each);
             window.move(at_fn(60, 40));
             each();
         },
         1,
         1,
         {{10, 10}, {24, 10}},
         {{35, 19}, {45, 27}, {58, 38}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome slow = run(c.script, false);
        ASSERT_FALSE(HasFatalFailure());
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(stalled ? "in one frame" : "a frame an event");
            const Outcome got = run(c.script, stalled);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(got.strokes, c.strokes);
            EXPECT_EQ(got.undo, c.undo);
            for (const auto& [x, y] : c.ink) EXPECT_TRUE(inked(x, y)) << "no ink at " << x << "," << y;
            for (const auto& [x, y] : c.clear) EXPECT_FALSE(inked(x, y)) << "ink at " << x << "," << y;
            EXPECT_TRUE(got.layer == slow.layer) << "the canvas differs from the slow run's";
        }
    }
}

// One stroke's release and the next one's press in the same frame: the
// first stroke ends where it was let go, the second starts where it went
// down, nothing joins them. A stroke whose press waited behind Ctrl+Z
// keeps all its points.
TEST_F(Editor_Frame_Events, AReleaseAndThePressAfterItOrAShortcutBeforeIt) {
    open_editor();
    ASSERT_FALSE(HasFatalFailure());
    window.button(true, at(5, 10));
    window.move(at(12, 10));
    frames_until_taken();
    ASSERT_TRUE(app.editor.is_drawing);
    // Stalled: the rest of the first stroke, its release, the next press.
    window.move(at(25, 10));
    window.button(false, at(25, 10));
    window.button(true, at(35, 35));
    window.move(at(45, 35));
    frames_until_taken();
    window.move(at(58, 35));
    window.button(false, at(58, 35));
    frames_until_taken();
    ASSERT_EQ(app.editor.committed_strokes.size(), 2u);
    EXPECT_EQ(app.editor.undo_stack.size(), 2u);
    for (const auto& [x, y] : {std::pair{8, 10}, {20, 10}, {24, 10}, {40, 35}, {57, 35}}) {
        EXPECT_TRUE(inked(x, y)) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{30, 22}, {28, 16}, {33, 30}}) EXPECT_FALSE(inked(x, y)) << x << "," << y;

    // Ctrl+Z and a whole stroke in one frame: the second stroke goes, the
    // new one runs along all its points.
    window.key(SDL_SCANCODE_Z, KMOD_LCTRL);
    stroke(window, [this](float x, float y) { return at(x, y); }, 5, 25, 40, [] {});
    frames_until_taken();
    ASSERT_EQ(app.editor.committed_strokes.size(), 2u);
    EXPECT_EQ(app.editor.undo_stack.size(), 2u);
    EXPECT_FALSE(inked(50, 35)) << "the undone stroke";
    for (const auto& [x, y] : {std::pair{8, 40}, {15, 40}, {24, 40}}) EXPECT_TRUE(inked(x, y)) << x << "," << y;
}

// Keys and the window's buttons act in their place among the strokes,
// whether all of it comes in one stalled frame or a frame an event: Ctrl+Z
// undoes the strokes made before it only, a key and a notch before a stroke
// leave it drawn, a stroke whose release comes past the frame's room keeps
// its way, and a stroke then Ctrl+S or the bottom bar's Save is committed
// with the project's save.
TEST_F(Editor_Frame_Events, KeysAndButtonsActInTheirPlaceAmongTheStrokes) {
    const auto at_fn = [this](float x, float y) { return at(x, y); };
    const auto undo = [this](const auto& each) {
        window.key(SDL_SCANCODE_Z, KMOD_LCTRL);
        each();
    };
    struct Case {
        const char* what;
        Script script;
        std::size_t strokes;
        std::vector<std::pair<int, int>> ink;
        std::vector<std::pair<int, int>> clear;
        bool zoomed = false;
    };
    const Case cases[] = {
        {"A, B, Ctrl+Z: A stays",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 10, each);
             stroke(window, at_fn, 35, 58, 35, each);
             undo(each);
         },
         1, {{10, 10}, {24, 10}}, {{40, 35}, {57, 35}}},
        {"A, Ctrl+Z: nothing stays",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 10, each);
             undo(each);
         },
         0, {}, {{10, 10}, {24, 10}}},
        {"A, Ctrl+Z, B: B stays",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 10, each);
             undo(each);
             stroke(window, at_fn, 35, 58, 35, each);
         },
         1, {{40, 35}, {57, 35}}, {{10, 10}, {24, 10}}},
        {"a key, a notch, a stroke: zoomed and drawn",
         [&](const auto& each) {
             window.move(at_fn(32, 24));
             each();
             window.key(SDL_SCANCODE_B, KMOD_NONE, "b");
             each();
             window.notch(1);
             each();
             stroke(window, at_fn, 30, 34, 24, each, 2);
         },
         1, {}, {}, true},
        {"a stroke whose release comes past the frame's room",
         [&](const auto& each) {
             window.button(true, at_fn(5, 10));
             each();
             for (int k = 0; k < 40; ++k) {
                 window.key(SDL_SCANCODE_X, KMOD_NONE, "x");
                 each();
             }
             window.move(at_fn(25, 10));
             each();
             window.button(false, at_fn(25, 10));
             each();
         },
         1, {{8, 10}, {15, 10}, {24, 10}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(stalled ? "in one frame" : "a frame an event");
            const Outcome got = run(c.script, stalled);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(got.strokes, c.strokes);
            for (const auto& [x, y] : c.ink) EXPECT_TRUE(inked(x, y)) << "no ink at " << x << "," << y;
            for (const auto& [x, y] : c.clear) EXPECT_FALSE(inked(x, y)) << "ink at " << x << "," << y;
            if (c.zoomed) {
                EXPECT_NEAR(got.zoom, 1.1f, 1e-4);
            } else {
                EXPECT_NEAR(got.zoom, 1.0f, 1e-4);
            }
        }
    }
}

// The right button pans in its place among the strokes, whether all of it
// comes in one stalled frame or a frame an event: a right click before a
// stroke leaves the stroke drawn, a right-button drag pans the image by the
// drag's length (the image follows the pointer's way to the release), and a
// stroke after the drag lands where the panned image lay under it.
TEST_F(Editor_Frame_Events, TheRightButtonPansInItsPlaceAmongTheStrokes) {
    const auto at_fn = [this](float x, float y) { return at(x, y); };
    const auto right_click = [&](Vector2 p, const auto& each) {
        window.button(true, p, SDL_BUTTON_RIGHT);
        each();
        window.button(false, p, SDL_BUTTON_RIGHT);
        each();
    };
    // From image pixel (30, 24) to (38, 28): 8 and 4 image pixels.
    const auto right_drag = [&](const auto& each) {
        window.button(true, at_fn(30, 24), SDL_BUTTON_RIGHT);
        each();
        window.move(at_fn(34, 26));
        each();
        window.move(at_fn(38, 28));
        each();
        window.button(false, at_fn(38, 28), SDL_BUTTON_RIGHT);
        each();
    };
    struct Case {
        const char* what;
        Script script;
        std::size_t strokes;
        Vector2 pan;
        std::vector<std::pair<int, int>> ink;
        std::vector<std::pair<int, int>> clear;
    };
    const Case cases[] = {
        {"a right click, then a stroke",
         [&](const auto& each) {
             right_click(at_fn(20, 10), each);
             stroke(window, at_fn, 5, 25, 30, each);
         },
         1, {0, 0}, {{8, 30}, {24, 30}}, {{30, 30}}},
        {"a stroke, then a right click",
         [&](const auto& each) {
             stroke(window, at_fn, 5, 25, 30, each);
             right_click(at_fn(20, 10), each);
         },
         1, {0, 0}, {{8, 30}, {24, 30}}, {{30, 30}}},
        {"a right-button drag", [&](const auto& each) { right_drag(each); }, 0, {8, 4}, {}, {}},
        {"a right-button drag, then a stroke",
         [&](const auto& each) {
             right_drag(each);
             stroke(window, at_fn, 15, 35, 20, each);
         },
         1, {8, 4}, {{9, 16}, {25, 16}}, {{33, 20}, {20, 20}}},
        {"a right click and a stroke while the right button is held",
         [&](const auto& each) {
             window.button(true, at_fn(20, 10), SDL_BUTTON_RIGHT);
             each();
             stroke(window, at_fn, 5, 25, 30, each);
             window.button(false, at_fn(20, 10), SDL_BUTTON_RIGHT);
             each();
         },
         0, {0, 0}, {}, {{8, 30}, {24, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome slow = run(c.script, false);
        ASSERT_FALSE(HasFatalFailure());
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(stalled ? "in one frame" : "a frame an event");
            const Outcome got = run(c.script, stalled);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(got.strokes, c.strokes);
            EXPECT_NEAR(got.pan.x, c.pan.x, 0.2f);
            EXPECT_NEAR(got.pan.y, c.pan.y, 0.2f);
            EXPECT_FALSE(app.editor.is_panning) << "the right button is up";
            for (const auto& [x, y] : c.ink) EXPECT_TRUE(inked(x, y)) << "no ink at " << x << "," << y;
            for (const auto& [x, y] : c.clear) EXPECT_FALSE(inked(x, y)) << "ink at " << x << "," << y;
            EXPECT_FLOAT_EQ(got.pan.x, slow.pan.x);
            EXPECT_FLOAT_EQ(got.pan.y, slow.pan.y);
            EXPECT_TRUE(got.layer == slow.layer) << "the canvas differs from the slow run's";
        }
    }
}

// Two wheel notches, a right-button drag, a brush size key, a pen stroke,
// the rectangle tool, a rectangle and Ctrl+S, all in one stalled frame,
// save the picture that the same events save sent one a frame: the pen
// stroke in it, the rectangle where the zoomed and panned image lay under
// it.
TEST_F(Editor_Frame_Events, NotchesARightDragStrokesAndCtrlSSaveWhatSlowEventsSave) {
    std::vector<Rgba_Image> saved;
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "in one frame" : "a frame an event");
        std::filesystem::remove_all("assets");
        std::filesystem::remove("gui_project.comic.json");
        open_editor();
        ASSERT_FALSE(HasFatalFailure());
        const auto each = [&] {
            if (!stalled) frames_until_taken();
        };
        window.move(at(32, 24));
        each();
        window.notch(1);
        each();
        window.notch(1);
        each();
        window.button(true, at(32, 24), SDL_BUTTON_RIGHT);
        each();
        window.move(at(36, 27));
        each();
        window.move(at(40, 30));
        each();
        window.button(false, at(40, 30), SDL_BUTTON_RIGHT);
        each();
        window.key(SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, "]");
        each();
        stroke(window, [this](float x, float y) { return at(x, y); }, 10, 30, 30, each);
        window.key(SDL_SCANCODE_R, KMOD_NONE, "r");
        each();
        window.button(true, at(36, 8));
        each();
        window.move(at(44, 14));
        each();
        window.move(at(50, 20));
        each();
        window.button(false, at(50, 20));
        each();
        window.key(SDL_SCANCODE_S, KMOD_LCTRL);
        frames_until_taken();
        for (int i = 0; i < 2000 && app.editor.active; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        ASSERT_FALSE(app.editor.active) << app.status_msg;
        const std::string url = app.controller.state.panel_images["p1"].url;
        ASSERT_NE(url, "file://./in/p1.png") << app.status_msg;
        ASSERT_TRUE(std::filesystem::exists("gui_project.comic.json")) << app.status_msg;
        const Result<Rgba_Image> edited = load_rgba_image(url.substr(std::string("file://").size()));
        ASSERT_TRUE(edited.is_ok()) << url;
        saved.push_back(edited.value);
    }
    ASSERT_EQ(saved.size(), 2u);
    const Rgba_Image& slow = saved[0];
    const std::size_t inked = static_cast<std::size_t>(
        std::count_if(slow.pixels.begin(), slow.pixels.end(), [](const Color& c) { return c.r < 128; }));
    EXPECT_GT(inked, 40u) << "the stroke and the rectangle are in the slow run's picture";
    EXPECT_TRUE(saved[1].pixels == slow.pixels) << "the stalled run saved another picture";
}

// For the frames an answered question or a closed help card fades out, it
// is only a look over the editor: a stroke started over its card draws.
TEST_F(Editor_Frame_Events, AStrokeStartedOverAFadingCardDraws) {
    struct Case {
        const char* what;
        const char* card;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"No to the close question", "ConfirmCard",
         [&] {
             close_next = true;
             frame();
         },
         [&] { window.key(SDL_SCANCODE_N, KMOD_NONE, "n"); }},
        {"the help card closed", "HelpCard", [&] { window.key(SDL_SCANCODE_SLASH, KMOD_NONE, "/"); },
         [&] { window.key(SDL_SCANCODE_SLASH, KMOD_NONE, "/"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_editor();
        ASSERT_FALSE(HasFatalFailure());
        stroke(window, [this](float x, float y) { return at(x, y); }, 5, 25, 10, [] {});
        frames_until_taken();
        ASSERT_EQ(app.editor.committed_strokes.size(), 1u);
        c.open();
        frames_until_taken();
        frame();
        ASSERT_TRUE(app.show_confirm_overlay || app.show_help_overlay);
        c.close();
        frames_until_taken();
        ASSERT_FALSE(app.show_confirm_overlay || app.show_help_overlay);
        ASSERT_TRUE(app.editor.active);
        const clay::Element_Data card = test::Frame_Driver::element(c.card);
        ASSERT_TRUE(card.found) << "the card fades";
        const Vector2 middle{std::floor(card.bounding_box.x + card.bounding_box.width / 2),
                             std::floor(card.bounding_box.y + card.bounding_box.height / 2)};
        ASSERT_TRUE(editor_point_in(app.editor.canvas_rect, middle)) << "the card lies over the canvas";
        window.button(true, middle);
        frames_until_taken();
        window.move({middle.x + 40, middle.y});
        frames_until_taken();
        window.button(false, {middle.x + 40, middle.y});
        frames_until_taken();
        EXPECT_EQ(app.editor.committed_strokes.size(), 2u) << "the stroke over the fading card";
    }
}

TEST_F(Editor_Frame_Events, AStrokeThenCtrlSOrSaveIsCommittedAndSaved) {
    for (const bool by_button : {false, true}) {
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(std::string(by_button ? "Save" : "Ctrl+S") + (stalled ? ", in one frame" : ", a frame an event"));
            std::filesystem::remove_all("assets");
            std::filesystem::remove("gui_project.comic.json");
            open_editor();
            ASSERT_FALSE(HasFatalFailure());
            const clay::Element_Data save = test::Frame_Driver::element("btn_save");
            ASSERT_TRUE(save.found);
            const Vector2 on_save{save.bounding_box.x + save.bounding_box.width / 2,
                                  save.bounding_box.y + save.bounding_box.height / 2};
            const auto each = [&] {
                if (!stalled) frames_until_taken();
            };
            stroke(window, [this](float x, float y) { return at(x, y); }, 5, 25, 10, each);
            if (by_button) {
                window.move(on_save);
                window.button(true, on_save);
                window.button(false, on_save);
            } else {
                window.key(SDL_SCANCODE_S, KMOD_LCTRL);
            }
            frames_until_taken();
            for (int i = 0; i < 200 && app.editor.active; ++i) frame();
            EXPECT_FALSE(app.editor.active);
            const std::string url = app.controller.state.panel_images["p1"].url;
            EXPECT_NE(url, "file://./in/p1.png") << app.status_msg;
            ASSERT_TRUE(std::filesystem::exists("gui_project.comic.json")) << app.status_msg;
            const std::string path = url.substr(std::string("file://").size());
            const Result<Rgba_Image> edited = load_rgba_image(path);
            ASSERT_TRUE(edited.is_ok()) << path;
            EXPECT_LT(edited.value.at(15, 10).r, 128) << "the stroke is in the saved image";
        }
    }
}

// A slider clicked, or dragged, within one frame takes the value under its
// release; the wheel's notches each count in their place among the keys.
TEST_F(Editor_Frame_Events, SlidersAndTheWheelInOneFrame) {
    struct Case {
        const char* what;
        bool adjust_panel;
        Script script;
        float zoom;
        // The brightness expected from the slider's rectangle (none: stays 0).
        std::function<float(const Rectangle&)> brightness;
    };
    const auto value_at = [](const Rectangle& r, float share) {
        const float x = std::floor(r.x + r.width * share);
        return -1.0f + 2.0f * (x - r.x) / r.width;
    };
    const auto on_slider = [](const Rectangle& r, float share) {
        return Vector2{std::floor(r.x + r.width * share), std::floor(r.y + r.height / 2)};
    };
    const Case cases[] = {
        {"a click on the brightness slider", true,
         [this, on_slider](const auto& each) {
             const Rectangle r = layout().sliders[0];
             window.button(true, on_slider(r, 0.75f));
             window.button(false, on_slider(r, 0.75f));
             each();
         },
         1.0f, [&](const Rectangle& r) { return value_at(r, 0.75f); }},
        {"a drag along it", true,
         [this, on_slider](const auto& each) {
             const Rectangle r = layout().sliders[0];
             window.button(true, on_slider(r, 0.2f));
             each();
             window.move(on_slider(r, 0.5f));
             each();
             window.move(on_slider(r, 0.9f));
             each();
             window.button(false, on_slider(r, 0.9f));
             each();
         },
         1.0f, [&](const Rectangle& r) { return value_at(r, 0.9f); }},
        {"a notch up, then 0", false,
         [this](const auto& each) {
             window.move(at(32, 24));
             each();
             window.notch(1);
             each();
             window.key(SDL_SCANCODE_0, KMOD_NONE, "0");
             each();
         },
         1.0f, nullptr},
        {"0, then three notches up", false,
         [this](const auto& each) {
             window.move(at(32, 24));
             each();
             window.key(SDL_SCANCODE_0, KMOD_NONE, "0");
             each();
             for (int k = 0; k < 3; ++k) {
                 window.notch(1);
                 each();
             }
         },
         1.3f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(stalled ? "in one frame" : "a frame an event");
            const Outcome got = run(c.script, stalled, c.adjust_panel);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_NEAR(got.zoom, c.zoom, 1e-4);
            const float brightness = c.brightness ? c.brightness(layout().sliders[0]) : 0.0f;
            EXPECT_FLOAT_EQ(got.brightness, brightness);
            EXPECT_EQ(got.strokes, 0u);
        }
    }
}

// Presses, releases, moves and wheel notches in an order drawn at random
// (a fixed seed), the right button's among the left's: all of it in one
// frame leaves the same canvas, undo depth, zoom and pan as a frame after
// each event.
TEST_F(Editor_Frame_Events, ARandomSequenceGivesTheSameCanvasInOneFrame) {
    std::mt19937 random(20261216);
    // The editor's keys among them: undo, the tools, the brush size, zoom.
    const std::array<std::pair<SDL_Scancode, Uint16>, 7> keys{{{SDL_SCANCODE_Z, KMOD_LCTRL},
                                                               {SDL_SCANCODE_B, KMOD_NONE},
                                                               {SDL_SCANCODE_E, KMOD_NONE},
                                                               {SDL_SCANCODE_L, KMOD_NONE},
                                                               {SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE},
                                                               {SDL_SCANCODE_EQUALS, KMOD_NONE},
                                                               {SDL_SCANCODE_Z, KMOD_LCTRL}}};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        struct Action {
            int kind;  // 0 move, 1 press or release, 2 notch, 3 a key, 4 the right button's press or release
            float x, y;
            int notch;
            std::size_t key;
        };
        std::vector<Action> actions;
        std::uniform_int_distribution<int> kind(0, 8);
        std::uniform_real_distribution<float> px(6, IMAGE_W - 6);
        std::uniform_real_distribution<float> py(6, IMAGE_H - 6);
        std::uniform_int_distribution<int> updown(0, 1);
        std::uniform_int_distribution<std::size_t> which(0, keys.size() - 1);
        for (int i = 0; i < 40; ++i) {
            const int k = kind(random);
            actions.push_back({k < 3 ? 0 : k < 5 ? 1 : k < 6 ? 2 : k < 8 ? 3 : 4, px(random), py(random),
                               updown(random) == 0 ? -1 : 1, which(random)});
        }
        const Script script = [&](const auto& each) {
            // The image's place as it was laid out: notches move it, and the
            // same window points are sent in both runs.
            const auto point = [&](const Action& a) { return at(a.x, a.y); };
            for (const Action& a : actions) {
                if (a.kind == 0) window.move(point(a));
                if (a.kind == 1) window.button(!window.left, point(a));
                if (a.kind == 2) window.notch(a.notch);
                if (a.kind == 3) window.key(keys[a.key].first, keys[a.key].second);
                if (a.kind == 4) window.button(!window.right, point(a), SDL_BUTTON_RIGHT);
                each();
            }
            if (window.left) window.button(false, window.pointer);
            if (window.right) window.button(false, window.pointer, SDL_BUTTON_RIGHT);
            each();
        };
        const Outcome slow = run(script, false);
        ASSERT_FALSE(HasFatalFailure());
        const Outcome fast = run(script, true);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(fast.strokes, slow.strokes);
        EXPECT_EQ(fast.undo, slow.undo);
        EXPECT_FLOAT_EQ(fast.zoom, slow.zoom);
        EXPECT_FLOAT_EQ(fast.pan.x, slow.pan.x);
        EXPECT_FLOAT_EQ(fast.pan.y, slow.pan.y);
        EXPECT_TRUE(fast.layer == slow.layer) << "the canvas differs";
    }
}

// Random sequences of strokes, the editor's keys (Ctrl+Z, Ctrl+S, Esc, the
// tool keys B, E, L and R, the brush and zoom keys), the answer keys, wheel
// notches, presses on the bottom bar's Save, right-button clicks and drags
// (the pan) and the window's close request, with the editor open on an
// unsaved project. Sent in batches, each read by
// one stalled frame, and once one act a frame: both leave the same canvas,
// undo depth, zoom, question, commit and saved project. A stalled frame's
// events were all made while one picture showed, and a question (Esc's
// over an edit, the close request's) takes only what was made while it
// showed, so the batches split where the slow run showed another picture
// to them (event_batches.h): a question opened or closed, a press or notch
// met other parts. Once the slow run's editor closed with no question
// open, the acts after it are sent in neither run (they would press on
// the Panels screen, which starts jobs).
TEST_F(Editor_Frame_Events, RandomBatchesWithShortcutsAndQuestionsAsOneActAFrame) {
    struct Key {
        SDL_Scancode code;
        Uint16 mod;
        const char* text;
        int key;  // the key the frame reads
    };
    const std::array<Key, 12> keys{{{SDL_SCANCODE_Z, KMOD_LCTRL, "", KEY_Z},
                                    {SDL_SCANCODE_S, KMOD_LCTRL, "", KEY_S},
                                    {SDL_SCANCODE_ESCAPE, KMOD_NONE, "", KEY_ESCAPE},
                                    {SDL_SCANCODE_B, KMOD_NONE, "b", KEY_B},
                                    {SDL_SCANCODE_E, KMOD_NONE, "e", KEY_E},
                                    {SDL_SCANCODE_L, KMOD_NONE, "l", KEY_L},
                                    {SDL_SCANCODE_R, KMOD_NONE, "r", KEY_R},
                                    {SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, "]", KEY_RIGHT_BRACKET},
                                    {SDL_SCANCODE_EQUALS, KMOD_NONE, "=", KEY_EQUAL},
                                    {SDL_SCANCODE_Y, KMOD_NONE, "y", KEY_Y},
                                    {SDL_SCANCODE_N, KMOD_NONE, "n", KEY_N},
                                    {SDL_SCANCODE_RETURN, KMOD_NONE, "", KEY_ENTER}}};
    struct Act {
        // 0 a stroke, 1 a key, 2 a notch, 3 a press on Save, 4 the close
        // request, 5 a right-button click, 6 a right-button drag
        int kind;
        float x0, y0, x1, y1;
        std::size_t key;
        int notch;
    };
    std::mt19937 random(81);
    std::uniform_real_distribution<float> px(4, IMAGE_W - 4);
    std::uniform_real_distribution<float> py(4, IMAGE_H - 4);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Act> acts;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            // A stroke first: the edit that Esc, Ctrl+S, Save and the close request ask about.
            const unsigned pick = i == 0 ? 0 : random() % 14;
            Act a{pick < 4 ? 0 : pick < 9 ? 1 : pick == 9 ? 2 : pick == 10 ? 3 : pick == 11 ? 4 : pick == 12 ? 5 : 6,
                  px(random), py(random), px(random), py(random),
                  static_cast<std::size_t>(random() % keys.size()), random() % 2 == 0 ? -1 : 1};
            acts.push_back(a);
        }
        Vector2 on_save{};
        // The acts' events as the frame reads them (for the batches), and
        // sent through the window's event watch.
        const auto user_acts = [&] {
            std::vector<test::User_Act> out;
            for (const Act& a : acts) {
                test::User_Act u;
                if (a.kind == 0 || a.kind == 3) {
                    const Vector2 p0 = a.kind == 0 ? at(a.x0, a.y0) : on_save;
                    const Vector2 p1 = a.kind == 0 ? at(a.x1, a.y1) : on_save;
                    u.events = {button_event(MOUSE_BUTTON_LEFT, false, p0.x, p0.y),
                                button_event(MOUSE_BUTTON_LEFT, true, p1.x, p1.y)};
                }
                if (a.kind == 1) {
                    const Key& k = keys[a.key];
                    u.events = {key_event(k.key, k.mod == KMOD_LCTRL)};
                    if (*k.text != '\0') u.events.push_back(text_event(*k.text));
                }
                if (a.kind == 2) u.events = {wheel_event(0.0f, static_cast<float>(a.notch), at(a.x0, a.y0).x, at(a.x0, a.y0).y)};
                if (a.kind == 5 || a.kind == 6) {
                    const Vector2 p0 = at(a.x0, a.y0);
                    const Vector2 p1 = a.kind == 5 ? p0 : at(a.x1, a.y1);
                    u.events = {button_event(MOUSE_BUTTON_RIGHT, false, p0.x, p0.y),
                                button_event(MOUSE_BUTTON_RIGHT, true, p1.x, p1.y)};
                }
                u.close = a.kind == 4;
                out.push_back(std::move(u));
            }
            return out;
        };
        const auto send = [&](const Act& a) {
            if (a.kind == 0) {
                window.button(true, at(a.x0, a.y0));
                window.move(at((a.x0 + a.x1) / 2, a.y0));
                window.move(at(a.x1, a.y1));
                window.button(false, at(a.x1, a.y1));
            }
            if (a.kind == 1) window.key(keys[a.key].code, keys[a.key].mod, keys[a.key].text);
            if (a.kind == 2) {
                window.move(at(a.x0, a.y0));
                window.notch(a.notch);
            }
            if (a.kind == 3) {
                window.move(on_save);
                window.button(true, on_save);
                window.button(false, on_save);
            }
            if (a.kind == 5) {
                window.move(at(a.x0, a.y0));
                window.button(true, at(a.x0, a.y0), SDL_BUTTON_RIGHT);
                window.button(false, at(a.x0, a.y0), SDL_BUTTON_RIGHT);
            }
            if (a.kind == 6) {
                window.button(true, at(a.x0, a.y0), SDL_BUTTON_RIGHT);
                window.move(at((a.x0 + a.x1) / 2, (a.y0 + a.y1) / 2));
                window.move(at(a.x1, a.y1));
                window.button(false, at(a.x1, a.y1), SDL_BUTTON_RIGHT);
            }
        };
        // Frames until what was sent is taken, each after the commit that
        // was being written beside the frame has ended (so both runs take
        // it in at the same place).
        const auto frames_after_writes = [&](bool close) {
            close_next = close;
            for (int i = 0; i < 200; ++i) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (app.editor_save_run && !background_run_finished(*app.editor_save_run) &&
                       std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (!frame() && !app.editor_save_run) break;
            }
        };
        const auto fresh = [&] {
            std::filesystem::remove_all("assets");
            std::filesystem::remove("gui_project.comic.json");
            open_editor();
            app.is_dirty = true;
            const clay::Element_Data save = test::Frame_Driver::element("btn_save");
            ASSERT_TRUE(save.found);
            on_save = {save.bounding_box.x + save.bounding_box.width / 2, save.bounding_box.y + save.bounding_box.height / 2};
        };
        const auto outcome = [&] {
            frames_after_writes(false);
            const Result<Comic_State> file = load_project("gui_project.comic.json");
            return std::make_tuple(app.editor.drawing_layer.pixels, app.editor.committed_strokes.size(), app.editor.undo_stack.size(), app.editor.zoom,
                                   app.editor.pan_offset.x, app.editor.pan_offset.y,
                                   app.editor.active, app.show_confirm_overlay, app.pending_confirm, ended,
                                   app.controller.state.panel_images["p1"].url != "file://./in/p1.png",
                                   file.is_ok() ? file.value.panel_images.at("p1").url != "file://./in/p1.png" : false,
                                   file.is_ok());
        };

        // Slowly: one act a frame, noting what the window showed for each,
        // until the editor closed with no question open.
        fresh();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<test::User_Act> sent = user_acts();
        const std::vector<Vector2> points = test::act_points(sent);
        std::vector<test::Act_Screen> seen;
        for (std::size_t i = 0; i < acts.size() && !ended && (app.editor.active || app.show_confirm_overlay); ++i) {
            seen.push_back({{app.show_confirm_overlay && app.question_shown.at != 0, static_cast<int>(app.pending_confirm),
                             app.confirm_leaves_keys_to_field},
                            test::unders_at(points, [&](Vector2 p, Under_Point& under) {
                                record_under_point(*app.pictures.latest(), {}, p, under);
                            })});
            send(acts[i]);
            frames_after_writes(acts[i].kind == 4);
        }
        const auto slow = outcome();

        // In batches, each in one stalled frame.
        fresh();
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& [first, last] : test::act_batches(sent, seen)) {
            for (std::size_t i = first; i < last; ++i) send(acts[i]);
            frames_after_writes(acts[first].kind == 4);
            if (ended) break;
        }
        const auto fast = outcome();
        ASSERT_TRUE(fast == slow) << test::describe_acts(std::vector<test::User_Act>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(seen.size())))
                                  << "\n strokes " << std::get<1>(fast) << " / " << std::get<1>(slow) << ", undo "
                                  << std::get<2>(fast) << " / " << std::get<2>(slow) << ", pan " << std::get<4>(fast)
                                  << "," << std::get<5>(fast) << " / " << std::get<4>(slow) << "," << std::get<5>(slow)
                                  << ", editor " << std::get<6>(fast) << " / " << std::get<6>(slow) << ", question "
                                  << static_cast<int>(std::get<8>(fast)) << " / " << static_cast<int>(std::get<8>(slow))
                                  << ", ended " << std::get<9>(fast) << " / " << std::get<9>(slow) << ", committed "
                                  << std::get<10>(fast) << " / " << std::get<10>(slow);
        drop_waiting_events();
    }
}

}  // namespace
}  // namespace inkloom
