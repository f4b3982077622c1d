// The editor in the real desktop window under Xvfb: a panel is opened, a
// stroke is painted with the X server's mouse (xdotool), the adjustment
// panel is opened, the screen is checked at known places, the panel's Apply
// is clicked and the written PNG is read back. The window runs in a child run of this test binary, started through
// xvfb-run by the parent test.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor_canvas.h"
#include "editor/editor_controls.h"
#include "editor/pen_input.h"
#include "editor_test_support.h"
#include "gui/app_state.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/images/texture_cache.h"
#include "platform/frame_input.h"
#include "platform/platform.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/runtime.h"
#include "gui/runtime/window.h"
#include "shared/process.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

constexpr const char* CHILD_DIR_ENV = "INKLOOM_EDITOR_WINDOW_DIR";
constexpr Color BASE_GREY{200, 200, 200, 255};
constexpr int IMAGE_W = 64;
constexpr int IMAGE_H = 48;

bool near_color(Color a, Color b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool on_path(const char* program) {
    return run_process({"which", program}).succeeded();
}

Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const Process_Result r = run_process(argv);
    ASSERT_TRUE(r.succeeded()) << r.err;
}

TEST(Editor_Window, PaintsAStrokeAndCommitsIt) {
    for (const char* program : {"xvfb-run", "xdotool", "import"}) {
        if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
    }
    test::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("in"));
    test::write_file(dir.file("in/p1.png"), encode_png(make_rgba_image(IMAGE_W, IMAGE_H, BASE_GREY)));

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // Mesa's shader cache in a folder of the test's own, not in ~/.cache.
    const test::Temp_Dir shader_cache;
    const Process_Result run = test::run_program(
        "xvfb-run", {"-a", "-s", "-r -noreset -screen 0 1280x1024x24", self, "--gtest_also_run_disabled_tests",
                     "--gtest_filter=Editor_Window.DISABLED_WindowSession"},
        // No leak check in the window (see run_under_xvfb).
        {.cwd = dir.path(),
         .set_env = {{CHILD_DIR_ENV, dir.path()},
                     {"LSAN_OPTIONS", "detect_leaks=0"},
                     {"MESA_SHADER_CACHE_DIR", shader_cache.path()}}});
    ASSERT_TRUE(run.succeeded()) << run.out << run.err;
    ASSERT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;

    const std::vector<std::string> edited = test::folder_entries(dir.file("assets"));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].rfind("unsaved-p1-", 0), 0u) << edited[0];
    const Result<Rgba_Image> saved = load_rgba_image(dir.file("assets/" + edited[0]));
    ASSERT_TRUE(saved.is_ok());
    const Rgba_Image& png = saved.value;
    ASSERT_EQ(png.width, IMAGE_W);
    ASSERT_EQ(png.height, IMAGE_H);
    // The stroke ran from (10, 24) to (54, 24) in image pixels, 4 wide, black.
    for (int x : {14, 32, 50}) EXPECT_EQ(png.at(x, 24), (Color{0, 0, 0, 255})) << x;
    for (auto [x, y] : {std::pair{4, 24}, {60, 24}, {32, 10}, {32, 40}}) {
        EXPECT_EQ(png.at(x, y), BASE_GREY) << x << "," << y;
    }
}

// The window session; run only by the test above, inside Xvfb. The desktop
// window runs its own frame (keys, layout, dispatch, drawing) with the editor
// opened on the panel as the panel card's Draw button opens it.
TEST(Editor_Window, DISABLED_WindowSession) {
    const char* dir = std::getenv(CHILD_DIR_ENV);
    ASSERT_NE(dir, nullptr);
    test::Scoped_Cwd cwd(dir);

    SetTraceLogLevel(LOG_WARNING);
    ASSERT_TRUE(is_ok(open_desktop_window()));
    Desktop_Platform headless = install_desktop_platform(window_platform());
    gui::clay_init(WINDOW_OPEN_WIDTH, WINDOW_OPEN_HEIGHT);

    Comic_State state;
    state.panel_images["p1"] = Panel_Image{.url = "file://./in/p1.png", .width = IMAGE_W, .height = IMAGE_H};
    // The script's panel the edit is saved under.
    state.script.pages.push_back(Page{.panels = {Panel{.panel_id = "p1"}}});
    GUI_App_State app = new_gui_app_state(std::move(state), gui_now());
    // The status line is checked after the commit: no autosave may replace it
    // on a machine slow enough for the interval to pass meanwhile.
    app.autosave_enabled = false;
    pen_tablet_init(app.pen);
    ASSERT_TRUE(editor_open(app, "p1"));

    const Vector2 window = GetWindowPosition();
    Editor_Layout layout{};
    Rectangle image{};
    auto screen = [&](float ix, float iy) {
        const float s = image.width / IMAGE_W;
        return Vector2{image.x + ix * s, image.y + iy * s};
    };
    // The xdotool words of a pointer move to a window point.
    auto move_words = [&](Vector2 p) {
        return std::vector<std::string>{"mousemove", std::to_string(static_cast<int>(window.x + p.x)),
                                        std::to_string(static_cast<int>(window.y + p.y))};
    };
    auto move = [&](Vector2 p) { xdotool(move_words(p)); };
    // Along the stroke's row of the image.
    auto along = [&](float ix) { return move_words(screen(ix, 24.5f)); };

    // One frame of the window, as its own loop runs it. The layout has
    // settled once the window has its full size, the sidebar's animation
    // has ended and the image lies where it lay a frame before: on a slow
    // machine the first frames still move it, and a point computed from
    // them would fall elsewhere on the image.
    Frame_Input in;
    bool settled = false;
    auto frame = [&] {
        in = read_frame_input();
        const Frame_Step step = frame_update(app, in, nullptr);
        keep_frame_events(in, step);
        frame_draw(app, step);
        if (!app.editor.active) return;
        const int sidebar = sidebar_width(step.values.bp, app.sidebar_collapsed, app.sidebar_anim);
        layout = editor_layout(in.screen_w, in.screen_h, sidebar, app.editor.show_adjust_panel);
        const Rectangle before = image;
        image = editor_image_rect(app.editor);
        const int monitor = GetCurrentMonitor();
        settled = image.width > 0 && in.screen_w == GetMonitorWidth(monitor) &&
                  in.screen_h == GetMonitorHeight(monitor) && animations_at_rest(app, step.values.bp) &&
                  image.x == before.x && image.y == before.y && image.width == before.width &&
                  image.height == before.height;
    };
    // Frames until the window has read what was sent (at most a minute):
    // each X event is seen before the next one goes out, however slowly the
    // frames come.
    auto frames_until = [&](const char* what, const std::function<bool()>& seen) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            frame();
            if (seen()) return true;
        } while (std::chrono::steady_clock::now() < end);
        ADD_FAILURE() << "the window never saw " << what;
        return false;
    };
    auto point_at = [&](Vector2 p) {
        move(p);
        return frames_until("the pointer move", [&] {
            return std::abs(in.mouse_x - p.x) <= 1.0f && std::abs(in.mouse_y - p.y) <= 1.0f;
        });
    };
    // The left button goes down or up (with the pointer moves of `words`
    // before or after it, in the same call), until the window read it.
    auto button = [&](const char* action, bool down, std::vector<std::string> words = {}) {
        words.insert(down ? words.begin() : words.end(), {action, "1"});
        xdotool(words);
        return frames_until(action, [&] { return in.left_down == down; });
    };

    ASSERT_TRUE(frames_until("the editor laid out", [&] { return settled; }));
    // A stroke across the image. The pointer moves on right after the press
    // and right before the release, mostly before the window's next frame:
    // the stroke still runs from the press point to the release point.
    ASSERT_TRUE(point_at(screen(10, 24.5f)));
    ASSERT_TRUE(button("mousedown", true, along(21)));
    for (int k = 2; k <= 3; ++k) ASSERT_TRUE(point_at(screen(10 + 11.0f * k, 24.5f)));
    ASSERT_TRUE(button("mouseup", false, along(54)));
    // The adjustment panel opens on the press of its button.
    ASSERT_TRUE(point_at(centre(layout.adjust_button)));
    ASSERT_TRUE(button("mousedown", true));
    ASSERT_TRUE(button("mouseup", false));
    ASSERT_TRUE(app.editor.show_adjust_panel);

    {
        const std::string shot = std::string(dir) + "/screen.png";
        ASSERT_TRUE(run_process({"import", "-window", "root", shot}).succeeded());
        const Result<Rgba_Image> taken = load_rgba_image(shot);
        ASSERT_TRUE(taken.is_ok());
        auto at = [&](Vector2 p) {
            return taken.value.at(static_cast<int>(window.x + p.x), static_cast<int>(window.y + p.y));
        };
        EXPECT_TRUE(near_color(at(screen(32, 24.5f)), Color{0, 0, 0, 255})) << at(screen(32, 24.5f));
        EXPECT_TRUE(near_color(at(screen(32, 8)), BASE_GREY)) << at(screen(32, 8));
        const Vector2 ground{layout.canvas.x + 4, layout.canvas.y + layout.canvas.height - 2};
        EXPECT_TRUE(near_color(at(ground), Color{6, 6, 10, 255})) << "canvas ground " << at(ground);
        const Rectangle pen_button = layout.tool_buttons[0];
        EXPECT_TRUE(near_color(at({pen_button.x + 2, pen_button.y + 2}), Color{99, 102, 241, 255})) << "Pen selected";
        const Rectangle commit = layout.commit_button;
        EXPECT_TRUE(near_color(at({commit.x + 2, commit.y + 2}), Color{34, 139, 34, 255})) << "Commit button";
        const Rectangle adjust = layout.adjust_button;
        EXPECT_TRUE(near_color(at({adjust.x + 2, adjust.y + 2}), Color{99, 102, 241, 255})) << "Adjust selected";
        EXPECT_TRUE(near_color(at({layout.adjust_panel.x + 4, layout.adjust_panel.y + 330}), Color{18, 18, 30, 255}))
            << "adjustment panel";
        const Rectangle apply = layout.apply_button;
        EXPECT_TRUE(near_color(at({apply.x + 2, apply.y + 2}), Color{34, 139, 34, 255})) << "Apply button";
    }

    // Apply writes the panel's image beside the frame and closes the editor
    // once it is written.
    ASSERT_TRUE(point_at(centre(layout.apply_button)));
    ASSERT_TRUE(button("mousedown", true));
    ASSERT_TRUE(button("mouseup", false));
    ASSERT_TRUE(frames_until("the edit written", [&] { return !app.editor.active; }));

    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg, "Panel edit saved");
    EXPECT_EQ(app.controller.state.panel_images["p1"].url.rfind("file://./assets/unsaved-p1-", 0), 0u);
    EXPECT_TRUE(app.is_dirty);

    pen_tablet_cleanup(app.pen);
    editor_close(app);
    unload_panel_textures(app.panel_textures);
    gui::clay_shutdown();
    close_desktop_window();
    install_desktop_platform(std::move(headless));
}

}  // namespace
}  // namespace inkloom
