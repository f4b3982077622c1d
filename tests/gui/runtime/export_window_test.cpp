// The window's export runs beside the frame: while its pages are drawn (by
// a stand-in that would sleep for ten minutes) the window still answers
// keys, and SIGTERM ends the export's children and the session at once,
// leaving no temporary folder and the previous export file as it was. (How
// fast the export stops is measured in the update-step tests: a busy
// machine makes the window's own teardown too slow to time here.)

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/runtime/element_boxes.h"
#include "support/console_run.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// Open the project, export (F8), and once a page is being drawn go to the
// Export screen (the frame is not waiting on the export), then SIGTERM.
std::string sigterm_during_export_session() {
    return test::window_session_script(
        "start_window \"$1\" gui\n"
        "wait_window\n"
        "key ctrl+o\n"
        "wait_status 'Opened project'\n"
        "key F8\n"
        "wait_until '[ -s child.pid ]' 'the page drawing'\n"
        "key 7\n"
        "wait_screen Export\n"
        "wait_status 'Exporting PDF'\n"
        "stop\n"
        "kill -0 $(cat child.pid) 2> /dev/null && echo 'the page drawing outlived the session' >> walk.txt\n"
        "echo done >> walk.txt\n");
}

class Export_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Export_Window_Test, TheFrameAnswersDuringAnExportAndSigtermEndsBoth) {
    test::Temp_Dir dir;
    test::Temp_Dir panels;  // where the console keeps the placeholder panels
    const Process_Result made = test::run_console(
        INKLOOM_BIN, dir.path(), panels.path(),
        {"set idea A lighthouse keeper befriends a storm", "generate script local 2", "generate panels local",
         "layout auto", "saveas ./gui_project.comic.json"});
    test::expect_console_answers(made, {});
    test::write_file(dir.file("gui_export.pdf"), "previous good export");
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::create_directories(dir.file("tmp"));
    test::write_script(dir.file("bin/magick"), "echo $$ > '" + dir.file("child.pid.part") + "'\nmv '" +
                                                   dir.file("child.pid.part") + "' '" + dir.file("child.pid") +
                                                   "'\nexec sleep 600\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "FAL_API_KEY", "DEEPSEEK_API_KEY"};
    how.set_env = {{"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.file("tmp")},
                   {ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt")}};
    const Process_Result run = test::run_under_xvfb(sigterm_during_export_session(), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("gui_export.pdf")), "previous good export");
    EXPECT_EQ(test::folder_entries(dir.file("tmp")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, Export_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
