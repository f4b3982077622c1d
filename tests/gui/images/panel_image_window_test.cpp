// The real window of inkloom and inkloom-lite under Xvfb on a project whose
// panel images are two URLs of a server that never answers and a named
// pipe nobody writes to: the project opens, the card shows the panels one
// after another (the downloads wait in the background, the pipe is refused
// at once with a status naming the panel), the keys still switch screens,
// and SIGTERM ends the window with its downloads.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "support/http_server.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

constexpr const char* SESSION_STEPS = R"sh(
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
key alt+4
wait_screen Panels
wait_box panel_card_p1
click btn_panels_next
wait_box panel_card_p2
click btn_panels_next
wait_box panel_card_p3
wait_status 'Panel p3 image failed to load: '
record_line status | grep -qF 'not a regular file' || note "status: $(record_line status)"
key alt+1
wait_screen Story
stop_with_children
note done
)sh";

class Panel_Image_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Panel_Image_Window_Test, SilentServersAndAPipeNeitherFreezeNorHoldTheWindow) {
    test::Temp_Dir dir;
    test::Local_Http_Server silent([](const test::Http_Request&) {
        return test::Http_Reply{.status = 200, .misbehaviour = test::Http_Misbehaviour::Never_Answer};
    });
    ASSERT_EQ(::mkfifo(dir.file("panel.png").c_str(), 0600), 0);
    Comic_State state = test::laid_out(test::scripted(1, 3));
    state.panel_images["p1"].url = silent.base_url() + "/p1.png";
    state.panel_images["p2"].url = silent.base_url() + "/p2.png";
    state.panel_images["p3"].url = "file://" + dir.file("panel.png");
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(SESSION_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, Panel_Image_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
