#include "app/console_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/console_commands.h"
#include "core/state.h"
#include "shared/config.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;

const std::string CLEAR = "\033[2J\033[H";
const std::string TOP = CLEAR +
                        "inkloom interactive tui\n"
                        "screens: [1]Story [2]Script [3]Characters [4]Panels [5]Layout [6]Bubbles [7]Export "
                        "[8]Community\n"
                        "shortcuts: h help | s status | ? doctor | r ready | n next | p plan | x auto | d done | "
                        "c cancel | q quit\n"
                        "\n";
const std::string PROMPT = "\ntui> ";

const std::string FRESH_SCREEN =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n\n"
    "Story\n- idea: (no story idea yet)\n- genre: action\n- audience: general\n\n"
    "jobs=0 | idle";
const std::string ROBOT_SCREEN =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n\n"
    "Story\n- idea: a quiet robot\n- genre: action\n- audience: general\n\n"
    "jobs=0 | idle";
const std::string ROBOT_JOB_0 =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n\n"
    "Story\n- idea: a quiet robot\n- genre: action\n- audience: general\n\n"
    "jobs=1 | generating 0%";
const std::string ROBOT_JOB_32 =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n\n"
    "Story\n- idea: a quiet robot\n- genre: action\n- audience: general\n\n"
    "jobs=1 | generating 32%";

std::string pass(const std::string& screen) { return TOP + screen + "\n" + PROMPT; }

// Feeds the given lines (or a read error once they run out) and collects the output.
struct Scripted_Io {
    std::deque<std::string> lines;
    bool error_at_end = false;
    std::string output;

    Console_Io io(bool keep_answer_in_view = false) {
        Console_Io io;
        io.read_line = [this]() {
            Line_Read r;
            if (lines.empty()) {
                if (error_at_end) r.error = new_error(App_Error_Code::Config, "stdin read error", true);
                return r;
            }
            r.line = lines.front();
            r.found = true;
            lines.pop_front();
            return r;
        };
        io.write = [this](std::string_view text) { output += text; };
        io.keep_answer_in_view = keep_answer_in_view;
        return io;
    }
};

using Console_Loop = test::Offline_Folder_Test;

TEST_F(Console_Loop, ScriptedSessionShowsScreensAndAnswers) {
    Scripted_Io script;
    script.lines = {"s", "", "   ", "set idea a quiet robot", "goto layout", " start panel ", "progress 0x20", "Q", "q",
                    "never read"};
    Comic_State state = new_initial_state();
    const Result<std::string> result = run_tui_loop_with(state, script.io());

    const std::string expected = pass(FRESH_SCREEN) + FRESH_SCREEN + "\n" +  // s
                                 pass(FRESH_SCREEN) +                        // blank line
                                 pass(FRESH_SCREEN) +                        // all spaces
                                 pass(FRESH_SCREEN) + "story idea updated\n" +
                                 pass(ROBOT_SCREEN) + "error: screen blocked by workflow guards\n" +
                                 pass(ROBOT_SCREEN) + "started job 1\n" +
                                 pass(ROBOT_JOB_0) + "progress set to 32\n" +
                                 pass(ROBOT_JOB_32) + "error: unknown command\n" +
                                 pass(ROBOT_JOB_32) + "exiting tui\n";
    EXPECT_EQ(script.output, expected);
    EXPECT_EQ(result.value, "");
    EXPECT_TRUE(is_ok(result.error));
    EXPECT_EQ(script.lines, std::deque<std::string>{"never read"});
    // The console's final state is back in the caller's record.
    EXPECT_EQ(state.story_idea, "a quiet robot");
    EXPECT_TRUE(state.workflow.is_generating);
    EXPECT_EQ(state.workflow.generation_progress, 32.0f);
}

TEST_F(Console_Loop, EndOfInputOrReadErrorEndsTheConsole) {
    struct Case {
        std::deque<std::string> lines;
        bool error_at_end;
        std::string output;
        App_Error error;
    };
    const Case cases[] = {
        {{}, false, pass(FRESH_SCREEN), ok()},
        {{"set idea a quiet robot"}, false, pass(FRESH_SCREEN) + "story idea updated\n" + pass(ROBOT_SCREEN), ok()},
        {{"set idea a quiet robot"}, true, pass(FRESH_SCREEN) + "story idea updated\n" + pass(ROBOT_SCREEN),
         new_error(App_Error_Code::Config, "stdin read error", true)},
    };
    for (const Case& c : cases) {
        Scripted_Io script;
        script.lines = c.lines;
        script.error_at_end = c.error_at_end;
        Comic_State state = new_initial_state();
        const Result<std::string> result = run_tui_loop_with(state, script.io());
        EXPECT_EQ(script.output, c.output);
        EXPECT_EQ(result.value, "");
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(state.story_idea, c.lines.empty() ? "" : "a quiet robot");
    }
}

// Lines from a script: the console's result tells whether any command
// failed; at a terminal it stays a success as before.
TEST_F(Console_Loop, FailedCommandsFailTheScriptedConsoleOnly) {
    struct Case {
        std::deque<std::string> lines;
        bool scripted;
        bool error_at_end;
        App_Error error;
    };
    const Case cases[] = {
        {{"goto nowhere", "q"}, true, false, new_error(App_Error_Code::Validation, "1 console command failed", false)},
        {{"goto nowhere", "bogus", "s"}, true, false,
         new_error(App_Error_Code::Validation, "2 console commands failed", false)},
        {{"s", "q"}, true, false, ok()},
        {{"goto nowhere", "q"}, false, false, ok()},
        // A read error is reported as itself.
        {{"goto nowhere"}, true, true, new_error(App_Error_Code::Config, "stdin read error", true)},
    };
    for (const Case& c : cases) {
        Scripted_Io script;
        script.lines = c.lines;
        script.error_at_end = c.error_at_end;
        Console_Io io = script.io();
        io.report_failed_commands = c.scripted;
        Comic_State state = new_initial_state();
        const Result<std::string> result = run_tui_loop_with(state, io);
        EXPECT_EQ(result.error, c.error) << c.lines.front() << " " << c.scripted;
        EXPECT_EQ(result.value, "");
    }
}

// A command that runs out of memory (or throws anything else) is that
// command's failure: the console says so, runs the next commands, and the
// project, the screen and the jobs are as they were before the failed
// command, whatever it had done before it threw: the session ends with the
// project the other commands made.
TEST_F(Console_Loop, ACommandThatThrowsLeavesTheSessionAndTheProjectAsBeforeIt) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string said;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "error: command failed: out of memory\n"},
        {"anything else", [] { throw 42; }, "error: command failed: an unexpected error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted_Io script;
        script.lines = {"set idea a quiet robot", "export png big.zip", "set idea a loud robot", "start panel",
                        "s", "set genre noir", "start panel", "q"};
        Console_Io io = script.io();
        io.report_failed_commands = true;
        std::vector<std::string> ran;
        bool failed_once = false;
        io.run_command = [&](App_Controller& controller, std::string_view command, std::int64_t& last_job_id) {
            ran.emplace_back(command);
            // The export fails before it runs; the idea and the first job
            // are changed and then the command fails.
            if (command.starts_with("export")) c.fail();
            Console_Command_Result result = run_tui_command(controller, command, last_job_id);
            if (command == "set idea a loud robot" || (command == "start panel" && !failed_once)) {
                failed_once = failed_once || command == "start panel";
                c.fail();
            }
            return result;
        };
        Comic_State state = new_initial_state();
        const Result<std::string> result = run_tui_loop_with(state, io);
        EXPECT_EQ(result.error, new_error(App_Error_Code::Validation, "3 console commands failed", true));
        EXPECT_EQ(ran, (std::vector<std::string>{"set idea a quiet robot", "export png big.zip",
                                                 "set idea a loud robot", "start panel", "status", "set genre noir",
                                                 "start panel", "quit"}));
        EXPECT_NE(script.output.find(pass(ROBOT_SCREEN) + c.said + pass(ROBOT_SCREEN) + c.said + pass(ROBOT_SCREEN) +
                                     c.said + pass(ROBOT_SCREEN) + ROBOT_SCREEN + "\n"),
                  std::string::npos)
            << script.output;
        // The job the failed command started is gone: the next one is job 1.
        EXPECT_NE(script.output.find("started job 1\n"), std::string::npos) << script.output;
        EXPECT_EQ(script.output.find("started job 2"), std::string::npos) << script.output;
        EXPECT_EQ(state.story_idea, "a quiet robot");
        EXPECT_EQ(state.story_genre, "noir");
    }
}

// A local generation that replaces the project's panels lets the folder of
// the replaced ones go, unless something else was put in it; after a
// command that threw, the project is back to the panels before it, and
// their folder stays.
TEST_F(Console_Loop, ReplacedPanelsGoUnlessTheirFolderHoldsMoreOrTheProjectIsBackToThem) {
    const Scoped_Env tmpdir("TMPDIR", dir.path());
    Scripted_Io script;
    script.lines = {"generate script local 2", "generate panels local", "generate panels local",
                    "generate panels local", "generate panels local", "q"};
    Console_Io io = script.io();
    std::vector<std::string> made;  // each generation's folder
    io.run_command = [&](App_Controller& controller, std::string_view command, std::int64_t& last_job_id) {
        Console_Command_Result result = run_tui_command(controller, command, last_job_id);
        if (command != "generate panels local") return result;
        const std::string url = controller.state.panel_images.at("panel_local_001").url;
        made.push_back(std::filesystem::path(url.substr(std::string("file://").size())).parent_path().string());
        // The first: the user keeps a note among its panels.
        if (made.size() == 1) test::write_file(made.back() + "/notes.txt", "mine");
        // The last runs out of memory once its panels are made.
        if (made.size() == 4) throw std::bad_alloc();
        return result;
    };
    Comic_State state = new_initial_state();
    run_tui_loop_with(state, io);
    ASSERT_EQ(made.size(), 4u);
    // The first stays whole, the second went, the third is the project's.
    const std::vector<std::string> panels{"panel_001_panel_local_001.png", "panel_002_panel_local_002.png"};
    std::vector<std::string> noted{"notes.txt"};
    noted.insert(noted.end(), panels.begin(), panels.end());
    EXPECT_EQ(test::folder_entries(made[0]), noted);
    EXPECT_FALSE(std::filesystem::exists(made[1]));
    EXPECT_EQ(state.panel_images.at("panel_local_002").url, "file://" + made[2] + "/panel_002_panel_local_002.png");
    EXPECT_EQ(test::folder_entries(made[2]), panels);
}

// An open that throws after its load (out of memory while it answers)
// leaves the session with the project it had, and with it what loads
// remember of that project's image URLs: a save then writes each URL as the
// open project's file held it ("file://pic.png", not the "file://./pic.png"
// a URL of no file gets), not as if the other file had been opened.
TEST_F(Console_Loop, AnOpenThatThrowsKeepsWhatTheOpenProjectsLoadRemembered) {
    Temp_Dir dir;
    const Scoped_Cwd cwd(dir.path());
    test::write_file("a.comic.json", R"({"schemaVersion": 1, "state": {"story_idea": "a",
        "panel_images": {"p1": {"url": "file://pic.png"}}}})");
    test::write_file("b.comic.json", R"({"schemaVersion": 1, "state": {"story_idea": "b",
        "panel_images": {"p1": {"url": "file://./other.png"}}}})");
    Scripted_Io script;
    script.lines = {"open a.comic.json", "open b.comic.json", "save saved.comic.json", "q"};
    Console_Io io = script.io();
    io.run_command = [&](App_Controller& controller, std::string_view command, std::int64_t& last_job_id) {
        Console_Command_Result result = run_tui_command(controller, command, last_job_id);
        if (command == "open b.comic.json") throw std::bad_alloc();
        return result;
    };
    Comic_State state = new_initial_state();
    run_tui_loop_with(state, io);
    EXPECT_NE(script.output.find("error: command failed: out of memory\n"), std::string::npos) << script.output;
    EXPECT_EQ(state.story_idea, "a");
    const std::string saved = test::read_file("saved.comic.json");
    EXPECT_NE(saved.find("\"file://pic.png\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("file://./"), std::string::npos) << saved;
}

TEST_F(Console_Loop, OnATerminalTheLastAnswerStaysBelowTheScreen) {
    Scripted_Io script;
    script.lines = {"n", "goto nowhere", "", "q"};
    Comic_State state = new_initial_state();
    run_tui_loop_with(state, script.io(true));
    const auto with_answer = [](const std::string& answer) {
        return TOP + FRESH_SCREEN + "\n" + answer + "\n" + PROMPT;
    };
    const std::string expected = pass(FRESH_SCREEN) + "next: generate script local 2\n" +
                                 with_answer("next: generate script local 2") + "error: unknown screen\n" +
                                 with_answer("error: unknown screen") +  // a blank line runs nothing
                                 with_answer("error: unknown screen") + "exiting tui\n";
    EXPECT_EQ(script.output, expected);
}

// The program itself, its standard input a pipe.
class Console_Program : public Console_Loop {
protected:
    Console_Program() {
        // A `which` of the test's own: curl exists, python3 does not.
        test::write_script(bin.file("which"), "[ \"$1\" = curl ]\n");
        how = test::offline_run(dir.path());
        how.set_env.push_back({"PATH", bin.path()});
    }
    Temp_Dir bin;
    test::Program_Run how;
};

const std::string BANNER = "inkloom: phase6 cli runtime\nDeepSeek configured: false\n";

TEST_F(Console_Program, DoctorThenQuit) {
    how.input = "doctor\nquit\n";
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN}) {
        const Process_Result r = test::run_program(program, {"tui"}, how);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.out, BANNER + pass(FRESH_SCREEN) +
                             "Doctor\n- deepseek key: no\n- fal key: no\n- curl: yes\n- python3: no\n" +
                             pass(FRESH_SCREEN) + "exiting tui\n" + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exit_code, 0);
    }
}

TEST_F(Console_Program, InputEndsWithoutQuit) {
    struct Case {
        std::string input;
        std::string out;
    };
    const Case cases[] = {
        // End of input at the first prompt; the entry point then prints an empty line.
        {"", BANNER + pass(FRESH_SCREEN) + "\n"},
        // A last line without a line feed still runs; CR LF ends a line like LF.
        {"set idea a quiet robot\r\nst\ratus",
         BANNER + pass(FRESH_SCREEN) + "story idea updated\n" + pass(ROBOT_SCREEN) + ROBOT_SCREEN + "\n" +
             pass(ROBOT_SCREEN) + "\n"},
    };
    for (const Case& c : cases) {
        how.input = c.input;
        const Process_Result r = test::run_program(INKLOOM_BIN, {"tui"}, how);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.exit_code, 0);
    }
}

TEST_F(Console_Program, APipedConsoleEndsWithStatusOneAfterAFailedCommand) {
    struct Case {
        std::string input;
        std::string tail;  // the end of the output
        int exit_code;
    };
    const Case cases[] = {
        {"goto nowhere\nquit\n", "error: unknown screen\n" + pass(FRESH_SCREEN) + "exiting tui\n" +
                                      "Error: 1 console command failed\n", 1},
        {"goto nowhere\n", "error: unknown screen\n" + pass(FRESH_SCREEN) + "Error: 1 console command failed\n", 1},
        {"doctor\nquit\n", pass(FRESH_SCREEN) + "exiting tui\n\n", 0},
    };
    for (const Case& c : cases) {
        how.input = c.input;
        const Process_Result r = test::run_program(INKLOOM_BIN, {"tui"}, how);
        ASSERT_TRUE(r.started);
        EXPECT_TRUE(r.out.ends_with(c.tail)) << r.out;
        EXPECT_EQ(r.exit_code, c.exit_code) << c.input;
    }
}

TEST_F(Console_Program, StandardInputReadErrorEndsTheConsole) {
    // Standard input is a folder: every read fails (EISDIR), also for root.
    const Process_Result r = test::run_program(
        "/bin/sh", {"-c", "exec \"$0\" tui < \"$1\"", INKLOOM_BIN, dir.path()}, test::offline_run(dir.path()));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, BANNER + pass(FRESH_SCREEN) + "Error: stdin read error\n");
    EXPECT_EQ(r.exit_code, 1);  // a failed command ends the program with status 1
}

}  // namespace
}  // namespace inkloom
