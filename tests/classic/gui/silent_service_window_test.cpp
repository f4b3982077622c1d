// inkloom-classic's real window under Xvfb with a service on 127.0.0.1 that
// accepts and never answers: while the chat request (DeepSeek source, F5)
// or the export's panel download waits for it, the window still answers a
// pointer move and a screen key, and SIGTERM ends the session at once with
// no child left and no archive or staging folder behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/sanitizer_build.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::fill_of;
using test::read_file;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;

// Listens on a free port of 127.0.0.1 (written to argv[1] once it listens),
// notes every connection in argv[2] and never answers.
const char* const SILENT_SERVER = R"PY(import os, socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(16)
with open(sys.argv[1] + ".part", "w") as f:
    f.write(str(s.getsockname()[1]))
os.rename(sys.argv[1] + ".part", sys.argv[1])
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    with open(sys.argv[2], "a") as f:
        f.write("accepted\n")
)PY";

// The server started, the window started with a fake chat key and the
// server as the chat service.
std::string start_with_silent_server(const classic::Classic_Controls& c) {
    // The server goes with the session, however it ends.
    return "python3 silent_server.py port.txt accepted.txt &\nserver=$!\ntrap 'kill \"$server\"' EXIT\n"
           "waited=0\nwhile [ ! -s port.txt ]; do\n  [ \"$waited\" -lt 1200 ] || { note 'stuck: the server'; exit 1; }\n"
           "  waited=$(( waited + 1 ))\n  sleep 0.05\ndone\n"
           "export DEEPSEEK_API_KEY=sk-fake-silent DEEPSEEK_BASE_URL=\"http://127.0.0.1:$(cat port.txt)\"\n" +
           test::classic_session_start(c);
}

// Once the window waits for the server: a pointer move shows (a hover look)
// and a screen key opens the Community screen, each timed; the window's
// children are listed, SIGTERM ends it (timed) and none of them is left.
std::string answers_then_ends(const classic::Classic_Controls& c) {
    return "t0=$(date +%s%N)\nhover_at " + fill_of(c.nav[2]) +
           "\nnote \"pointer $(( ($(date +%s%N) - t0) / 1000000 )) ms\"\n"
           "t0=$(date +%s%N)\nhold_until 8 \"screen_colour_is " +
           test::nav_marker(c, 7) + " '" + test::CLASSIC_NAV_MARKER +
           "'\" 'the Community screen'\n"
           "note \"screen key $(( ($(date +%s%N) - t0) / 1000000 )) ms\"\n"
           "pgrep -P \"$pid\" > children.txt\n"
           "term_at=$(date +%s%N)\nstop\nnote \"ended in $(( ($(date +%s%N) - term_at) / 1000000 )) ms\"\n"
           "for child in $(cat children.txt); do\n"
           "  if kill -0 \"$child\" 2> /dev/null; then note \"child $child left\"; fi\n"
           "done\n";
}

long walk_number(const std::string& walk, const std::string& lead) {
    const std::size_t at = walk.find(lead);
    return at == std::string::npos ? -1 : std::strtol(walk.c_str() + at + lead.size(), nullptr, 10);
}

// The frozen window this guards against waited 120 s per attempt: any
// answer within 30 s came from frames that went on, also on a busy machine.
// The bounds grow with a sanitizer build's slowness.
void expect_answered_and_ended(const test::Temp_Dir& dir, const Process_Result& run) {
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_NE(read_file(dir.file("accepted.txt")).find("accepted"), std::string::npos);
    for (const char* lead : {"pointer ", "screen key "}) {
        const long ms = walk_number(walk, lead);
        EXPECT_GE(ms, 0) << lead << walk;
        EXPECT_LT(ms, 30000 * test::SANITIZER_SLOWDOWN) << lead << walk;
    }
    const long ended = walk_number(walk, "ended in ");
    EXPECT_GE(ended, 0) << walk;
    EXPECT_LT(ended, 3000 * test::SANITIZER_SLOWDOWN) << walk;
    // curl was the window's child while it waited, and none outlived it.
    EXPECT_FALSE(read_file(dir.file("children.txt")).empty()) << walk;
    EXPECT_EQ(walk.find(" left"), std::string::npos) << walk;
}

TEST(Classic_Silent_Service_Window, AScriptRequestLeavesTheWindowAnswering) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    test::Temp_Dir dir;
    test::write_file(dir.file("silent_server.py"), SILENT_SERVER);
    std::string s = start_with_silent_server(c);
    // A story idea typed into its field (selected from the start), the chat
    // service as the script's source, then F5 until the server has the request.
    s += "type_into " + test::xy(c.idea_rec.x, c.idea_rec.y) + " " +
         std::to_string(SCREEN_W - static_cast<int>(c.idea_rec.x)) + " " +
         std::to_string(static_cast<int>(c.idea_rec.height)) + " 'A keeper'\n";
    s += "click_until " + fill_of(c.script_src_deepseek_btn) + " " + test::choice_inside(c.script_src_deepseek_btn) +
         " '" + test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F5 '[ -s accepted.txt ]' 'the chat request'\n";
    s += answers_then_ends(c);
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back("TMPDIR", dir.path());
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, SCREEN_W, SCREEN_H);
    expect_answered_and_ended(dir, run);
}

TEST(Classic_Silent_Service_Window, AnExportWaitingForAPanelLeavesTheWindowAnswering) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    test::Temp_Dir dir;
    test::write_file(dir.file("silent_server.py"), SILENT_SERVER);
    std::string s = start_with_silent_server(c);
    // The offline pipeline to its layout, saved; the saved panels then point
    // at the server, and the project is opened again (the Layout screen).
    s += test::click_step_then_open(c, c.script_btn, 0, 1);
    s += "click_until " + fill_of(c.panels_btn) + " " + test::step_marker(1) + " '" + test::CLASSIC_STEP_DONE + "'\n";
    s += "click_until " + fill_of(c.layout_btn) + " " + test::nav_marker(c, 4) + " '" + test::CLASSIC_NAV_MARKER +
         "'\n";
    // Until the saved file holds the panels (an autosave may have written
    // the project before them).
    s += "hold_until ctrl+s \"grep -q 'file://' gui_project.comic.json 2> /dev/null\" 'the saved project'\n";
    s += "sed -i \"s#file://[^\\\"]*#http://127.0.0.1:$(cat port.txt)/panel.png#g\" gui_project.comic.json\n";
    s += "grep -q 'http://127.0.0.1' gui_project.comic.json || give_up 'panels pointing at the server'\n";
    s += "click_until " + fill_of(c.nav[0]) + " " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER + "'\n";
    s += "hold_until ctrl+o \"screen_colour_is " + test::nav_marker(c, 4) + " '" + test::CLASSIC_NAV_MARKER +
         "'\" 'the project opened again'\n";
    // A CBZ, whose export downloads the panels: F8 until the server has a request.
    s += "click_until " + fill_of(c.cbz_format_btn) + " " + test::choice_inside(c.cbz_format_btn) + " '" +
         test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F8 '[ -s accepted.txt ]' 'the panel download'\n";
    s += answers_then_ends(c);
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back("TMPDIR", dir.path());
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, SCREEN_W, SCREEN_H);
    expect_answered_and_ended(dir, run);
    // No archive, and the staging folder went with the export.
    EXPECT_FALSE(test::file_exists(dir.file("gui_export.cbz")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string().rfind("comic-export-", 0), 0u) << entry.path();
    }
}

}  // namespace
}  // namespace inkloom
