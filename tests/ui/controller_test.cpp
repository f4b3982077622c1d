/*
 * Checks the screen rules and the controller that holds a project's state and its background jobs.
 * Table tests fix how each workflow step maps to a screen and its name, and which screens may open
 * given only what the project contains. The controller tests then take one App_Controller through
 * navigation, job start, progress, finish, failure, cancel and dispose. They check that the
 * workflow's generating flag, progress and error message move with the job list, and that
 * render_status_bar reports them.
 */
#include "ui/controller.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "ui/dispose.h"
#include "ui/navigation.h"
#include "ui/views.h"

namespace inkloom {
namespace {

// Builds a fresh state whose script has the given number of pages, numbered from 1, each a grid
// page with one panel; with 0 it is the plain initial state.
Comic_State state_with_script_pages(int pages) {
    Comic_State s = new_initial_state();
    for (int i = 0; i < pages; ++i) s.script.pages.push_back(Page{i + 1, Layout_Type::Grid, {Panel{"p", 1}}});
    return s;
}

TEST(Screens, NamesAndWorkflowScreens) {
    struct Case {
        Workflow_Step step;
        App_Screen screen;
        const char* name;
    };
    // Generating_Script shares the Story screen, and a step outside the enum (42) falls back to
    // Story; the Speech_Bubbles screen is named "Speech", not "Bubbles".
    const Case cases[] = {
        {Workflow_Step::Story_Input, App_Screen::Story, "Story"},
        {Workflow_Step::Generating_Script, App_Screen::Story, "Story"},
        {Workflow_Step::Script_Review, App_Screen::Script, "Script"},
        {Workflow_Step::Character_Setup, App_Screen::Characters, "Characters"},
        {Workflow_Step::Generating_Panels, App_Screen::Panels, "Panels"},
        {Workflow_Step::Layout, App_Screen::Layout, "Layout"},
        {Workflow_Step::Speech_Bubbles, App_Screen::Bubbles, "Speech"},
        {Workflow_Step::Complete, App_Screen::Export, "Export"},
        {static_cast<Workflow_Step>(42), App_Screen::Story, "Story"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen_from_workflow(c.step), c.screen) << static_cast<int>(c.step);
        EXPECT_EQ(screen_name(c.screen), c.name);
    }
    EXPECT_EQ(screen_name(App_Screen::Community), "Community");
    // 8 is one past Community, the last of the eight screens, so it must render as "Unknown".
    EXPECT_EQ(screen_name(static_cast<App_Screen>(8)), "Unknown");
}

// Which screens open depends on the project's contents alone.
TEST(Screens, OpenRule) {
    // Each state below holds exactly one kind of content, so each row shows which screens that
    // content alone unlocks.
    const Comic_State empty = new_initial_state();
    const Comic_State with_script = state_with_script_pages(1);
    Comic_State with_image = new_initial_state();
    // Any entry in panel_images counts; the key and fields are arbitrary.
    with_image.panel_images["panel_001_001"] = Panel_Image{"file:///tmp/a.png", 1024, 1024, 7, "p"};
    Comic_State with_layout = new_initial_state();
    with_layout.page_layouts.push_back(Page_Layout{1, "grid-2x2", {}, 2480, 3508});
    Comic_State late_step = new_initial_state();
    // A late step with no content must unlock nothing beyond what the empty project does, which
    // the "step ignored" row checks.
    late_step.workflow.current_step = Workflow_Step::Complete;

    struct Case {
        const char* what;
        const Comic_State* state;
        // Story, Script, Characters, Panels, Layout, Bubbles, Export, Community
        bool open[8];
    };
    // Reading the rows: a script opens Script, Characters and Panels; images open Layout; layouts
    // open Layout, Bubbles and Export; Story and Community are open in every row.
    const Case cases[] = {
        {"empty", &empty, {true, false, false, false, false, false, false, true}},
        {"script", &with_script, {true, true, true, true, false, false, false, true}},
        {"image only", &with_image, {true, false, false, false, true, false, false, true}},
        {"layout only", &with_layout, {true, false, false, false, false, true, true, true}},
        {"step ignored", &late_step, {true, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(can_open_screen(*c.state, static_cast<App_Screen>(s)), c.open[s]) << c.what << " screen " << s;
        }
        // Values outside 0..7 on either side must never open.
        EXPECT_FALSE(can_open_screen(*c.state, static_cast<App_Screen>(8))) << c.what;
        EXPECT_FALSE(can_open_screen(*c.state, static_cast<App_Screen>(-1))) << c.what;
    }
}

TEST(Controller, TakesTheStateOverAndFollowsItsStep) {
    struct Case {
        Workflow_Step step;
        App_Screen screen;
    };
    for (const Case& c : {Case{Workflow_Step::Generating_Script, App_Screen::Story},
                          Case{Workflow_Step::Complete, App_Screen::Export}}) {
        Comic_State s = state_with_script_pages(2);
        s.workflow.current_step = c.step;
        // The copy is taken before the move so the controller's state can be compared with what
        // was handed over.
        const Comic_State copy = s;
        App_Controller ctl = new_controller(std::move(s));
        // The starting screen follows the state's workflow step as screen_from_workflow maps it.
        EXPECT_EQ(ctl.active_screen, c.screen);
        EXPECT_EQ(ctl.state, copy);
        // A new controller starts with an empty job manager whatever the state holds.
        EXPECT_EQ(ctl.jobs, new_job_manager());
    }
}

TEST(Controller, NavigationIsGuarded) {
    App_Controller ctl = new_controller(new_initial_state());
    // Starting from a screen other than the targets makes a refused move visible as no change.
    ctl.active_screen = App_Screen::Community;
    // Script needs a script, which the empty state lacks, so the move is refused with a Validation
    // error.
    EXPECT_EQ(navigate_to_screen(ctl, App_Screen::Script),
              new_error(App_Error_Code::Validation, "screen blocked by workflow guards", false));
    EXPECT_EQ(ctl.active_screen, App_Screen::Community);
    EXPECT_EQ(navigate_to_screen(ctl, App_Screen::Story), ok());
    EXPECT_EQ(ctl.active_screen, App_Screen::Story);

    // A default Panel_Image under any key is enough to unlock Layout.
    ctl.state.panel_images["x"] = Panel_Image{};
    EXPECT_EQ(navigate_to_screen(ctl, App_Screen::Layout), ok());
    EXPECT_EQ(ctl.active_screen, App_Screen::Layout);
}

TEST(Controller, GenerationFlagsFollowTheJobs) {
    App_Controller ctl = new_controller(new_initial_state());
    // Starting a job is expected to clear this stale error message.
    ctl.state.workflow.error_message = "old failure";
    const std::int64_t a = start_background_job(ctl, Job_Type::Generate_Panel, "panel 1");
    const std::int64_t b = start_background_job(ctl, Job_Type::Generate_Panel, "panel 2");
    // start_background_job only submits; the job stays Queued until something marks it running.
    EXPECT_EQ(ctl.jobs.jobs[0].status, Job_Status::Queued);  // the caller marks it running
    EXPECT_TRUE(ctl.state.workflow.is_generating);
    EXPECT_EQ(ctl.state.workflow.error_message, "");
    // Progress starts at 0%, and the job count includes queued jobs.
    EXPECT_EQ(render_status_bar(ctl), "jobs=2 | generating 0%");

    set_generation_progress(ctl, 35.0f);
    // Finishing one of two jobs keeps the flag on and leaves progress where it was set.
    EXPECT_EQ(finish_background_job(ctl, a, ""), ok());
    EXPECT_TRUE(ctl.state.workflow.is_generating);
    EXPECT_EQ(ctl.state.workflow.generation_progress, 35.0f);
    EXPECT_EQ(render_status_bar(ctl), "jobs=1 | generating 35%");

    EXPECT_EQ(finish_background_job(ctl, b, ""), ok());
    EXPECT_FALSE(ctl.state.workflow.is_generating);
    // When the last job finishes without error, progress jumps to 100.
    EXPECT_EQ(ctl.state.workflow.generation_progress, 100.0f);
    EXPECT_EQ(render_status_bar(ctl), "jobs=0 | idle");
}

TEST(Controller, FailureStopsGeneratingAtOnce) {
    App_Controller ctl = new_controller(new_initial_state());
    const std::int64_t a = start_background_job(ctl, Job_Type::Generate_Script, "script");
    start_background_job(ctl, Job_Type::Generate_Panel, "panel");
    set_generation_progress(ctl, 40.0f);
    // A non-empty error text fails the job, returns a Generation error with that text and stops
    // generating at once, even though the panel job is still queued.
    EXPECT_EQ(finish_background_job(ctl, a, "service down"),
              new_error(App_Error_Code::Generation, "service down", true));
    EXPECT_FALSE(ctl.state.workflow.is_generating);
    // Progress stays at 40 on failure rather than jumping to 100.
    EXPECT_EQ(ctl.state.workflow.generation_progress, 40.0f);
    EXPECT_EQ(ctl.jobs.jobs[0].status, Job_Status::Failed);
    EXPECT_EQ(ctl.jobs.jobs[0].message, "service down");
    // The count still shows the queued panel job; the error takes the place of the progress text.
    EXPECT_EQ(render_status_bar(ctl), "jobs=1 | error: service down");
}

TEST(Controller, FinishingAnUnknownJobStillSettlesTheWorkflow) {
    App_Controller ctl = new_controller(new_initial_state());
    ctl.state.workflow.is_generating = true;
    // An unknown id is not an error for finish: it still clears the flag and sets progress to 100,
    // unlike cancel below.
    EXPECT_EQ(finish_background_job(ctl, 99, ""), ok());
    EXPECT_FALSE(ctl.state.workflow.is_generating);
    EXPECT_EQ(ctl.state.workflow.generation_progress, 100.0f);
}

TEST(Controller, CancelStopsGeneratingOnlyWhenNothingIsLeft) {
    App_Controller ctl = new_controller(new_initial_state());
    const std::int64_t a = start_background_job(ctl, Job_Type::Export, "export");
    const std::int64_t b = start_background_job(ctl, Job_Type::Export, "export 2");
    set_generation_progress(ctl, 20.0f);
    // One export is still active after the first cancel, so the flag stays on.
    EXPECT_EQ(cancel_background_job(ctl, a), ok());
    EXPECT_TRUE(ctl.state.workflow.is_generating);
    EXPECT_EQ(cancel_background_job(ctl, b), ok());
    EXPECT_FALSE(ctl.state.workflow.is_generating);
    // Cancelling never moves progress.
    EXPECT_EQ(ctl.state.workflow.generation_progress, 20.0f);

    ctl.state.workflow.is_generating = true;
    const Job_Manager before = ctl.jobs;
    // An unknown id on cancel is refused and changes neither the jobs nor the flag.
    EXPECT_EQ(cancel_background_job(ctl, 7), new_error(App_Error_Code::Generation, "job not found", true));
    EXPECT_TRUE(ctl.state.workflow.is_generating);
    EXPECT_EQ(ctl.jobs, before);
}

TEST(Controller, DisposeReleasesJobsAndState) {
    App_Controller ctl = new_controller(state_with_script_pages(3));
    start_background_job(ctl, Job_Type::Generate_Script, "script");
    // Dispose empties the state's script and leaves the job manager equal to a new one, so the id
    // counter is reset too.
    dispose_controller(ctl);
    EXPECT_TRUE(ctl.state.script.pages.empty());
    EXPECT_EQ(ctl.jobs, new_job_manager());
}

}  // namespace
}  // namespace inkloom
