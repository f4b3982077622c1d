// Save, open, reset, the confirmed action, autosave (its timing and the
// files it may write) and the small settings actions, with a clock the
// tests set.

#include "gui/project_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "core/state.h"
#include "fake_platform.h"
#include "frame_driver.h"
#include "gui/app_state.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Scoped_Fake_Platform;

// Only the idea differs from a fresh state, so the idea tells which project is loaded or sitting
// on disk.
Comic_State story(const std::string& idea) {
    Comic_State state = new_initial_state();
    state.story_idea = idea;
    return state;
}

// The fields stand in for the session variables that the actions take by reference: dirty starts
// true, last_save_at of -1 marks "never saved", and files records which files belong to this
// session's project, as the autosave tests show.
class Project_Actions : public test::Offline_Folder_Test {
protected:
    Scoped_Fake_Platform platform;
    App_Controller c = new_controller(story("ours"));
    std::string project_path = "./gui_project.comic.json";
    std::string export_path = "./gui_export.pdf";
    bool dirty = true;
    double last_autosave_at = 0.0;
    double last_save_at = -1.0;
    Session_Project_Files files;

    // The actions read the time from the fake platform, so the values they stamp equal whatever at
    // last set.
    void at(double now) { platform.state().now = now; }

    std::string save() {
        return save_project_session_with_message(project_path, c.state, dirty, last_autosave_at, last_save_at,
                                                 "Saved project", files);
    }
    std::string open(bool* opened = nullptr) {
        return open_project_session(c, project_path, export_path, Export_Format::CBZ, dirty, last_autosave_at,
                                    files, opened);
    }
    std::string tick(double interval = 20.0, bool enabled = true) {
        return autosave_tick_with_message(project_path, c.state, enabled, dirty, last_autosave_at, last_save_at,
                                          interval, files);
    }
    // EXPECT rather than ASSERT lets a failed load still return, with an empty idea that then
    // fails the caller's comparison.
    std::string idea_on_disk(const std::string& path) {
        Result<Comic_State> loaded = load_project(path);
        EXPECT_TRUE(loaded.is_ok()) << loaded.error.message;
        return loaded.value.story_idea;
    }
};

// Saving trims the spaces and adds the .comic.json extension, then stamps both the save time and
// the autosave time with the current clock.
TEST_F(Project_Actions, SaveNormalisesThePathAndStampsBothTimes) {
    project_path = "  drafts  ";
    at(42.5);
    EXPECT_EQ(save(), "Saved project: drafts.comic.json");
    EXPECT_EQ(project_path, "drafts.comic.json");
    EXPECT_FALSE(dirty);
    EXPECT_EQ(last_save_at, 42.5);
    EXPECT_EQ(last_autosave_at, 42.5);
    EXPECT_EQ(idea_on_disk("drafts.comic.json"), "ours");
}

// Because plain is a file, creating the directory plain/ fails. The extension is still normalised
// before the failure, but dirty and both times stay as they were.
TEST_F(Project_Actions, SaveFailureKeepsFlagsAndTimes) {
    test::write_file(dir.file("plain"), "x");
    project_path = dir.file("plain/p.json");
    at(5.0);
    const std::string text = save();
    EXPECT_EQ(text.rfind("failed to create project directory: ", 0), 0u) << text;
    EXPECT_EQ(project_path, dir.file("plain/p.comic.json"));
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_save_at, -1.0);
    EXPECT_EQ(last_autosave_at, 0.0);
}

// A failed open still normalises the path, reports opened as false, and leaves the state and dirty
// untouched.
TEST_F(Project_Actions, OpeningAMissingFileKeepsTheProject) {
    project_path = "missing";
    bool opened = true;
    EXPECT_EQ(open(&opened), "project file does not exist");
    EXPECT_FALSE(opened);
    EXPECT_EQ(project_path, "missing.comic.json");
    EXPECT_EQ(c.state.story_idea, "ours");
    EXPECT_TRUE(dirty);
}

// The export path moves beside the opened project with the current format's extension, giving
// projects/comic.cbz. A Script_Review step opens on the Script screen, and only the autosave time
// is stamped, not the save time.
TEST_F(Project_Actions, OpeningReplacesTheProjectAndMovesTheExportPath) {
    Comic_State theirs = story("theirs");
    theirs.workflow.current_step = Workflow_Step::Script_Review;
    fs::create_directories("projects");
    ASSERT_TRUE(is_ok(save_project("projects/theirs.comic.json", theirs)));
    project_path = "projects/theirs.json";
    at(9.0);
    bool opened = false;
    EXPECT_EQ(open(&opened), "Opened project: projects/theirs.comic.json (export -> projects/comic.cbz)");
    EXPECT_TRUE(opened);
    EXPECT_EQ(c.state.story_idea, "theirs");
    EXPECT_EQ(c.active_screen, App_Screen::Script);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(last_autosave_at, 9.0);
    EXPECT_EQ(last_save_at, -1.0);
}

// The last argument decides whether the reset stamps the autosave time: with false it stays at
// 3.0, and with true it becomes the current 10.0.
TEST_F(Project_Actions, ResetStartsAFreshProjectOnTheStoryScreen) {
    c.active_screen = App_Screen::Export;
    last_autosave_at = 3.0;
    at(10.0);
    EXPECT_EQ(reset_project_session(c, dirty, last_autosave_at, false, files), "Reset project");
    EXPECT_EQ(c.state, new_initial_state());
    EXPECT_EQ(c.active_screen, App_Screen::Story);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(last_autosave_at, 3.0);
    EXPECT_EQ(reset_project_session(c, dirty, last_autosave_at, true, files), "Reset project");
    EXPECT_EQ(last_autosave_at, 10.0);
}

// None changes nothing and reports replaced as false. Open_Project goes through the regular open,
// which fails here because nothing exists at the default project path.
TEST_F(Project_Actions, ConfirmedActionsRunTheirProcedure) {
    bool replaced = true;
    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::None, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, files, &replaced),
              "No pending destructive action");
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(dirty);

    at(4.0);
    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::Reset_Project, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, files, &replaced),
              "Reset project");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(last_autosave_at, 4.0);

    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::Open_Project, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, files, &replaced),
              "project file does not exist");
    EXPECT_FALSE(replaced);
}

// A save is due once now minus the last attempt reaches the interval: 25 - 5 = 20 saves, while 25
// - 15 = 10 does not.
TEST_F(Project_Actions, AutosaveWaitsForTheIntervalSinceTheLastAttempt) {
    struct Case {
        const char* name;
        bool enabled;
        bool dirty;
        double last_attempt;
        double now;
        bool saves;
    };
    const Case cases[] = {
        {"25 s after the last attempt", true, true, 0.0, 25.0, true},
        {"exactly the interval", true, true, 5.0, 25.0, true},
        {"10 s after", true, true, 15.0, 25.0, false},
        {"clean project", true, false, 0.0, 100.0, false},
        {"autosave off", false, true, 0.0, 100.0, false},
    };
    for (const Case& tc : cases) {
        // Removing the file and clearing files for each case keeps a file written by an earlier
        // case from counting as another project's file, which autosave would refuse to overwrite.
        fs::remove("gui_project.comic.json");
        files = {};
        dirty = tc.dirty;
        last_autosave_at = tc.last_attempt;
        last_save_at = -1.0;
        at(tc.now);
        const std::string text = tick(20.0, tc.enabled);
        if (tc.saves) {
            EXPECT_EQ(text, "Autosaved: ./gui_project.comic.json") << tc.name;
            EXPECT_FALSE(dirty) << tc.name;
            EXPECT_EQ(last_autosave_at, tc.now) << tc.name;
            EXPECT_EQ(last_save_at, tc.now) << tc.name;
        } else {
            EXPECT_EQ(text, "") << tc.name;
            EXPECT_EQ(dirty, tc.dirty) << tc.name;
            EXPECT_EQ(last_autosave_at, tc.last_attempt) << tc.name;
            EXPECT_EQ(last_save_at, -1.0) << tc.name;
        }
        EXPECT_EQ(fs::exists("gui_project.comic.json"), tc.saves) << tc.name;
    }
}

// A failed attempt still stamps last_autosave_at with 30, so at 31 nothing happens, and at 50, 20
// seconds later, it tries again.
TEST_F(Project_Actions, FailingAutosaveRetriesOncePerInterval) {
    test::write_file(dir.file("plain"), "x");
    project_path = dir.file("plain/p.comic.json");
    at(30.0);
    EXPECT_EQ(tick().rfind("Autosave failed: failed to create project directory: ", 0), 0u);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_autosave_at, 30.0);
    at(31.0);
    EXPECT_EQ(tick(), "");
    at(50.0);
    EXPECT_NE(tick(), "");
}

// An older project at the default path is not this session's: autosave
// leaves it alone and says so once, until the user saves there.
TEST_F(Project_Actions, AutosaveNeverOverwritesAnotherProjectsFile) {
    // At 60 the interval has passed, yet the empty result shows that the refusal is reported only
    // once.
    ASSERT_TRUE(is_ok(save_project("gui_project.comic.json", story("older"))));
    at(30.0);
    EXPECT_EQ(tick(), "Autosave waits for a save before it writes to ./gui_project.comic.json");
    EXPECT_TRUE(dirty);
    at(60.0);
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(idea_on_disk("gui_project.comic.json"), "older");

    // A path where no file exists yet is fine.
    project_path = "fresh.comic.json";
    at(90.0);
    EXPECT_EQ(tick(), "Autosaved: fresh.comic.json");
    EXPECT_EQ(idea_on_disk("fresh.comic.json"), "ours");

    // Once saved there by hand, autosave keeps that file up to date.
    project_path = "gui_project.comic.json";
    // The manual save records the file as this project's, and from then on autosave is allowed to
    // overwrite it.
    EXPECT_EQ(save(), "Saved project: gui_project.comic.json");
    c.state.story_idea = "ours, later";
    dirty = true;
    at(200.0);
    EXPECT_EQ(tick(), "Autosaved: gui_project.comic.json");
    EXPECT_EQ(idea_on_disk("./gui_project.comic.json"), "ours, later");
}

// Opening a file makes it the project's; opening another file drops the first, and a reset drops
// them all, so afterwards autosave only waits.
TEST_F(Project_Actions, AutosaveFollowsTheProjectOpenedAndForgetsItOnReset) {
    ASSERT_TRUE(is_ok(save_project("a.comic.json", story("a"))));
    ASSERT_TRUE(is_ok(save_project("b.comic.json", story("b"))));
    project_path = "a.comic.json";
    ASSERT_EQ(open(), "Opened project: a.comic.json (export -> comic.cbz)");
    c.state.story_idea = "a, edited";
    dirty = true;
    at(100.0);
    EXPECT_EQ(tick(), "Autosaved: a.comic.json");

    // Opening b: a is no longer this project's file.
    project_path = "b.comic.json";
    ASSERT_EQ(open().rfind("Opened project", 0), 0u);
    project_path = "a.comic.json";
    dirty = true;
    at(200.0);
    EXPECT_NE(tick().find("Autosave waits"), std::string::npos);
    EXPECT_EQ(idea_on_disk("a.comic.json"), "a, edited");

    // After a reset no file is the new project's.
    project_path = "b.comic.json";
    reset_project_session(c, dirty, last_autosave_at, true, files);
    dirty = true;
    at(300.0);
    EXPECT_NE(tick().find("Autosave waits"), std::string::npos);
    EXPECT_EQ(idea_on_disk("b.comic.json"), "b");
}

// The frame ticks autosave with the window's own record of its files.
TEST_F(Project_Actions, TheFrameLeavesAnOlderProjectAtTheDefaultPathAlone) {
    ASSERT_TRUE(is_ok(save_project("gui_project.comic.json", story("older"))));
    GUI_App_State app = new_gui_app_state(story("new"), 0.0);
    test::Frame_Driver d(app);
    // Marking the new state dirty makes autosave due on the first frame at 25.
    app.is_dirty = true;
    at(25.0);
    d.frame();
    EXPECT_EQ(app.status_msg, "Autosave waits for a save before it writes to ./gui_project.comic.json");
    // An unchanged log count over two later frames shows the refusal message is not pushed again.
    const std::int64_t pushes = app.action_log.count;
    at(60.0);
    d.frames(2);
    EXPECT_EQ(app.action_log.count, pushes);
    EXPECT_EQ(idea_on_disk("gui_project.comic.json"), "older");

    app.project_path = "new.comic.json";
    at(90.0);
    d.frame();
    EXPECT_EQ(app.status_msg, "Autosaved: new.comic.json");
    EXPECT_FALSE(app.is_dirty);
}

// The interval is held between 5 and 300 seconds, and the text field is rewritten to the held
// value. Changing the format swaps the export path's extension (PNG uses .zip) and marks the
// project dirty.
TEST_F(Project_Actions, SettingsActions) {
    std::string text = "20";
    EXPECT_EQ(set_autosave_interval_text(text, 3), "Autosave interval: 5s");
    EXPECT_EQ(text, "5");
    EXPECT_EQ(set_autosave_interval_text(text, 400), "Autosave interval: 300s");
    EXPECT_EQ(text, "300");

    Export_Format format = Export_Format::PDF;
    std::string path = "out/comic.pdf";
    dirty = false;
    EXPECT_EQ(set_export_format_with_message(format, path, Export_Format::CBZ, dirty),
              "Export format: CBZ (out/comic.cbz)");
    EXPECT_EQ(format, Export_Format::CBZ);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(set_export_format_with_message(format, path, Export_Format::PNG, dirty),
              "Export format: PNG (out/comic.zip)");
}

// Each toggle flips one flag and reports the new value: script_desc true becomes asc. On screens
// without a summary, the plain toggles return a message, the _if_supported variants return an
// empty string, and none of them changes the options.
TEST_F(Project_Actions, SummarySwitchesBelongToTheScriptAndLayoutScreens) {
    Summary_View_Options opts;
    opts.script_show_all = true;
    opts.script_desc = true;
    EXPECT_EQ(toggle_summary_sort(App_Screen::Script, opts), "Script summary sort: asc");
    EXPECT_EQ(toggle_summary_sort(App_Screen::Script, opts), "Script summary sort: desc");
    EXPECT_EQ(toggle_summary_show(App_Screen::Script, opts), "Script summary show-all: no");
    EXPECT_EQ(toggle_summary_show(App_Screen::Layout, opts), "Layout summary show-all: yes");
    EXPECT_EQ(toggle_summary_sort_if_supported(App_Screen::Layout, opts), "Layout summary sort: desc");
    EXPECT_TRUE(opts.layout_desc);

    const Summary_View_Options before = opts;
    EXPECT_EQ(toggle_summary_show(App_Screen::Story, opts), "Summary show toggle unavailable on this screen");
    EXPECT_EQ(toggle_summary_sort(App_Screen::Bubbles, opts), "Summary sort toggle unavailable on this screen");
    EXPECT_EQ(toggle_summary_show_if_supported(App_Screen::Story, opts), "");
    EXPECT_EQ(toggle_summary_sort_if_supported(App_Screen::Export, opts), "");
    EXPECT_EQ(opts.script_show_all, before.script_show_all);
    EXPECT_EQ(opts.layout_show_all, before.layout_show_all);
}

}  // namespace
}  // namespace inkloom
