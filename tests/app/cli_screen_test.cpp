/*
 * Tests that the command line renders a text screen from a project and hands the project back. It
 * covers three paths: a direct Status command on a prepared state, the no-argument demonstration
 * run in process, and the built program run with various arguments. The rendered screen has no
 * final newline, and the program adds one when it prints.
 */
#include <gtest/gtest.h>

#include "app/cli.h"
#include "core/state.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Every run of the built program prints these two lines before its command's output.
const std::string BANNER = "inkloom: phase6 cli runtime\nDeepSeek configured: false\n";

// The screen for new_initial_state, which is also what the demonstration leaves behind once its
// job finishes.
const std::string FRESH_SCREEN =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n"
    "\n"
    "Story\n"
    "- idea: (no story idea yet)\n"
    "- genre: action\n"
    "- audience: general\n"
    "\n"
    "jobs=0 | idle";

TEST(CliScreen, StatusShowsTheProjectAndHandsItBack) {
    Comic_State state = new_initial_state();
    state.story_idea = "a lighthouse keeper";
    state.script.title = "Beacon";
    state.script.pages = {Page{1}, Page{2}};
    state.workflow.current_step = Workflow_Step::Script_Review;
    state.workflow.completed_steps = {Workflow_Step::Script_Review};
    // A copy is kept so the final check proves Status changed nothing in the project.
    const Comic_State before = state;

    const Result<std::string> r = run_cli_command({CLI_Command_Kind::Status, ""}, state);
    EXPECT_TRUE(r.is_ok());
    // The Script_Review step puts the screen on Script, and the two Page entries are counted as
    // pages: 2.
    EXPECT_EQ(r.value,
              "[inkloom] screen=Script step=Script_Review mode=Casual\n\n"
              "Script\n- title: Beacon\n- pages: 2\n- characters: 0\n\n"
              "jobs=0 | idle");
    EXPECT_EQ(state, before);
}

// The demonstration's job completes, so the screen reads idle with no job
// left and the project comes back with the workflow settled at 100 %.
TEST(CliScreen, DemonstrationRunsOneScriptJob) {
    Comic_State state = new_initial_state();
    const Result<std::string> r = run_cli_from_process_args(state, {});
    EXPECT_TRUE(r.is_ok());
    EXPECT_EQ(r.value, FRESH_SCREEN);
    EXPECT_FALSE(state.workflow.is_generating);
    EXPECT_EQ(state.workflow.generation_progress, 100.0f);
    EXPECT_EQ(state.story_genre, "action");
}

TEST(CliScreen, ProgramPrintsTheScreen) {
    test::Temp_Dir dir;
    // No arguments, status, and status with an extra word all print the same screen, so an
    // argument after status is ignored.
    const std::vector<std::string> arg_lists[] = {{}, {"status"}, {"status", "extra"}};
    for (const auto& args : arg_lists) {
        const Process_Result r = test::run_program(INKLOOM_BIN, args, test::offline_run(dir.path()));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.out, BANNER + FRESH_SCREEN + "\n") << args.size();
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace inkloom
