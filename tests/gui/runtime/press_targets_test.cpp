// What a press meets on the desktop frame: what lay under it on the screen
// it was made on, found once when its frame read it, and, after a wheel
// notch, found anew inside what the notch scrolled. Each notch scrolls what
// lay under its own place. The same events in one stalled frame select what
// they select one a frame.

#include "gui/runtime/press_targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/rgba_image.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/under_depth_cases.h"
#include "gui/sample_projects.h"
#include "layout_engine/layout_engine.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 600;  // low: the Story screen's workspace scrolls
constexpr int LOW_H = 420;     // lower: the Panels screen's too

Vector2 centre(std::string_view label) {
    const clay::Element_Data e = Frame_Driver::element(label);
    return {e.bounding_box.x + e.bounding_box.width / 2, e.bounding_box.y + e.bounding_box.height / 2};
}

float workspace_scroll() { return clay::get_scroll_container_data(clay::make_id("Workspace")).scroll_position.y; }

std::vector<Input_Event> click(Vector2 p) {
    return {button_event(MOUSE_BUTTON_LEFT, false, p.x, p.y), button_event(MOUSE_BUTTON_LEFT, true, p.x, p.y)};
}
std::vector<Input_Event> notch_at(Vector2 p, float dy = -1.0f) { return {wheel_event(0.0f, dy, p.x, p.y)}; }
std::vector<Input_Event> key_alone(int key) { return {key_event(key)}; }

struct Outcome {
    std::int64_t panel_cursor = 0;
    std::int64_t selected_field = 0;
    float scroll = 0;
    bool operator==(const Outcome&) const = default;
};

class Press_Targets : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app;

    // A session on `screen` with 60 panels, laid out and at rest; the
    // units' events all in one frame (then the frames that take the rest),
    // or each unit once the window took the one before and showed it.
    Outcome run(App_Screen screen, const std::function<std::vector<std::vector<Input_Event>>()>& units, bool stalled,
                int height = SCREEN_H) {
        app = new_gui_app_state(test::laid_out(test::scripted(10, 6)), 0.0);
        app.autosave_enabled = false;
        app.controller.active_screen = screen;
        Frame_Driver d(app, SCREEN_W, height);
        d.frames(40);
        const auto take_all = [&] {
            for (int i = 0; i < 20 && (d.input().event_count > 0 || d.events_waiting() > 0); ++i) d.frame();
        };
        for (const std::vector<Input_Event>& unit : units()) {
            for (const Input_Event& e : unit) d.add_event(e);
            if (!stalled) take_all();
        }
        take_all();
        d.frames(2);
        return {app.summary_opts.panel_cursor, app.selected_field, workspace_scroll()};
    }
    // The layout as a fresh session on `screen` lays it out.
    void lay_out(App_Screen screen) {
        app = new_gui_app_state(test::laid_out(test::scripted(10, 6)), 0.0);
        app.controller.active_screen = screen;
    }
};

// A notch with the pointer over the sidebar, then a click on the export
// path field: the notch scrolls nothing under the click, which selects the
// field.
// Two notches at two places: only the one over the workspace scrolls it.
TEST_F(Press_Targets, EachNotchScrollsWhatLayUnderItsOwnPlace) {
    Vector2 field{};
    Vector2 sidebar{};
    Vector2 workspace{};
    {
        lay_out(App_Screen::Story);
        Frame_Driver d(app, SCREEN_W, SCREEN_H);
        d.frames(40);
        field = centre("field_export");
        Under_Point under;
        record_under_point(*app.pictures.latest(), {}, field, under);
        ASSERT_TRUE(under.holds(clay::make_id("field_export").value)) << "the field shows whole";
        sidebar = centre("Sidebar");
        workspace = centre("Workspace");
    }
    ASSERT_GT(field.y, 0);
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "in one frame" : "a frame a unit");
        const Outcome got = run(App_Screen::Story, [&] { return std::vector{notch_at(sidebar), click(field)}; }, stalled);
        EXPECT_EQ(got.selected_field, 3) << "the export path field";
        EXPECT_EQ(got.scroll, 0.0f);
        const Outcome two = run(App_Screen::Story, [&] { return std::vector{notch_at(sidebar), notch_at(workspace)}; },
                                stalled);
        EXPECT_EQ(two.scroll, -40.0f) << "one notch's worth";
    }
}

// On the Story screen of a low window: a key, a notch and a click, and a
// click, a notch and a click, select in one stalled frame what they select
// a frame a unit: the field the notch scrolled under the pointer.
TEST_F(Press_Targets, AClickAfterANotchSelectsWhatTheNotchBroughtUnderIt) {
    Vector2 at{};
    Vector2 first{};
    {
        lay_out(App_Screen::Story);
        Frame_Driver d(app, SCREEN_W, SCREEN_H);
        d.frames(40);
        const clay::Element_Data project = Frame_Driver::element("field_project");
        at = {project.bounding_box.x + 10, project.bounding_box.y - 20};  // 20 above the project field
        first = centre("field_idea");
    }
    const struct {
        const char* what;
        std::function<std::vector<std::vector<Input_Event>>()> units;
    } cases[] = {
        {"a key, a notch, a click", [&] { return std::vector{key_alone(KEY_Q), notch_at(at), click(at)}; }},
        {"a click, a notch, a click", [&] { return std::vector{click(first), notch_at(at), click(at)}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome slow = run(App_Screen::Story, c.units, false);
        EXPECT_EQ(slow.scroll, -40.0f) << "the notch scrolled the workspace";
        EXPECT_EQ(slow.selected_field, 5) << "the project field came under the click";
        EXPECT_EQ(run(App_Screen::Story, c.units, true), slow);
    }
}

// On the Story screen of a low window a notch and Alt+4, then on the
// Panels screen a notch over the list and a press on panel_row_0: sent one
// act at a time (the window drawing a few frames after each), and sent as
// a user of a stalled window makes them (what was made on each screen in
// one frame, read with that screen's picture), they select the same panel,
// and the list and the Story screen end scrolled alike. The frame that
// switches screens draws the Panels screen at its own scroll, not at the
// one the Story screen's notch left.
TEST_F(Press_Targets, ANotchOnOneScreenThenAScreenKeyThenANotchAndAPressOnAnotherSelectWhatSlowOnesSelect) {
    Vector2 story{};
    Vector2 row{};
    {
        lay_out(App_Screen::Story);
        Frame_Driver d(app, SCREEN_W, LOW_H);
        d.frames(40);
        story = centre("Workspace");
        app.controller.active_screen = App_Screen::Panels;
        d.frames(40);
        row = centre("panel_row_0");
    }
    ASSERT_GT(row.y, 0);
    const std::vector<std::vector<Input_Event>> acts = {
        notch_at(story), {key_event(KEY_FOUR, false, true)}, {wheel_event(0.0f, -1.0f, row.x, row.y), click(row)[0], click(row)[1]}};
    struct Ended {
        Outcome outcome;
        float story_scroll = 0;
        bool operator==(const Ended&) const = default;
    };
    // The acts in groups, each group read with the picture the frames
    // before it left, the window at rest between the groups.
    const auto run_groups = [&](const std::vector<std::vector<std::size_t>>& groups) {
        app = new_gui_app_state(test::laid_out(test::scripted(10, 6)), 0.0);
        app.autosave_enabled = false;
        app.controller.active_screen = App_Screen::Story;
        Frame_Driver d(app, SCREEN_W, LOW_H);
        d.frames(40);
        for (const std::vector<std::size_t>& group : groups) {
            for (const std::size_t act : group) {
                for (const Input_Event& e : acts[act]) d.add_event(e);
            }
            d.frame();
            for (int i = 0; i < 20 && (d.input().event_count > 0 || d.events_waiting() > 0); ++i) d.frame();
            d.frames(5);
        }
        EXPECT_EQ(app.controller.active_screen, App_Screen::Panels);
        Ended ended{{app.summary_opts.panel_cursor, app.selected_field, workspace_scroll()}, 0};
        app.controller.active_screen = App_Screen::Story;
        d.frames(3);
        ended.story_scroll = workspace_scroll();
        return ended;
    };
    const Ended slow = run_groups({{0}, {1}, {2}});
    EXPECT_EQ(slow.story_scroll, -40.0f) << "the Story screen's notch";
    EXPECT_NE(slow.outcome.panel_cursor, 0) << "the notch brought another row under the press";
    EXPECT_EQ(run_groups({{0, 1}, {2}}), slow) << "a notch and Alt+4 in one frame";
}

// What a press records: the interface under it, or the open editor's
// parts where the editor covers the interface; an overlay over both.
TEST_F(Press_Targets, APressRecordsTheEditorOverTheInterface) {
    lay_out(App_Screen::Story);
    Frame_Driver d(app, SCREEN_W, SCREEN_H);
    d.frames(5);
    const Vector2 field = centre("field_idea");
    Under_Point under;
    record_under_point(*app.pictures.latest(), {}, field, under);
    EXPECT_TRUE(under.holds(clay::make_id("field_idea").value));
    app.show_help_overlay = true;
    d.frames(3);
    Under_Point covered;
    record_under_point(*app.pictures.latest(), {}, field, covered);
    EXPECT_FALSE(covered.holds(clay::make_id("field_idea").value)) << "the help card takes the pointer there";
    EXPECT_TRUE(covered.holds_beneath(clay::make_id("field_idea").value));
}

// Every screen's deepest stack of elements under a point, with full lists,
// the overlays and the panel editor, fits what a press keeps.
TEST_F(Press_Targets, TheDeepestStackUnderAPointFitsWhatAPressKeeps) {
    std::filesystem::create_directories("in");
    test::write_file("in/p1.png", encode_png(make_rgba_image(64, 48, WHITE)));
    test::expect_the_deepest_stack_under_a_point_fits([](GUI_App_State& session) {
        session.controller.state.panel_images["p1"].url = "file://./in/p1.png";
        return editor_open(session, "p1");
    });
}

}  // namespace
}  // namespace inkloom
