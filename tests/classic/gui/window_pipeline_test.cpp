// inkloom-classic's real window under Xvfb, driven with X events: the mouse
// clicks the controls where the window places them for the screen's size,
// a story idea is typed, keys are held across frames. It walks the offline
// pipeline to a PDF, a CBZ and a PNG archive (each step's job ending
// beside the frame), saves, opens the help card and
// the confirmation dialog, takes a screenshot of every screen it passes and
// ends with SIGTERM.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::file_exists;
using test::read_file;
using test::run_program;
using test::Temp_Dir;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;
const std::string& ACCENT = test::CLASSIC_ACCENT;
const std::string& NAV_MARKER = test::CLASSIC_NAV_MARKER;
using test::choice_inside;
using test::fill_of;
using test::nav_marker;
using test::xy;

// Every click waits until the control under the pointer shows its hover
// look, so the window has read the previous click's release, and holds the
// button until the screen shows the click's effect; keys are held until
// the screen or a file shows theirs.
std::string pipeline_session(const classic::Classic_Controls& c) {
    auto click_until = [&](const Rectangle& btn, const std::string& at, const std::string& colour) {
        return "click_until " + fill_of(btn) + " " + at + " '" + colour + "'\n";
    };
    auto click_to_screen = [&](const Rectangle& btn, int screen, const char* shot) {
        return click_until(btn, nav_marker(c, screen), NAV_MARKER) + "import -window root " + shot + "\n";
    };
    // Script and panels end beside the frame: their screen is opened (when
    // the end did not open it already) once the header shows the step done.
    auto step_to_screen = [&](const Rectangle& btn, int step, int screen, const char* shot) {
        return test::click_step_then_open(c, btn, step, screen) + "import -window root " + shot + "\n";
    };
    // The first export is followed to the Export screen.
    auto export_to = [&](const char* file) {
        return "click_until_file " + fill_of(c.export_btn) + " " + file + "\nwait_colour " + test::step_marker(3) +
               " '" + test::CLASSIC_STEP_DONE + "'\n";
    };
    // The idea field, selected from the start, is the field's own darker fill.
    const std::string idea_selected = xy(c.idea_rec.x + 4, c.idea_rec.y + c.idea_rec.height / 2) + " 'srgb(20,20,30)'";
    std::string s = test::classic_session_start(c);
    // Autosave off: on a busy machine it could save the change that makes
    // New ask below before New is clicked.
    s += "hover_at " + fill_of(c.autosave_btn) + "\nbefore=$(region_mark " + xy(c.autosave_btn.x, c.autosave_btn.y) +
         " 160 34)\nhold_button_until " + fill_of(c.autosave_btn) + " \"[ \\\"\\$(region_mark " +
         xy(c.autosave_btn.x, c.autosave_btn.y) + " 160 34)\\\" != '$before' ]\" 'autosave off'\n";
    s += "import -window root story.png\n";
    s += "press_until " + fill_of(c.idea_rec) + " " + idea_selected + "\n";
    // The typed idea shows in the field and to its right.
    s += "type_into " + xy(c.idea_rec.x, c.idea_rec.y) + " " + std::to_string(SCREEN_W - static_cast<int>(c.idea_rec.x)) +
         " " + std::to_string(static_cast<int>(c.idea_rec.height)) + " 'A lighthouse keeper meets a storm'\n";
    s += step_to_screen(c.script_btn, 0, 1, "script.png");
    s += step_to_screen(c.panels_btn, 1, 3, "panels.png");
    s += click_to_screen(c.layout_btn, 4, "layout.png");
    s += export_to("gui_export.pdf");
    // The export's end opened the Export screen unless the window had not yet
    // read the release of the click that started it. Alt+7 opens it either
    // way: a click on its item could meet the screen's own switch half way
    // on a slow machine, and the active item never shows the hover look the
    // click waits for.
    s += "hold_until alt+7 \"screen_colour_is " + nav_marker(c, 6) + " '" + NAV_MARKER + "'\" 'the Export screen'\n";
    s += "import -window root export.png\n";
    s += click_until(c.cbz_format_btn, choice_inside(c.cbz_format_btn), ACCENT);
    s += export_to("gui_export.cbz");
    s += click_until(c.png_format_btn, choice_inside(c.png_format_btn), ACCENT);
    s += export_to("gui_export.zip");
    s += "hold_until ctrl+s \"[ -s gui_project.comic.json ]\" 'the saved project'\n";
    // The help card over everything; Escape closes it and the session goes on.
    s += "hold_until slash \"screen_colour_is 1060 448 'srgb(24,24,32)'\" 'the help card'\nimport -window root help.png\n";
    s += "hold_until Escape \"screen_colour_is " + nav_marker(c, 6) + " '" + NAV_MARKER + "'\" 'the help card closed'\n";
    // A change makes the project dirty: New asks first; N cancels.
    s += click_until(c.pdf_format_btn, choice_inside(c.pdf_format_btn), ACCENT);
    s += click_until(c.new_btn, xy(c.confirm_yes_btn.x + 70, c.confirm_yes_btn.y - 150), ACCENT);
    s += "import -window root confirm.png\n";
    s += "hold_until n \"screen_colour_is " + nav_marker(c, 6) + " '" + NAV_MARKER +
         "'\" 'the dialog closed'\nimport -window root end.png\n";
    s += "stop\n";
    return test::window_session_script(s);
}

struct Pixel_Case {
    const char* shot;
    int x, y;
    std::string colour;
    const char* what;
};

TEST(Classic_Window_Pipeline, WalksToEveryExportWithMouseAndKeys) {
    const classic::Classic_Frame_Values fv = classic::frame_geometry(SCREEN_W, SCREEN_H);
    const classic::Classic_Controls c = classic::build_controls(fv);
    Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(pipeline_session(c), INKLOOM_CLASSIC_BIN, dir.path(), SCREEN_W, SCREEN_H);
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);

    // The exports are whole files of their kinds.
    const test::Program_Run here = test::offline_run(dir.path());
    const Process_Result pdf = run_program("pdfinfo", {"gui_export.pdf"}, here);
    EXPECT_TRUE(pdf.succeeded()) << pdf.err;
    EXPECT_NE(pdf.out.find("Pages:"), std::string::npos);
    EXPECT_TRUE(run_program("qpdf", {"--check", "gui_export.pdf"}, here).succeeded());
    for (const char* archive : {"gui_export.cbz", "gui_export.zip"}) {
        EXPECT_TRUE(run_program("unzip", {"-t", archive}, here).succeeded()) << archive;
        const Process_Result list = run_program("unzip", {"-l", archive}, here);
        EXPECT_NE(list.out.find(".png"), std::string::npos) << archive << "\n" << list.out;
    }
    // The typed idea reached the saved project.
    EXPECT_NE(read_file(dir.file("gui_project.comic.json")).find("A lighthouse keeper meets a storm"),
              std::string::npos);

    const int sy = fv.lower_y - classic::STATUS_CARD_ABOVE + 14;  // the status card's text
    const int chip_w = classic::readiness_chip_width(fv.status_w - 36);
    auto chip = [&](int i) { return 300 + (chip_w + 6) * i + chip_w - 10; };
    const Pixel_Case cases[] = {
        {"story.png", 20, 500, "srgb(18,18,24)", "sidebar"},
        {"story.png", 454, 36, "srgb(36,36,48)", "Script marker not done"},
        {"story.png", chip(0), sy + 63, "srgb(28,28,38)", "Script chip not ready"},
        {"story.png", static_cast<int>(c.layout_btn.x) + 70, static_cast<int>(c.layout_btn.y) + 33,
         "srgb(24,24,32)", "Layout button disabled"},
        {"script.png", 454, 36, "srgb(52,211,153)", "Script marker done"},
        {"script.png", chip(0), sy + 63, "srgb(16,42,32)", "Script chip ready"},
        {"script.png", chip(1), sy + 63, "srgb(28,28,38)", "Panels chip not ready"},
        {"script.png", 310, sy + 90, ACCENT, "progress bar filled a quarter"},
        {"script.png", 420, sy + 90, "srgb(28,28,40)", "progress track beyond a quarter"},
        {"script.png", fv.log_x + fv.detail_w - 40, fv.lower_y + 18, "srgb(22,22,30)", "detail card's band"},
        {"script.png", static_cast<int>(c.script_copy_page_btn.x) + 92, static_cast<int>(c.script_copy_page_btn.y) + 13,
         "srgb(30,30,42)", "Copy Page button"},
        {"panels.png", 594, 36, "srgb(52,211,153)", "Panels marker done"},
        {"panels.png", fv.log_x + fv.detail_w - 40, fv.lower_y + 18, "srgb(22,22,30)", "panel card's band"},
        {"layout.png", 734, 36, "srgb(52,211,153)", "Layout marker done"},
        {"layout.png", static_cast<int>(c.summary_show_btn.x) + 72, static_cast<int>(c.summary_show_btn.y) + 16,
         "srgb(30,30,42)", "Show:Top button"},
        {"export.png", 874, 36, "srgb(52,211,153)", "Export marker done"},
        {"export.png", chip(3), sy + 63, "srgb(16,42,32)", "Export chip ready"},
        {"export.png", 310 + fv.status_w - 40, sy + 90, ACCENT, "progress bar full"},
        {"export.png", fv.log_x + fv.detail_w - 40, fv.lower_y + 18, "srgb(30,30,42)", "action log's Clear button"},
        {"help.png", 1060, 448, "srgb(24,24,32)", "help card"},
        {"end.png", 1060, 448, "srgb(13,13,18)", "window background where the help card was"},
        {"confirm.png", 630, static_cast<int>(c.confirm_yes_btn.y) - 150, ACCENT, "dialog's top bar"},
        {"confirm.png", static_cast<int>(c.confirm_yes_btn.x) + 70, static_cast<int>(c.confirm_yes_btn.y) + 31,
         "srgb(153,50,58)", "Confirm button"},
    };
    for (const Pixel_Case& k : cases) {
        EXPECT_EQ(test::pixel(dir.file(k.shot), k.x, k.y), k.colour) << k.shot << ": " << k.what;
    }
    // The help card dims what is under it.
    EXPECT_NE(test::pixel(dir.file("help.png"), 20, 500), "srgb(18,18,24)");
}

}  // namespace
}  // namespace inkloom
