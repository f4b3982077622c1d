// inkloom-classic's real window under Xvfb at 1280x720, scrolled to the end
// of its main column on the Panels screen with the Project Path field
// selected and a panel of a 300-character id whose image lies in a folder of
// a long name: what the main column draws stays below the header (the
// selected field's own clip once ended every clip, and the field and the
// buttons after it were drawn over the pipeline steps), the Screen Summary's
// id line ends at its card and the panel card's "src:" line at its card.

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "classic/gui/window_state.h"
#include "classic/placeholders.h"
#include "classic_window_points.h"
#include "core/state.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::fill_of;
using test::xy;

const std::string CARD = "srgb(24,24,32)";
const std::string HEADER_BAND = "srgb(18,18,24)";
const std::string BACKGROUND = "srgb(13,13,18)";
constexpr int W = 1280;
constexpr int H = 720;

// Two panels, the first of a 300-character id, both with images whose
// file URLs are long.
Comic_State long_named_panels(const std::string& dir) {
    Comic_State state = new_initial_state();
    state.script = classic::gui::build_local_script("idea", 2);
    Panel& first = state.script.pages.at(0).panels.at(0);
    first.panel_id = "panel_local_001_" + std::string(284, 'x');
    const std::string folder = dir + "/comic-local-panels-in-a-folder-whose-name-goes-on-and-on-past-any-card";
    for (const Page& page : state.script.pages) {
        for (const Panel& panel : page.panels) {
            state.panel_images[panel.panel_id] =
                Panel_Image{"file://" + folder + "/" + panel.panel_id + ".png", 1024, 1024, 1, ""};
        }
    }
    return state;
}

TEST(Classic_Window_Clipping, ScrolledFieldsStayBelowTheHeaderAndLongLinesEndAtTheirCards) {
    const std::string missing = test::missing_window_program();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    test::Temp_Dir dir;
    const Comic_State state = long_named_panels(dir.path());
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    const classic::Classic_Controls top = classic::build_controls(classic::frame_geometry(W, H));
    const classic::Classic_Frame_Values end = classic::frame_geometry(W, H, 100000);
    const classic::Classic_Controls c = classic::build_controls(end);
    // At the end of the scroll the Project Path field and the buttons under
    // it lie where the header's card and band are; x = 670 is between two
    // pipeline steps' labels.
    ASSERT_LT(c.project_rec.y, 20.0f);
    ASSERT_GT(c.project_rec.y + c.project_rec.height, 20.0f);
    ASSERT_LT(c.project_fix_btn.y, 66.0f);
    ASSERT_GT(c.project_fix_btn.y + c.project_fix_btn.height, 66.0f);
    ASSERT_LT(c.project_rec.x, 670.0f);

    std::string s = test::CLASSIC_SCROLL_UNTIL + test::classic_session_start(top);
    // Open the saved project (the header's first step turns done), then the Panels screen.
    s += "click_until " + fill_of(top.open_btn) + " " + test::step_marker(0) + " '" + test::CLASSIC_STEP_DONE + "'\n";
    s += "click_until " + fill_of(top.nav[3]) + " " + test::nav_marker(top, 3) + " '" + test::CLASSIC_NAV_MARKER + "'\n";
    // The Project Path field's key selects it (held until the field shows selected).
    s += test::select_field("F12", top.project_rec);
    s += "scroll_until " + xy(c.summary_prev_btn.x + 46, c.summary_prev_btn.y + 12) + " 'srgb(30,30,42)'\n";
    s += "xdotool mousemove 100 700\nimport -window root clip.png\nstop\n";

    test::Program_Run how = test::offline_run(dir.path());
    const Process_Result run = test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, W, H);
    ASSERT_TRUE(run.succeeded()) << run.err;
    const std::string shot = dir.file("clip.png");

    // The header's card and band, where the field and its buttons lie scrolled.
    EXPECT_EQ(test::pixel(shot, 670, 20), CARD) << "the selected field over the header's card";
    EXPECT_EQ(test::pixel(shot, 670, 66), HEADER_BAND) << "a button over the header's band";

    // The Screen Summary's line with the long id, in the gap between its card and the panel card.
    const int summary_right = 282 + end.status_w - 8;
    ASSERT_GT(end.log_x - summary_right, 3);
    App_Controller controller;
    controller.state = state;
    controller.active_screen = App_Screen::Panels;
    int id_y = -1;
    for (const classic::View_Line& line : classic::screen_summary_lines(controller, "", 300, end.lower_y + 12,
                                                                        end.status_w - 8, Summary_View_Options{})) {
        if (line.text.starts_with("panel_local_001_")) id_y = line.y;
    }
    ASSERT_GE(id_y, 0);
    for (int dy : {4, 8, 12}) {
        EXPECT_EQ(test::pixel(shot, (summary_right + end.log_x) / 2, id_y + dy), BACKGROUND)
            << "the summary's id line past its card at y " << id_y + dy;
    }

    // The panel card's "src:" line, right of the card.
    const classic::Panels_Detail card =
        classic::panels_detail_view(state, end.log_x, end.lower_y, end.detail_w, classic::DETAIL_CARD_H, 0);
    int src_y = -1;
    for (const classic::View_Line& line : card.lines) {
        if (line.text.starts_with("src: ")) src_y = line.y;
    }
    ASSERT_GE(src_y, 0);
    const int card_right = end.log_x + end.detail_w;
    ASSERT_LT(card_right + 4, W - 12);  // left of the scroll bar
    for (int x = card_right + 2; x <= card_right + 4; ++x) {
        for (int dy = 2; dy <= 14; dy += 3) {
            EXPECT_EQ(test::pixel(shot, x, src_y + dy), BACKGROUND) << "the src line past its card at " << x << "," << src_y + dy;
        }
    }
}

}  // namespace
}  // namespace inkloom
