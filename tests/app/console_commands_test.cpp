/*
 * Runs console command text through run_tui_command on a real App_Controller and checks each
 * reply: its quit flag, its output text and its error, which is compared whole. Session carries
 * last_job_id from one command to the next, so "done", "cancel" and "fail" act on the job that the
 * last "start" created, and "new" sets it back to 0. Three starting states are used: fresh, one
 * scripted page, and a page that also has an image and a layout. The later tests look at the
 * controller after a command ran: the job list and status bar, the story fields, the workflow step
 * and screen, and projects saved to and loaded from the fixture's temporary folder. The name
 * tables that "goto", "step" and "start" rely on are checked on their own at the end.
 */
#include "app/console_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "app/console_names.h"
#include "core/state.h"
#include "shared/config.h"
#include "support/test_support.h"
#include "ui/jobs.h"
#include "ui/views.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;

// One titled page with one grid panel "p1" and no images. That is enough for "goto script" to be
// allowed, while the fresh state still has every plan step at "no".
Comic_State scripted_state() {
    Comic_State state = new_initial_state();
    state.script.title = "Robot";
    state.script.pages.push_back(Page{1, Layout_Type::Grid, {Panel{.panel_id = "p1"}}});
    return state;
}

// Adds an image for p1 and a layout for page 1. With them "plan" marks all four steps yes, "next"
// points at export, and "goto speech" is no longer blocked.
Comic_State laid_out_state() {
    Comic_State state = scripted_state();
    state.panel_images["p1"] = Panel_Image{.url = "file:///tmp/p1.png"};
    state.page_layouts.push_back(Page_Layout{.page_number = 1});
    return state;
}

// A non-quitting reply with output and no error. A refusal has empty output and a validation error
// whose message must match exactly, because expect_result compares the whole error.
Console_Command_Result said(const std::string& output) { return {false, output, ok()}; }
Console_Command_Result refused(const std::string& message) { return {false, "", validation_error(message)}; }

// Runs the commands of one session on a controller; every command but the
// last must succeed.
struct Session {
    App_Controller controller;
    // Passed by reference to every command: "start" sets it to the new job's id, "new" resets it
    // to 0, and "progress" or "load" leave it alone.
    std::int64_t last_job_id = 0;

    explicit Session(Comic_State state = new_initial_state()) : controller(new_controller(std::move(state))) {}

    // Returns only the last command's result. A failing earlier command is recorded as a test
    // failure, but the commands after it still run.
    Console_Command_Result run(const std::vector<std::string>& commands) {
        Console_Command_Result result;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            result = run_tui_command(controller, commands[i], last_job_id);
            // The last command is left out of the check so that a case can expect it to be
            // refused.
            if (i + 1 < commands.size()) {
                EXPECT_TRUE(is_ok(result.error)) << commands[i] << ": " << result.error.message;
            }
        }
        return result;
    }
};

// `what` is the command text, so a failing row of a table names itself.
void expect_result(const Console_Command_Result& got, const Console_Command_Result& want, const std::string& what) {
    EXPECT_EQ(got.quit, want.quit) << what;
    EXPECT_EQ(got.output, want.output) << what;
    EXPECT_EQ(got.error, want.error) << what << ": " << got.error.message;
}

using Console_Commands = test::Offline_Folder_Test;

// Each row starts from a named state, runs a short chain of commands and compares the reply of the
// last one. Rows with a missing argument show that a bare keyword is an unknown command rather
// than a usage error.
TEST_F(Console_Commands, ChainAnswers) {
    struct Case {
        std::string state;  // "fresh", "scripted" or "laid-out"
        std::vector<std::string> commands;  // the last one is checked
        Console_Command_Result expected;
    };
    const Case cases[] = {
        {"fresh", {"help"},
         said("TUI commands: help|h, status|s, doctor|?, ready|r, next|n, plan|p, auto|x, auto all <pdf|png|cbz> "
              "<path>, auto all local <pdf|png|cbz> <path> [pages], new, set idea <text>, set genre <text>, set "
              "audience <text>, generate script [pages], generate script local [pages], generate panels [page "
              "<n>], generate panels local [page <n>], layout auto, export <pdf|png|cbz> <path>, quick local "
              "<pdf|png|cbz> <path> [pages], quick local all <project_path> <pdf|png|cbz> <export_path> [pages], "
              "goto <screen> (or 1..8), step <workflow>, save|saveas <path>, load|open <path>, start "
              "<script|character|panel|export>, progress <0-100>, done|d, fail <message>, cancel|c, quit|q")},
        {"fresh", {"status"},
         said("[inkloom] screen=Story step=Story_Input mode=Casual\n\n"
              "Story\n- idea: (no story idea yet)\n- genre: action\n- audience: general\n\njobs=0 | idle")},
        {"fresh", {"plan"},
         said("Plan\n- [no ] 1) Script\n- [no ] 2) Panels\n- [no ] 3) Layout\n- [no ] 4) Export\n"
              "next: generate script local 2")},
        {"laid-out", {"plan"},
         said("Plan\n- [yes] 1) Script\n- [yes] 2) Panels\n- [yes] 3) Layout\n- [yes] 4) Export\n"
              "next: export pdf ./comic.pdf")},
        {"fresh", {"HELP"}, refused("unknown command")},
        {"fresh", {"ready"},
         said("Ready\n- script generated: no\n- panel images generated: no\n- layout generated: no\n- export ready: no")},
        {"fresh", {"next"}, said("next: generate script local 2")},
        {"laid-out", {"next"}, said("next: export pdf ./comic.pdf")},
        {"fresh", {"quit"}, {true, "exiting tui", ok()}},
        {"fresh", {"exit"}, {true, "exiting tui", ok()}},
        {"fresh", {"exit now"}, refused("unknown command")},
        // Words with nothing after them (the loop has trimmed the final space).
        {"fresh", {"goto"}, refused("unknown command")},
        {"fresh", {"step"}, refused("unknown command")},
        {"fresh", {"start"}, refused("unknown command")},
        {"fresh", {"progress"}, refused("unknown command")},
        {"fresh", {"fail"}, refused("unknown command")},
        {"fresh", {"save"}, refused("unknown command")},
        {"fresh", {"saveas"}, refused("unknown command")},
        {"fresh", {"set idea"}, refused("unknown command")},
        // "auto all" alone is claimed by no parser and is not "auto".
        {"fresh", {"auto all"}, refused("unknown command")},
        // The argument parsers' claims and errors, passed on unchanged; a text
        // that every parser steps aside from is an unknown command.
        {"fresh", {"auto all pdf"}, refused("usage: auto all <pdf|png|cbz> <path>")},
        {"fresh", {"auto all local"}, refused("usage: auto all <pdf|png|cbz> <path>")},
        {"fresh", {"auto all local pdf"}, refused("usage: auto all local <pdf|png|cbz> <path> [pages]")},
        {"fresh", {"auto all local tiff x 0"}, refused("auto all local pages must be a positive integer")},
        {"fresh", {"auto now"}, refused("unknown command")},
        {"fresh", {"generate script 0"}, refused("generate script pages must be a positive integer")},
        {"fresh", {"generate script local 1001"},
         refused("generate script local pages must be a positive integer")},
        {"fresh", {"generate script localx"}, refused("unknown command")},
        {"fresh", {"generate panels 3"}, refused("unknown command")},
        {"fresh", {"generate panels page"}, refused("unknown command")},
        {"fresh", {"generate panels page x"}, refused("generate panels page must be a positive integer")},
        {"fresh", {"generate panels local page 0"},
         refused("generate panels local page must be a positive integer")},
        {"fresh", {"layout autox"}, refused("unknown command")},
        {"fresh", {"quick local all"}, refused("usage: quick local <pdf|png|cbz> <path> [pages]")},
        {"fresh", {"quick local tiff p 0"}, refused("quick local pages must be a positive integer")},
        {"fresh", {"quick local all p.json gif o.gif"}, refused("unknown quick local all export format")},
        {"fresh", {"export"}, refused("unknown command")},
        {"fresh", {"export pdf"}, refused("usage: export <pdf|png|cbz> <path>")},
        {"fresh", {"export PDF out.pdf"}, refused("unknown export format")},
        // Navigation.
        {"fresh", {"goto nowhere"}, refused("unknown screen")},
        {"fresh", {"goto Story"}, refused("unknown screen")},
        {"fresh", {"goto community"}, said("screen: Community")},
        {"fresh", {"goto layout"}, refused("screen blocked by workflow guards")},
        {"scripted", {"goto script"}, said("screen: Script")},
        {"laid-out", {"goto speech"}, said("screen: Speech")},
        {"laid-out", {"goto bubbles"}, said("screen: Speech")},
        {"fresh", {"step story"}, said("step: Story_Input")},
        {"fresh", {"step generating-script"}, said("step: Generating_Script")},
        {"fresh", {"step complete"}, {false, "", validation_error("invalid workflow transition")}},
        {"fresh", {"step speech_bubbles"}, refused("unknown workflow step")},
        // Jobs.
        {"fresh", {"start panel"}, said("started job 1")},
        {"fresh", {"start panel", "start export"}, said("started job 2")},
        {"fresh", {"start robot"}, refused("unknown job type")},
        {"fresh", {"done"}, refused("no active job")},
        {"fresh", {"cancel"}, refused("no active job")},
        {"fresh", {"fail boom"}, refused("no active job")},
        {"fresh", {"start script", "new", "done"}, refused("no active job")},
        {"fresh", {"start script", "done"}, said("job marked done")},
        {"fresh", {"start script", "cancel"}, said("job cancelled")},
        {"fresh", {"start script", "cancel", "cancel"}, said("job cancelled")},
        {"fresh", {"start script", "fail boom"}, said("job marked failed")},
        {"fresh", {"progress 100"}, said("progress set to 100")},
        {"fresh", {"progress 0"}, said("progress set to 0")},
        {"fresh", {"progress 0x20"}, said("progress set to 32")},
        {"fresh", {"progress 101"}, refused("progress must be 0..100")},
        {"fresh", {"progress -1"}, refused("progress must be 0..100")},
        {"fresh", {"progress 5x"}, refused("invalid progress")},
        {"fresh", {"progress 99999999999999999999"}, refused("invalid progress")},
        // Setting the story.
        {"fresh", {"set idea    a quiet robot  "}, said("story idea updated")},
        {"fresh", {"set genre noir"}, said("story genre updated")},
        {"fresh", {"set audience kids"}, said("target audience updated")},
        {"fresh", {"new"}, said("new project initialized")},
    };
    // A new Session for each row, so job ids start again at 1 and no state carries over from the
    // row before.
    for (const Case& c : cases) {
        // Any state name other than "fresh" or "scripted" gives the laid-out state.
        Session s(c.state == "fresh" ? new_initial_state()
                  : c.state == "scripted" ? scripted_state() : laid_out_state());
        expect_result(s.run(c.commands), c.expected, c.commands.back());
    }
}

// The status bar counts active jobs and shows workflow progress or the last error. Completing or
// failing a job changes only the job whose id is in last_job_id.
TEST_F(Console_Commands, JobCommandsDriveTheStatusLine) {
    Session s;
    // The first job gets id 1, and the bar starts at generating 0%.
    EXPECT_EQ(s.run({"start panel"}).output, "started job 1");
    EXPECT_EQ(render_status_bar(s.controller), "jobs=1 | generating 0%");
    EXPECT_EQ(s.run({"progress 35"}).output, "progress set to 35");
    EXPECT_EQ(render_status_bar(s.controller), "jobs=1 | generating 35%");
    EXPECT_EQ(s.run({"start export"}).output, "started job 2");
    EXPECT_EQ(s.run({"done"}).output, "job marked done");
    // Job 2 is done; job 1 still runs.
    EXPECT_EQ(s.controller.jobs.jobs[1].status, Job_Status::Completed);
    EXPECT_EQ(s.controller.jobs.jobs[0].status, Job_Status::Running);
    EXPECT_EQ(s.last_job_id, 2);
    // "fail" again targets job 2 even though it is already completed. The bar shows jobs=1 because
    // job 1 is still active, followed by the new error.
    EXPECT_EQ(s.run({"fail boom"}).output, "job marked failed");
    EXPECT_EQ(s.controller.jobs.jobs[1].status, Job_Status::Failed);
    EXPECT_EQ(s.controller.jobs.jobs[1].message, "boom");
    EXPECT_EQ(render_status_bar(s.controller), "jobs=1 | error: boom");

    // A failure without a message (only an untrimmed command text can carry
    // one) records "job failed".
    Session blank;
    // The trailing space matters: bare "fail" is an unknown command, while "fail " gives an empty
    // message. The failure then records "job failed" on the job and in the workflow, and
    // generation stops.
    EXPECT_EQ(blank.run({"start script", "fail "}).output, "job marked failed");
    EXPECT_EQ(blank.controller.jobs.jobs[0].status, Job_Status::Failed);
    EXPECT_EQ(blank.controller.jobs.jobs[0].message, "job failed");
    EXPECT_EQ(blank.controller.state.workflow.error_message, "job failed");
    EXPECT_FALSE(blank.controller.state.workflow.is_generating);

    // A new project forgets the last job but keeps the job list.
    EXPECT_EQ(s.run({"new"}).output, "new project initialized");
    EXPECT_EQ(s.last_job_id, 0);
    EXPECT_EQ(active_jobs_count(s.controller.jobs), 1);
    EXPECT_EQ(s.controller.state, new_initial_state());

    // Progress works without any job.
    Session quiet;
    // Progress is kept in the workflow, not in a job, so it is shown with jobs=0 and does not
    // touch last_job_id.
    EXPECT_EQ(quiet.run({"progress 35"}).output, "progress set to 35");
    EXPECT_EQ(render_status_bar(quiet.controller), "jobs=0 | generating 35%");
    EXPECT_EQ(quiet.last_job_id, 0);
}

// The set commands write only their own field, "step" moves the workflow and may switch the
// screen, and "new" resets the whole state.
TEST_F(Console_Commands, SetStepAndNewChangeOnlyTheirFields) {
    Session s(scripted_state());
    // The idea is padded with Unicode blanks and extra spaces; only its outer blanks are trimmed.
    s.run({"set idea \xc2\xa0  a quiet robot \xe3\x80\x80", "set genre noir", "set audience kids"});
    EXPECT_EQ(s.controller.state.story_idea, "a quiet robot");
    EXPECT_EQ(s.controller.state.story_genre, "noir");
    EXPECT_EQ(s.controller.state.target_audience, "kids");
    // The title from scripted_state and the starting step are untouched by the three set commands.
    EXPECT_EQ(s.controller.state.script.title, "Robot");
    EXPECT_EQ(s.controller.state.workflow.current_step, Workflow_Step::Story_Input);

    // Moving to Generating_Script keeps the Story screen, and Script_Review switches to the Script
    // screen. Both steps are appended to completed_steps in the order they were reached.
    expect_result(s.run({"step generating-script"}), said("step: Generating_Script"), "step");
    EXPECT_EQ(s.controller.active_screen, App_Screen::Story);
    expect_result(s.run({"step script-review"}), said("step: Script_Review"), "step");
    EXPECT_EQ(s.controller.active_screen, App_Screen::Script);
    EXPECT_EQ(s.controller.state.workflow.completed_steps,
              (std::vector<Workflow_Step>{Workflow_Step::Generating_Script, Workflow_Step::Script_Review}));

    // Drops the script and the story fields and returns to the Story screen.
    s.run({"new"});
    EXPECT_EQ(s.controller.state, new_initial_state());
    EXPECT_EQ(s.controller.active_screen, App_Screen::Story);
}

// "saveas" and "save" take the rest of the line as the path, spaces included. "open" and "load"
// replace the project state but leave the job list alone.
TEST_F(Console_Commands, SaveAndOpenProjects) {
    Session s(laid_out_state());
    s.run({"set idea a quiet robot"});
    const std::string path = dir.file("my comic.json");  // a path with a space
    // The reply repeats the path, and the file must exist afterwards.
    expect_result(s.run({"saveas " + path}), said("saved to " + path), "saveas");
    ASSERT_TRUE(test::file_exists(path));
    const std::string other = dir.file("other.json");
    expect_result(s.run({"save " + other}), said("saved to " + other), "save");
    ASSERT_TRUE(test::file_exists(other));

    Session fresh;
    // Creates job 1 before the load, so the test can see that loading leaves jobs alone.
    fresh.run({"start script"});
    // The loaded state carries the idea and the single layout, and its saved step sets the screen.
    expect_result(fresh.run({"open " + path}), said("loaded from " + path), "open");
    EXPECT_EQ(fresh.controller.state.story_idea, "a quiet robot");
    EXPECT_EQ(fresh.controller.state.page_layouts.size(), 1u);
    EXPECT_EQ(fresh.controller.active_screen, App_Screen::Story);  // from the loaded step
    EXPECT_EQ(fresh.last_job_id, 1);  // jobs untouched
    EXPECT_EQ(fresh.controller.jobs.jobs.size(), 1u);

    // A project that cannot be read leaves everything as it was.
    Session kept(scripted_state());
    kept.run({"goto script"});
    const Comic_State before = kept.controller.state;
    // Loading a missing file returns exactly the error that load_project gives, with empty output,
    // and changes neither the state nor the screen.
    const Console_Command_Result missing = kept.run({"load " + dir.file("missing.json")});
    EXPECT_FALSE(is_ok(missing.error));
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.error, load_project(dir.file("missing.json")).error);
    EXPECT_EQ(kept.controller.state, before);
    EXPECT_EQ(kept.controller.active_screen, App_Screen::Script);

    // A save that fails (its path is a folder) passes the store's error on.
    // The folder is one of the test's own: the store makes "assets" beside it.
    const std::string folder = dir.file("a folder");
    std::filesystem::create_directory(folder);
    // Saving to a folder path fails; only the failure and the empty output are checked, not the
    // message.
    const Console_Command_Result failed = kept.run({"save " + folder});
    EXPECT_FALSE(is_ok(failed.error));
    EXPECT_EQ(failed.output, "");
}

// Lookups are exact and case-sensitive and do no trimming, and both "speech" and "bubbles" name
// the Bubbles screen. On a miss the flag is false and the value is Story, Story_Input or
// Generate_Script, so only the flag tells a hit from a miss. Workflow names use hyphens, so
// underscores miss.
TEST(ConsoleNames, Tables) {
    EXPECT_EQ(screen_from_name("speech"), (Name_Lookup<App_Screen>{App_Screen::Bubbles, true}));
    EXPECT_EQ(screen_from_name("bubbles"), (Name_Lookup<App_Screen>{App_Screen::Bubbles, true}));
    EXPECT_EQ(screen_from_name("community"), (Name_Lookup<App_Screen>{App_Screen::Community, true}));
    EXPECT_EQ(screen_from_name("Story"), (Name_Lookup<App_Screen>{App_Screen::Story, false}));
    EXPECT_EQ(screen_from_name(" story"), (Name_Lookup<App_Screen>{App_Screen::Story, false}));
    EXPECT_EQ(workflow_from_name("speech-bubbles"),
              (Name_Lookup<Workflow_Step>{Workflow_Step::Speech_Bubbles, true}));
    EXPECT_EQ(workflow_from_name("speech_bubbles"), (Name_Lookup<Workflow_Step>{Workflow_Step::Story_Input, false}));
    EXPECT_EQ(workflow_from_name("complete"), (Name_Lookup<Workflow_Step>{Workflow_Step::Complete, true}));
    EXPECT_EQ(job_type_from_name("character"), (Name_Lookup<Job_Type>{Job_Type::Generate_Character, true}));
    EXPECT_EQ(job_type_from_name("export"), (Name_Lookup<Job_Type>{Job_Type::Export, true}));
    EXPECT_EQ(job_type_from_name("scripts"), (Name_Lookup<Job_Type>{Job_Type::Generate_Script, false}));
}

}  // namespace
}  // namespace inkloom
