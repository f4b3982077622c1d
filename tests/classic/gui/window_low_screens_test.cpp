// inkloom-classic's real window under Xvfb on low screens (1280x720 and
// 1280x800), driven with X events: the wheel scrolls the main column until
// the Panels screen's card shows, a click on its second list row and one on
// its Generate button make that panel's placeholder again, the action log's
// "DiagFile" writes the diagnostics file (autosave is switched off on the way). Escape then keeps the session; the
// window system's close request asks first (the project has changes), "n"
// stays, and "y" after a second request ends it with status 0.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "classic/placeholders.h"
#include "core/state.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::file_exists;
using test::read_file;
using test::Temp_Dir;

const std::string NAV_MARKER = "srgb(180,182,255)";
const std::string CARD = "srgb(24,24,32)";
const std::string BACKGROUND = "srgb(13,13,18)";

std::string xy(float x, float y) { return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); }
std::string centre(const Rectangle& r) { return xy(r.x + r.width / 2, r.y + r.height / 2); }
std::string nav_marker(const classic::Classic_Controls& c, int screen) {
    const Rectangle& r = c.nav[static_cast<std::size_t>(screen)];
    return xy(r.x + 3, r.y + 16);
}

// Besides the driving procedures:
//   close_window              the window manager's close request (WM_DELETE_WINDOW), as Alt+F4 sends it
//   scroll_until X Y COLOUR   wheel notches down over the left column until COLOUR shows at (X, Y)
//   press_until KEY X Y COLOUR  KEY held across frames, again (up to 3 times) until COLOUR shows
//   close_until X Y COLOUR    close_window, again (up to 3 times) until COLOUR shows
//   wait_glob PATTERN CMD...  CMD, again (up to 3 times) until a file matches PATTERN
//   exit_with KEY             KEY held across frames, again (up to 3 times) until the program
//                             ends; its status in status.txt
constexpr const char* LOW_SCREEN_PROCEDURES = R"sh(
close_window() {
  python3 - "$(xdotool search --name 'inkloom gui' | head -1)" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", Message), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(display)
PY
}
scroll_until() {
  for try in 1 2 3 4 5; do
    xdotool mousemove 500 300 click --repeat 8 --delay 30 5
    poll_colour $1 $2 "$3" 40 && return 0
  done
  echo "scrolling never showed $3 at $1,$2" >> timeouts.txt; return 1
}
press_until() {
  for try in 1 2 3; do hold_keys $1; poll_colour $2 $3 "$4" 80 && return 0; done
  echo "$1 never showed $4 at $2,$3" >> timeouts.txt; return 1
}
close_until() {
  for try in 1 2 3; do close_window; poll_colour $1 $2 "$3" 80 && return 0; done
  echo "closing never showed $3 at $1,$2" >> timeouts.txt; return 1
}
wait_glob() {
  g=$1; shift
  for try in 1 2 3; do
    "$@"
    n=0
    while [ $n -lt 200 ] && ! ls $g > /dev/null 2>&1; do sleep 0.1; n=$((n+1)); done
    ls $g > /dev/null 2>&1 && return 0
  done
  echo "no file $g" >> timeouts.txt; return 1
}
regenerate_second() { click_at $1 $2; click_at $3 $4; }
exit_with() {
  for try in 1 2 3; do
    hold_keys $1
    n=0
    while kill -0 $pid 2>/dev/null && [ $n -lt 200 ]; do sleep 0.1; n=$((n+1)); done
    kill -0 $pid 2>/dev/null || break
  done
  kill -0 $pid 2>/dev/null && { echo "$1 never ended the session" >> timeouts.txt; kill -TERM $pid; }
  wait $pid; echo $? > status.txt
}
)sh";

std::string low_screen_session(int w, int h) {
    const classic::Classic_Controls top = classic::build_controls(classic::frame_geometry(w, h));
    const classic::Classic_Frame_Values end = classic::frame_geometry(w, h, 100000);
    const classic::Classic_Controls c = classic::build_controls(end);
    Comic_State two_panels = new_initial_state();
    two_panels.script = classic::gui::build_local_script("idea", 2);
    const classic::Panels_Detail card =
        classic::panels_detail_view(two_panels, end.log_x, end.lower_y, end.detail_w, classic::DETAIL_CARD_H, 0);
    // The right-hand card's band, where it shows only at the end of the scroll.
    const std::string band = xy(static_cast<float>(end.log_x + end.detail_w - 40), static_cast<float>(end.lower_y + 18));
    // Inside the confirmation dialog's card, right of its buttons: the window's
    // background there once the dialog is gone.
    const std::string dialog = xy(c.confirm_no_btn.x + c.confirm_no_btn.width + 30, c.confirm_no_btn.y - 4);

    std::string s = std::string(test::WINDOW_DRIVING_PROCEDURES) + LOW_SCREEN_PROCEDURES;
    s += "\"$1\" gui > out.txt 2> err.txt &\n"
         "pid=$!\n"
         "timeout 60 xdotool search --sync --name 'inkloom gui' > /dev/null\n";
    s += "wait_colour " + nav_marker(top, 0) + " '" + NAV_MARKER + "'\n";
    s += "click_until " + centre(top.script_btn) + " " + nav_marker(top, 1) + " '" + NAV_MARKER + "'\n";
    s += "click_until " + centre(top.panels_btn) + " " + nav_marker(top, 3) + " '" + NAV_MARKER + "'\n";
    // The "< Pn" button under the summary card, right of its label: there only
    // once the scroll has come to its very end.
    const std::string scrolled_to_end = xy(c.summary_prev_btn.x + 46, c.summary_prev_btn.y + 12);
    s += "scroll_until " + scrolled_to_end + " 'srgb(30,30,42)'\n";
    s += "wait_colour " + band + " 'srgb(22,22,30)'\nshot panels.png\n";
    // Autosave off (its badge on the status card turns red), so the changes stay unsaved.
    const int status_y = end.lower_y - classic::STATUS_CARD_ABOVE + 14;
    s += "click_until " + centre(c.autosave_btn) + " " + xy(610, static_cast<float>(status_y + 131)) +
         " 'srgb(50,18,18)'\n";
    // Only a regeneration of the second panel writes it as the first file of a new folder.
    s += "wait_glob 'comic-gui-local-panels-*/panel_001_panel_local_002.png' regenerate_second " +
         centre(card.rows.at(1).rect) + " " + centre(card.retry_btn) + "\n";
    s += "click_until " + centre(top.nav[0]) + " " + nav_marker(top, 0) + " '" + NAV_MARKER + "'\n";
    s += "wait_colour " + band + " 'srgb(30,30,42)'\nshot story.png\n";  // the action log's Clear button
    s += "retry_for_file gui_diagnostics.txt click_at " + centre(c.diag_file_btn) + "\n";
    // Escape keeps the session: the help card still opens and closes after it.
    s += "hold_keys Escape\n";
    s += "press_until slash 1060 448 '" + CARD + "'\n";
    s += "press_until Escape 1060 448 '" + BACKGROUND + "'\n";
    s += "close_until " + dialog + " '" + CARD + "'\nshot leave.png\n";
    s += "press_until n " + dialog + " '" + BACKGROUND + "'\n";
    s += "close_until " + dialog + " '" + CARD + "'\n";
    s += "exit_with y\n";
    return s;
}

TEST(Classic_Window_Low_Screens, ScrollReachesThePanelCardAndTheLogAndClosingAsksFirst) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {1280, 800}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Temp_Dir dir;
        test::Program_Run how = test::offline_run(dir.path());
        how.set_env.emplace_back("TMPDIR", dir.path());
        const Process_Result run =
            test::run_under_xvfb(low_screen_session(size.w, size.h), INKLOOM_CLASSIC_BIN, how, size.w, size.h);
        ASSERT_TRUE(run.succeeded()) << run.err;
        EXPECT_FALSE(file_exists(dir.file("timeouts.txt"))) << read_file(dir.file("timeouts.txt"));
        EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
        EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
        EXPECT_NE(read_file(dir.file("gui_diagnostics.txt")).find("screen=Story"), std::string::npos)
            << read_file(dir.file("gui_diagnostics.txt"));

        // Scrolled to the end, the lower cards show whole above the window's bottom.
        const classic::Classic_Frame_Values end = classic::frame_geometry(size.w, size.h, 100000);
        const std::string panels = dir.file("panels.png");
        EXPECT_EQ(test::pixel(panels, end.log_x + end.detail_w - 40, end.lower_y + 18), "srgb(22,22,30)");
        EXPECT_EQ(test::pixel(panels, end.log_x + 4, end.lower_y + classic::DETAIL_CARD_H - 20), CARD)
            << "the panel card's foot";
        // The action log's rows on the Story screen: the newest row's band.
        EXPECT_EQ(test::pixel(dir.file("story.png"), end.log_x + 440, end.lower_y + 62 + 6), "srgb(22,22,30)");
        // The dialog asks about leaving.
        const classic::Classic_Controls c = classic::build_controls(end);
        EXPECT_EQ(test::pixel(dir.file("leave.png"), static_cast<int>(c.confirm_yes_btn.x) + 70,
                              static_cast<int>(c.confirm_yes_btn.y) + 31),
                  "srgb(153,50,58)");
    }
}

}  // namespace
}  // namespace inkloom
