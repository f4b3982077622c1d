// The desktop frame on scripted frames: start values, animations, the forced
// collapse, the autosave field, the trace line, Escape and the frame's values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/runtime.h"
#include "gui/runtime/text_fields.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

// Each test holds a fake platform for its lifetime and a fresh app state started at 12.5 s on the
// clock.
class Frame_Test : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 12.5);
};

TEST_F(Frame_Test, AFreshSessionStartsWithTheDefaults) {
    EXPECT_EQ(app.status_msg, "GUI ready");
    ASSERT_EQ(app.action_log.count, 1);
    EXPECT_EQ(app.action_log.entries[0], "GUI ready");
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_EQ(app.export_path, "./gui_export.pdf");
    EXPECT_EQ(app.project_path, "./gui_project.comic.json");
    EXPECT_EQ(app.local_script_pages, "2");
    EXPECT_EQ(app.autosave_interval_text, "20");
    EXPECT_EQ(app.export_format, Export_Format::PDF);
    EXPECT_FALSE(app.use_fal_panels);
    EXPECT_FALSE(app.sidebar_collapsed);
    EXPECT_FALSE(app.is_dirty);
    EXPECT_TRUE(app.autosave_enabled);
    EXPECT_DOUBLE_EQ(app.autosave_interval_s, 20.0);
    // The start time given to new_gui_app_state becomes the last autosave time, so with the 20 s
    // interval the first autosave falls due at 32.5 s.
    EXPECT_DOUBLE_EQ(app.last_autosave_at, 12.5);
    EXPECT_DOUBLE_EQ(app.last_save_at, -1.0);
    EXPECT_DOUBLE_EQ(app.last_export_at, -1.0);
    EXPECT_EQ(app.log_show_lines, 6);
    EXPECT_FALSE(app.log_oldest_first);
    EXPECT_TRUE(app.summary_opts.script_show_all);
    EXPECT_TRUE(app.summary_opts.script_desc);
    EXPECT_FALSE(app.summary_opts.layout_show_all);
    EXPECT_EQ(app.summary_opts.panel_cursor, 0);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::None);
    EXPECT_TRUE(app.panel_textures.textures.empty());
    // The texture map starts empty but already has at least 256 buckets.
    EXPECT_GE(app.panel_textures.textures.bucket_count(), 256u);
    EXPECT_EQ(app.wireframe_cell_count, 0);
    EXPECT_EQ(app.layout_selected_panel, -1);
    EXPECT_FALSE(app.editor.active);
    // The sidebar animation starts at the open width of 260, with nothing to animate on the first
    // frame.
    EXPECT_FLOAT_EQ(app.sidebar_anim, 260.0f);
    EXPECT_FLOAT_EQ(app.overlay_alpha, 0.0f);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
}

TEST_F(Frame_Test, OpeningTheHelpCardFadesItInWithinThreeFrames) {
    Frame_Driver d(app);
    d.frame();
    EXPECT_FLOAT_EQ(app.overlay_alpha, 0.0f);
    app.show_help_overlay = true;
    d.frame();
    // Each frame closes part of the gap towards 1; the third frame lands exactly on 1 because
    // smooth_towards snaps a small enough gap shut.
    EXPECT_NEAR(app.overlay_alpha, 0.3187f, 0.001f);
    d.frame();
    EXPECT_NEAR(app.overlay_alpha, 0.5358f, 0.001f);
    d.frame();
    EXPECT_FLOAT_EQ(app.overlay_alpha, 1.0f);

    // Closing the card fades it out within the same three frames.
    app.show_help_overlay = false;
    d.frames(3);
    EXPECT_FLOAT_EQ(app.overlay_alpha, 0.0f);
}

TEST_F(Frame_Test, ACompactWindowKeepsTheSidebarCollapsed) {
    // A height of 700 makes the Compact breakpoint, which folds the sidebar on the very first
    // frame and starts its width animation downwards.
    Frame_Driver d(app, 1280, 700);
    const Frame_Step first = d.frame();
    EXPECT_EQ(first.values.bp, Breakpoint::Compact);
    EXPECT_TRUE(app.sidebar_collapsed);
    EXPECT_LT(app.sidebar_anim, 260.0f);

    for (int i = 0; i < 20; ++i) {
        app.sidebar_collapsed = false;  // whatever toggles it, the next frame collapses it again
        d.frame();
        EXPECT_TRUE(app.sidebar_collapsed);
    }
    // Twenty-one frames bring the animation from 260 down to the folded width of 52, where it
    // stops exactly.
    EXPECT_FLOAT_EQ(app.sidebar_anim, 52.0f);  // narrowed from 260 within a quarter second or so
    EXPECT_EQ(d.frame().values.sidebar_w, 52);

    // A standard window opens the sidebar the window folded.
    d.resize(1280, 800);
    // Thirty frames give the animation time to reach 260 again after the window grows back to a
    // Standard size.
    d.frames(30);
    EXPECT_FALSE(app.sidebar_collapsed);
    EXPECT_FLOAT_EQ(app.sidebar_anim, 260.0f);
}

// The window folds the sidebar while it is small; once it grows back, the
// sidebar is as the user left it, also when the user folds or opens it
// meanwhile (Ctrl+B) or the window grows to Wide.
TEST_F(Frame_Test, ASidebarFoldedByASmallWindowReturnsToTheUsersChoice) {
    // Each case gives the user's choice before the window shrinks, whether Ctrl+B is pressed while
    // it is small, the size it grows to, and whether the sidebar should end folded.
    struct Fold_Case {
        const char* name;
        bool folded_by_user;
        bool toggle_while_small;
        int grown_w, grown_h;
        bool folded_after;
    };
    const std::vector<Fold_Case> cases{
        {"open stays open", false, false, 1280, 800, false},
        {"folded stays folded", true, false, 1280, 800, true},
        {"open returns at a wide size", false, false, 1920, 1080, false},
        {"a toggle while small keeps the choice open", false, true, 1280, 800, false},
    };
    for (const Fold_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app state per case, since the previous case leaves the sidebar and its
        // remembered choice changed.
        app = new_gui_app_state(new_initial_state(), 12.5);
        Frame_Driver d(app, 1280, 800);
        // Control is held across the frame that sees B, so the frame reads the chord as Ctrl+B; it
        // is released only after that frame.
        const auto ctrl_b = [&d] {
            d.hold(KEY_LEFT_CONTROL);
            d.press(KEY_B);
            d.frame();
            d.release(KEY_LEFT_CONTROL);
        };
        if (c.folded_by_user) ctrl_b();
        d.frame();
        ASSERT_EQ(app.sidebar_collapsed, c.folded_by_user);
        d.resize(1280, 700);
        d.frames(3);
        EXPECT_TRUE(app.sidebar_collapsed);
        // Ctrl+B while the window forces the fold leaves the sidebar folded, and in the fourth
        // case the user's open choice still returns once the window grows.
        if (c.toggle_while_small) ctrl_b();
        d.frames(3);
        EXPECT_TRUE(app.sidebar_collapsed);
        d.resize(c.grown_w, c.grown_h);
        d.frames(30);
        EXPECT_EQ(app.sidebar_collapsed, c.folded_after);
        // The drawn width is 52 when folded and 260 when open, at Standard and at Wide alike.
        EXPECT_EQ(d.frame().values.sidebar_w, c.folded_after ? 52 : 260);
    }
}

TEST_F(Frame_Test, TheSidebarWidthFollowsTheAnimation) {
    // Folded, the width follows the animation truncated to whole pixels (130.7 gives 130) and is
    // never below 52; open at Wide it is 260 even with the animation at 0.
    EXPECT_EQ(sidebar_width(Breakpoint::Standard, true, 130.7f), 130);
    EXPECT_EQ(sidebar_width(Breakpoint::Standard, true, 0.0f), 52);
    EXPECT_EQ(sidebar_width(Breakpoint::Wide, false, 0.0f), 260);
    // A gap of 0.4 is shut at once rather than approached over further frames.
    EXPECT_FLOAT_EQ(smooth_towards(100.0f, 100.4f, 0.016f, 0.25f), 100.4f);
    // 99 % of the gap is closed in the duration.
    EXPECT_NEAR(smooth_towards(0.0f, 100.0f, 0.25f, 0.25f), 99.0f, 1e-3f);
}

TEST_F(Frame_Test, AnEmptiedAutosaveFieldIsRefilledOnceAnotherFieldIsSelected) {
    Frame_Driver d(app);
    // While the autosave interval field is selected and empty, the text stays empty and the
    // interval keeps its last value of 20 s.
    app.selected_field = 6;
    app.autosave_interval_text = "";
    d.frame();
    EXPECT_EQ(app.autosave_interval_text, "");
    EXPECT_DOUBLE_EQ(app.autosave_interval_s, 20.0);

    // Selecting another field refills the empty text from the interval in force.
    app.selected_field = 0;
    d.frame();
    EXPECT_EQ(app.autosave_interval_text, "20");

    // Each text is parsed once per frame: " 0x10 " is read as hexadecimal with its spaces (16), 1
    // rises to the lower bound 5, 1000 falls to the upper bound 300, and "abc" gives 20 rather
    // than the 300 set just before it.
    const std::pair<const char*, double> intervals[] = {{"45", 45.0}, {" 0x10 ", 16.0}, {"1", 5.0},
                                                        {"1000", 300.0}, {"abc", 20.0}};
    for (const auto& [text, seconds] : intervals) {
        app.autosave_interval_text = text;
        const Frame_Step step = d.frame();
        EXPECT_DOUBLE_EQ(app.autosave_interval_s, seconds) << text;
        // The frame's autosave_secs is the interval as a whole number of seconds.
        EXPECT_EQ(step.values.autosave_secs, static_cast<std::int64_t>(seconds));
    }
    EXPECT_EQ(app.autosave_interval_text, "abc");  // only an empty field is refilled
}

TEST_F(Frame_Test, TheLayoutTraceLineIsWrittenFirstAndWhenItChanges) {
    Frame_Driver d(app);
    d.frame();
    // The first frame writes the line; unchanged frames write nothing, so last_trace is empty
    // while trace_log keeps the one line.
    EXPECT_EQ(d.last_trace(), "LAYOUT: screen=1280x800 sidebar_w=260 sidebar_anim=260 collapsed=false bp=Standard\n");
    d.frames(5);
    EXPECT_EQ(d.last_trace(), "");
    EXPECT_EQ(d.trace_log(), "LAYOUT: screen=1280x800 sidebar_w=260 sidebar_anim=260 collapsed=false bp=Standard\n");

    d.resize(1280, 700);
    d.frame();
    // At Compact the drawn width is already 52 while sidebar_anim is still on its way down, so
    // only the start and end of the line are fixed.
    EXPECT_TRUE(d.last_trace().starts_with("LAYOUT: screen=1280x700 sidebar_w=52 sidebar_anim="));
    EXPECT_TRUE(d.last_trace().ends_with(" collapsed=true bp=Compact\n"));

    // The sidebar's animation writes a line per drawn width, then the window
    // at rest writes nothing more.
    d.resize(1920, 1080);
    const std::size_t before = d.trace_log().size();
    d.frames(40);
    const std::string widening = d.trace_log().substr(before);
    // The widening changes the drawn width over several frames, each writing its own line, and the
    // last line shows the sidebar at rest at 260 on Wide.
    EXPECT_GT(std::count(widening.begin(), widening.end(), '\n'), 3);
    EXPECT_TRUE(widening.ends_with("LAYOUT: screen=1920x1080 sidebar_w=260 sidebar_anim=260 collapsed=false bp=Wide\n"))
        << widening;
    EXPECT_EQ(d.last_trace(), "");

    // Nothing goes nowhere: a frame without a trace stream keeps the line written last.
    frame_update(app, d.input(), nullptr);
    EXPECT_EQ(app.layout_trace_written,
              "LAYOUT: screen=1920x1080 sidebar_w=260 sidebar_anim=260 collapsed=false bp=Wide\n");
}

TEST_F(Frame_Test, EscapeEndsTheSessionOnlyWhenNothingElseTakesIt) {
    Frame_Driver d(app);
    // A frame without Escape never ends the session.
    EXPECT_FALSE(d.frame().end_session);

    struct Case {
        const char* what;
        bool help;
        bool confirm;
        bool editor;
        bool ends;
    };
    // The flags are not reset between cases: each case sets all three itself, and Escape is
    // pressed for one frame only.
    for (const Case& c : {Case{"nothing open", false, false, false, true}, Case{"help card", true, false, false, false},
                          Case{"confirmation", false, true, false, false},
                          Case{"panel editor", false, false, true, false}}) {
        app.show_help_overlay = c.help;
        app.show_confirm_overlay = c.confirm;
        app.editor.active = c.editor;
        d.press(KEY_ESCAPE);
        EXPECT_EQ(d.frame().end_session, c.ends) << c.what;
    }
}

// The Workspace scroll container's vertical position; it is negative once the content is scrolled
// down.
float workspace_scroll() { return clay::get_scroll_container_data(clay::make_id("Workspace")).scroll_position.y; }

// At 1280 x 700 the Story screen scrolls: the selected field's text box is
// clipped to the workspace like the rest of it, a press on the bar over the
// field's hidden part does not reach the field, and each screen keeps its
// own scroll position.
TEST_F(Frame_Test, AScrolledWorkspaceClipsTheTextBoxAndKeepsItsPlacePerScreen) {
    app.controller.state = test::laid_out(test::scripted(2, 3));
    Frame_Driver d(app, 1280, 700);
    d.frames(2);
    const clay::Bounding_Box work = Frame_Driver::element("Workspace").bounding_box;
    d.move_mouse(work.x + work.width / 2, work.y + work.height / 2);
    // Wheel notches over the workspace scroll until the idea field's top 20 pixels lie above the
    // workspace's top edge, giving up after 40 frames.
    for (int i = 0; i < 40 && Frame_Driver::element("field_idea").bounding_box.y + 20 >= work.y; ++i) {
        d.notch_at(work.x + work.width / 2, work.y + work.height / 2, -0.25f);
        d.frame();
    }
    const Frame_Step step = d.frame();
    const clay::Bounding_Box idea = Frame_Driver::element("field_idea").bounding_box;
    // The field straddles the workspace's top edge: its top hidden, its bottom shown.
    ASSERT_LT(idea.y + 20, work.y);
    ASSERT_GT(idea.y + idea.height, work.y);
    const std::optional<clay::Bounding_Box> shown = visible_box_of(step.commands, clay::make_id("field_idea"));
    ASSERT_TRUE(shown.has_value());
    // The drawn box is cut to the workspace: it starts at the workspace top and keeps the field's
    // own bottom.
    EXPECT_FLOAT_EQ(shown->y, work.y);
    EXPECT_FLOAT_EQ(shown->y + shown->height, idea.y + idea.height);

    app.selected_field = -1;
    // The click lands 10 pixels below the field's top, inside its hidden part above the workspace,
    // and must not select field 0.
    d.click_at(idea.x + 20, idea.y + 10);
    d.frame();
    EXPECT_NE(app.selected_field, 0);

    // Story's scroll position is kept aside: Characters starts at the top, and going back to Story
    // restores the same position.
    const float story = workspace_scroll();
    ASSERT_LT(story, 0.0f);
    app.controller.active_screen = App_Screen::Characters;
    d.frames(2);
    EXPECT_EQ(workspace_scroll(), 0.0f);
    app.controller.active_screen = App_Screen::Story;
    d.frames(2);
    EXPECT_EQ(workspace_scroll(), story);
}

// The pages box holds its digits inside its border; a 2 MB idea of one
// unbroken word declares only its beginning and stays inside the workspace;
// a 10,000-character word in a dialogue or a bubble wraps inside its card
// and leaves the screen's buttons in the window.
TEST_F(Frame_Test, LongTextsStayInsideTheirBoxes) {
    Comic_State state = test::laid_out(test::scripted(1, 1));
    // Two MiB of one unbroken word, with no place to wrap.
    state.story_idea = std::string(2 * 1024 * 1024, 'x');
    const std::string word(10000, 'w');
    state.script.pages[0].panels[0].dialogue = {Dialogue{.speaker_id = "a", .text = word}};
    state.speech_bubbles["p1"] = {Speech_Bubble{.id = "b1", .panel_id = "p1", .text = word}};
    app.controller.state = std::move(state);
    Frame_Driver d(app);
    d.frames(2);
    Frame_Step step = d.frame();
    const clay::Bounding_Box pages = Frame_Driver::element("field_pages").bounding_box;
    const clay::Bounding_Box idea = Frame_Driver::element("field_idea").bounding_box;
    const clay::Bounding_Box work = Frame_Driver::element("Workspace").bounding_box;
    EXPECT_LE(idea.x + idea.width, work.x + work.width);
    std::size_t idea_bytes = 0;
    bool pages_digit = false;
    for (const clay::Render_Command& c : step.commands) {
        if (c.type != clay::Render_Command_Type::Text) continue;
        const clay::Bounding_Box& b = c.bounding_box;
        // Text bytes of every command whose top lies in the idea field's vertical band, to show
        // how much of the idea is declared.
        if (b.y >= idea.y && b.y < idea.y + idea.height) idea_bytes += c.data.text.text.size();
        if (c.data.text.text != "2" || b.x < pages.x || b.x > pages.x + pages.width) continue;
        // The pages box shows the default count "2"; its digit must sit at least 1 pixel inside
        // the top and bottom borders and 4 pixels in from the left.
        pages_digit = b.y >= pages.y + 1 && b.y + b.height <= pages.y + pages.height - 1 && b.x >= pages.x + 4;
    }
    EXPECT_TRUE(pages_digit);
    // Fewer than 2100 of the idea's two million bytes are declared.
    EXPECT_LT(idea_bytes, 2100u);

    for (const App_Screen screen : {App_Screen::Script, App_Screen::Bubbles}) {
        app.controller.active_screen = screen;
        app.selected_field = -1;
        d.frames(3);
        // Every element whose label starts with "btn_" must end within the 1280-pixel window width
        // on the Script and Bubbles screens.
        clay::visit_element_ids(
            [](const clay::Element_Id& id, void*) {
                if (!id.label.starts_with("btn_")) return;
                const clay::Bounding_Box b = Frame_Driver::element(id.label, id.index).bounding_box;
                EXPECT_LE(b.x + b.width, 1280.0f) << id.label;
            },
            nullptr);
    }
}

TEST_F(Frame_Test, TheFrameWorksOutItsValues) {
    Frame_Driver d(app);
    app.show_confirm_overlay = true;
    app.project_path = "p";
    app.export_path = " book.pdf ";
    // "-3" yields a page count of 2, and " 5 " later yields 5.
    app.local_script_pages = "-3";
    // The second argument keeps Shift held across frames, so it is still down in the next frame.
    d.press(KEY_LEFT_SHIFT, true);
    Frame_Step step = d.frame();
    // The open confirmation locks interaction, and "p" is refused as a project path while "
    // book.pdf " is accepted as an export path.
    EXPECT_TRUE(step.values.interaction_locked);
    EXPECT_FALSE(step.values.project_path_ok);
    EXPECT_TRUE(step.values.export_path_ok);
    EXPECT_EQ(step.values.pages_count, 2);
    EXPECT_TRUE(step.values.shift_down);
    EXPECT_FALSE(step.values.ctrl_down);
    // With no script page, no panel image and no page layout, nothing can be generated, laid out
    // or exported; the next frame adds a page and an image, the last one a page layout.
    EXPECT_FALSE(step.values.can_generate_panels);
    EXPECT_FALSE(step.values.can_layout);
    EXPECT_FALSE(step.values.can_export);
    // The main area's working width is the window less the open sidebar's 260 and 16 pixels more:
    // 1280 - 260 - 16 = 1004.
    EXPECT_EQ(step.values.main_w, 1280 - 260 - 16);

    app.show_confirm_overlay = false;
    app.controller.state.script.pages.push_back(Page{});
    app.controller.state.panel_images["p1"] = Panel_Image{.url = "file://a.png"};
    app.local_script_pages = " 5 ";
    step = d.frame();
    EXPECT_FALSE(step.values.interaction_locked);
    EXPECT_TRUE(step.values.can_generate_panels);
    EXPECT_TRUE(step.values.can_layout);
    EXPECT_FALSE(step.values.can_export);
    EXPECT_EQ(step.values.pages_count, 5);
    EXPECT_TRUE(step.values.shift_down);  // still held

    app.controller.state.page_layouts.push_back(Page_Layout{});
    EXPECT_TRUE(d.frame().values.can_export);
}

TEST_F(Frame_Test, AKeySetWhileTheWindowIsOpenCountsFromTheNextFrame) {
    Frame_Driver d(app);
    EXPECT_FALSE(d.frame().values.has_fal_key);
    // The key variable set between frames is read on the next frame; the DeepSeek key stays absent
    // because only the fal variable was set.
    test::Scoped_Env fal("FAL_API_KEY", "fal-123");
    EXPECT_TRUE(d.frame().values.has_fal_key);
    EXPECT_FALSE(d.frame().values.has_deepseek_key);
}

// The colour of the first rectangle command drawn for the element.
clay::Color rectangle_colour(const Frame_Step& step, std::string_view label) {
    const std::uint64_t id = clay::make_id(label).value;
    for (const clay::Render_Command& c : step.commands) {
        if (c.id == id && c.type == clay::Render_Command_Type::Rectangle) return c.data.rectangle.background_color;
    }
    // A colour of all -1 means the element drew no rectangle this frame.
    return clay::Color{-1, -1, -1, -1};
}

TEST_F(Frame_Test, TheFrameDeclaresRootSidebarAndMainArea) {
    Frame_Driver d(app);
    const Frame_Step step = d.frame();
    const clay::Element_Data root = Frame_Driver::element("Root");
    const clay::Element_Data sidebar = Frame_Driver::element("Sidebar");
    const clay::Element_Data main_area = Frame_Driver::element("MainArea");
    ASSERT_TRUE(root.found && sidebar.found && main_area.found);
    // The root fills the 1280 x 800 window, the sidebar takes the left 260 pixels, and the main
    // area takes the other 1020.
    EXPECT_FLOAT_EQ(root.bounding_box.width, 1280);
    EXPECT_FLOAT_EQ(root.bounding_box.height, 800);
    EXPECT_FLOAT_EQ(sidebar.bounding_box.x, 0);
    EXPECT_FLOAT_EQ(sidebar.bounding_box.width, 260);
    EXPECT_FLOAT_EQ(sidebar.bounding_box.height, 800);
    EXPECT_FLOAT_EQ(main_area.bounding_box.x, 260);
    EXPECT_FLOAT_EQ(main_area.bounding_box.width, 1020);
    EXPECT_FLOAT_EQ(main_area.bounding_box.height, 800);

    const clay::Color root_colour = rectangle_colour(step, "Root");
    EXPECT_EQ((std::array{root_colour.r, root_colour.g, root_colour.b, root_colour.a}),
              (std::array{10.0f, 10.0f, 15.0f, 255.0f}));
    const clay::Color sidebar_colour = rectangle_colour(step, "Sidebar");
    EXPECT_EQ((std::array{sidebar_colour.r, sidebar_colour.g, sidebar_colour.b, sidebar_colour.a}),
              (std::array{14.0f, 14.0f, 22.0f, 255.0f}));
    // An alpha of -1 shows that no rectangle command was found for the main area.
    EXPECT_EQ(rectangle_colour(step, "MainArea").a, -1.0f);  // no background of its own
}

}  // namespace
}  // namespace inkloom
