// The click dispatch: each id of the tables reaches its action (through the
// real layout engine's pointer test), guards and screens keep the others
// out, cursors are clamped as the views clamp them, and an edit never lands
// on an item it was not opened for.

#include "gui/actions/click_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "core/layout.h"
#include "core/state.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/bubble_actions.h"
#include "gui/app_state.h"
#include "gui/job_waits.h"
#include "gui/click_bench.h"
#include "gui/fake_platform.h"
#include "gui/sample_projects.h"
#include "support/fake_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::laid_out;
using test::scripted;
using test::with_images;

// Two laid-out pages of four panels ("grid-2x2") each.
Comic_State two_pages() {
    // laid_out(scripted(1, 4)) gives one page; the second is a copy renumbered to 2, so it holds
    // the same panel entries as the first.
    Comic_State state = laid_out(scripted(1, 4));
    state.page_layouts.push_back(state.page_layouts[0]);
    state.page_layouts[1].page_number = 2;
    return state;
}

// Each test gets a fake platform (whose clock, clipboard and unloaded texture ids the tests read),
// a GUI state, and a click bench on that state.
class Click_Dispatch : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Click_Bench bench{app};

    // Assigns a fresh GUI state into the same app member the bench was built on, so later clicks
    // act on the new state; the screen is set directly, past the workflow guards.
    void use(Comic_State state, App_Screen screen = App_Screen::Story) {
        app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = screen;
    }
    // A fresh state's log holds one entry, so a count still at 1 means no click added to it.
    std::int64_t log_count() const { return app.action_log.count; }
};

TEST_F(Click_Dispatch, NavigationAndStepsOpenTheirScreens) {
    use(laid_out(scripted(1, 2)));
    // Nav index i opens nav[i] and the status names it with labels[i]; the two arrays list the
    // same eight screens in the same order.
    const App_Screen nav[] = {App_Screen::Story,  App_Screen::Script,  App_Screen::Characters, App_Screen::Panels,
                              App_Screen::Layout, App_Screen::Bubbles, App_Screen::Export,     App_Screen::Community};
    const char* labels[] = {"Story", "Script", "Characters", "Panels", "Layout", "Bubbles", "Export", "Community"};
    for (std::uint32_t i = 0; i < 8; ++i) {
        bench.click("Nav", i);
        EXPECT_EQ(app.controller.active_screen, nav[i]) << i;
        EXPECT_EQ(app.status_msg, std::string("Screen: ") + labels[i]);
    }
    // The step buttons PStep 0 to 3 lead to four of those screens.
    const App_Screen steps[] = {App_Screen::Script, App_Screen::Panels, App_Screen::Layout, App_Screen::Export};
    for (std::uint32_t i = 0; i < 4; ++i) {
        bench.click("PStep", i);
        EXPECT_EQ(app.controller.active_screen, steps[i]) << i;
    }

    // An empty project may not open Layout: the guards leave the screen on Story and say why.
    use(new_initial_state());
    bench.click("Nav", 4);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(app.status_msg, "screen blocked by workflow guards");
}

TEST_F(Click_Dispatch, FieldsAndFormats) {
    // A field id's index is the selected_field value it gives. The loop runs backwards from 5
    // because a fresh state already selects 0, so a click on field_idea first would pass without
    // doing anything.
    const char* fields[] = {"field_idea", "field_genre", "field_audience", "field_export", "field_pages", "field_project"};
    for (int i = 5; i >= 0; --i) {
        bench.click(fields[i]);
        EXPECT_EQ(app.selected_field, i) << fields[i];
    }
    bench.click("btn_cbz");
    EXPECT_EQ(app.export_format, Export_Format::CBZ);
    EXPECT_EQ(app.status_msg, "Export format: CBZ (./gui_export.cbz)");
    EXPECT_FALSE(app.is_dirty) << "the project file keeps neither the window's format nor its export path";
    bench.click("btn_png");
    // PNG pages are written to a .zip path.
    EXPECT_EQ(app.export_path, "./gui_export.zip");
    bench.click("btn_pdf");
    EXPECT_EQ(app.status_msg, "Export format: PDF (./gui_export.pdf)");
}

// The action buttons on an offline project: the text each pushes, and the
// change it makes.
TEST_F(Click_Dispatch, ActionButtons) {
    // id is clicked after setup has run on a fresh state; status is the expected status_msg, and
    // check, when not null, looks at the state afterwards.
    struct Case {
        const char* id;
        std::function<void(GUI_App_State&)> setup;
        std::string status;
        std::function<void(const GUI_App_State&)> check;
    };
    const auto nothing = [](GUI_App_State&) {};
    const auto dirty = [](GUI_App_State& a) { a.is_dirty = true; };
    // No service key is set, so the script, image and panel buttons report a missing key; the
    // dirty setup is what makes Open and New ask first, as the clean cases of the same ids show.
    const std::vector<Case> cases = {
        {"btn_script", nothing, "DeepSeek key missing (set DEEPSEEK_API_KEY)", [](auto& a) { EXPECT_FALSE(a.is_dirty); }},
        {"btn_panels", nothing, "Click [FAL] then [Panels] to generate via FAL", nullptr},
        {"btn_layout", nothing, "Generate panels before layout", [](auto& a) { EXPECT_FALSE(a.is_dirty); }},
        {"btn_export", nothing, "Export blocked: generate panels + layout first", nullptr},
        {"btn_export_now", [](auto& a) { a.export_format = Export_Format::PNG; },
         "Export blocked: generate panels + layout first",
         [](auto& a) {
             // Export now switched a PNG format to PDF and logged that as entries[1], right after
             // the fresh log's first entry, before the blocked export.
             EXPECT_EQ(a.export_format, Export_Format::PDF);
             EXPECT_EQ(a.action_log.entries[1], "Export format: PDF (./gui_export.pdf)");
         }},
        {"btn_export_cbz", nothing, "Export blocked: generate panels + layout first",
         [](auto& a) {
             // The CBZ button switches the format the same way before the same blocked export.
             EXPECT_EQ(a.export_format, Export_Format::CBZ);
             EXPECT_EQ(a.action_log.entries[1], "Export format: CBZ (./gui_export.cbz)");
         }},
        {"btn_export_png", nothing, "Export blocked: generate panels + layout first",
         [](auto& a) { EXPECT_EQ(a.export_path, "./gui_export.zip"); }},
        {"btn_next", nothing, "DeepSeek key missing (set DEEPSEEK_API_KEY)", [](auto& a) { EXPECT_TRUE(a.is_dirty); }},
        {"btn_auto", nothing, "Auto-all could not complete", [](auto& a) { EXPECT_TRUE(a.is_dirty); }},
        {"btn_save", dirty, "Saved project: ./gui_project.comic.json", [](auto& a) { EXPECT_FALSE(a.is_dirty); }},
        {"btn_open", nothing, "project file does not exist: ./gui_project.comic.json", nullptr},
        {"btn_open", dirty, "Confirm open?",
         [](auto& a) {
             // A dirty project is not replaced at once: Open raises the confirm dialog and records
             // which action waits on it.
             EXPECT_TRUE(a.show_confirm_overlay);
             EXPECT_EQ(a.pending_confirm, Pending_Confirm_Action::Open_Project);
         }},
        {"btn_new", dirty, "Confirm reset?",
         [](auto& a) { EXPECT_EQ(a.pending_confirm, Pending_Confirm_Action::Reset_Project); }},
        {"btn_new", nothing, "Reset project", [](auto& a) { EXPECT_EQ(a.controller.state.story_idea, ""); }},
        {"btn_autosave_toggle", nothing, "Autosave: no", [](auto& a) { EXPECT_FALSE(a.autosave_enabled); }},
        // The project file keeps the mode: a switch is a change, the same mode none.
        {"btn_mode_pro", nothing, "Mode: Professional",
         [](auto& a) {
             // A fresh state is in Casual mode, so only the switch to Professional marks the
             // project.
             EXPECT_EQ(a.controller.state.user_mode, User_Mode::Professional);
             EXPECT_TRUE(a.is_dirty);
         }},
        {"btn_mode_casual", nothing, "Mode: Casual", [](auto& a) { EXPECT_FALSE(a.is_dirty); }},
        {"btn_genre_slice-of-life", nothing, "Genre: slice-of-life",
         [](auto& a) {
             EXPECT_EQ(a.controller.state.story_genre, "slice-of-life");
             EXPECT_TRUE(a.is_dirty);
         }},
        {"btn_style_western-comic", nothing, "Style: western-comic",
         [](auto& a) { EXPECT_EQ(a.controller.state.art_style, "western-comic"); }},
        {"btn_aud_teen", nothing, "Audience: teen", [](auto& a) { EXPECT_EQ(a.controller.state.target_audience, "teen"); }},
        {"btn_char_gen_all", nothing, "FAL_API_KEY is missing", [](auto& a) { EXPECT_TRUE(a.is_dirty); }},
        {"btn_panels_gen_all", nothing, "FAL key missing", nullptr},
        {"btn_pgsize_3", nothing, "Page size: Webtoon",
         [](auto& a) {
             EXPECT_EQ(a.controller.state.page_size, Page_Size_Name::Webtoon);
             EXPECT_TRUE(a.is_dirty);
         }},
        {"btn_pattern_splash-page", nothing, "Generate panels first",
         [](auto& a) { EXPECT_TRUE(a.controller.state.page_layouts.empty()); }},
        {"btn_toggle_sidebar", nothing, "Sidebar: collapsed", [](auto& a) { EXPECT_TRUE(a.sidebar_collapsed); }},
        {"btn_fal_panels", nothing, "FAL key missing (set FAL_API_KEY)", [](auto& a) { EXPECT_FALSE(a.use_fal_panels); }},
        {"btn_log_reset",
         [](auto& a) {
             // Values that differ from what the reset restores, 6 lines with the newest first.
             a.log_show_lines = 3;
             a.log_oldest_first = true;
         },
         "Reset log view",
         [](auto& a) {
             EXPECT_EQ(a.log_show_lines, 6);
             EXPECT_FALSE(a.log_oldest_first);
         }},
        {"btn_log_report", nothing, "Wrote session report: gui_session_report.txt",
         [](auto&) { EXPECT_TRUE(test::file_exists("gui_session_report.txt")); }},
        {"btn_log_diag", nothing, "Wrote diagnostics file: gui_diagnostics.txt",
         [](auto&) { EXPECT_TRUE(test::file_exists("gui_diagnostics.txt")); }},
        {"btn_log_copy", nothing, "Copied action log snapshot", nullptr},
        {"btn_log_diag_copy", nothing, "Copied diagnostics snapshot", nullptr},
    };
    for (const Case& tc : cases) {
        // Each case starts with no project file, so a clean Open reports the file missing, and
        // with story_idea "kept", so a clean New visibly empties it.
        std::filesystem::remove("gui_project.comic.json");
        use(new_initial_state());
        app.controller.state.story_idea = "kept";
        tc.setup(app);
        bench.click(tc.id);
        EXPECT_EQ(app.status_msg, tc.status) << tc.id;
        if (tc.check) tc.check(app);
        // HasFailure covers the whole test, so the first failing case tags its id once and ends
        // the loop.
        if (HasFailure()) ADD_FAILURE() << "in the case of " << tc.id;
        if (HasFailure()) break;
    }
}

TEST_F(Click_Dispatch, NewWithShiftResetsAtOnceAndKeepsTheAutosaveTime) {
    // Dirty with the clock at 50: Shift skips the confirm dialog, and the reset leaves
    // last_autosave_at at 7 rather than moving it to the clock.
    app.is_dirty = true;
    app.last_autosave_at = 7.0;
    platform.state().now = 50.0;
    bench.shift = true;
    bench.click("btn_new");
    EXPECT_EQ(app.status_msg, "Reset project");
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.last_autosave_at, 7.0);
}

TEST_F(Click_Dispatch, StatusCopyClearAndHelp) {
    // A fresh state's status is "GUI ready", which is what reaches the clipboard.
    bench.click("btn_log_status_copy");
    EXPECT_EQ(platform.state().clipboard, "GUI ready");
    EXPECT_EQ(app.status_msg, "Copied status to clipboard");

    bench.click("btn_log_clear");
    EXPECT_EQ(app.status_msg, "Action log cleared");
    EXPECT_EQ(app.action_log.count, 0);

    // Opening help adds nothing to the log just cleared.
    bench.click("btn_help");
    EXPECT_TRUE(app.show_help_overlay);
    EXPECT_EQ(log_count(), 0);
}

TEST_F(Click_Dispatch, PatternChipLaysOutWithThePatternPreferred) {
    // with_images(scripted(1, 1)) has panel images but no layout; unlike the image-less case in
    // ActionButtons, the chip builds a one-page layout with the chosen pattern.
    use(with_images(scripted(1, 1)));
    bench.click("btn_pattern_splash-page");
    EXPECT_EQ(app.status_msg, "Layout: splash-page");
    ASSERT_EQ(app.controller.state.page_layouts.size(), 1u);
    EXPECT_EQ(app.controller.state.page_layouts[0].pattern_id, "splash-page");
    EXPECT_TRUE(app.is_dirty);
}

TEST_F(Click_Dispatch, ImageKeyChipTogglesOnlyWithAKey) {
    // Scoped_Env sets the key for this test only; with it each click flips the chip, while without
    // it the chip stays off.
    test::Scoped_Env fal{"FAL_API_KEY", "fal-key"};
    bench.click("btn_fal_panels");
    EXPECT_EQ(app.status_msg, "FAL panels: ON");
    bench.click("btn_fal_panels");
    EXPECT_EQ(app.status_msg, "FAL panels: OFF");
}

// While the help card or the dialog is open nothing beneath reacts (the
// keys close the help card, not the dispatch).
TEST_F(Click_Dispatch, OverlaysKeepClicksAway) {
    app.is_dirty = true;
    // With the bench locked, these four ids would otherwise save, ask to confirm a reset, select
    // field 5 and navigate; none of that happens and nothing is logged.
    bench.locked = true;
    for (const char* id : {"btn_save", "btn_new", "field_project", "Nav"}) bench.click(id);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_EQ(log_count(), 1);

    app.show_help_overlay = true;
    // Through the dispatch these keys leave the help card open and the log untouched.
    bench.keys({KEY_ESCAPE, KEY_SLASH});
    EXPECT_TRUE(app.show_help_overlay);
    EXPECT_EQ(log_count(), 1);
}

// A press on a field gives it the keyboard; a press anywhere else takes the
// keyboard from the field (so digits and "/" are commands again).
TEST_F(Click_Dispatch, APressOutsideEveryFieldLeavesTheField) {
    bench.click("field_project");
    EXPECT_EQ(app.selected_field, 5);
    // StoryCard is an id of the layout that is no field, so selected_field drops to -1, the value
    // for no field.
    bench.click("StoryCard");
    EXPECT_EQ(app.selected_field, -1);
    bench.click("field_idea");
    EXPECT_EQ(app.selected_field, 0);
    bench.press_at(900, 700);  // on nothing at all
    EXPECT_EQ(app.selected_field, -1);
}

TEST_F(Click_Dispatch, ScreenIdsActOnlyOnTheirScreen) {
    // Story screen with a two-page script: every id below belongs to another screen and must do
    // nothing here.
    use(laid_out(scripted(2, 3)), App_Screen::Story);
    for (const char* id : {"btn_toggle_chars", "btn_script_next", "btn_panels_next", "btn_layout_next",
                           "btn_bubbles_next_page", "btn_char_parse_all", "panel_row_1", "layout_row_1",
                           "btn_layout_regen", "btn_bubble_add", "btn_panel_edit"}) {
        bench.click(id);
    }
    // The fresh defaults are the reference for script_show_all, since the toggle's starting value
    // is not fixed here.
    const Summary_View_Options fresh = new_gui_app_state(new_initial_state(), 0.0).summary_opts;
    EXPECT_EQ(app.summary_opts.script_show_all, fresh.script_show_all);
    EXPECT_EQ(app.summary_opts.panel_cursor, 0);
    EXPECT_EQ(app.summary_opts.layout_page_cursor, 0);
    EXPECT_EQ(app.summary_opts.bubble_page_cursor, 0);
    EXPECT_TRUE(app.controller.state.speech_bubbles.empty());
    EXPECT_TRUE(app.editing_panel_id.empty());
    EXPECT_FALSE(app.is_dirty);
    // Still only the fresh state's entry: the ignored clicks log nothing.
    EXPECT_EQ(log_count(), 1);
}

TEST_F(Click_Dispatch, PagersWrapFromTheCursorTheViewShows) {
    // scripted(5, 1) is five pages of one panel each, so the Panels pager runs over five panels, 0
    // to 4, and wraps at both ends.
    use(laid_out(scripted(5, 1)), App_Screen::Panels);
    Summary_View_Options& opts = app.summary_opts;
    opts.panel_cursor = 4;
    bench.click("btn_panels_next");
    EXPECT_EQ(opts.panel_cursor, 0);
    bench.click("btn_panels_prev");
    EXPECT_EQ(opts.panel_cursor, 4);
    // A cursor past the end shows the last panel; "previous" goes to the one before it.
    opts.panel_cursor = 9;
    bench.click("btn_panels_prev");
    // 9 is clamped to 4 first, so previous gives 3 rather than 8.
    EXPECT_EQ(opts.panel_cursor, 3);

    app.controller.active_screen = App_Screen::Script;
    // The script cursor starts at 0, so previous wraps to the last of the five pages.
    bench.click("btn_script_prev");
    EXPECT_EQ(opts.script_page_cursor, 4);
    bench.click("btn_toggle_chars");
    EXPECT_EQ(app.status_msg, "Characters: hidden");
    bench.click("btn_toggle_panels");
    EXPECT_EQ(app.status_msg, "Panels: hidden");

    app.controller.active_screen = App_Screen::Layout;
    app.layout_selected_panel = 0;
    // Previous from the first layout page wraps to the last one and clears the selected wireframe
    // cell.
    bench.click("btn_layout_prev");
    EXPECT_EQ(opts.layout_page_cursor, static_cast<std::int64_t>(app.controller.state.page_layouts.size()) - 1);
    EXPECT_EQ(app.layout_selected_panel, -1);

    // Swapping in two_pages gives the bubble pager a second page; moving there resets the panel
    // and bubble cursors to 0.
    app.controller.state = two_pages();
    app.controller.active_screen = App_Screen::Bubbles;
    opts.bubble_panel_cursor = 3;
    opts.bubble_edit_cursor = 2;
    bench.click("btn_bubbles_next_page");
    EXPECT_EQ(opts.bubble_page_cursor, 1);
    EXPECT_EQ(opts.bubble_panel_cursor, 0);
    EXPECT_EQ(opts.bubble_edit_cursor, 0);
}

TEST_F(Click_Dispatch, CharacterEditIsBoundToItsCharacter) {
    Comic_State state = scripted(1, 1);
    state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"},
                        Character{.id = "b", .name = "Bo", .description = "old"}};
    use(state, App_Screen::Characters);
    // Opening the edit binds it to "a", copies Ann's description into the edit text and gives the
    // keyboard to field 8; the field_char_desc press returns to that same field.
    bench.click("btn_char_edit_a");
    EXPECT_EQ(app.editing_char_id, "a");
    EXPECT_EQ(app.char_edit_text, "tall");
    EXPECT_EQ(app.selected_field, 8);
    app.selected_field = 0;
    bench.click("field_char_desc");
    EXPECT_EQ(app.selected_field, 8);
    app.char_edit_text = "short";

    // Another character's save button is not the edit's.
    bench.click("btn_char_save_b");
    // Bo's description stays "old": the typed text belongs to Ann's edit.
    EXPECT_EQ(app.controller.state.characters[1].description, "old");
    bench.click("btn_char_save_a");
    EXPECT_EQ(app.status_msg, "Character description updated");
    EXPECT_EQ(app.controller.state.characters[0].description, "short");
    // After the save no edit is open and selected_field is 0, not the -1 a plain press outside a
    // field gives.
    EXPECT_TRUE(app.editing_char_id.empty());
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_TRUE(app.is_dirty);

    // Without a key, both image buttons stop at the key check whichever character they name.
    bench.click("btn_char_ref_a");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");
    bench.click("btn_char_sheet_b");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");
    bench.click("btn_char_parse_all");
    // The count is the two characters of this state.
    EXPECT_EQ(app.status_msg, "Parsed 2 character descriptions");
}

TEST_F(Click_Dispatch, PanelCardActsOnThePanelTheViewShows) {
    use(with_images(scripted(1, 3)), App_Screen::Panels);
    app.summary_opts.panel_cursor = 9;  // shown as the third panel
    // The edit opens for p3, the panel the clamped cursor shows, with its description "panel 3"
    // and field 9.
    bench.click("btn_panel_edit");
    EXPECT_EQ(app.editing_panel_id, "p3");
    EXPECT_EQ(app.panel_edit_text, "panel 3");
    EXPECT_EQ(app.selected_field, 9);
    app.selected_field = 0;
    bench.click("field_panel_prompt");
    EXPECT_EQ(app.selected_field, 9);
    app.panel_edit_text = "the moon rises";

    // Viewing another panel: its save button is not the edit's.
    bench.click("panel_row_0");
    EXPECT_EQ(app.status_msg, "Viewing panel 1/3");
    // panel_row_0 moved the view to p1 but the edit stays bound to p3, so Save leaves p1's
    // description alone.
    bench.click("btn_panel_save");
    EXPECT_EQ(app.controller.state.script.pages[0].panels[0].description, "panel 1");
    // Back on p3, Save writes the typed text and closes the edit.
    bench.click("panel_row_2");
    bench.click("btn_panel_save");
    EXPECT_EQ(app.status_msg, "Panel description updated");
    EXPECT_EQ(app.controller.state.script.pages[0].panels[2].description, "the moon rises");
    EXPECT_TRUE(app.editing_panel_id.empty());

    bench.click("btn_panel_regenerate");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");
    // The web image is downloaded in the background: until it is there
    // the editor says why it cannot open.
    bench.click("btn_panel_draw");
    EXPECT_EQ(app.status_msg, "Cannot open editor: image not available for panel p3: its image is still downloading");
}

TEST_F(Click_Dispatch, LayoutScreenRowsRegenerationAndWireframe) {
    use(two_pages(), App_Screen::Layout);
    app.summary_opts.layout_page_cursor = 5;  // shown as the second page
    // Regeneration acts on page index 1, the page shown, which ends with the pattern
    // "manga-3-tier".
    bench.click("btn_layout_regen");
    EXPECT_EQ(app.status_msg, "Layout page regenerated");
    EXPECT_EQ(app.controller.state.page_layouts[1].pattern_id, "manga-3-tier");
    EXPECT_TRUE(app.is_dirty);

    app.layout_selected_panel = 2;
    // Choosing a page row moves the cursor and clears the wireframe selection.
    bench.click("layout_row_0");
    EXPECT_EQ(app.summary_opts.layout_page_cursor, 0);
    EXPECT_EQ(app.layout_selected_panel, -1);
    EXPECT_EQ(app.status_msg, "Viewing layout page 1/2");

    app.wireframe_cell_count = 2;
    // Rects read as x, y, width, height: cell 0 spans x 100 to 150, cell 1 x 150 to 200, both y
    // 100 to 150.
    app.wireframe_cell_rects[0] = {100, 100, 50, 50};
    app.wireframe_cell_rects[1] = {150, 100, 50, 50};
    bench.press_at(150, 150);  // on both edges: the first cell wins
    EXPECT_EQ(app.layout_selected_panel, 0);
    bench.press_at(175, 120);
    EXPECT_EQ(app.layout_selected_panel, 1);
    // A second press on the selected cell deselects it, and a press on no cell clears the
    // selection.
    bench.press_at(175, 120);
    EXPECT_EQ(app.layout_selected_panel, -1);
    bench.press_at(500, 500);
    EXPECT_EQ(app.layout_selected_panel, -1);
}

// Every Bubble_Clicks test starts on the Bubbles screen of one laid-out page with panels p1 and
// p2; only p1 has a dialogue line, "Hello", for auto-place to turn into a bubble.
class Bubble_Clicks : public Click_Dispatch {
protected:
    void SetUp() override {
        Click_Dispatch::SetUp();
        Comic_State state = laid_out(scripted(1, 2));
        state.script.pages[0].panels[0].dialogue = {{"", "Hello", Bubble_Type::Normal, Emotion::Happy}};
        use(state, App_Screen::Bubbles);
    }
    // Opens the text edit of the selected bubble and types a text into it.
    void stray_edit(const std::string& text = "stray") {
        bench.click("field_bubble_text");
        // Only the edit text changes; nothing is saved until the edit ends.
        app.bubble_edit_text = text;
    }
    // operator[] adds an empty list for a panel id with no bubbles yet.
    std::vector<Speech_Bubble>& bubbles(const std::string& id = "p1") {
        return app.controller.state.speech_bubbles[id];
    }
    void add_three() {
        for (int i = 0; i < 3; ++i) bench.click("btn_bubble_add");
        // Distinct texts b0, b1 and b2 let the tests tell the bubbles apart after deletes and
        // saves.
        for (std::size_t i = 0; i < 3; ++i) bubbles()[i].text = "b" + std::to_string(i);
    }
};

TEST_F(Bubble_Clicks, AddAutoPlaceTypesAndMoves) {
    bench.click("btn_bubble_add");
    EXPECT_EQ(app.status_msg, "Added bubble");
    EXPECT_EQ(bubbles().size(), 1u);
    // Type 2 is Shout; changing the type keeps the text a new bubble starts with.
    bench.click("btn_btype_2");
    EXPECT_EQ(bubbles()[0].type, Bubble_Type::Shout);
    EXPECT_EQ(bubbles()[0].text, "New bubble");
    bench.click("btn_bubble_right");
    bench.click("btn_bubble_down");
    // Each move steps 0.05, so a new bubble starts at 0.1, 0.1.
    EXPECT_FLOAT_EQ(bubbles()[0].position.x, 0.15f);
    EXPECT_FLOAT_EQ(bubbles()[0].position.y, 0.15f);
    bench.click("btn_bubble_left");
    bench.click("btn_bubble_up");
    EXPECT_EQ(app.status_msg, "Bubble repositioned");
    bench.click("btn_bubble_auto_place");
    // Auto-place builds p1's bubbles from its one dialogue line, so the bubble now carries
    // "Hello".
    EXPECT_EQ(app.status_msg, "Auto-placed 1 bubbles");
    EXPECT_EQ(bubbles()[0].text, "Hello");

    // Panel cursor 1 is p2, which has no dialogue.
    app.summary_opts.bubble_panel_cursor = 1;
    bench.click("btn_bubble_auto_place");
    EXPECT_EQ(app.status_msg, "No dialogue to auto-place");
}

// A press moves a bubble by 5% of its panel (here 400 x 200 page pixels):
// 0.05 for a bubble placed in fractions, 20 or 10 pixels for one in pixels.
TEST_F(Bubble_Clicks, MovesStepTheSameShareOfThePanelInEitherUnit) {
    struct Move_Case {
        const char* name;
        Position position;
        Position tail_target;
        const char* button;
        Position expected;
    };
    const std::vector<Move_Case> cases{
        {"fractions right", {0.1f, 0.1f}, {0.5f, 0.5f}, "btn_bubble_right", {0.15f, 0.1f}},
        {"fractions up", {0.1f, 0.1f}, {0.5f, 0.5f}, "btn_bubble_up", {0.1f, 0.05f}},
        {"pixels left", {200.0f, 100.0f}, {250.0f, 150.0f}, "btn_bubble_left", {180.0f, 100.0f}},
        {"pixels down", {200.0f, 100.0f}, {250.0f, 150.0f}, "btn_bubble_down", {200.0f, 110.0f}},
        {"pixels in the panel's corner", {0.0f, 0.0f}, {250.0f, 150.0f}, "btn_bubble_right", {20.0f, 0.0f}},
    };
    // A 1000 x 2000 page and a cell of 0.4 x 0.1 give the panel 400 x 200 page pixels, so 5% is 20
    // pixels across and 10 down.
    Page_Layout& page = app.controller.state.page_layouts[0];
    page.width = 1000;
    page.height = 2000;
    page.panels[0].layout_cell = {0.0f, 0.0f, 0.4f, 0.1f};
    bench.click("btn_bubble_add");
    for (const Move_Case& c : cases) {
        SCOPED_TRACE(c.name);
        bubbles()[0].position = c.position;
        // The tail target is set along with the position: the corner case's 0, 0 position alone
        // fits either unit, and with the pixel tail it steps 20 pixels.
        bubbles()[0].tail_target = c.tail_target;
        bench.click(c.button);
        EXPECT_EQ(app.status_msg, "Bubble repositioned");
        EXPECT_FLOAT_EQ(bubbles()[0].position.x, c.expected.x);
        EXPECT_FLOAT_EQ(bubbles()[0].position.y, c.expected.y);
    }
}

TEST_F(Bubble_Clicks, DeletingMovesTheCursorBackByOne) {
    add_three();
    // Deleting the bubble under the cursor moves the cursor back by one, but at 0 it stays at 0.
    app.summary_opts.bubble_edit_cursor = 2;
    bench.click("btn_bubble_delete_2");
    EXPECT_EQ(app.status_msg, "Deleted bubble");
    EXPECT_EQ(app.summary_opts.bubble_edit_cursor, 1);
    app.summary_opts.bubble_edit_cursor = 0;
    bench.click("btn_bubble_delete_0");
    EXPECT_EQ(app.summary_opts.bubble_edit_cursor, 0);
    EXPECT_EQ(bubbles().size(), 1u);
    // b2 and then b0 were deleted, leaving b1.
    EXPECT_EQ(bubbles()[0].text, "b1");
}

TEST_F(Bubble_Clicks, TypeButtonsActOnTheBubbleTheViewShows) {
    add_three();
    app.summary_opts.bubble_edit_cursor = 7;  // shown as the third bubble
    bench.click("btn_btype_1");
    // Cursor 7 is clamped to 2, so only the third bubble becomes a thought.
    EXPECT_EQ(bubbles()[2].type, Bubble_Type::Thought);
    EXPECT_EQ(bubbles()[0].type, Bubble_Type::Normal);
}

TEST_F(Bubble_Clicks, TextEditStaysWithItsBubble) {
    add_three();
    bench.click("bubble_row_1");
    EXPECT_EQ(app.summary_opts.bubble_edit_cursor, 1);
    // Opening the text field selects field 7 and loads the selected bubble's text.
    bench.click("field_bubble_text");
    EXPECT_EQ(app.selected_field, 7);
    EXPECT_EQ(app.bubble_edit_text, "b1");
    app.bubble_edit_text = "edited";
    bench.click("btn_bubble_save_text");
    EXPECT_EQ(app.status_msg, "Bubble updated");
    EXPECT_EQ(bubbles()[1].text, "edited");
    // Saving closes the edit and sets selected_field back to 0.
    EXPECT_EQ(app.selected_field, 0);

    // Selecting another bubble ends the edit: the typed text goes into its
    // own bubble first and never lands on the other one.
    stray_edit("one");
    // Selecting row 2 first saves "one" into bubble 1, hence the status; the Save after it has no
    // open edit and leaves b2 as it was.
    bench.click("bubble_row_2");
    EXPECT_EQ(app.status_msg, "Bubble updated");
    bench.click("btn_bubble_save_text");
    EXPECT_EQ(bubbles()[2].text, "b2");
    EXPECT_EQ(bubbles()[1].text, "one");

    // So does a deletion in the panel (before the list shifts), and a panel change.
    stray_edit("two");
    // The pending "two" goes into bubble 2 before bubble 0 is removed, so it lands at index 1 once
    // the list shifts.
    bench.click("btn_bubble_delete_0");
    bench.click("btn_bubble_save_text");
    ASSERT_EQ(bubbles().size(), 2u);
    EXPECT_EQ(bubbles()[0].text, "one");
    EXPECT_EQ(bubbles()[1].text, "two");

    // The cursor moved back to 1 with the delete, so "three" is typed for that bubble; leaving the
    // panel and coming back saves it there.
    stray_edit("three");
    bench.click("btn_bubbles_next_panel");
    bench.click("btn_bubbles_prev_panel");
    bench.click("btn_bubble_save_text");
    EXPECT_EQ(bubbles()[0].text, "one");
    EXPECT_EQ(bubbles()[1].text, "three");

    // An empty edit text changes nothing but leaves the field.
    bench.click("field_bubble_text");
    app.bubble_edit_text.clear();
    bench.click("btn_bubble_save_text");
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_EQ(bubbles()[0].text, "one");
}

TEST_F(Click_Dispatch, OpeningAnotherProjectClosesEveryEdit) {
    // The file Open will read holds a plain three-panel script; the state in use also has panel
    // images.
    ASSERT_TRUE(is_ok(save_project("gui_project.comic.json", scripted(1, 3))));
    use(with_images(scripted(1, 3)), App_Screen::Panels);
    // One edit of each kind is left open, and p1 has a cached texture with id 42.
    bench.click("btn_panel_edit");
    app.editing_char_id = "a";
    app.char_edit_text = "x";
    app.editing_bubble = {"p1", 0};
    app.bubble_edit_text = "y";
    app.panel_textures.textures["p1"] = Texture2D{.id = 42};
    // The state is not dirty, so Open loads at once without the confirm dialog.
    bench.click("btn_open");
    EXPECT_EQ(app.status_msg.rfind("Opened project: ./gui_project.comic.json", 0), 0u) << app.status_msg;
    EXPECT_TRUE(app.editing_panel_id.empty());
    EXPECT_TRUE(app.panel_edit_text.empty());
    EXPECT_TRUE(app.editing_char_id.empty());
    EXPECT_TRUE(app.editing_bubble.panel_id.empty());
    EXPECT_EQ(app.selected_field, -1);  // the press on Open left the field
    EXPECT_TRUE(app.panel_textures.textures.empty());
    // Clearing the cache unloads the cached texture through the platform.
    EXPECT_EQ(platform.state().unloaded_ids, (std::vector<unsigned>{42}));
}

// With the services answering: a changed image drops its panel's cached
// texture (and only that one), and every successful change marks the project.
TEST_F(Click_Dispatch, ReplacedImagesDropTheirTexturesAndMarkTheProject) {
    test::Fake_Services services;
    Comic_State state = with_images(scripted(1, 3));
    state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
    use(state, App_Screen::Panels);
    // Texture ids 1 to 3 are cached for p1 to p3, so the unloaded ids show which panels lost
    // theirs.
    for (unsigned id = 1; id <= 3; ++id) app.panel_textures.textures["p" + std::to_string(id)] = Texture2D{.id = id};

    // Every image request is answered with new.png.
    services.answer_image(200, test::Fake_Services::image_reply("https://images.example.test/new.png"));
    // Cursor 1 shows p2.
    app.summary_opts.panel_cursor = 1;
    bench.click("btn_panel_regenerate");
    // The request runs as a background job; finish_service_jobs must succeed before the result and
    // status are read.
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated panel p2");
    EXPECT_TRUE(app.is_dirty);
    EXPECT_EQ(platform.state().unloaded_ids, (std::vector<unsigned>{2}));
    EXPECT_EQ(app.panel_textures.textures.size(), 2u);

    // The dirty flag is cleared first so the mark checked next comes from this run alone.
    app.is_dirty = false;
    bench.click("btn_panels_gen_all");
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated 3 panels via FAL");
    EXPECT_TRUE(app.is_dirty);
    // p2 already shows the new image; the other two are dropped.
    EXPECT_EQ(platform.state().unloaded_ids, (std::vector<unsigned>{2, 1, 3}));

    app.controller.active_screen = App_Screen::Characters;
    app.is_dirty = false;
    // The character reference goes through the same background jobs and marks the project too.
    bench.click("btn_char_ref_a");
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated reference for Ann");
    EXPECT_TRUE(app.is_dirty);
}

// drop_replaced_textures compares the panel images before and after a change: p1 keeps its URL and
// its texture, p2's URL changed and p3 is gone, so ids 2 and 3 are unloaded.
TEST(Texture_Drops, OnlyChangedOrGoneImagesLoseTheirTextures) {
    test::Scoped_Fake_Platform platform;
    Panel_Texture_Cache cache;
    for (unsigned id = 1; id <= 4; ++id) cache.textures["p" + std::to_string(id)] = Texture2D{.id = id};
    // p5 has a failed-URL entry and only an after image; the entry is removed.
    cache.failed_urls["p5"] = "old";
    const Panel_Map<Panel_Image> before{{"p1", {"a"}}, {"p2", {"b"}}, {"p3", {"c"}}};
    const Panel_Map<Panel_Image> after{{"p1", {"a"}}, {"p2", {"b2"}}, {"p5", {"e"}}};
    drop_replaced_textures(cache, before, after);
    EXPECT_EQ(platform.state().unloaded_ids, (std::vector<unsigned>{2, 3}));
    EXPECT_TRUE(cache.textures.contains("p1"));
    // p4 appears in neither map and keeps its texture.
    EXPECT_TRUE(cache.textures.contains("p4"));
    EXPECT_FALSE(cache.failed_urls.contains("p5"));
}

}  // namespace
}  // namespace inkloom
