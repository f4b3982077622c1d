// inkloom-classic's real window under Xvfb, typed into with X events: a
// path typed fast with "//" for its "/" is saved into its folder, Ctrl+V
// adds to the typed idea, and autosave writes while the project path field
// stays selected; letters typed in the frame of Ctrl+S or Alt+2 (sent while
// the window is stopped) stay typed and only that shortcut acts; letters and
// BackSpace sent while it is stopped act in their order, and with a German
// layout AltGr's characters are typed and switch no screen. The window
// keeps no record: the session waits for the help card, the fields' pixels,
// the navigation marker and the files.

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::file_exists;
using test::read_file;
using test::select_field;
using test::Temp_Dir;
using test::xy;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;
const std::string HELP_CARD = "1060 448 'srgb(24,24,32)'";
const std::string NO_HELP_CARD = "1060 448 'srgb(13,13,18)'";

// "X Y W H" of a rectangle, for region_mark.
std::string area(const Rectangle& r) {
    return xy(r.x, r.y) + " " + std::to_string(static_cast<int>(r.width)) + " " +
           std::to_string(static_cast<int>(r.height));
}

// A Control chord held until CONDITION holds, its key let go before the
// modifiers: a key held long enough repeats, and a repeat read after
// Control went up would be typed.
const std::string CHORD_UNTIL =
    "chord_until() {\n"
    "  xdotool keydown \"$1+$2\"\n"
    "  wait_until \"$3\" \"$4\"\n"
    "  xdotool keyup \"$2\"\n"
    "  xdotool keyup \"$1\"\n"
    "}\n";

// MODIFIERS+KEY held until the pixels of the rectangle changed.
std::string chord_until_changed(const std::string& modifiers, const std::string& key, const Rectangle& r,
                                const std::string& what) {
    return "before=$(region_mark " + area(r) + ")\nchord_until " + modifiers + " " + key +
           " \"[ \\\"\\$(region_mark " + area(r) + ")\\\" != '$before' ]\" '" + what + "'\n";
}

// The status line of the window's status card: an action's message shows
// there.
Rectangle status_line(const classic::Classic_Frame_Values& fv) {
    return Rectangle{300, static_cast<float>(fv.lower_y - classic::STATUS_CARD_ABOVE + 14 + 26), 300, 20};
}

// The Clear Field button held until the field's pixels or the status line
// changed (a click: no Control whose release could fall into the poll of
// the next typed key). A field that is empty already looks the same once
// cleared; the status line then shows that the press was read.
std::string clear_field(const classic::Classic_Controls& c, const Rectangle& field) {
    const std::string status = area(status_line(classic::frame_geometry(SCREEN_W, SCREEN_H)));
    return "before=$(region_mark " + area(field) + ")\nstatus_before=$(region_mark " + status + ")\nclick_holding " +
           test::fill_of(c.clear_field_btn) + " \"[ \\\"\\$(region_mark " + area(field) +
           ")\\\" != '$before' ] || [ \\\"\\$(region_mark " + status +
           ")\\\" != '$status_before' ]\" 'the field cleared'\n";
}

// TEXT typed fast, then "/": once the help card shows, every key before
// the "/" has been read (the region of a field may change before its last
// characters are). Escape closes the card without typing.
std::string type_then_help_card(const std::string& text) {
    return "xdotool type --delay 60 '" + text + "/'\nwait_colour " + HELP_CARD + "\n" +
           "hold_until Escape \"screen_colour_is " + NO_HELP_CARD + "\" 'the help card closed'\n";
}

std::string typing_session(const classic::Classic_Controls& c, const classic::Classic_Frame_Values& fv) {
    const Rectangle status = status_line(fv);
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    // Autosave off, so that nothing but the keys changes the status line.
    s += chord_until_changed("ctrl+shift", "a", c.autosave_btn, "autosave off");
    s += select_field("F12", c.project_rec);
    s += clear_field(c, c.project_rec);
    s += type_then_help_card("d//p");
    s += "chord_until ctrl s \"[ -s d/p.comic.json ]\" 'the project saved as d/p.comic.json'\n";
    // The idea typed, the field copied and pasted onto its end.
    s += select_field("F1", c.idea_rec);
    s += type_then_help_card("HelloWorld");
    s += chord_until_changed("ctrl+shift", "i", status, "the idea copied");
    // The idea field's left part: the toast covers its right end for a while.
    const Rectangle idea_text{c.idea_rec.x, c.idea_rec.y, 300, c.idea_rec.height};
    s += chord_until_changed("ctrl", "v", idea_text, "the clipboard pasted");
    s += "chord_until ctrl s \"grep -q HelloWorldHelloWorld d/p.comic.json\" 'the pasted idea saved'\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, TypesAPathsSlashAndPastesOntoTheTypedIdea) {
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(typing_session(c, fv), INKLOOM_CLASSIC_BIN, dir.path(),
                                                    SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_FALSE(file_exists(dir.file("d/p/.comic.json")));
    const std::string project = read_file(dir.file("d/p.comic.json"));
    EXPECT_NE(project.find("\"HelloWorldHelloWorld\""), std::string::npos) << project;
}

// F12, the path typed, confirmed by another field (F1) and the path field
// selected again, the interval down to 5 s, F10: the project file comes
// while the path field is still the selected one.
// A German layout: Ctrl+Shift and the key labelled Y (where US has Z)
// copy the diagnostics, which Ctrl+V then pastes into the idea and Ctrl+S
// saves. An X server that keeps its layout (some Xvfb builds ignore
// setxkbmap) says so in walk.txt.
std::string german_shortcut_session(const classic::Classic_Controls& c, const classic::Classic_Frame_Values& fv) {
    const Rectangle status = status_line(fv);
    std::string s = CHORD_UNTIL +
                    "keyboard_layout de\n"
                    "layout_types AB01 y && note 'German layout' || note 'the X server kept its layout'\n" +
                    test::classic_session_start(c);
    s += chord_until_changed("ctrl+shift", "a", c.autosave_btn, "autosave off");
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += chord_until_changed("ctrl+shift", "y", status, "the diagnostics copied");
    const Rectangle idea_text{c.idea_rec.x, c.idea_rec.y, 300, c.idea_rec.height};
    s += chord_until_changed("ctrl", "v", idea_text, "the clipboard pasted");
    s += "chord_until ctrl s \"grep -q 'screen=Story workflow=' gui_project.comic.json\" 'the diagnostics saved'\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, CtrlShiftYIsTheKeyLabelledYOnAGermanLayout) {
    if (!run_process({"which", "setxkbmap"}).succeeded()) GTEST_SKIP() << "setxkbmap is not installed";
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(german_shortcut_session(c, fv), INKLOOM_CLASSIC_BIN, dir.path(),
                                                    SCREEN_W, SCREEN_H);
    const std::string walk = read_file(dir.file("walk.txt"));
    ASSERT_TRUE(run.succeeded()) << run.err << walk;
    if (walk.starts_with("the X server kept its layout")) GTEST_SKIP() << "the X server ignores setxkbmap";
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}

std::string autosave_session(const classic::Classic_Controls& c) {
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += select_field("F12", c.project_rec);
    s += clear_field(c, c.project_rec);
    s += type_then_help_card("p1");
    s += select_field("F1", c.idea_rec);
    s += select_field("F12", c.project_rec);
    for (const char* step : {"15 s", "10 s", "5 s"}) {
        s += chord_until_changed("ctrl", "minus", c.autosave_rec, std::string("autosave every ") + step);
    }
    s += "hold_until F10 \"[ -s gui_export.pdf ]\" 'the export'\n";
    s += "wait_file p1.comic.json\nimport -window root saved.png\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, AutosavesWhileThePathFieldStaysSelected) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(autosave_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_NE(read_file(dir.file("p1.comic.json")).find("\"schemaVersion\""), std::string::npos);
    // Still the selected field when the file came.
    EXPECT_EQ(test::pixel(dir.file("saved.png"), static_cast<int>(c.project_rec.x) + 4,
                          static_cast<int>(c.project_rec.y + c.project_rec.height / 2)),
              "srgb(20,20,30)");
}

// The keys sent while the window is stopped with SIGSTOP: it reads them in
// one frame once it goes on.
std::string stopped_keys(const std::string& text, const std::string& chord) {
    return "kill -STOP \"$pid\"\nxdotool type --delay 0 '" + text + "'; xdotool key " + chord +
           "\nkill -CONT \"$pid\"\n";
}

std::string idea_saved(const std::string& idea) {
    return "\"grep -q '\\\"story_idea\\\": *\\\"" + idea + "\\\"' gui_project.comic.json\" 'the idea " + idea +
           " saved'";
}

// A local script first, so that the Script screen opens; then the idea
// typed in the frames of Ctrl+S and of Alt+2.
std::string shortcut_frame_session(const classic::Classic_Controls& c) {
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += "hold_until F5 \"screen_colour_is " + test::step_marker(0) + " '" + test::CLASSIC_STEP_DONE +
         "'\" 'the local script'\n";
    s += "hold_until alt+1 \"screen_colour_is " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER +
         "'\" 'the Story screen'\n";
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += stopped_keys("eo", "ctrl+s");
    s += "wait_until " + idea_saved("eo") + "\n";
    s += stopped_keys("xy5", "alt+2");
    s += "wait_colour " + test::nav_marker(c, 1) + " '" + test::CLASSIC_NAV_MARKER + "'\n";
    s += "chord_until ctrl s " + idea_saved("eoxy5") + "\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, LettersTypedInTheFrameOfCtrlSOrAlt2StayTypedAndOnlyThatShortcutActs) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(shortcut_frame_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    // Ctrl+E exported nothing.
    EXPECT_FALSE(file_exists(dir.file("gui_export.pdf")));
}

// "ab", BackSpace, "c" sent while the window is stopped: read in one frame,
// they edit the idea in order. Then a German layout: "@", "[" and "{"
// (AltGr+Q, AltGr+8, AltGr+7) are typed, and the Story screen stays. An X
// server that keeps its layout (some Xvfb builds ignore setxkbmap) types
// them its own way; walk.txt says which layout typed them.
std::string ordered_keys_session(const classic::Classic_Controls& c) {
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += select_field("F1", c.idea_rec);
    s += "kill -STOP \"$pid\"\nxdotool type --delay 0 'ab'; xdotool key BackSpace; xdotool type --delay 0 'c'\n"
         "kill -CONT \"$pid\"\n";
    s += "chord_until ctrl s " + idea_saved("ac") + "\n";
    s += "keyboard_layout de\n"
         "xkbcomp \"$DISPLAY\" - 2>/dev/null | grep -A4 'key <AE08>' | grep -q bracketleft && note 'German layout' || "
         "note 'the X server kept its layout'\n";
    s += clear_field(c, c.idea_rec);
    s += "xdotool type --delay 60 'a@b[c{d'\n";
    s += "chord_until ctrl s \"grep -qF '\\\"a@b[c{d\\\"' gui_project.comic.json\" 'the idea a@b[c{d saved'\n";
    s += "screen_colour_is " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER +
         "' || give_up 'the Story screen left'\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, KeysReadInOneFrameActInOrderAndAltGrTypes) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(ordered_keys_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const std::string project = read_file(dir.file("gui_project.comic.json"));
    EXPECT_NE(project.find("\"a@b[c{d\""), std::string::npos) << project;
}

// "ab", Ctrl+V, "cd" and a press on the Genre field sent while the window
// is stopped (the button let go once the genre shows selected): all of it
// goes into the idea, and the genre is selected after. Then "yn" sent in one
// frame at the question of New cancels it (the idea is saved as typed). Then
// a French layout: "été" typed into the idea leaves "t" and the Story screen.
// An X server that keeps its layout (some Xvfb builds ignore setxkbmap)
// types "é" its own way; walk.txt says which layout typed it.
std::string press_order_session(const classic::Classic_Controls& c, const classic::Classic_Frame_Values& fv) {
    const Rectangle status = status_line(fv);
    const std::string genre_selected =
        "screen_colour_is " + xy(c.genre_rec.x + 4, c.genre_rec.y + c.genre_rec.height / 2) + " 'srgb(20,20,30)'";
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += chord_until_changed("ctrl+shift", "a", c.autosave_btn, "autosave off");
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += chord_until_changed("ctrl+shift", "x", status, "the export path copied");
    s += "xdotool mousemove " + xy(c.genre_rec.x + c.genre_rec.width / 2, c.genre_rec.y + c.genre_rec.height / 2) + "\n";
    s += "kill -STOP \"$pid\"\n"
         "xdotool type --delay 0 ab; xdotool key ctrl+v; xdotool type --delay 0 cd; xdotool mousedown 1\n"
         "kill -CONT \"$pid\"\n";
    s += "wait_until \"" + genre_selected + "\" 'the genre selected'\nxdotool mouseup 1\nnote 'genre selected'\n";
    s += "question=$(region_mark " + area(c.confirm_no_btn) + ")\n";
    s += chord_until_changed("ctrl", "n", c.confirm_no_btn, "the question of New");
    s += "kill -STOP \"$pid\"\nxdotool type --delay 0 yn\nkill -CONT \"$pid\"\n";
    s += "wait_until \"[ \\\"\\$(region_mark " + area(c.confirm_no_btn) +
         ")\\\" = '$question' ]\" 'the question gone'\n";
    s += "chord_until ctrl s " + idea_saved("ab./gui_export.pdfcd") + "\nnote 'idea kept'\n";
    s += "keyboard_layout fr\n"
         "xkbcomp \"$DISPLAY\" - 2>/dev/null | grep -A4 'key <AE02>' | grep -q eacute && note 'French layout' || "
         "note 'the X server kept its layout'\n";
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += "xdotool type --delay 60 'été'\n";
    s += "chord_until ctrl s " + idea_saved("t") + "\n";
    s += "screen_colour_is " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER +
         "' || give_up 'the Story screen left'\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, APressTakesItsPlaceAmongTheKeysAndYesAndNoCancelAndFrenchTypes) {
    if (!run_process({"which", "setxkbmap"}).succeeded()) GTEST_SKIP() << "setxkbmap is not installed";
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(press_order_session(c, fv), INKLOOM_CLASSIC_BIN, dir.path(),
                                                    SCREEN_W, SCREEN_H);
    const std::string walk = read_file(dir.file("walk.txt"));
    ASSERT_TRUE(run.succeeded()) << run.err << walk;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_EQ(walk.substr(0, walk.find("idea kept\n") + 10), "genre selected\nidea kept\n");
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_genre, "action");
}

// Ctrl+N with unsaved work and a press where Confirm will show, sent while
// the window is stopped: the question shows and the press answers nothing
// (it stays until "n" answers; the idea is saved as typed). Then the close
// request with "ny", and the close request with a press where Confirm will
// show, each sent while it is stopped: the question the request asked shows
// and takes none of them; "n" made once it shows cancels it: the window and
// the idea stay.
std::string question_frame_session(const classic::Classic_Controls& c) {
    const std::string asked = "\"[ \\\"\\$(region_mark " + area(c.confirm_no_btn) + ")\\\" != '$question' ]\"";
    const std::string gone = "\"[ \\\"\\$(region_mark " + area(c.confirm_no_btn) + ")\\\" = '$question' ]\"";
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += chord_until_changed("ctrl+shift", "a", c.autosave_btn, "autosave off");
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += "type_into " + area(c.idea_rec) + " a\n";
    s += "question=$(region_mark " + area(c.confirm_no_btn) + ")\n";
    s += "xdotool mousemove " + xy(c.confirm_yes_btn.x + c.confirm_yes_btn.width / 2,
                                   c.confirm_yes_btn.y + c.confirm_yes_btn.height / 2) + "\n";
    s += "kill -STOP \"$pid\"\nxdotool key ctrl+n; xdotool mousedown 1\nkill -CONT \"$pid\"\n";
    s += "wait_until " + asked + " 'the question of New'\nxdotool mouseup 1\n";
    // Once Cancel shows its hover look, the window has taken the press.
    s += "hover_at " + test::fill_of(c.confirm_no_btn) + "\n";
    s += "eval " + asked + " || give_up 'the press answered the question'\nnote 'the press answered nothing'\n";
    // The pointer away from the dialog's place: no hover look there once it is gone.
    s += "xdotool mousemove " + xy(static_cast<float>(SCREEN_W - 10), static_cast<float>(SCREEN_H - 10)) + "\n";
    s += "hold_until n " + gone + " 'the question gone'\n";
    s += "chord_until ctrl s " + idea_saved("a") + "\n";
    s += "type_into " + area(c.idea_rec) + " b\n";
    s += "kill -STOP \"$pid\"\nclose_window; xdotool type --delay 0 ny\nkill -CONT \"$pid\"\n";
    s += "wait_until " + asked + " 'the question of the close request'\n";
    // Once Cancel shows its hover look, frames after the keys' were drawn.
    s += "hover_at " + test::fill_of(c.confirm_no_btn) + "\n";
    s += "eval " + asked + " || give_up 'the keys answered the question'\n";
    s += "kill -0 \"$pid\" || give_up 'the window ended'\nnote 'the close request kept its question'\n";
    s += "xdotool mousemove " + xy(static_cast<float>(SCREEN_W - 10), static_cast<float>(SCREEN_H - 10)) + "\n";
    s += "hold_until n " + gone + " 'the question gone'\n";
    s += "xdotool mousemove " + xy(c.confirm_yes_btn.x + c.confirm_yes_btn.width / 2,
                                   c.confirm_yes_btn.y + c.confirm_yes_btn.height / 2) + "\n";
    s += "kill -STOP \"$pid\"\nclose_window; xdotool mousedown 1\nkill -CONT \"$pid\"\n";
    s += "wait_until " + asked + " 'the question of the close request'\nxdotool mouseup 1\n";
    s += "hover_at " + test::fill_of(c.confirm_no_btn) + "\n";
    s += "eval " + asked + " || give_up 'the press answered the question'\n";
    s += "kill -0 \"$pid\" || give_up 'the window ended'\nnote 'the press answered nothing'\n";
    s += "xdotool mousemove " + xy(static_cast<float>(SCREEN_W - 10), static_cast<float>(SCREEN_H - 10)) + "\n";
    s += "hold_until n " + gone + " 'the question gone'\n";
    s += "chord_until ctrl s " + idea_saved("ab") + "\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, WhatWasMadeBeforeAQuestionShowedAnswersNothing) {
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(question_frame_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("walk.txt")),
              "the press answered nothing\nthe close request kept its question\nthe press answered nothing\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}


// Ctrl+N with unsaved work, then the close request, each with a press where
// Confirm will show made while gdb holds the window inside the frame that
// asks (where the question is asked): the press was made while the picture
// before that frame was on screen and answers nothing; the question stays
// until "n" answers it, the window and the idea stay. (A stopped window
// cannot show this: every event sent while it is stopped comes in one poll.)
std::string held_question_session(const classic::Classic_Controls& c) {
    const std::string asked = "\"[ \\\"\\$(region_mark " + area(c.confirm_no_btn) + ")\\\" != '$question' ]\"";
    const std::string gone = "\"[ \\\"\\$(region_mark " + area(c.confirm_no_btn) + ")\\\" = '$question' ]\"";
    const std::string yes_at =
        xy(c.confirm_yes_btn.x + c.confirm_yes_btn.width / 2, c.confirm_yes_btn.y + c.confirm_yes_btn.height / 2);
    const std::string away = xy(static_cast<float>(SCREEN_W - 10), static_cast<float>(SCREEN_H - 10));
    // WHAT made while the window is held where the question is asked, and a
    // press at the pointer; once the question shows, the button goes up,
    // and once Cancel shows its hover look the window has taken the press.
    const auto held_press = [&](const std::string& what, const std::string& question) {
        return "xdotool mousemove " + yes_at + "\nhold_in inkloom::request_confirmation\n" + what +
               "\nwait_held\nxdotool mousedown 1\nxdotool getmouselocation > /dev/null\nlet_go\n"
               "wait_until " + asked + " '" + question + "'\nxdotool mouseup 1\n"
               "hover_at " + test::fill_of(c.confirm_no_btn) + "\n"
               "eval " + asked + " || give_up 'the press answered the question'\n"
               "kill -0 \"$pid\" || give_up 'the window ended'\n";
    };
    std::string s = CHORD_UNTIL + test::classic_session_start(c);
    s += chord_until_changed("ctrl+shift", "a", c.autosave_btn, "autosave off");
    s += select_field("F1", c.idea_rec);
    s += clear_field(c, c.idea_rec);
    s += "type_into " + area(c.idea_rec) + " a\n";
    s += "question=$(region_mark " + area(c.confirm_no_btn) + ")\n";
    s += held_press("xdotool key ctrl+n", "the question of New");
    s += "note 'Ctrl+N: the press answered nothing'\n";
    s += "xdotool mousemove " + away + "\n";
    s += "hold_until n " + gone + " 'the question gone'\n";
    s += held_press("close_window", "the question of the close request");
    s += "note 'close request: the press answered nothing'\n";
    s += "xdotool mousemove " + away + "\n";
    s += "hold_until n " + gone + " 'the question gone'\n";
    s += "chord_until ctrl s " + idea_saved("a") + "\n";
    s += "stop\n";
    return test::window_session_script(s);
}

TEST(Classic_Typing_Window, APressMadeWhileTheFrameThatAsksIsComputedAnswersNothing) {
    if (!run_process({"which", "gdb"}).succeeded()) GTEST_SKIP() << "gdb is not installed";
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(held_question_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err << read_file(dir.file("walk.txt"));
    EXPECT_EQ(read_file(dir.file("walk.txt")),
              "Ctrl+N: the press answered nothing\nclose request: the press answered nothing\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}

}  // namespace
}  // namespace inkloom
