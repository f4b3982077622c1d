// The console's pipeline commands run in process on a controller: the offline
// walk, one page's panels, the failures and what they leave, the auto
// drivers, and the online commands against a fake curl first on PATH.

#include "app/console_pipeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "app/console_commands.h"
#include "app/console_quick_local.h"
#include "core/state.h"
#include "shared/config.h"
#include "shared/process.h"
#include "support/fake_services.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;

// Bundles a controller with the job-id counter that run_tui_command takes by reference, so the
// commands run in one test share both the state and that counter, as they would in the console.
struct Session {
    App_Controller controller;
    // Starts at zero for each Session and is handed by reference to every command run through it.
    std::int64_t last_job_id = 0;

    // Defaults to a fresh initial state; a test that needs a hand-built script moves its own state
    // in, as the layout test further down does.
    explicit Session(Comic_State state = new_initial_state()) : controller(new_controller(std::move(state))) {}

    // Returns the controller's own state by reference, so expectations read the live state after
    // each command rather than a snapshot.
    Comic_State& state() { return controller.state; }

    // Does not assert; callers check the error, output and quit flag themselves.
    Console_Command_Result run(const std::string& command) {
        return run_tui_command(controller, command, last_job_id);
    }

    // Runs set-up commands that must all succeed.
    void prepare(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            const Console_Command_Result r = run(command);
            // ASSERT inside a void helper only returns from the helper: the failure is recorded
            // and names the command, but the calling test carries on.
            ASSERT_TRUE(is_ok(r.error)) << command << ": " << r.error.message;
        }
    }
};

// Keys unset, the working folder and TMPDIR in a fresh folder (the
// placeholder folders and exports land there).
class Console_Pipeline : public test::Offline_Folder_Test {
protected:
    // This member is built after the base fixture's folder exists, so dir.path() is valid here;
    // the offline walk relies on it by expecting panel image URLs below this folder.
    Scoped_Env tmpdir{"TMPDIR", dir.path()};
    // These tests follow the commands' state, outputs and files, not the
    // page pixels: a quick image program renders the exports (the real one
    // is run by the program tests and the export's own tests).
    Scoped_Env quick_images{"PATH", test::path_with_first(test::write_fake_image_program(dir.file("image-bin")))};

    // Puts a python3 first on PATH that fails with "boom" on standard error,
    // for as long as path holds it.
    void break_python3(std::optional<Scoped_Env>& path) {
        // create_directories does nothing when the folder already exists, so the failure table can
        // call this once per case within the same fixture.
        fs::create_directories(dir.file("broken-bin"));
        // The trailing newline that echo prints stays in the error text, which is why the expected
        // messages end in "boom\n".
        test::write_script(dir.file("broken-bin/python3"), "echo boom >&2\nexit 3\n");
        // emplace destroys any earlier override first; callers reset path right after the command
        // under test, so their checks and later set-ups see the normal PATH again.
        path.emplace("PATH", test::path_with_first(dir.file("broken-bin")));
    }

    // A regular file where a folder is needed: writes below it fail.
    std::string blocked_path(const std::string& name) {
        // A failure caused by a file standing where a folder is needed does not depend on
        // permissions, so the tests get the same failure under any user.
        test::write_file(dir.file("not-a-dir"), "x");
        // For example, "c.zip" gives <dir>/not-a-dir/c.zip, whose parent is the regular file
        // written just above.
        return dir.file("not-a-dir/" + name);
    }
};

// Holds the workflow fields and the screen that expect_workflow checks together after a command.
struct Step_Expectation {
    Workflow_Step step;
    App_Screen screen;
    bool generating;
    // Compared with exact float equality, so values such as 100.0f and 35.0f must match exactly.
    float progress;
    // Compared as an ordered vector: order and repeats both count.
    std::vector<Workflow_Step> completed;
};

// Uses EXPECT rather than ASSERT so every mismatching field is reported, each one labelled with
// what.
void expect_workflow(Session& s, const Step_Expectation& want, const std::string& what) {
    const Workflow_State& w = s.state().workflow;
    EXPECT_EQ(w.current_step, want.step) << what;
    EXPECT_EQ(s.controller.active_screen, want.screen) << what;
    EXPECT_EQ(w.is_generating, want.generating) << what;
    EXPECT_EQ(w.generation_progress, want.progress) << what;
    EXPECT_EQ(w.completed_steps, want.completed) << what;
}

TEST_F(Console_Pipeline, OfflineWalkMovesStepsScreensAndProgress) {
    using W = Workflow_Step;
    // images and layouts are the sizes of the panel image map and of the layout list after the
    // command.
    struct Case {
        std::string command;
        std::string out;
        Step_Expectation after;
        std::size_t images;
        std::size_t layouts;
    };
    // Each row is the full state expected after its command. The export moves the step to Complete
    // and the screen to Export but adds nothing to completed_steps, which keeps the four entries
    // it had after the panels.
    const std::vector<Case> walk = {
        {"generate script local", "local script generated (4 pages)",
         {W::Script_Review, App_Screen::Script, false, 100.0f, {W::Generating_Script, W::Script_Review}}, 0, 0},
        {"generate panels local", "local panel images generated (4)",
         {W::Layout, App_Screen::Layout, false, 100.0f,
          {W::Generating_Script, W::Script_Review, W::Generating_Panels, W::Layout}}, 4, 0},
        {"layout auto", "layout generated (1 pages)",
         {W::Layout, App_Screen::Layout, false, 100.0f,
          {W::Generating_Script, W::Script_Review, W::Generating_Panels, W::Layout}}, 4, 1},
        {"export cbz out/walk.cbz", "exported out/walk.cbz",
         {W::Complete, App_Screen::Export, false, 100.0f,
          {W::Generating_Script, W::Script_Review, W::Generating_Panels, W::Layout}}, 4, 1},
    };
    // The fixture's working folder is the fresh folder, so the relative export path resolves to
    // dir.file("out/walk.cbz").
    Session s;
    // The idea is set first because the local script's synopsis is checked against it afterwards.
    s.prepare({"set idea a quiet robot"});
    for (const Case& c : walk) {
        const Console_Command_Result r = s.run(c.command);
        // ASSERT ends the walk at the first failing command, since every later step needs the
        // earlier results.
        ASSERT_TRUE(is_ok(r.error)) << c.command << ": " << r.error.message;
        EXPECT_FALSE(r.quit);
        EXPECT_EQ(r.output, c.out) << c.command;
        expect_workflow(s, c.after, c.command);
        EXPECT_EQ(s.state().panel_images.size(), c.images) << c.command;
        EXPECT_EQ(s.state().page_layouts.size(), c.layouts) << c.command;
    }
    EXPECT_EQ(s.state().script.synopsis, "a quiet robot");
    // The state's character list is expected to be a copy of the script's own.
    EXPECT_EQ(s.state().characters, s.state().script.characters);
    EXPECT_EQ(s.state().export_format, Export_Format::CBZ);
    // The export creates the missing out/ folder itself.
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/walk.cbz")));
    for (const auto& [id, image] : s.state().panel_images) {
        ASSERT_TRUE(image.url.starts_with("file://" + dir.path() + "/comic-local-panels-")) << image.url;
        EXPECT_TRUE(fs::is_regular_file(image.url.substr(7))) << id;
    }
}

TEST_F(Console_Pipeline, OnePagesPanelsKeepTheOtherPagesImages) {
    Session s;
    // Three local pages with one panel each: three images in all, and page 2 yields a single one.
    s.prepare({"set idea tides", "generate script local 3", "generate panels local"});
    // A copy, because the command below changes the map in place.
    const Panel_Map<Panel_Image> before = s.state().panel_images;
    ASSERT_EQ(before.size(), 3u);

    const Console_Command_Result r = s.run("generate panels local page 2");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "local panel images generated for page 2 (1)");
    const Panel_Map<Panel_Image>& after = s.state().panel_images;
    ASSERT_EQ(after.size(), 3u);
    // Images of pages that were not asked for are kept exactly as they were.
    EXPECT_EQ(after.at("panel_local_001"), before.at("panel_local_001"));
    EXPECT_EQ(after.at("panel_local_003"), before.at("panel_local_003"));
    // Page 2's image is made again as a new file, so its URL differs.
    EXPECT_NE(after.at("panel_local_002").url, before.at("panel_local_002").url);
    // The prompt counts panels within this run only: page 2's single panel is the first one made
    // here, so it reads 1 rather than 2.
    EXPECT_EQ(after.at("panel_local_002").prompt, "local panel 1");
    // Redoing a single page's panels leaves the step at Layout.
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Layout);
}

TEST_F(Console_Pipeline, FailuresReportTheErrorAndKeepWhatThePipelineSays) {
    using W = Workflow_Step;
    struct Case {
        std::string name;
        std::vector<std::string> setup;
        bool broken_python = false;
        std::string command;  // "{blocked}" is replaced by a path below a regular file
        std::string error;
        std::optional<Step_Expectation> after;  // nothing: the whole state is unchanged
        bool script_kept = true;                // the script made by the set-up is still there
        std::string stored_error;  // the workflow's error message afterwards
    };
    const std::vector<W> scripted = {W::Generating_Script, W::Script_Review};
    const std::vector<W> panelled = {W::Generating_Script, W::Script_Review, W::Generating_Panels, W::Layout};
    // The nullopt rows fail before anything changes. The online page-9 row shows that the
    // missing-panel check comes before the key check, since it fails that way with no key set. The
    // rows with an expectation store the error in the workflow and move the step back: Story_Input
    // at 25 for the script, Generating_Panels at 35 for the panels. The parser row leaves the
    // message unchecked.
    const std::vector<Case> cases = {
        {"no page 9", {"generate script local 2"}, false, "generate panels local page 9",
         "no script panels available", std::nullopt},
        {"online panels, no page 9", {"generate script local 2"}, false, "generate panels page 9",
         "no script panels available", std::nullopt},
        {"panels without a script", {}, false, "generate panels local", "no script panels available", std::nullopt},
        {"layout without a script", {}, false, "layout auto", "no script panels available", std::nullopt},
        {"script without key", {"generate script local 2"}, false, "generate script 3",
         "DEEPSEEK_API_KEY is missing",
         Step_Expectation{W::Story_Input, App_Screen::Story, false, 25.0f, scripted}, true,
         "DEEPSEEK_API_KEY is missing"},
        {"panels without key", {"generate script local 2", "generate panels local"}, false, "generate panels",
         "FAL_API_KEY is missing",
         Step_Expectation{W::Generating_Panels, App_Screen::Panels, false, 35.0f, panelled}, true,
         "FAL_API_KEY is missing"},
        {"python3 fails", {"generate script local 2"}, true, "generate panels local",
         "failed to create panel image: boom\n",
         Step_Expectation{W::Generating_Panels, App_Screen::Panels, false, 35.0f,
                          {W::Generating_Script, W::Script_Review, W::Generating_Panels}},
         true, "failed to create panel image: boom\n"},
        {"export without layouts", {"generate script local 2"}, false, "export pdf out/none.pdf",
         "no layouts available for export",
         Step_Expectation{W::Script_Review, App_Screen::Script, false, 100.0f, scripted}, true,
         "no layouts available for export"},
        {"auto all, panel pass fails", {}, true, "auto all pdf out/a.pdf", "failed to create panel image: boom\n",
         Step_Expectation{W::Generating_Panels, App_Screen::Panels, false, 35.0f,
                          {W::Generating_Script, W::Script_Review, W::Generating_Panels}},
         false, "failed to create panel image: boom\n"},
        {"parser error", {}, false, "export gif out/a.gif", "", std::nullopt},
    };
    // Each case gets a new Session but the same fixture folder, so files written by one case are
    // still there in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.prepare(c.setup);
        // Snapshot taken after the set-up and before python3 is broken, so only the command under
        // test meets the failing program.
        const Comic_State before = s.state();
        const App_Screen screen_before = s.controller.active_screen;
        std::optional<Scoped_Env> path;
        if (c.broken_python) break_python3(path);

        const Console_Command_Result r = s.run(c.command);
        // Restores PATH before the checks and before the next case's set-up.
        path.reset();
        EXPECT_FALSE(is_ok(r.error));
        // An empty expected message means only the failure itself is checked.
        if (!c.error.empty()) {
            EXPECT_EQ(r.error.message, c.error);
        }
        // A failing command prints nothing; the message travels only in the error.
        EXPECT_EQ(r.output, "");
        EXPECT_FALSE(r.quit);
        if (!c.after) {
            // Whole-state equality covers the script, images, layouts, format and the workflow
            // with its stored error.
            EXPECT_EQ(s.state(), before);
            EXPECT_EQ(s.controller.active_screen, screen_before);
            continue;
        }
        expect_workflow(s, *c.after, c.name);
        EXPECT_EQ(s.state().workflow.error_message, c.stored_error);
        if (c.script_kept) {
            EXPECT_EQ(s.state().script, before.script);
        } else {
            // The auto pass wrote a two-page local script before its panel pass failed, so the
            // set-up's script is not what is checked here.
            EXPECT_EQ(s.state().script.pages.size(), 2u);  // made by the auto pass
        }
        // Images, layouts and format are never touched by these failures, including those that
        // store an error.
        EXPECT_EQ(s.state().panel_images, before.panel_images);
        EXPECT_EQ(s.state().page_layouts, before.page_layouts);
        EXPECT_EQ(s.state().export_format, before.export_format);
    }
}

TEST_F(Console_Pipeline, ExportFailureKeepsStepAndFormat) {
    Session s;
    // A fully laid-out project, so the only thing that can fail is the write below a regular file.
    s.prepare({"generate script local 2", "generate panels local", "layout auto"});
    // A png export writes a zip archive, as the later success shows.
    const Console_Command_Result r = s.run("export png " + blocked_path("c.zip"));
    EXPECT_FALSE(is_ok(r.error));
    EXPECT_FALSE(r.error.message.empty());
    EXPECT_EQ(s.state().workflow.error_message, r.error.message);
    // The step stays at Layout instead of moving to Complete.
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Layout);
    EXPECT_EQ(s.controller.active_screen, App_Screen::Layout);
    // The initial PDF format is kept: a failed export does not switch the format to PNG.
    EXPECT_EQ(s.state().export_format, Export_Format::PDF);

    // A later success empties the stored message.
    ASSERT_TRUE(is_ok(s.run("export png out/c.zip").error));
    // The same command aimed at a writable path succeeds and clears the message stored by the
    // failure.
    EXPECT_EQ(s.state().workflow.error_message, "");
}

TEST_F(Console_Pipeline, AutoRunsTheHintedCommand) {
    Session fresh;
    // With nothing made and no keys set, auto runs the hinted command and prints "auto ran:
    // <command>" followed by that command's own output.
    Console_Command_Result r = fresh.run("auto");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "auto ran: generate script local 2\nlocal script generated (2 pages)");

    r = fresh.run("auto");
    EXPECT_EQ(r.output, "auto ran: generate panels local\nlocal panel images generated (2)");
    r = fresh.run("auto");
    EXPECT_EQ(r.output, "auto ran: layout auto\nlayout generated (1 pages)");

    // A laid-out project: the hint's own export, into the working folder.
    r = fresh.run("auto");
    // The hint's export path is relative, so the file lands in the working folder.
    EXPECT_EQ(r.output, "auto ran: export pdf ./comic.pdf\nexported ./comic.pdf");
    EXPECT_TRUE(fs::is_regular_file(dir.file("comic.pdf")));
    EXPECT_EQ(fresh.state().workflow.current_step, Workflow_Step::Complete);
}

TEST_F(Console_Pipeline, AutoAllFollowsTheHintToTheExport) {
    Session fresh;
    // auto all keeps following the hint until the export, then writes to the format and path given
    // here.
    Console_Command_Result r = fresh.run("auto all cbz out/story.cbz");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "auto all exported out/story.cbz");
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/story.cbz")));
    EXPECT_FALSE(fs::exists(dir.file("comic.pdf")));  // the hint's path is not used
    // Two pages: the hint chose the local two-page script because no key is set.
    EXPECT_EQ(fresh.state().script.pages.size(), 2u);
    EXPECT_EQ(fresh.state().export_format, Export_Format::CBZ);
    EXPECT_EQ(fresh.state().workflow.current_step, Workflow_Step::Complete);

    // Already laid out: straight to the export, nothing is generated again.
    const Comic_State before = fresh.state();
    // Nothing has changed since the first run, so the hint already points at the export and only
    // the export runs.
    r = fresh.run("auto all png out/story.zip");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "auto all exported out/story.zip");
    EXPECT_EQ(fresh.state().script, before.script);
    EXPECT_EQ(fresh.state().panel_images, before.panel_images);
    // The format changes to the one asked for even though nothing else is regenerated.
    EXPECT_EQ(fresh.state().export_format, Export_Format::PNG);
}

TEST_F(Console_Pipeline, QuickLocalCommands) {
    struct Case {
        std::string command;
        std::string out;
        std::string exported;
        Export_Format format;
        std::size_t pages;
    };
    // A trailing number sets the page count, two when it is left out; "quick local all" saves the
    // project to the first path and then exports to the second.
    const std::vector<Case> cases = {
        {"quick local pdf out/q.pdf", "quick local exported out/q.pdf (2 pages)", "out/q.pdf", Export_Format::PDF, 2},
        {"auto all local cbz out/a.cbz 3", "auto all local exported out/a.cbz (3 pages)", "out/a.cbz",
         Export_Format::CBZ, 3},
        {"quick local all out/p.json png out/p.zip", "quick local all saved out/p.json and exported out/p.zip (2 pages)",
         "out/p.zip", Export_Format::PNG, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Session s;
        const Console_Command_Result r = s.run(c.command);
        ASSERT_TRUE(is_ok(r.error)) << r.error.message;
        EXPECT_EQ(r.output, c.out);
        EXPECT_TRUE(fs::is_regular_file(dir.file(c.exported)));
        EXPECT_EQ(s.state().export_format, c.format);
        EXPECT_EQ(s.state().script.pages.size(), c.pages);
        // No idea is set, so the synopsis is the local script's own default text.
        EXPECT_EQ(s.state().script.synopsis, "A local adventure");
        EXPECT_EQ(s.controller.active_screen, App_Screen::Export);
        EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Complete);
        // The quick commands set the step and screen directly: no transitions are recorded.
        EXPECT_TRUE(s.state().workflow.completed_steps.empty());
    }
    // The saved project is the one in memory.
    Session saved;
    ASSERT_TRUE(is_ok(saved.run("quick local all out/r.json pdf out/r.pdf").error));
    // The project file is read back with the same loader the console uses to open projects.
    const Result<Comic_State> loaded = load_project(dir.file("out/r.json"));
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    EXPECT_EQ(loaded.value.script, saved.state().script);
    EXPECT_EQ(loaded.value.panel_images, saved.state().panel_images);
    EXPECT_EQ(loaded.value.page_layouts, saved.state().page_layouts);
}

TEST_F(Console_Pipeline, QuickLocalFailuresStopWhereTheyHappen) {
    {
        // The export is the last step, so the script, images and layouts made before it stay in
        // place while the step remains at Story_Input.
        SCOPED_TRACE("export fails: script, images and layouts stay replaced");
        Session s;
        const Console_Command_Result r = s.run("quick local pdf " + blocked_path("q.pdf"));
        EXPECT_FALSE(is_ok(r.error));
        EXPECT_EQ(s.state().workflow.error_message, r.error.message);
        EXPECT_EQ(s.state().script.pages.size(), 2u);
        EXPECT_EQ(s.state().panel_images.size(), 2u);
        EXPECT_EQ(s.state().page_layouts.size(), 1u);
        EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Story_Input);
    }
    {
        SCOPED_TRACE("python3 fails: only the script is replaced");
        Session s;
        // A three-page project, so the two-page script made by the quick command can be told apart
        // from the old one.
        s.prepare({"set idea owls", "generate script local 3", "generate panels local", "layout auto"});
        const Comic_State before = s.state();
        std::optional<Scoped_Env> path;
        break_python3(path);
        const Console_Command_Result r = s.run("quick local cbz out/q.cbz");
        path.reset();
        // Compares the whole error, its kind as well as its message.
        EXPECT_EQ(r.error, generation_error("failed to create panel image: boom\n"));
        EXPECT_EQ(s.state().script.pages.size(), 2u);
        // The panel pass failed, so the old three-page images and layouts stay, next to the new
        // two-page script.
        EXPECT_EQ(s.state().panel_images, before.panel_images);
        EXPECT_EQ(s.state().page_layouts, before.page_layouts);
    }
    {
        SCOPED_TRACE("save fails after the export: the exported file stays");
        Session s;
        // The project path is blocked but the export path is not.
        const Console_Command_Result r = s.run("quick local all " + blocked_path("p.json") + " pdf out/s.pdf");
        EXPECT_FALSE(is_ok(r.error));
        EXPECT_EQ(r.output, "");
        // The file is there because the export runs before the save.
        EXPECT_TRUE(fs::is_regular_file(dir.file("out/s.pdf")));
    }
    {
        SCOPED_TRACE("no pages: no panels");
        App_Controller c = new_controller(new_initial_state());
        std::vector<std::string> made;
        // Calls the pipeline directly with zero pages, which the console command does not do; made
        // receives the paths the pipeline writes.
        EXPECT_EQ(run_quick_local_pipeline(c, Export_Format::PDF, "out/none.pdf", 0, made),
                  validation_error("quick local failed: no panels"));
        // Nothing is written when there are no panels: made stays empty and no export file
        // appears.
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(fs::exists(dir.file("out/none.pdf")));
    }
}

TEST_F(Console_Pipeline, LayoutAutoSetsTheStepWithoutTheTransitionRule) {
    Comic_State state = new_initial_state();
    // Two panels and no images: layout auto needs only the script's panels.
    state.script.pages.push_back(Page{1, Layout_Type::Grid, {Panel{.panel_id = "a"}, Panel{.panel_id = "b"}}});
    // layout auto leaves this stored message in place, unlike a successful export, which clears
    // it.
    state.workflow.error_message = "earlier";
    Session s(std::move(state));
    const Console_Command_Result r = s.run("layout auto");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "layout generated (1 pages)");
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Layout);
    EXPECT_EQ(s.controller.active_screen, App_Screen::Layout);
    // The step and screen are set directly, so no completed steps are recorded.
    EXPECT_TRUE(s.state().workflow.completed_steps.empty());
    EXPECT_EQ(s.state().workflow.error_message, "earlier");
    ASSERT_EQ(s.state().page_layouts.size(), 1u);
    EXPECT_EQ(s.state().page_layouts[0].panels.size(), 2u);
}

TEST_F(Console_Pipeline, LinesThatAreNotPipelineCommandsAreLeftToTheChain) {
    App_Controller c = new_controller(new_initial_state());
    // "auto all" without a format, "auto " with a trailing space, and bare command words are not
    // taken by the pipeline; nullopt tells the caller to try the next handler.
    for (const char* line : {"help", "auto all", "auto ", "generate", "layout", "new", "export", "quick"}) {
        EXPECT_FALSE(run_pipeline_command(c, line).has_value()) << line;
    }
}

// Both keys set; a fake curl first on PATH answers the chat service, the
// image service and image downloads.
class Console_Pipeline_Online : public Console_Pipeline {
protected:
    void answer_chat(int status, const std::string& body) { services.answer_chat(status, body); }
    void answer_image(int status, const std::string& body) { services.answer_image(status, body); }
    std::string log() { return services.log(); }

    // A member of the derived fixture, so it is built after the base fixture's folder and PATH
    // overrides and destroyed before them.
    test::Fake_Services services;
};

TEST_F(Console_Pipeline_Online, ScriptAndPanelsComeFromTheServices) {
    Session s;
    s.prepare({"set idea bread on the moon"});
    // The output counts the pages asked for, not the two the service wrote.
    Console_Command_Result r = s.run("generate script 3");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    // The output quotes the page count from the command: 3, although the fake reply holds two
    // pages.
    EXPECT_EQ(r.output, "script generated (3 pages)");
    EXPECT_EQ(s.state().script.title, "Moon Bakery");
    EXPECT_EQ(s.state().script.pages.size(), 2u);
    // Characters are copied from the script for an online script too.
    EXPECT_EQ(s.state().characters, s.state().script.characters);
    expect_workflow(s, {Workflow_Step::Script_Review, App_Screen::Script, false, 100.0f,
                        {Workflow_Step::Generating_Script, Workflow_Step::Script_Review}}, "script");

    r = s.run("generate panels");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "panel images generated (2)");
    for (const auto& [id, image] : s.state().panel_images) {
        // Every panel gets the URL from the fake image reply; nothing is downloaded yet.
        EXPECT_EQ(image.url, "https://images.example.test/p.png") << id;
    }
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Layout);
    EXPECT_EQ(s.controller.active_screen, App_Screen::Layout);

    r = s.run("generate panels page 2");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "panel images generated for page 2 (1)");
    // One page's panels replace an entry: the map still holds two.
    EXPECT_EQ(s.state().panel_images.size(), 2u);
    // One chat request, two image requests for the full run and one for page 2; no downloads,
    // since neither layout nor export ran.
    EXPECT_EQ(log(), "chat\nimage\nimage\nimage\n");
}

TEST_F(Console_Pipeline_Online, ServiceFailuresLeaveTheOldResults) {
    Session s;
    s.prepare({"set idea bread on the moon", "generate script local 2", "generate panels local"});
    const Comic_State before = s.state();

    // The message is taken from the error field of the JSON body and added after the status code.
    answer_chat(400, R"({"error":{"message":"bad request"}})");
    Console_Command_Result r = s.run("generate script");
    EXPECT_EQ(r.error.message, "deepseek request failed (400): bad request");
    EXPECT_EQ(s.state().script, before.script);
    // The failed script request moves the step back to Story_Input and stores the message, while
    // the old script is kept.
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Story_Input);
    EXPECT_EQ(s.state().workflow.error_message, r.error.message);

    answer_image(400, R"({"detail":"nope"})");
    r = s.run("generate panels");
    EXPECT_FALSE(is_ok(r.error));
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix, whatever detail
    // follows.
    EXPECT_EQ(r.error.message.rfind("fal request failed (400)", 0), 0u) << r.error.message;
    EXPECT_EQ(s.state().panel_images, before.panel_images);
    EXPECT_EQ(s.state().workflow.current_step, Workflow_Step::Generating_Panels);
    EXPECT_EQ(s.state().workflow.generation_progress, 35.0f);
    // The log holds one image request: the failed panel run stopped after its first request.
    EXPECT_EQ(log(), "chat\nimage\n");
}

TEST_F(Console_Pipeline_Online, AutoTakesTheOnlineBuilders) {
    Session s;
    s.prepare({"set idea bread on the moon"});
    Console_Command_Result r = s.run("auto");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    // With both keys set, the hint picks the online script with four pages.
    EXPECT_EQ(r.output, "auto ran: generate script 4\nscript generated (4 pages)");
    r = s.run("auto");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "auto ran: generate panels\npanel images generated (2)");
    // The panels run makes one image request per panel of the two-page reply.
    EXPECT_EQ(log(), "chat\nimage\nimage\n");
}

TEST_F(Console_Pipeline_Online, AutoAllExportsTheServicesComic) {
    Session s;
    s.prepare({"set idea bread on the moon"});
    const Console_Command_Result r = s.run("auto all pdf out/moon.pdf");
    ASSERT_TRUE(is_ok(r.error)) << r.error.message;
    EXPECT_EQ(r.output, "auto all exported out/moon.pdf");
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/moon.pdf")));
    EXPECT_EQ(s.state().script.title, "Moon Bakery");
    // One script request, one image request per panel, and one download:
    // the service gave both panels the same url, one picture.
    EXPECT_EQ(log(), "chat\nimage\nimage\ndownload\n");
}

}  // namespace
}  // namespace inkloom
