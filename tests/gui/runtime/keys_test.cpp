// The keyboard on scripted frames: the plain keys, the confirmation keys,
// the Control shortcuts and function keys, the panel editor's keys, what an
// open overlay keeps away, and which printable keys a text field takes.

#include "gui/runtime/keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "core/state.h"
#include "editor/editor_test_support.h"
#include "editor/rgba_image.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/text_fields.h"
#include "gui/screens/edit_field_clears.h"
#include "gui/sample_projects.h"
#include "gui/theme/look.h"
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
    void use(Comic_State state, App_Screen screen) {
        app.controller.state = std::move(state);
        app.controller.active_screen = screen;
    }
};

// A field that has the keyboard (shown by the screen, selected, nothing
// over it) takes digits and "/" as text; Alt+digit always switches screens;
// without such a field digits switch screens and "/" opens the help card.
TEST_F(Keys, PrintableKeysGoToTheFieldThatHasTheKeyboard) {
    struct Case {
        const char* what;
        App_Screen screen;
        std::int64_t field;  // selected as the frame begins; -1: none
        std::vector<int> held;
        int key;
        const char* typed;
        const char* text;  // then in the selected field (the idea when none)
        App_Screen after;
        bool help;
    };
    const Case cases[] = {
        {"digit into the idea", App_Screen::Story, 0, {}, KEY_THREE, "3", "3", App_Screen::Story, false},
        {"slash into the idea", App_Screen::Story, 0, {}, KEY_SLASH, "/", "/", App_Screen::Story, false},
        {"digit into a path", App_Screen::Story, 5, {}, KEY_ONE, "1", "1", App_Screen::Story, false},
        // The text of a key pressed with Alt or Control down never reaches
        // the snapshot (the window system types Alt+3's "3").
        {"Alt+digit switches", App_Screen::Story, 0, {KEY_LEFT_ALT}, KEY_THREE, "", "", App_Screen::Characters, false},
        {"Control+digit is no typing", App_Screen::Story, 0, {KEY_LEFT_CONTROL}, KEY_EIGHT, "", "",
         App_Screen::Story, false},
        {"no field: digit switches", App_Screen::Story, -1, {}, KEY_THREE, "3", "", App_Screen::Characters, false},
        {"no field: slash opens help", App_Screen::Story, -1, {}, KEY_SLASH, "/", "", App_Screen::Story, true},
        {"field not on screen: the digit is not typed where it leads", App_Screen::Script, 0, {}, KEY_ONE, "1", "",
         App_Screen::Story, false},
    };
    for (const Case& c : cases) {
        use(test::laid_out(test::scripted(1, 2)), c.screen);
        app.controller.state.story_idea.clear();
        app.project_path.clear();
        app.selected_field = c.field;
        app.show_help_overlay = false;
        d.frame();  // the layout that shows (or not) the field
        for (int m : c.held) d.hold(m);
        d.press(c.key);
        d.type(c.typed);
        d.frame();
        for (int m : c.held) d.release(m);
        const std::string* text = field_ptr_for_index(app, c.field < 0 ? 0 : c.field);
        EXPECT_EQ(*text, c.text) << c.what;
        EXPECT_EQ(app.controller.active_screen, c.after) << c.what;
        EXPECT_EQ(app.show_help_overlay, c.help) << c.what;
    }
}

// A screen key hands the keyboard to no field, as the sidebar's entries do:
// after a digit (or Alt+digit) opened the Story screen, the next digits
// switch screens again instead of typing into the idea shown there; a field
// key (F1) does hand it over, and then the digits are typed.
TEST_F(Keys, AScreenKeyHandsTheKeyboardToNoField) {
    struct Step {
        std::vector<int> held;
        int key;
        const char* typed;
        App_Screen screen;  // then shown
        const char* idea;   // then in the idea
    };
    const Step steps[] = {
        {{}, KEY_ONE, "1", App_Screen::Story, ""},
        {{}, KEY_TWO, "2", App_Screen::Script, ""},
        {{}, KEY_ONE, "1", App_Screen::Story, ""},
        {{}, KEY_THREE, "3", App_Screen::Characters, ""},
        {{}, KEY_F1, "", App_Screen::Story, ""},
        {{}, KEY_TWO, "2", App_Screen::Story, "2"},
        {{}, KEY_THREE, "3", App_Screen::Story, "23"},
        {{KEY_LEFT_ALT}, KEY_TWO, "", App_Screen::Script, "23"},
        {{KEY_LEFT_ALT}, KEY_ONE, "", App_Screen::Story, "23"},
        {{}, KEY_FOUR, "4", App_Screen::Panels, "23"},
    };
    use(test::laid_out(test::scripted(1, 2)), App_Screen::Script);
    app.controller.state.story_idea.clear();
    app.selected_field = 0;  // the idea, not on the Script screen
    d.frame();
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        for (int m : s.held) d.hold(m);
        d.press(s.key);
        d.type(s.typed);
        d.frame();
        for (int m : s.held) d.release(m);
        d.frame();  // the layout of the screen the key opened
        EXPECT_EQ(app.controller.active_screen, s.screen);
        EXPECT_EQ(app.controller.state.story_idea, s.idea);
    }
}

// A modifier belongs to the key it came with, not to the frame: letters
// (and digits) typed in the frame of a Ctrl or Alt shortcut are typing and
// go into the field at their place; only the key pressed with the modifier
// down is a shortcut, and it acts once, where it came.
TEST_F(Keys, KeysTypedInTheFrameOfAShortcutStayTyping) {
    struct Case {
        const char* what;
        const char* letters;  // pressed and typed before the modifier went down
        int modifier;
        int key;              // pressed with the modifier down
        const char* idea;     // the story idea after the frame
        App_Screen screen;
        const char* status;   // the status line begins so
    };
    const Case cases[] = {
        {"eo, then Ctrl+S: no export, no open", "eo", KEY_LEFT_CONTROL, KEY_S, "ideaeo", App_Screen::Story,
         "Saved project"},
        {"xb, then Ctrl+S: the sidebar stays", "xb", KEY_LEFT_CONTROL, KEY_S, "ideaxb", App_Screen::Story,
         "Saved project"},
        {"b, then Ctrl+B: the letter and the fold", "b", KEY_RIGHT_CONTROL, KEY_B, "ideab", App_Screen::Story,
         "Sidebar collapsed"},
        {"xy5, then Alt+2: the Script screen", "xy5", KEY_LEFT_ALT, KEY_TWO, "ideaxy5", App_Screen::Script, ""},
        {"2, then Alt+5: the Layout screen", "2", KEY_LEFT_ALT, KEY_FIVE, "idea2", App_Screen::Layout, ""},
        // Right Alt is AltGr: its "5" is no screen key (the layout's character is typing).
        {"2, then AltGr+5: the Story screen stays", "2", KEY_RIGHT_ALT, KEY_FIVE, "idea2", App_Screen::Story, ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.controller.state = test::laid_out(test::scripted(1, 2));
        app.controller.state.story_idea = "idea";
        app.controller.active_screen = App_Screen::Story;
        app.project_path = "round" + std::to_string(++round) + ".comic.json";
        app.selected_field = 0;
        app.sidebar_collapsed = false;
        app.status_msg.clear();
        d.frame();  // the idea field is laid out
        for (const char* l = c.letters; *l != '\0'; ++l) {
            d.press(*l >= 'a' ? KEY_A + (*l - 'a') : KEY_ONE + (*l - '1'));
        }
        d.type(c.letters);
        d.hold(c.modifier);
        d.press(c.key);
        d.frame();
        d.release(c.modifier);

        EXPECT_EQ(app.controller.state.story_idea, c.idea);
        EXPECT_EQ(app.controller.active_screen, c.screen);
        EXPECT_EQ(app.status_msg.rfind(c.status, 0), 0u) << app.status_msg;
        EXPECT_EQ(app.sidebar_collapsed, c.key == KEY_B);
        EXPECT_EQ(app.export_job.run, nullptr) << "an export started";
        EXPECT_FALSE(app.show_confirm_overlay);
        if (c.key == KEY_S) {
            const Result<Comic_State> saved = load_project(app.project_path);
            ASSERT_TRUE(saved.is_ok()) << saved.error.message;
            EXPECT_EQ(saved.value.story_idea, c.idea);
        }
    }
}

// An editing key pressed with Control or Alt down is a shortcut: it edits
// nothing (Ctrl+Backspace empties the field once; Ctrl+Left moves no cursor).
TEST_F(Keys, EditingKeysWithAModifierEditNothing) {
    app.controller.state.story_idea = "abc";
    d.frame();
    d.hold(KEY_LEFT_ALT);
    d.press(KEY_BACKSPACE);
    d.frame();
    d.release(KEY_LEFT_ALT);
    EXPECT_EQ(app.controller.state.story_idea, "abc");
    d.press(KEY_BACKSPACE);
    d.frame();
    EXPECT_EQ(app.controller.state.story_idea, "ab");
    ctrl(KEY_BACKSPACE);
    EXPECT_EQ(app.controller.state.story_idea, "");
    EXPECT_EQ(app.status_msg, "Cleared selected field");
}

TEST_F(Keys, SlashAndEscapeOpenAndCloseTheHelpCard) {
    app.selected_field = -1;
    d.frame();
    key(KEY_SLASH);
    EXPECT_TRUE(app.show_help_overlay);
    EXPECT_EQ(app.status_msg, "GUI ready");
    key(KEY_SLASH);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.status_msg, "Closed help overlay");

    key(KEY_SLASH);
    app.status_msg = "opened";
    key(KEY_ESCAPE);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.status_msg, "Closed help overlay");

    // Opened with the "?" button, and with a field that has the keyboard.
    app.selected_field = 0;
    app.show_help_overlay = true;
    d.frame();
    key(KEY_SLASH);
    EXPECT_FALSE(app.show_help_overlay);
    EXPECT_EQ(app.controller.state.story_idea, "");
}

TEST_F(Keys, ResetAsksFirstAndTheDialogIsAnsweredOnlyFromTheNextFrame) {
    app.is_dirty = true;
    ctrl(KEY_N);
    EXPECT_EQ(app.status_msg, "Confirm reset?");
    EXPECT_TRUE(app.show_confirm_overlay);
    d.frame();
    EXPECT_TRUE(app.show_confirm_overlay);
    key(KEY_N);
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::None);
    EXPECT_EQ(app.status_msg, "Cancelled destructive action");
    EXPECT_TRUE(app.is_dirty);

    // N and then Y in one frame: the first answers, the Y comes after the dialog.
    ctrl(KEY_N);
    d.press(KEY_N);
    d.press(KEY_Y);
    d.frames(2);
    EXPECT_EQ(app.status_msg, "Cancelled destructive action");
    EXPECT_FALSE(app.show_confirm_overlay);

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
    ctrl_shift(KEY_N);
    EXPECT_EQ(app.status_msg, "Reset project");
    EXPECT_FALSE(app.show_confirm_overlay);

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
    EXPECT_EQ(platform.state().clipboard, "./comic.pdf");  // the path after Ctrl+0
    EXPECT_TRUE(app.is_dirty);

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
    app.selected_field = -1;  // no field has the keyboard: Ctrl+7 and Ctrl+8 switch screens too
    ctrl(KEY_MINUS);
    EXPECT_EQ(app.autosave_interval_text, "15");
    EXPECT_FALSE(app.is_dirty) << "the project file does not keep the interval";
    ctrl(KEY_EQUAL);
    ctrl(KEY_EQUAL);
    EXPECT_EQ(app.status_msg, "Autosave interval: 25s");
    // Ctrl+7 also switches to the Export screen, which the layouts open.
    ctrl(KEY_SEVEN);
    EXPECT_EQ(app.autosave_interval_text, "15");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Export);
    ctrl(KEY_NINE);
    EXPECT_EQ(app.status_msg, "Autosave interval: 60s");
    ctrl(KEY_EIGHT);
    EXPECT_EQ(app.autosave_interval_text, "30");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Community);
}

TEST_F(Keys, SummaryTogglesOnlyWhereTheyBelong) {
    ctrl(KEY_H);
    ctrl(KEY_J);
    EXPECT_EQ(app.status_msg, "GUI ready");
    use(test::scripted(1, 1), App_Screen::Script);
    ctrl(KEY_J);
    EXPECT_EQ(app.status_msg, "Script summary sort: asc");
    ctrl(KEY_H);
    EXPECT_EQ(app.status_msg, "Script summary show-all: no");
}

TEST_F(Keys, ClearingTheLogKeepsItEmpty) {
    ctrl_shift(KEY_L);
    EXPECT_EQ(app.action_log.count, 1);
    ctrl(KEY_L);
    EXPECT_EQ(app.action_log.count, 0);
    EXPECT_EQ(app.status_msg, "Action log cleared");
}

// Ctrl+V inserts at the cursor of the field that has the keyboard, under
// the typing rules, never cutting: a path refuses control characters and
// what would pass its limit, and the status says what happened.
TEST_F(Keys, PasteInsertsAtTheCursorUnderTheTypingRules) {
    const std::string big(300000, 'x');
    struct Case {
        const char* what;
        App_Screen screen;
        std::int64_t field;
        std::string before;
        std::size_t cursor;
        std::optional<std::string> clipboard;
        std::string after;
        std::string status;
    };
    const Case cases[] = {
        {"at the cursor", App_Screen::Story, 0, "Hello world", 5, " big", "Hello big world",
         "Pasted 4 characters into the story idea"},
        {"all of a long text", App_Screen::Story, 0, "", 0, big, big, "Pasted 300000 characters into the story idea"},
        {"bytes that are no UTF-8", App_Screen::Story, 0, "", 0, "caf\xe9!", "caf\xef\xbf\xbd!",
         "Pasted 5 characters into the story idea (bytes that were no text became \xef\xbf\xbd)"},
        {"line breaks and tabs", App_Screen::Story, 0, "", 0, "one\r\ntwo\tthree\x01", "one two three",
         "Pasted 13 characters into the story idea (line breaks and tabs became spaces, 1 control character left out)"},
        {"a line break into a path", App_Screen::Story, 5, "./a.comic.json", 2, "x\ny", "./a.comic.json",
         "Paste refused: a path cannot hold line breaks or other control characters"},
        {"past a path's limit", App_Screen::Story, 3, "./out.pdf", 0, std::string(PATH_FIELD_MAX_BYTES, 'a'),
         "./out.pdf", "Paste refused: the export path holds at most 4095 bytes"},
        {"into a character description", App_Screen::Characters, 8, "tall", 4, " and kind", "tall and kind",
         "Pasted 9 characters into the character description"},
        {"no text on the clipboard", App_Screen::Story, 0, "idea", 4, std::nullopt, "idea",
         "The clipboard holds no text the window can take (none, or over about 1 MB copied in another program)"},
        {"an empty text on the clipboard", App_Screen::Story, 0, "idea", 4, std::string(), "idea",
         "The clipboard holds no text to paste"},
        {"no field on the screen", App_Screen::Script, 0, "idea", 4, "more", "idea",
         "Select a text field to paste into"},
    };
    for (const Case& c : cases) {
        Comic_State state = test::laid_out(test::scripted(1, 2));
        state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
        use(std::move(state), c.screen);
        app.editing_char_id = "a";
        app.selected_field = c.field;
        std::string& text = *field_ptr_for_index(app, c.field);
        text = c.before;
        app.is_dirty = false;
        d.frame();
        app.cursor_field = c.field;
        app.field_cursor = c.cursor;
        app.cursor_text_size = c.before.size();
        platform.state().clipboard = c.clipboard;
        ctrl(KEY_V);
        EXPECT_EQ(text, c.after) << c.what;
        EXPECT_EQ(app.status_msg, c.status) << c.what;
        EXPECT_EQ(app.is_dirty, c.after != c.before) << c.what;
    }
    // Typed on: the cursor stands after the pasted text.
    use(test::scripted(1, 1), App_Screen::Story);
    app.controller.state.story_idea = "ab";
    app.selected_field = 0;
    d.frame();
    app.cursor_field = 0;
    app.field_cursor = 1;
    app.cursor_text_size = 2;
    platform.state().clipboard = "XY";
    ctrl(KEY_V);
    d.type("z");
    d.frame();
    EXPECT_EQ(app.controller.state.story_idea, "aXYzb");
}

TEST_F(Keys, SidebarDigitsAndFieldSelection) {
    ctrl(KEY_B);
    EXPECT_EQ(app.status_msg, "Sidebar collapsed");
    ctrl(KEY_B);
    EXPECT_EQ(app.status_msg, "Sidebar expanded");

    app.selected_field = -1;  // no field has the keyboard: digits switch screens
    key(KEY_TWO);  // refused without a word
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(app.status_msg, "Sidebar expanded");
    key(KEY_EIGHT);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Community);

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
    d.frame();
    ctrl(KEY_S);
    ctrl(KEY_B);
    key(KEY_F8);
    key(KEY_EIGHT);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_FALSE(app.sidebar_collapsed);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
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
    EXPECT_FLOAT_EQ(app.editor.brush_size, 6);
    for (int i = 0; i < 5; ++i) key(KEY_LEFT_BRACKET);
    EXPECT_FLOAT_EQ(app.editor.brush_size, 1);
    key(KEY_EQUAL);
    key(KEY_KP_ADD);
    EXPECT_FLOAT_EQ(app.editor.zoom, 1.5f);
    for (int i = 0; i < 8; ++i) key(KEY_MINUS);
    EXPECT_FLOAT_EQ(app.editor.zoom, 0.25f);
    app.editor.pan_offset = {5, 5};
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

    // Ctrl+S commits the edit first. The editor is marked open without an
    // image, as while its image loads: there is nothing to commit yet, so
    // the project is saved and the editor stays open.
    ctrl(KEY_S);
    EXPECT_EQ(app.status_msg, "Saved project: ./gui_project.comic.json");
    EXPECT_TRUE(app.editor.active);
    EXPECT_TRUE(test::file_exists("gui_project.comic.json"));

    key(KEY_ESCAPE);
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg, "Edit cancelled");
}

// F2 and F3 show the Story screen and select the genre and the audience,
// which the screen's chips choose: no text box holds the keys, so a letter
// goes nowhere, "/" opens the help card and Ctrl+V pastes nothing, while
// Ctrl+Backspace empties the selected text (no chip is lit then).
TEST_F(Keys, GenreAndAudienceKeysSelectTextsThatTakeNoTyping) {
    const std::pair<int, std::int64_t> chip_keys[] = {{KEY_F2, 1}, {KEY_F3, 2}};
    for (const auto& [k, field] : chip_keys) {
        SCOPED_TRACE(k);
        use(test::scripted(1, 2), App_Screen::Layout);
        app.controller.state.story_genre = "drama";
        app.controller.state.target_audience = "teen";
        const std::string before = *field_ptr_for_index(app, field);
        app.selected_field = -1;
        app.show_help_overlay = false;
        app.is_dirty = false;
        d.frame();
        key(k);
        EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
        EXPECT_EQ(app.selected_field, field);
        d.frame();
        EXPECT_FALSE(selected_field_shown(app));
        d.press(KEY_Q);
        d.type("q");
        d.frame();
        EXPECT_EQ(*field_ptr_for_index(app, field), before);
        EXPECT_FALSE(app.show_help_overlay);
        d.press(KEY_SLASH);
        d.type("/");
        d.frame();
        EXPECT_TRUE(app.show_help_overlay);
        key(KEY_ESCAPE);
        platform.state().clipboard = "pasted";
        ctrl(KEY_V);
        EXPECT_EQ(app.status_msg, "Select a text field to paste into");
        EXPECT_EQ(*field_ptr_for_index(app, field), before);
        EXPECT_FALSE(app.is_dirty);
        ctrl(KEY_BACKSPACE);
        EXPECT_EQ(app.status_msg, "Cleared selected field");
        EXPECT_EQ(*field_ptr_for_index(app, field), "");
        EXPECT_TRUE(app.is_dirty);
    }
}

TEST_F(Keys, CtrlBackspaceClearsTheFieldOfEachEditor) { test::expect_ctrl_backspace_clears_the_edit_fields(); }

// The panel editor open on a 4 x 4 image of the script's panel p1, with one
// stroke painted.
void open_editor_with_a_stroke(GUI_App_State& app) {
    SetTraceLogLevel(LOG_WARNING);
    std::filesystem::create_directories("in");
    test::write_file("in/p1.png", encode_png(make_rgba_image(4, 4, Color{200, 200, 200, 255})));
    app.controller.state.script.pages.push_back(Page{.panels = {Panel{.panel_id = "p1"}}});
    app.controller.state.panel_images["p1"] = Panel_Image{.url = "file://./in/p1.png", .width = 4, .height = 4};
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.undo_stack.push_back(app.editor.committed_strokes);
    app.editor.committed_strokes.push_back(Brush_Stroke{.points = {{0, 0}, {3, 3}}});
}

// A field key brings the Story screen, which shows its field, so that the
// typing that follows goes into it ("/" included: it opens no help card).
// Not while the panel editor is open: the screen behind it stays.
TEST_F(Keys, AFieldKeyBringsItsFieldIntoView) {
    const std::pair<int, std::int64_t> f_keys[] = {{KEY_F1, 0}, {KEY_F4, 3}, {KEY_F11, 4}, {KEY_F12, 5}};
    for (const auto& [k, field] : f_keys) {
        for (const App_Screen from : {App_Screen::Layout, App_Screen::Bubbles, App_Screen::Community}) {
            SCOPED_TRACE(std::to_string(k) + " from screen " + std::to_string(static_cast<int>(from)));
            use(test::scripted(1, 2), from);  // no images: nothing is downloaded
            app.controller.state.story_idea.clear();
            app.export_path.clear();
            app.local_script_pages.clear();
            app.project_path.clear();
            app.selected_field = -1;
            d.frame();
            key(k);
            EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
            EXPECT_EQ(app.selected_field, field);
            d.type("q/");
            d.frame();
            EXPECT_EQ(*field_ptr_for_index(app, field), "q/");
            EXPECT_FALSE(app.show_help_overlay);
        }
    }

    app = new_gui_app_state(test::scripted(1, 2), 0.0);
    app.controller.active_screen = App_Screen::Panels;
    open_editor_with_a_stroke(app);
    app.selected_field = -1;
    d.frame();
    key(KEY_F12);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Panels);
    EXPECT_EQ(app.selected_field, -1);
    EXPECT_TRUE(app.editor.active);
    app = new_gui_app_state(new_initial_state(), 0.0);
}

// Escape closes only the topmost of help card, confirmation and editor, and
// with nothing open leaves (asking first about unsaved work); the editor's
// undo waits under an overlay; with the editor open its keys do only its own
// action, and its strokes count as unsaved work for the guards.
TEST_F(Keys, EscapeOverlaysAndTheEditorsKeys) {
    struct Case {
        const char* what;
        bool help;
        Pending_Confirm_Action confirm;  // None: no dialog
        bool editor;
        bool dirty;
        std::vector<int> held;
        int key;
        bool help_after;
        bool confirm_after;
        bool editor_after;
        std::size_t strokes_after;
        bool ends;
        std::string status;  // "" : the window's own state is untouched
    };
    const auto none = Pending_Confirm_Action::None;
    const auto open = Pending_Confirm_Action::Open_Project;
    const int ctrl_key = KEY_LEFT_CONTROL;
    const Case cases[] = {
        {"help over the editor", true, none, true, false, {}, KEY_ESCAPE, false, false, true, 1, false,
         "Closed help overlay"},
        {"confirmation over the editor", false, open, true, false, {}, KEY_ESCAPE, false, false, true, 1, false,
         "Cancelled destructive action"},
        {"the editor with a stroke asks first", false, none, true, false, {}, KEY_ESCAPE, false, true, true, 1, false,
         "Confirm cancel edit?"},
        {"nothing open or unsaved", false, none, false, false, {}, KEY_ESCAPE, false, false, false, 0, true, ""},
        {"nothing open, unsaved changes", false, none, false, true, {}, KEY_ESCAPE, false, true, false, 0, false,
         "Confirm quit?"},
        {"undo under the help card", true, none, true, false, {ctrl_key}, KEY_Z, true, false, true, 1, false, ""},
        {"undo in the editor", false, none, true, false, {ctrl_key}, KEY_Z, false, false, true, 0, false, ""},
        {"Ctrl+E picks the eraser only", false, none, true, false, {ctrl_key}, KEY_E, false, false, true, 1, false, ""},
        {"Ctrl+L picks the line only", false, none, true, false, {ctrl_key}, KEY_L, false, false, true, 1, false, ""},
        {"Ctrl+0 resets the zoom only", false, none, true, false, {ctrl_key}, KEY_ZERO, false, false, true, 1, false,
         ""},
        {"Ctrl+= zooms only", false, none, true, false, {ctrl_key}, KEY_EQUAL, false, false, true, 1, false, ""},
        {"Ctrl+- zooms only", false, none, true, false, {ctrl_key}, KEY_MINUS, false, false, true, 1, false, ""},
        {"strokes ask before a new project", false, none, true, false, {ctrl_key}, KEY_N, false, true, true, 1, false,
         "Confirm reset?"},
        {"strokes ask before an open", false, none, true, false, {ctrl_key}, KEY_O, false, true, true, 1, false,
         "Confirm open?"},
        {"strokes ask before leaving", false, none, true, false, {}, KEY_NULL, false, true, true, 1, false,
         "Confirm quit?"},
        {"a shortcut the editor does not bind", false, none, true, false, {ctrl_key, KEY_LEFT_SHIFT}, KEY_A, false,
         false, true, 1, false, "Autosave: no"},
    };
    for (const Case& c : cases) {
        app = new_gui_app_state(new_initial_state(), 0.0);
        if (c.editor) open_editor_with_a_stroke(app);
        app.show_help_overlay = c.help;
        app.show_confirm_overlay = c.confirm != none;
        app.pending_confirm = c.confirm;
        app.is_dirty = c.dirty;
        d.frame();
        const Editor_Tool tool = app.editor.current_tool;
        for (int m : c.held) d.hold(m);
        if (c.key == KEY_NULL) {
            d.input().close_asked = true;  // the window's close request
        } else {
            d.press(c.key);
        }
        const Frame_Step step = d.frame();
        d.input().close_asked = false;
        for (int m : c.held) d.release(m);
        EXPECT_EQ(app.show_help_overlay, c.help_after) << c.what;
        EXPECT_EQ(app.show_confirm_overlay, c.confirm_after) << c.what;
        EXPECT_EQ(app.editor.active, c.editor_after) << c.what;
        EXPECT_EQ(app.editor.committed_strokes.size(), c.strokes_after) << c.what;
        EXPECT_EQ(step.end_session, c.ends) << c.what;
        if (!c.status.empty()) {
            EXPECT_EQ(app.status_msg, c.status) << c.what;
            continue;
        }
        EXPECT_EQ(app.status_msg, "GUI ready") << c.what;
        EXPECT_EQ(app.action_log.count, 1) << c.what;
        EXPECT_EQ(app.is_dirty, c.dirty) << c.what;
        EXPECT_EQ(app.export_path, "./gui_export.pdf") << c.what;
        EXPECT_EQ(app.autosave_interval_text, "20") << c.what;
        const Editor_Tool expected_tool = c.key == KEY_E ? Editor_Tool::Eraser : c.key == KEY_L ? Editor_Tool::Line : tool;
        EXPECT_EQ(app.editor.current_tool, expected_tool) << c.what;
    }
    app = new_gui_app_state(new_initial_state(), 0.0);
}

// Escape in the panel editor drops an edit only once the user confirms:
// strokes, paint and adjustments each ask (Y or Enter drops the edit, N or
// Escape keeps the editor open with it); with nothing to lose Escape
// cancels at once. The common double Escape (help card closed, then the
// editor) asks too, and the toolbar's Cancel still drops without asking.
TEST_F(Keys, EscapeAsksBeforeItDropsTheEditorsEdit) {
    struct Case {
        const char* what;
        void (*edit)(Panel_Editor_State&);  // nullptr: nothing to lose
        int answer;                         // KEY_NULL: no question expected
        bool dropped;
    };
    const auto stroke = [](Panel_Editor_State& ed) { ed.committed_strokes.push_back(Brush_Stroke{.points = {{1, 1}}}); };
    const auto paint = [](Panel_Editor_State& ed) { ed.drawing_layer.at(2, 2) = Color{0, 0, 0, 255}; };
    const auto adjustment = [](Panel_Editor_State& ed) { ed.adjustments.contrast = 0.3f; };
    const Case cases[] = {
        {"nothing to lose", nullptr, KEY_NULL, true},
        {"stroke, N keeps it", stroke, KEY_N, false},
        {"stroke, Escape keeps it", stroke, KEY_ESCAPE, false},
        {"stroke, Y drops it", stroke, KEY_Y, true},
        {"paint, Enter drops it", paint, KEY_ENTER, true},
        {"paint, N keeps it", paint, KEY_N, false},
        {"adjustment, N keeps it", adjustment, KEY_N, false},
        {"adjustment, Y drops it", adjustment, KEY_Y, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app = new_gui_app_state(new_initial_state(), 0.0);
        open_editor_with_a_stroke(app);
        app.editor.committed_strokes.clear();
        app.editor.undo_stack.clear();
        if (c.edit) c.edit(app.editor);
        const Panel_Editor_State before = app.editor;
        d.frame();
        key(KEY_ESCAPE);
        if (c.answer == KEY_NULL) {
            EXPECT_FALSE(app.show_confirm_overlay);
        } else {
            EXPECT_TRUE(app.show_confirm_overlay);
            EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::Discard_Edit);
            EXPECT_EQ(app.status_msg, "Confirm cancel edit?");
            EXPECT_TRUE(app.editor.active);
            key(c.answer);
            EXPECT_FALSE(app.show_confirm_overlay);
        }
        EXPECT_EQ(app.editor.active, !c.dropped);
        EXPECT_EQ(app.status_msg, c.dropped ? "Edit cancelled" : "Cancelled destructive action");
        if (!c.dropped) {
            EXPECT_EQ(app.editor.committed_strokes.size(), before.committed_strokes.size());
            EXPECT_EQ(app.editor.drawing_layer.pixels, before.drawing_layer.pixels);
            EXPECT_EQ(app.editor.adjustments.contrast, before.adjustments.contrast);
        }
    }

    // "/" opens the help card, Escape closes it, a second Escape asks.
    app = new_gui_app_state(new_initial_state(), 0.0);
    open_editor_with_a_stroke(app);
    app.selected_field = -1;
    d.frame();
    key(KEY_SLASH);
    ASSERT_TRUE(app.show_help_overlay);
    key(KEY_ESCAPE);
    EXPECT_FALSE(app.show_help_overlay);
    key(KEY_ESCAPE);
    EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::Discard_Edit);
    EXPECT_EQ(app.editor.committed_strokes.size(), 1u);

    // The toolbar's Cancel is an explicit drop.
    key(KEY_N);
    d.frame();
    const Rectangle cancel = editor_frame_layout(app, d.input().screen_w, d.input().screen_h).cancel_button;
    d.click_at(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);
    d.frame();
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg, "Edit cancelled");
    app = new_gui_app_state(new_initial_state(), 0.0);
}

// The toast's fill in the frame's layout (alpha 0 when none is shown).
clay::Color toast_fill(const Frame_Step& step) {
    for (const clay::Render_Command& c : step.commands) {
        if (c.id == clay::make_id("Toast").value && c.type == clay::Render_Command_Type::Rectangle) {
            return c.data.rectangle.background_color;
        }
    }
    return {};
}

bool same_fill(clay::Color a, clay::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Ctrl+S and the bottom bar's Save button in the panel editor commit the
// edit and then save the project; a commit that cannot write (a full disk)
// stops there: the editor stays open with its stroke, no project file is
// written, and the status line and the toast (in the failure colour) keep
// the commit's error and its reason.
TEST_F(Keys, SaveInTheEditorSavesOnlyAfterTheCommitWrote) {
    struct Case {
        const char* what;
        bool stroke;
        bool disk_full;
        std::string commit_status;
        bool saved;
    };
    const Case cases[] = {
        {"a stroke", true, false, "Panel edit saved", true},
        {"nothing to commit", false, false, "No changes to commit: the panel image is unchanged", true},
        {"a full disk", true, true,
         "Failed to save edited image: \\./assets/unsaved-p1-[0-9a-f]{8}\\.png: No space left on device", false},
    };
    for (const bool button : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button ? "Save button, " : "Ctrl+S, ") + c.what);
            std::filesystem::remove_all("assets");
            std::filesystem::remove("gui_project.comic.json");
            app = new_gui_app_state(new_initial_state(), 0.0);
            open_editor_with_a_stroke(app);
            if (!c.stroke) app.editor.committed_strokes.clear();
            if (c.disk_full) {
                app.editor.save_write_step = [](int, std::string_view) {
                    errno = ENOSPC;
                    return false;
                };
            }
            d.frame();
            Frame_Step step;
            if (button) {
                const clay::Element_Data save = test::Frame_Driver::element("btn_save");
                ASSERT_TRUE(save.found);
                d.click_at(save.bounding_box.x + save.bounding_box.width / 2,
                           save.bounding_box.y + save.bounding_box.height / 2);
                d.frame();
                step = d.frame();  // clicks act after the frame's layout: the next one shows their toast
            } else {
                d.hold(KEY_LEFT_CONTROL);
                d.press(KEY_S);
                step = d.frame();
                d.release(KEY_LEFT_CONTROL);
            }
            EXPECT_EQ(app.editor.active, !c.saved);
            EXPECT_EQ(test::file_exists("gui_project.comic.json"), c.saved);
            if (c.saved) {
                EXPECT_EQ(app.action_log.entries[(app.action_log.count - 2) % 8], c.commit_status);
                EXPECT_EQ(app.status_msg, "Saved project: ./gui_project.comic.json");
                EXPECT_FALSE(app.is_dirty);
                continue;
            }
            // The failure names the file it could not write.
            EXPECT_THAT(app.status_msg, testing::MatchesRegex(c.commit_status));
            EXPECT_THAT(app.action_log.entries[(app.action_log.count - 1) % 8], testing::MatchesRegex(c.commit_status));
            EXPECT_EQ(app.editor.committed_strokes.size(), 1u);
            EXPECT_TRUE(same_fill(toast_fill(step), gui::look().overlays.toast_error));
        }
    }
    app = new_gui_app_state(new_initial_state(), 0.0);
}

// Leaving with unsaved work waits for the answer: N or Escape stays, Y or
// Enter ends the session; a termination (SIGTERM) ends it at once.
TEST_F(Keys, LeavingWithUnsavedWorkAsksFirst) {
    app.is_dirty = true;
    d.input().close_asked = true;
    EXPECT_FALSE(d.frame().end_session);
    d.input().close_asked = false;
    EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::Leave_Session);
    for (int no : {KEY_N, KEY_ESCAPE}) {
        d.press(no);
        EXPECT_FALSE(d.frame().end_session);
        EXPECT_FALSE(app.show_confirm_overlay);
        EXPECT_EQ(app.status_msg, "Cancelled destructive action");
        key(KEY_ESCAPE);  // asks again
        EXPECT_TRUE(app.show_confirm_overlay);
    }
    d.press(KEY_Y);
    EXPECT_TRUE(d.frame().end_session);
    EXPECT_EQ(app.controller.state.story_idea, "");  // nothing was reset or saved on the way out
    EXPECT_FALSE(test::file_exists("gui_project.comic.json"));

    app = new_gui_app_state(new_initial_state(), 0.0);
    app.is_dirty = true;
    d.input().close_requested = true;
    EXPECT_TRUE(d.frame().end_session);
    d.input().close_requested = false;
    EXPECT_FALSE(app.show_confirm_overlay);
}

}  // namespace
}  // namespace inkloom
