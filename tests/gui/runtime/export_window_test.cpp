// The window's export runs beside the frame: while its pages are drawn (by
// a stand-in that would sleep for ten minutes) the window still answers
// keys, and SIGTERM ends the export's children and the session at once,
// leaving no temporary folder and the previous export file as it was. (How
// fast the export stops is measured in the update-step tests: a busy
// machine makes the window's own teardown too slow to time here.)

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "adapters/storage.h"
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
        "child_ends $(cat child.pid) 'the page drawing'\n"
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
    test::write_pid_noting_script(dir.file("bin/magick"), dir.file("child.pid"), "exec sleep 600\n");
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

// Project A's export runs while project B is opened (Ctrl+Shift+O does not
// ask); Escape asks about the running export and N keeps it; once its pages
// are let go it finishes, says so naming A, and B's screen and file stay
// B's own (Ctrl+S then writes B's step, not A's).
std::string export_of_another_project_session() {
    return test::window_session_script(
        "start_window \"$1\" gui\n"
        "wait_window\n"
        "key ctrl+o\n"
        "wait_status 'Opened project'\n"
        "key F8\n"
        "wait_until '[ -s child.pid ]' 'the page drawing'\n"
        "key alt+1\n"
        "wait_screen Story\n"
        "key F12\n"
        "key ctrl+BackSpace\n"
        "type_text 'b.comic.json'\n"
        "key ctrl+shift+o\n"
        "wait_status 'Opened project'\n"
        "opened_on=$(record_line screen)\n"
        "key Escape\n"
        "wait_box ConfirmCard\n"
        "key n\n"
        "wait_gone ConfirmCard\n"
        "touch go\n"
        "wait_status 'Exported PDF of gui_project.comic.json to '\n"
        "record_line status > exported.txt\n"
        "[ \"$(record_line screen)\" = \"$opened_on\" ] || note \"the screen moved to $(record_line screen)\"\n"
        "key ctrl+s\n"
        "wait_status 'Saved project'\n"
        "stop\n"
        "echo done >> walk.txt\n");
}

TEST_P(Export_Window_Test, AnExportEndsOnItsOwnProjectAndEscapeAsksWhileItRuns) {
    test::Temp_Dir dir;
    test::Temp_Dir panels;
    const Process_Result made = test::run_console(
        INKLOOM_BIN, dir.path(), panels.path(),
        {"set idea A lighthouse keeper befriends a storm", "generate script local 2", "generate panels local",
         "layout auto", "saveas ./gui_project.comic.json", "new", "set idea A small second story",
         "generate script local 1", "saveas ./b.comic.json"});
    test::expect_console_answers(made, {});
    const Result<Comic_State> before = load_project(dir.file("b.comic.json"));
    ASSERT_TRUE(before.is_ok());
    std::filesystem::create_directories(dir.file("bin"));
    // The real page drawing (ImageMagick's magick, else its convert), once the test lets it go.
    std::string tool;
    std::string real_tool;
    for (const char* name : {"magick", "convert"}) {
        for (std::string_view rest = std::getenv("PATH"); real_tool.empty() && !rest.empty();) {
            const std::size_t colon = rest.find(':');
            const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) real_tool = candidate;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        if (!real_tool.empty()) {
            tool = name;
            break;
        }
    }
    ASSERT_FALSE(real_tool.empty());
    test::write_pid_noting_script(dir.file("bin/" + tool), dir.file("child.pid"),
                                  "while [ ! -e '" + dir.file("go") + "' ]; do sleep 0.05; done\nexec '" + real_tool +
                                      "' \"$@\"\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "FAL_API_KEY", "DEEPSEEK_API_KEY"};
    how.set_env = {{"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.path()},
                   {ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt")}};
    const Process_Result run = test::run_under_xvfb(export_of_another_project_session(), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    const std::string record = test::file_exists(dir.file("boxes.txt")) ? read_file(dir.file("boxes.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << record.substr(0, record.find("\nbox")) << read_file(dir.file("err.txt"));
    EXPECT_EQ(walk, "done\n");
    // The export wrote the path it names.
    const std::string exported = read_file(dir.file("exported.txt"));
    const std::string pdf = exported.substr(exported.find(" to ") + 4, exported.find(".pdf") + 4 - exported.find(" to ") - 4);
    EXPECT_EQ(read_file(dir.file(pdf)).rfind("%PDF", 0), 0u) << exported;
    const Result<Comic_State> after = load_project(dir.file("b.comic.json"));
    ASSERT_TRUE(after.is_ok());
    EXPECT_EQ(after.value.workflow.current_step, before.value.workflow.current_step);
    EXPECT_NE(after.value.workflow.current_step, Workflow_Step::Complete);
    EXPECT_EQ(after.value.export_format, before.value.export_format);
    EXPECT_EQ(after.value.script, before.value.script);
}

INSTANTIATE_TEST_SUITE_P(Programs, Export_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
