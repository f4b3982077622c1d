#pragma once
// Real windows under Xvfb: a session script (sh) runs in a folder of its
// own on a fresh X server of a given screen size, with the program as $1.
// Session scripts drive the window with the shell functions of
// tests/support/window_session.sh (start_window, wait_window, wait_box,
// wait_status, wait_screen, click, key, type_text, drag, shot, stop,
// keyboard_layout (setxkbmap for the session's display), and for
// inkloom-classic wait_colour, click_until, hold_until, type_into ...): they
// wait for what the window records or shows, with a generous deadline, and
// hold every key and button until the window has seen it.

#include <string>
#include <string_view>

#include "shared/process.h"
#include "support/test_support.h"

namespace inkloom::test {

// The script `body` with the window driving functions loaded before it;
// in a sanitizer build every wait's deadline (WAIT_SECONDS) is multiplied
// by SANITIZER_SLOWDOWN (sanitizer_build.h).
std::string window_session_script(std::string_view body);

// The whole session of a window left alone: the program starts with "gui",
// the session waits until the window shows its first frame and its sidebar
// rests at `sidebar_w` pixels, takes shot_window.png (with the element
// record of that moment in shot_window.boxes) and ends the program with
// SIGTERM. The folder then holds out.txt, err.txt, boxes.txt, walk.txt and
// status.txt (the program's exit status) beside the screenshot.
std::string window_screenshot_session(int sidebar_w);

// A session in which the project comes to need an autosave while the window
// is minimised: under a window manager the program starts with "gui";
// `shown` waits until the window shows, `save` saves the project to
// gui_project.comic.json (Ctrl+S), `change` changes it once that save is
// in (Ctrl+7: the autosave interval 15 s, so the autosave falls due 15 s
// after the save, even when the key repeats while it is held). The
// window is then minimised, the session waits until the project file is
// written again (a save takes a new file) and ends the program and its
// children with SIGTERM (stop_with_children). walk.txt then reads
// "minimised", "autosaved while minimised" and "ended".
std::string minimised_autosave_session(std::string_view shown, std::string_view save, std::string_view change);
// Checks a run of that session in dir: it autosaved while minimised, and
// SIGTERM ended it and its children, with status 0 and "GUI session ended".
void expect_minimised_autosave_run(const Process_Result& run, const std::string& dir);

// A session that presses keys which must write no file: `start` starts the
// program and waits until the window shows, the session marks the moment,
// `presses` holds the keys (each until the window has read it), and the
// program ends with SIGTERM. walk.txt then reads "written here: NAME" or
// "written beside the program: NAME" for every file of the working folder
// or the program's own folder that came or changed since the mark (the
// session's own files aside), and then "checked".
std::string no_new_files_session(std::string_view start, std::string_view presses);
// Checks a run of that session in dir: it ran through, no file came, and
// the program ended with status 0.
void expect_no_new_files_run(const Process_Result& run, const std::string& dir);

// Runs `script` (with the program as $1) under xvfb-run in `dir`, offline, on
// an X server whose keys do not repeat (a key held while the window stalls
// is one press, however long the stall).
Process_Result run_under_xvfb(const std::string& script, const std::string& program, const std::string& dir,
                              int screen_w = 1280, int screen_h = 800);
// The same with the folder and environment changes of `how`.
Process_Result run_under_xvfb(const std::string& script, const std::string& program, const Program_Run& how,
                              int screen_w = 1280, int screen_h = 800);

// The first program of those a real-window test needs (xvfb-run, xdotool,
// import, convert) that is not installed; empty when all are.
std::string missing_window_program();

// Makes the comic the real-window tests open, with the console of
// `program` and no service: two pages of the offline script, their
// placeholder panels, laid out and saved as dir/gui_project.comic.json (the
// console's own export of it goes through a quick image stand-in). True
// when the console ran through.
bool make_offline_comic(const std::string& dir, const std::string& program);

// The colour of one pixel of an image as "srgb(r,g,b)" with 8-bit numbers,
// whatever name ImageMagick would give it (black is "srgb(0,0,0)").
std::string pixel(const std::string& image, int x, int y);

// One element's box in an element box record ("label index x y w h" a
// line); found is false when the record has no such line.
struct Record_Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool found = false;
};
Record_Box record_box(const std::string& record, const std::string& label, int index = 0);

}  // namespace inkloom::test
