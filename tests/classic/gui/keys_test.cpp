// The classic window's keys on scripted frames: overlays, confirmation,
// screens and fields, shortcuts and typing.

#include <gtest/gtest.h>

#include "classic/gui/keys.h"
#include "classic_frames.h"
#include "shared/termination.h"
#include "ui/navigation.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

using Classic_Keys = test::Classic_Frame_Test;

// The user's close request (the window manager's close, Alt+F4).
Frame_Input close_frame() {
    Frame_Input in = test::classic_frame();
    in.close_asked = true;
    return in;
}

// Escape closes the help card and never ends the session; the window
// system's close request ends a clean session at once and asks first while
// there are unsaved changes (Enter/Y/Confirm end it, Esc/N/Cancel stay).
TEST_F(Classic_Keys, EscapeKeepsTheSessionAndClosingAsksWhileDirty) {
    win.controller.state.story_idea = "typed";
    win.is_dirty = true;
    EXPECT_FALSE(run(key_frame({KEY_ESCAPE})).end_session);
    win.show_help_overlay = true;
    EXPECT_FALSE(run(key_frame({KEY_ESCAPE})).end_session);
    EXPECT_FALSE(win.show_help_overlay);
    EXPECT_EQ(win.controller.state.story_idea, "typed");

    const classic::Classic_Controls c = controls();
    const struct {
        const char* answer;
        Frame_Input in;
        bool ends;
    } answers[] = {
        {"N", key_frame({KEY_N}), false},
        {"Escape", key_frame({KEY_ESCAPE}), false},
        {"Cancel", test::click_frame(c.confirm_no_btn), false},
        {"Y", key_frame({KEY_Y}), true},
        {"Enter", key_frame({KEY_ENTER}), true},
        {"Confirm", test::click_frame(c.confirm_yes_btn), true},
    };
    for (const auto& a : answers) {
        win.show_help_overlay = true;
        Frame_Input close_and_enter = close_frame();
        close_and_enter.add_event(key_event(KEY_ENTER));
        // The dialog is not answered in the frame it opens: the Enter waits
        // for the next frame (left out here).
        const classic::Classic_Frame_Step asked = run_one(close_and_enter);
        EXPECT_FALSE(asked.end_session) << a.answer;
        EXPECT_EQ(asked.events_taken, 0u) << a.answer;
        EXPECT_TRUE(win.show_confirm_overlay) << a.answer;
        EXPECT_FALSE(win.show_help_overlay) << a.answer;
        EXPECT_EQ(win.pending_confirm_action, Pending_Confirm_Action::Leave_Session) << a.answer;
        EXPECT_EQ(win.status_msg, "Confirm quit?") << a.answer;
        EXPECT_EQ(run(a.in).end_session, a.ends) << a.answer;
        EXPECT_FALSE(win.show_confirm_overlay) << a.answer;
        if (!a.ends) {
            EXPECT_EQ(win.status_msg, "Cancelled destructive action") << a.answer;
        }
        EXPECT_EQ(win.controller.state.story_idea, "typed") << a.answer;
    }

    win.is_dirty = false;
    EXPECT_TRUE(run(close_frame()).end_session);
    EXPECT_FALSE(win.show_confirm_overlay);
}

// SIGTERM ends even a dirty session at once, without the dialog: as the
// termination watch records it, or as the window system's quit it becomes.
TEST_F(Classic_Keys, TerminationEndsAtOnce) {
    win.is_dirty = true;
    request_termination();
    const bool ended = run(test::classic_frame()).end_session;
    clear_termination_request();
    EXPECT_TRUE(ended);
    Frame_Input quit = test::classic_frame();
    quit.close_requested = true;
    EXPECT_TRUE(run(quit).end_session);
    EXPECT_FALSE(win.show_confirm_overlay);
}

TEST_F(Classic_Keys, ConfirmationCancelsAndConfirms) {
    win.is_dirty = true;
    run(key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
    EXPECT_TRUE(win.show_confirm_overlay);
    EXPECT_EQ(win.status_msg, "Confirm reset?");
    EXPECT_FALSE(run(key_frame({KEY_ESCAPE})).end_session);
    EXPECT_FALSE(win.show_confirm_overlay);
    EXPECT_EQ(win.status_msg, "Cancelled destructive action");

    win.controller.state.story_idea = "kept?";
    run(key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
    run(key_frame({KEY_Y}));
    EXPECT_EQ(win.status_msg, "Reset project");
    EXPECT_EQ(win.controller.state.story_idea, "");

    // Shift lets a dirty reset through at once.
    win.is_dirty = true;
    win.controller.state.story_idea = "again";
    run(key_frame({KEY_N}, {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}));
    EXPECT_FALSE(win.show_confirm_overlay);
    EXPECT_EQ(win.controller.state.story_idea, "");
}

TEST_F(Classic_Keys, FieldsAndTyping) {
    run(key_frame({KEY_F4}));
    EXPECT_EQ(win.selected_field, 3);
    win.selected_field = 6;
    run(key_frame({KEY_TAB}));
    EXPECT_EQ(win.selected_field, 0);

    run(typed_frame("Hi!"));
    EXPECT_EQ(win.controller.state.story_idea, "Hi!");
    EXPECT_TRUE(win.is_dirty);

    // Typed characters are typing also while Control is held: a Control
    // chord's own letter never reaches the snapshot as text.
    Frame_Input ctrl_s = typed_frame("s");
    ctrl_s.keys_down.set(KEY_LEFT_CONTROL);
    run(ctrl_s);
    EXPECT_EQ(win.controller.state.story_idea, "Hi!s");
    win.controller.state.story_idea = "Hi!";

    win.selected_field = 6;
    win.autosave_interval_text = "";
    run(typed_frame("a4"));
    EXPECT_EQ(win.autosave_interval_text, "4");

    win.selected_field = 1;
    run(key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.controller.state.story_genre, "");
    win.is_dirty = false;
    run(key_frame({KEY_BACKSPACE}));
    EXPECT_TRUE(win.is_dirty);
}

struct Shortcut_Case {
    int key;
    bool shift;
    const char* status;
};

TEST_F(Classic_Keys, ShortcutsShowTheirStatus) {
    const Shortcut_Case cases[] = {
        {KEY_G, false, "DeepSeek key missing (set DEEPSEEK_API_KEY)"},
        {KEY_SEVEN, false, "Autosave interval: 15s"},
        {KEY_EQUAL, false, "Autosave interval: 20s"},
        {KEY_MINUS, false, "Autosave interval: 15s"},
        {KEY_T, true, "Log lines: 4"},
        {KEY_B, true, "Log order: oldest first"},
        {KEY_A, true, "Autosave: no"},
        {KEY_X, true, "Copied export path to clipboard"},
        {KEY_C, true, "Copied status to clipboard"},
        {KEY_I, true, "Copied selected field to clipboard"},
        {KEY_Z, true, "Reset log view"},
        {KEY_E, false, "Export blocked: generate panels + layout first"},
    };
    for (const Shortcut_Case& c : cases) {
        if (c.shift) {
            run(key_frame({c.key}, {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}));
        } else {
            run(key_frame({c.key}, {KEY_LEFT_CONTROL}));
        }
        EXPECT_EQ(win.status_msg, c.status) << c.key;
    }
    EXPECT_FALSE(win.use_deepseek_script);
    // Ctrl+7 also tries the Export screen, which needs page layouts.
    EXPECT_EQ(win.controller.active_screen, App_Screen::Story);

    run(key_frame({KEY_L}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.status_msg, "Action log cleared");
    EXPECT_EQ(win.action_log.count, 0);
}

TEST_F(Classic_Keys, FunctionKeysWalkThePipelineToAnExport) {
    win.export_path = dir.file("comic.pdf");
    win.project_path = dir.file("comic.comic.json");
    keys_and_finish(key_frame({KEY_F5}));
    EXPECT_EQ(win.status_msg, "Generated local script");
    keys_and_finish(key_frame({KEY_F6}));
    EXPECT_EQ(win.status_msg, "Generated local panels");
    run(key_frame({KEY_F7}));
    EXPECT_EQ(win.status_msg, "Auto layout generated");
    keys_and_finish(key_frame({KEY_F8}));
    EXPECT_EQ(win.status_msg, "Exported PDF to " + dir.file("comic.pdf"));
    EXPECT_TRUE(test::file_exists(dir.file("comic.pdf")));

    // Page cursor on the Script screen wraps.
    ASSERT_TRUE(is_ok(navigate_to_screen(win.controller, App_Screen::Script)));
    run(key_frame({KEY_LEFT_BRACKET}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.status_msg, "Viewing script page 2/2");
    run(key_frame({KEY_S}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.status_msg, "Saved project: " + dir.file("comic.comic.json"));
    EXPECT_FALSE(win.is_dirty);
}

}  // namespace
}  // namespace inkloom
