// The page wireframe in the real window under Xvfb: a laid-out project is
// opened with Ctrl+O, the Layout screen shows its page, and the screenshot
// holds the wireframe's page colour and the panels' own (red) images; a
// press on the first cell selects it, which adds its accent outline and the
// selected panel's info box.

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::Temp_Dir;

// Opens the project, photographs its page on the Layout screen, then
// presses on the first cell and photographs the selection.
const std::string OPEN_AND_SHOOT = test::window_session_script(
    "start_window \"$1\" gui\n"
    "wait_window\n"
    "key ctrl+o\n"
    "wait_status 'Opened project'\n"
    "wait_screen Layout\n"
    "shot page\n"
    "click_at 540 360\n"
    "wait_box LayoutPanelInfo\n"
    "shot selected\n"
    "stop\n");

// The share of the screenshot's pixels that have exactly this colour.
double share_of(const std::string& image, const std::string& color) {
    const Process_Result r = run_process({"convert", image, "-fill", "black", "+opaque", color, "-fill", "white",
                                          "-opaque", color, "-format", "%[fx:mean]", "info:"});
    return std::stod(r.out);
}

TEST(Wireframe_Window, TheOpenedProjectsPageIsDrawnWithItsImages) {
    Temp_Dir dir;
    ASSERT_TRUE(run_process({"convert", "-size", "64x96", "xc:rgb(255,0,0)", dir.file("red.png")}).succeeded());
    Comic_State state = test::laid_out(test::scripted(1, 4));
    for (auto& [id, image] : state.panel_images) image.url = "file://" + dir.file("red.png");
    state.workflow.current_step = Workflow_Step::Layout;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    const Process_Result run = test::run_under_xvfb(OPEN_AND_SHOOT, INKLOOM_BIN, dir.path());
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_EQ(test::read_file(dir.file("status.txt")), "0\n");
    const std::string shot = dir.file("shot_page.png");
    ASSERT_TRUE(test::file_exists(shot));
    EXPECT_GT(share_of(shot, "rgb(16,16,24)"), 0.001) << "the page of the wireframe";
    EXPECT_GT(share_of(shot, "rgb(255,0,0)"), 0.01) << "the panels' images in their cells";
    const std::string selected = dir.file("shot_selected.png");
    ASSERT_TRUE(test::file_exists(selected));
    EXPECT_GT(share_of(selected, "rgb(99,102,241)"), share_of(shot, "rgb(99,102,241)")) << "the accent outlines";
}

}  // namespace
}  // namespace inkloom
