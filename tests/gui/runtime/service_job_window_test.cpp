// A script request to a chat service on 127.0.0.1 that never answers, in the
// real window of inkloom and inkloom-lite: after F5 the window goes on
// reading the pointer and the keys while the status line tells the attempt,
// and SIGTERM ends the request's curl within 3 s and then the window.

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/runtime/element_boxes.h"
#include "support/http_server.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// Autosave is switched off first: its news would take the status line.
// After SIGTERM the request's curl must be gone within 3 s; the window's
// own teardown (its display connection, on a busy machine) gets the usual
// generous deadline, and how long it took is kept in ended.txt.
constexpr const char* SESSION_STEPS =
    "start_window \"$1\" gui\n"
    "wait_window\n"
    "click btn_autosave_toggle\n"
    "wait_status 'Autosave: no'\n"
    "click field_idea\n"
    "type_text 'A service that never answers'\n"
    "key F5\n"
    "wait_status 'Generating script (attempt 1 of 3, '\n"
    "wait_file curl.pid\n"
    // The frame goes on: a pointer move and a screen key are read.
    "point_at 400 300\n"
    "point_at 420 320\n"
    "key alt+1\n"
    "wait_screen Story\n"
    "record_line status | grep -qF 'Generating script (attempt 1 of 3, ' || note 'the status line lost the request'\n"
    "sent=$(date +%s%N)\n"
    "kill -TERM \"$pid\"\n"
    "curl_pid=$(cat curl.pid)\n"
    "WAIT_SECONDS=3\n"
    "wait_until '! kill -0 $curl_pid 2> /dev/null' 'the request to end within 3 s of SIGTERM'\n"
    "WAIT_SECONDS=60\n"
    "ended_within || kill -KILL \"$pid\"\n"
    "echo $(( ($(date +%s%N) - sent) / 1000000 )) > ended.txt\n"
    "wait \"$pid\"\n"
    "echo $? > status.txt\n"
    "echo done >> walk.txt\n";

class Service_Job_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Service_Job_Window_Test, ASilentChatServiceLeavesTheWindowAnswering) {
    test::Temp_Dir dir;
    test::Local_Http_Server silent([](const test::Http_Request&) {
        return test::Http_Reply{.status = 200, .misbehaviour = test::Http_Misbehaviour::Never_Answer};
    });
    // The real curl, after noting its process id.
    std::filesystem::create_directories(dir.file("bin"));
    test::write_pid_noting_script(dir.file("bin/curl"), dir.file("curl.pid"), "PATH=${PATH#*:} exec curl \"$@\"\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "FAL_API_KEY"};
    how.set_env = {{"DEEPSEEK_API_KEY", "sk-never-answered"},
                   {"DEEPSEEK_BASE_URL", silent.base_url()},
                   {"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.path()},
                   {ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt")}};
    const Process_Result run = test::run_under_xvfb(test::window_session_script(SESSION_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_EQ(silent.requests().size(), 1u);
    ::testing::Test::RecordProperty("window_end_ms", read_file(dir.file("ended.txt")));
}

INSTANTIATE_TEST_SUITE_P(Programs, Service_Job_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
