// inkloom-classic's real window under Xvfb on low screens (1280x720 and
// 1280x800), driven with X events: the wheel scrolls the main column until
// the Panels screen's card shows, a click on its second list row and one on
// its Generate button make that panel's placeholder again, the action log's
// "DiagFile" writes the diagnostics file (autosave is switched off on the way). Escape then keeps the session; the
// window system's close request asks first (the project has changes), "n"
// stays, and "y" after a second request ends it with status 0. A key, a
// notch and a press sent while the window is stopped with SIGSTOP choose
// the export format that the same events sent slowly choose.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "classic/placeholders.h"
#include "classic_window_points.h"
#include "core/state.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;
using test::Temp_Dir;

const std::string& NAV_MARKER = test::CLASSIC_NAV_MARKER;
const std::string CARD = "srgb(24,24,32)";
const std::string BACKGROUND = "srgb(13,13,18)";
using test::fill_of;
using test::nav_marker;
using test::xy;

// Besides the shared helpers (close_window among them):
//   close_until X Y COLOUR    the close request sent again every two seconds until COLOUR shows
//                             at (X, Y): a request that a stalled window or a busy X server let
//                             slip is asked again, and one more while the question is up only
//                             asks it again
// and scroll_until (classic_window_points.h).
constexpr const char* LOW_SCREEN_PROCEDURES = R"sh(
close_until() {
  close_end_at=$(( $(date +%s) + WAIT_SECONDS ))
  while :; do
    close_window
    resend_at=$(( $(date +%s) + 2 ))
    while [ "$(date +%s)" -lt "$resend_at" ]; do
      screen_colour_is $1 $2 "$3" && return 0
      kill -0 "$pid" 2>/dev/null || give_up "$3 at $1,$2 after a close request (the program ended)"
      sleep 0.05
    done
    [ "$(date +%s)" -lt "$close_end_at" ] || give_up "$3 at $1,$2 after close requests"
  done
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
    auto click_to_screen = [&](const Rectangle& btn, int screen) {
        return "click_until " + fill_of(btn) + " " + nav_marker(top, screen) + " '" + NAV_MARKER + "'\n";
    };

    std::string s = std::string(LOW_SCREEN_PROCEDURES) + test::CLASSIC_SCROLL_UNTIL + test::classic_session_start(top);
    // Script and panels end beside the frame.
    s += test::click_step_then_open(top, top.script_btn, 0, 1);
    s += test::click_step_then_open(top, top.panels_btn, 1, 3);
    // The "< Pn" button under the summary card, right of its label: there only
    // once the scroll has come to its very end.
    const std::string scrolled_to_end = xy(c.summary_prev_btn.x + 46, c.summary_prev_btn.y + 12);
    s += "scroll_until " + scrolled_to_end + " 'srgb(30,30,42)'\n";
    s += "wait_colour " + band + " 'srgb(22,22,30)'\nimport -window root panels.png\n";
    // Autosave off (its badge on the status card turns red), so the changes stay unsaved.
    const int status_y = end.lower_y - classic::STATUS_CARD_ABOVE + 14;
    s += "click_until " + fill_of(c.autosave_btn) + " " + xy(610, static_cast<float>(status_y + 131)) +
         " 'srgb(50,18,18)'\n";
    // Only a regeneration of the second panel writes it as the first file of a new folder.
    const Rectangle& row = card.rows.at(1).rect;
    s += "click_in " + xy(row.x, row.y) + " " + xy(row.width, row.height) + "\n";
    s += "click_holding " + fill_of(card.retry_btn) +
         " 'ls comic-gui-local-panels-*/panel_001_panel_local_002.png > /dev/null 2>&1' 'the second panel again'\n";
    s += click_to_screen(top.nav[0], 0);
    s += "wait_colour " + band + " 'srgb(30,30,42)'\nimport -window root story.png\n";  // the action log's Clear button
    s += "click_until_file " + fill_of(c.diag_file_btn) + " gui_diagnostics.txt\n";
    // Escape keeps the session: once the window has read it (a hover look shown
    // after it), the help card still opens and closes.
    s += "xdotool key Escape\nhover_at " + fill_of(top.nav[1]) + "\n";
    s += "hold_until slash \"screen_colour_is 1060 448 '" + CARD + "'\" 'the help card'\n";
    s += "hold_until Escape \"screen_colour_is 1060 448 '" + BACKGROUND + "'\" 'the help card closed'\n";
    s += "close_until " + dialog + " '" + CARD + "'\nimport -window root leave.png\n";
    s += "hold_until n \"screen_colour_is " + dialog + " '" + BACKGROUND + "'\" 'the dialog closed'\n";
    s += "close_until " + dialog + " '" + CARD + "'\n";
    s += "xdotool keydown y\nwait_end\nxdotool keyup y\n";
    return test::window_session_script(s);
}

TEST(Classic_Window_Low_Screens, ScrollReachesThePanelCardAndTheLogAndClosingAsksFirst) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {1280, 800}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Temp_Dir dir;
        test::Program_Run how = test::offline_run(dir.path());
        const Process_Result run =
            test::run_under_xvfb(low_screen_session(size.w, size.h), INKLOOM_CLASSIC_BIN, how, size.w, size.h);
        ASSERT_TRUE(run.succeeded()) << run.err;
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

// A low window's Story screen: a key ("q", typed into the story idea), a
// wheel notch and a press, all at a point where the notch brings the PNG
// choice (before it, the gap between two buttons), choose PNG sent slowly
// (each until the window showed it) and choose the same sent while the
// window is stopped. chosen prints the formats that show chosen as the
// column lies after one notch; column_mark is the main column's pixels.
std::string key_notch_press_session(int w, int h) {
    const classic::Classic_Controls top = classic::build_controls(classic::frame_geometry(w, h));
    const classic::Classic_Controls scrolled = classic::build_controls(classic::frame_geometry(w, h, classic::SCROLL_STEP));
    const std::string at = xy(scrolled.png_format_btn.x + 25, scrolled.png_format_btn.y + scrolled.png_format_btn.height / 2);
    std::string s = test::classic_session_start(top);
    s += "column_mark() { region_mark 300 100 600 400; }\nchosen() {\n";
    for (const auto& [name, r] : {std::pair{"PDF", scrolled.pdf_format_btn}, std::pair{"PNG", scrolled.png_format_btn},
                                  std::pair{"CBZ", scrolled.cbz_format_btn}}) {
        s += "  screen_colour_is " + test::choice_inside(r) + " '" + test::CLASSIC_ACCENT + "' && echo " + name + "\n";
    }
    s += "  :\n}\n";
    // Slowly.
    s += "type_into " + xy(top.idea_rec.x, top.idea_rec.y) + " " + xy(top.idea_rec.width, top.idea_rec.height) + " q\n";
    s += "xdotool mousemove " + at + "\ntop=$(column_mark)\nxdotool click 5\n";
    s += "wait_until \"[ \\\"\\$(column_mark)\\\" != '$top' ]\" 'the column moved by the notch'\n";
    s += "hold_button_until " + at + " \"[ \\\"\\$(chosen)\\\" != PDF ]\" 'a choice by the press'\n";
    s += "slow=$(chosen)\nnote \"slow: $slow\"\n";
    // PDF again, and the column back at its top as it was.
    s += "click_until " + test::fill_of(scrolled.pdf_format_btn) + " " + test::choice_inside(scrolled.pdf_format_btn) +
         " '" + test::CLASSIC_ACCENT + "'\n";
    s += "xdotool mousemove " + at + "\nxdotool click 4\n";
    s += "wait_until \"[ \\\"\\$(column_mark)\\\" = '$top' ]\" 'the column back at its top'\n";
    // In one frame.
    s += "kill -STOP \"$pid\"\nxdotool key q click 5 click 1\nkill -CONT \"$pid\"\n";
    s += "wait_until \"[ \\\"\\$(chosen)\\\" = '$slow' ]\" \"the events of one frame choosing $slow\"\n";
    s += "note \"fast: $(chosen)\"\nstop\n";
    return test::window_session_script(s);
}

TEST(Classic_Window_Low_Screens, AKeyANotchAndAPressOfOneFrameChooseWhatSlowOnesChoose) {
    constexpr int W = 1280;
    constexpr int H = 720;
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(key_notch_press_session(W, H), INKLOOM_CLASSIC_BIN, test::offline_run(dir.path()), W, H);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "slow: PNG\nfast: PNG\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}

}  // namespace
}  // namespace inkloom
