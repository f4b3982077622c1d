// The keyboard on scripted frames: the plain keys, the confirmation keys,
// the Control shortcuts and function keys, the panel editor's keys, and
// what an open overlay keeps away.

#include "gui/keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "core/state.h"
#include "fake_platform.h"
#include "frame_driver.h"
#include "gui/app_state.h"
#include "sample_projects.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Keys : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Frame_Driver d{app};

    // One frame with the key pressed while the modifiers are held.
    void chord(std::initializer_list<int> modifiers, int key) {
        for (int m : modifiers) d.hold(m);
        d.press(key);
        d.frame();
        for (int m : modifiers) d.release(m);
    }
    void ctrl(int key) { chord({KEY_LEFT_CONTROL}, key); }
    void ctrl_shift(int key) { chord({KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}, key); }
    void key(int k) { chord({}, k); }
    // Swaps in a prepared project and screen directly, without running a frame.
    void use(Comic_State state, App_Screen screen) {
        app.controller.state = std::move(state);
        app.controller.active_screen = screen;
    }
};

// The first press finds the overlay closed, yet after that one frame it is closed again and the
// status names the close, so the press opens it and the same frame shuts it.
TEST_F(Keys, SlashOpensAndClosesHelpInOneFrameWhenClosed) {
    key(KEY_SLASH);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.status_msg, "Closed help overlay");

    app.show_help_overlay = true;
    // The log count is taken here so that closing the overlay with Slash, and then with Escape,
    // can be shown to push no action log entry.
    const std::int64_t pushes = app.action_log.count;
    key(KEY_SLASH);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.action_log.count, pushes);

    app.show_help_overlay = true;
    key(KEY_ESCAPE);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.action_log.count, pushes);
}

TEST_F(Keys, ResetAsksFirstAndTheDialogIsAnsweredOnlyFromTheNextFrame) {
    app.is_dirty = true;
    // A dirty project makes Ctrl+N ask instead of resetting.
    ctrl(KEY_N);
    EXPECT_EQ(app.status_msg, "Confirm reset?");
    EXPECT_TRUE(app.show_confirm_overlay);
    // An empty frame leaves the dialog open, so only a later key press answers it.
    d.frame();
    EXPECT_TRUE(app.show_confirm_overlay);
    key(KEY_N);
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::None);
    EXPECT_EQ(app.status_msg, "Cancelled destructive action");
    // Cancelling leaves the project dirty, because nothing was reset.
    EXPECT_TRUE(app.is_dirty);

    // Y and N together cancel.
    ctrl(KEY_N);
    d.press(KEY_Y);
    d.press(KEY_N);
    d.frame();
    EXPECT_EQ(app.status_msg, "Cancelled destructive action");

    // The idea is set after the dialog opened, so the reset clears what the project holds when it
    // is answered. The fake clock moved to 30 shows that the reset stamps the last autosave time
    // from the platform clock.
    ctrl(KEY_N);
    app.controller.state.story_idea = "gone";
    platform.state().now = 30.0;
    key(KEY_ENTER);
    EXPECT_EQ(app.status_msg, "Reset project");
    EXPECT_EQ(app.controller.state.story_idea, "");
    EXPECT_EQ(app.last_autosave_at, 30.0);
    EXPECT_FALSE(app.show_confirm_overlay);
}

TEST_F(Keys, ShiftSkipsTheQuestion) {
    app.is_dirty = true;
    app.controller.state.story_idea = "gone";
    // Holding Shift resets a dirty project at once, with no dialog.
    ctrl_shift(KEY_N);
    EXPECT_EQ(app.status_msg, "Reset project");
    EXPECT_FALSE(app.show_confirm_overlay);

    // A scripted sample is saved to disk first so that Ctrl+O has a file to open; the dirty flag
    // makes it ask before opening, and Y answers it.
    ASSERT_TRUE(is_ok(save_project("gui_project.comic.json", test::scripted(1, 1))));
    app.is_dirty = true;
    ctrl(KEY_O);
    EXPECT_EQ(app.status_msg, "Confirm open?");
    key(KEY_Y);
    EXPECT_EQ(app.status_msg, "Opened project: ./gui_project.comic.json (export -> comic.pdf)");
    EXPECT_EQ(app.controller.state.story_idea, "bread on the moon");
}

TEST_F(Keys, ProjectAndPipelineShortcuts) {
    struct Case {
        bool shift;
        int key;
        std::string status;
    };
    // The rows run in order on one app, so each row sees what the earlier rows left. The two
    // Backspace rows show a clear followed by a report that the field is already empty.
    const Case cases[] = {
        {false, KEY_S, "Saved project: ./gui_project.comic.json"},
        {false, KEY_E, "Export blocked: generate panels + layout first"},
        {false, KEY_ZERO, "Reset helper fields to defaults"},
        {false, KEY_BACKSPACE, "Cleared selected field"},
        {false, KEY_BACKSPACE, "Selected field already empty"},
        {true, KEY_A, "Autosave: no"},
        {true, KEY_C, "Copied status to clipboard"},
        {true, KEY_X, "Copied export path to clipboard"},
        {true, KEY_P, "Preset export path: ./comic.pdf"},
        {true, KEY_G, "Project path from export dir: gui_project.comic.json"},
        {true, KEY_D, "Export path from project dir: comic.pdf"},
        {true, KEY_K, "Normalized project path: gui_project.comic.json"},
        {true, KEY_J, "Normalized project path: gui_project.comic.json"},
        {true, KEY_M, "Normalized export path: comic.pdf"},
        {true, KEY_F, "Normalized export path: comic.pdf"},
        {true, KEY_U, "Normalized paths: P=gui_project.comic.json E=comic.pdf"},
    };
    app.controller.state.story_idea = "an idea";
    for (const Case& tc : cases) {
        if (tc.shift) ctrl_shift(tc.key);
        else ctrl(tc.key);
        EXPECT_EQ(app.status_msg, tc.status) << tc.key;
    }
    // The export-path copy comes after the status copy and overwrites it, so only the later text
    // remains on the clipboard.
    EXPECT_EQ(platform.state().clipboard, "./comic.pdf");  // the path after Ctrl+0
    // The edits made by the rows leave the project dirty.
    EXPECT_TRUE(app.is_dirty);

    // With no API key and an empty project, each pipeline key reports why it cannot run rather
    // than starting work.
    const std::pair<int, std::string> function_keys[] = {
        {KEY_F5, "DeepSeek key missing (set DEEPSEEK_API_KEY)"},
        {KEY_F6, "Use FAL panel button to generate panels"},
        {KEY_F7, "Generate panels before layout"},
        {KEY_F8, "Export blocked: generate panels + layout first"},
        {KEY_F9, "DeepSeek key missing (set DEEPSEEK_API_KEY)"},
        {KEY_F10, "Auto-all could not complete"},
    };
    for (const auto& [k, status] : function_keys) {
        key(k);
        EXPECT_EQ(app.status_msg, status) << k;
    }
}

TEST_F(Keys, AutosaveIntervalKeys) {
    use(test::laid_out(test::scripted(1, 2)), App_Screen::Story);
    ctrl(KEY_MINUS);
    EXPECT_EQ(app.autosave_interval_text, "15");
    EXPECT_TRUE(app.is_dirty);
    // Ctrl+- gave 15, and two Ctrl+= steps reach 25, so each step adds 5.
    ctrl(KEY_EQUAL);
    ctrl(KEY_EQUAL);
    EXPECT_EQ(app.status_msg, "Autosave interval: 25s");
    // Ctrl+7 also switches to the Export screen, which the layouts open.
    ctrl(KEY_SEVEN);
    EXPECT_EQ(app.autosave_interval_text, "15");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Export);
    ctrl(KEY_NINE);
    EXPECT_EQ(app.status_msg, "Autosave interval: 60s");
    // Ctrl+8 sets the interval to 30 and also switches to the Community screen.
    ctrl(KEY_EIGHT);
    EXPECT_EQ(app.autosave_interval_text, "30");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Community);
}

TEST_F(Keys, SummaryTogglesOnlyWhereTheyBelong) {
    // On the Story screen with an empty project, the summary toggles change nothing, so the status
    // stays at its starting text.
    ctrl(KEY_H);
    ctrl(KEY_J);
    EXPECT_EQ(app.status_msg, "GUI ready");
    // They act only on the Script screen with a script loaded.
    use(test::scripted(1, 1), App_Screen::Script);
    ctrl(KEY_J);
    EXPECT_EQ(app.status_msg, "Script summary sort: asc");
    ctrl(KEY_H);
    EXPECT_EQ(app.status_msg, "Script summary show-all: no");
}

TEST_F(Keys, ClearingTheLogKeepsItEmpty) {
    ctrl_shift(KEY_L);
    // From an empty log, Ctrl+Shift+L leaves exactly one entry.
    EXPECT_EQ(app.action_log.count, 1);
    ctrl(KEY_L);
    // The clear does not log itself, so the count stays at zero even though the status reports it.
    EXPECT_EQ(app.action_log.count, 0);
    EXPECT_EQ(app.status_msg, "Action log cleared");
}

TEST_F(Keys, PasteReplacesTheSelectedFieldsText) {
    // With nothing on the clipboard, paste does nothing and the status keeps its starting text.
    platform.state().clipboard = std::nullopt;
    ctrl(KEY_V);
    EXPECT_EQ(app.status_msg, "GUI ready");
    platform.state().clipboard = "noir";
    // Field 1 is the story genre.
    app.selected_field = 1;
    ctrl(KEY_V);
    EXPECT_EQ(app.controller.state.story_genre, "noir");
    EXPECT_EQ(app.status_msg, "Pasted clipboard into selected field");
}

TEST_F(Keys, SidebarDigitsAndFieldSelection) {
    ctrl(KEY_B);
    EXPECT_EQ(app.status_msg, "Sidebar collapsed");
    ctrl(KEY_B);
    EXPECT_EQ(app.status_msg, "Sidebar expanded");

    // On an empty project the Script screen is refused and the status is left unchanged, while
    // Community (8) is allowed.
    key(KEY_TWO);  // refused without a word
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(app.status_msg, "Sidebar expanded");
    key(KEY_EIGHT);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Community);

    // Tab moves to the next of seven fields and wraps around: 6 becomes 0, and an out-of-range 9
    // becomes (9 + 1) mod 7 = 3.
    app.selected_field = 6;
    key(KEY_TAB);
    EXPECT_EQ(app.selected_field, 0);
    app.selected_field = 9;
    key(KEY_TAB);
    EXPECT_EQ(app.selected_field, 3);
    const std::pair<int, std::int64_t> f_keys[] = {{KEY_F1, 0}, {KEY_F2, 1}, {KEY_F3, 2},
                                                    {KEY_F4, 3}, {KEY_F11, 4}, {KEY_F12, 5}};
    for (const auto& [k, field] : f_keys) {
        key(k);
        EXPECT_EQ(app.selected_field, field) << k;
    }
}

TEST_F(Keys, AnOpenOverlayHoldsTheShortcutsBack) {
    app.is_dirty = true;
    app.show_help_overlay = true;
    // One frame runs first so the open overlay is in effect before the shortcuts arrive.
    d.frame();
    ctrl(KEY_S);
    ctrl(KEY_B);
    key(KEY_F8);
    key(KEY_EIGHT);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_FALSE(app.sidebar_collapsed);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    // No save happened, because the project file was never written.
    EXPECT_FALSE(test::file_exists("gui_project.comic.json"));
}

TEST_F(Keys, PanelEditorKeys) {
    app.editor.active = true;
    app.editor.brush_size = 4;
    app.editor.zoom = 1;
    const std::pair<int, Editor_Tool> tools[] = {{KEY_E, Editor_Tool::Eraser},    {KEY_L, Editor_Tool::Line},
                                                 {KEY_R, Editor_Tool::Rectangle}, {KEY_C, Editor_Tool::Circle},
                                                 {KEY_I, Editor_Tool::Color_Pick}, {KEY_B, Editor_Tool::Pen}};
    for (const auto& [k, tool] : tools) {
        key(k);
        EXPECT_EQ(app.editor.current_tool, tool) << k;
    }
    ctrl(KEY_C);  // Ctrl+C is no tool key
    EXPECT_EQ(app.editor.current_tool, Editor_Tool::Pen);
    key(KEY_RIGHT_BRACKET);
    // ] adds 2: 4 becomes 6. Then five presses of [ step 6, 4, 2 and stop at the minimum of 1.
    EXPECT_FLOAT_EQ(app.editor.brush_size, 6);
    for (int i = 0; i < 5; ++i) key(KEY_LEFT_BRACKET);
    EXPECT_FLOAT_EQ(app.editor.brush_size, 1);
    key(KEY_EQUAL);
    key(KEY_KP_ADD);
    // = and keypad + each add 0.25, so 1 becomes 1.5. Then eight presses of - step down to 0.25
    // and hold there.
    EXPECT_FLOAT_EQ(app.editor.zoom, 1.5f);
    for (int i = 0; i < 8; ++i) key(KEY_MINUS);
    EXPECT_FLOAT_EQ(app.editor.zoom, 0.25f);
    app.editor.pan_offset = {5, 5};
    // 0 resets the zoom and clears the pan.
    key(KEY_ZERO);
    EXPECT_FLOAT_EQ(app.editor.zoom, 1.0f);
    EXPECT_FLOAT_EQ(app.editor.pan_offset.x, 0.0f);
    key(KEY_A);
    EXPECT_TRUE(app.editor.show_adjust_panel);

    // Screen digits and Tab wait while the editor is open.
    key(KEY_EIGHT);
    key(KEY_TAB);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(app.selected_field, 0);

    // Ctrl+S commits the edit, then saves the project.
    ctrl(KEY_S);
    // The editor is marked open without an image, so the commit has nothing to save.
    EXPECT_EQ(app.action_log.entries[(app.action_log.count - 2) % 8], "No base image");
    EXPECT_EQ(app.status_msg, "Saved project: ./gui_project.comic.json");

    // Escape closes the editor without committing.
    key(KEY_ESCAPE);
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg, "Edit cancelled");
}

}  // namespace
}  // namespace inkloom
