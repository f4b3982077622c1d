// Save, open, reset, the confirmed action, autosave (its timing and the
// files it may write) and the small settings actions, with a clock the
// tests set.

#include "gui/actions/project_actions.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "adapters/local_images.h"
#include "adapters/storage.h"
#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"
#include "support/hostile_services.h"
#include "support/hang_guard.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Scoped_Fake_Platform;

// The project file size bound a little above what a save just wrote.
Resource_Limits bound_above(const std::string& saved) {
    Resource_Limits limits = resource_limits();
    limits.max_project_file_bytes = saved.size() + 100;
    return limits;
}

Comic_State story(const std::string& idea) {
    Comic_State state = new_initial_state();
    state.story_idea = idea;
    return state;
}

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

    void at(double now) { platform.state().now = now; }

    std::string save(Overwrite overwrite = Overwrite::Own_Files_Only) {
        return save_project_session_with_message(project_path, c.state, dirty, last_autosave_at, last_save_at,
                                                 "Saved project", files, overwrite);
    }
    std::string open(bool* opened = nullptr) {
        return open_project_session(c, project_path, export_path, Export_Format::CBZ, dirty, last_autosave_at,
                                    files, opened);
    }
    // As the frame ticks it: the project path, unless it is being typed, is
    // confirmed first.
    std::string tick(double interval = 20.0, bool enabled = true, bool typing_path = false) {
        if (!typing_path) confirm_project_path(files, project_path);
        return autosave_tick_with_message(project_path, c.state, enabled, dirty, last_autosave_at, last_save_at,
                                          interval, files);
    }
    std::string idea_on_disk(const std::string& path) {
        Result<Comic_State> loaded = load_project(path);
        EXPECT_TRUE(loaded.is_ok()) << loaded.error.message;
        return loaded.value.story_idea;
    }
};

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

TEST_F(Project_Actions, SaveFailureKeepsFlagsAndTimes) {
    test::write_file(dir.file("plain"), "x");
    project_path = dir.file("plain/p");
    at(5.0);
    const std::string text = save();
    EXPECT_EQ(text.rfind("failed to create project directory: ", 0), 0u) << text;
    EXPECT_EQ(project_path, dir.file("plain/p.comic.json"));
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_save_at, -1.0);
    EXPECT_EQ(last_autosave_at, 0.0);
}

// A failed open leaves the project and both paths as they were, so the
// next save still goes to the project's own file.
TEST_F(Project_Actions, AFailedOpenKeepsTheProjectAndBothPaths) {
    test::write_file("other.comic.json", R"({"schemaVersion": 2, "state": {}})");
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "project file does not exist: missing.comic.json"},
        {"./other.comic.json", "unsupported schemaVersion: 2"},
    };
    for (const Case& tc : cases) {
        project_path = tc.typed;
        export_path = "./mine/comic.pdf";
        bool opened = true;
        EXPECT_EQ(open(&opened), tc.message) << tc.typed;
        EXPECT_FALSE(opened) << tc.typed;
        EXPECT_EQ(project_path, tc.typed);
        EXPECT_EQ(export_path, "./mine/comic.pdf") << tc.typed;
        EXPECT_EQ(c.state.story_idea, "ours") << tc.typed;
        EXPECT_TRUE(dirty) << tc.typed;
    }
    EXPECT_EQ(test::read_file("other.comic.json"), R"({"schemaVersion": 2, "state": {}})");
}

// A project saved under a name ending in ".json" opens under that name, and
// a save keeps such a name; a typed name with no file behind it is
// normalised as before.
TEST_F(Project_Actions, JsonNamesOpenAndSaveAsTyped) {
    fs::create_directories("out");
    ASSERT_TRUE(is_ok(save_project("out/comic.json", story("from the console"))));
    project_path = "./out/comic.json";
    EXPECT_EQ(open(), "Opened project: ./out/comic.json (export -> out/comic.cbz)");
    EXPECT_EQ(c.state.story_idea, "from the console");

    c.state.story_idea = "changed";
    EXPECT_EQ(save(), "Saved project: ./out/comic.json");
    EXPECT_EQ(idea_on_disk("out/comic.json"), "changed");
    EXPECT_FALSE(fs::exists("out/comic.comic.json"));

    EXPECT_EQ(project_open_path(" out/comic.json "), "out/comic.json");
    EXPECT_EQ(project_open_path("out/none.json"), "out/none.comic.json");
    EXPECT_EQ(project_open_path("out"), "out.comic.json");  // a folder is no project file
    project_path = "fresh.json";
    EXPECT_EQ(save(), "Saved project: fresh.json");
    EXPECT_EQ(idea_on_disk("fresh.json"), "changed");
}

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

TEST_F(Project_Actions, ConfirmedActionsRunTheirProcedure) {
    bool replaced = true;
    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::None, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, last_save_at, files,
                                                  &replaced),
              "No pending destructive action");
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(dirty);

    at(4.0);
    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::Reset_Project, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, last_save_at, files,
                                                  &replaced),
              "Reset project");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(last_autosave_at, 4.0);

    EXPECT_EQ(resolve_confirm_action_with_message(Pending_Confirm_Action::Open_Project, c, project_path, export_path,
                                                  Export_Format::PDF, dirty, last_autosave_at, last_save_at, files,
                                                  &replaced),
              "project file does not exist: ./gui_project.comic.json");
    EXPECT_FALSE(replaced);
}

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

// A project grown too large for a file that opens again is not autosaved:
// the file stays as it was and the status line hears it once, not at every
// interval; once the project fits again, autosave writes it.
TEST_F(Project_Actions, AutosaveOfAProjectTooLargeToOpenAgainSaysSoOnce) {
    at(1.0);
    ASSERT_EQ(save(), "Saved project: ./gui_project.comic.json");
    const std::string before = test::read_file("gui_project.comic.json");
    const test::Scoped_Limits small(bound_above(before));
    c.state.story_idea = std::string(200, 'x');
    dirty = true;
    at(30.0);
    const std::string said = tick();
    EXPECT_EQ(said.rfind("Autosave failed: project file too large to save: ", 0), 0u) << said;
    EXPECT_NE(said.find("bytes, more than the "), std::string::npos) << said;
    at(60.0);
    EXPECT_EQ(tick(), "");
    at(90.0);
    EXPECT_EQ(tick(), "");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(test::read_file("gui_project.comic.json"), before);
    c.state.story_idea = "fits";
    at(120.0);
    EXPECT_EQ(tick(), "Autosaved: ./gui_project.comic.json");
    EXPECT_EQ(idea_on_disk("gui_project.comic.json"), "fits");
}

// Two different reasons why autosave cannot save are each said once: a
// number that is not finite, then, once mended, a file too large to open
// again; the project growing by a few bytes more is the same reason.
TEST_F(Project_Actions, AutosaveSaysEachDifferentRefusalOnce) {
    at(1.0);
    ASSERT_EQ(save(), "Saved project: ./gui_project.comic.json");
    const std::string before = test::read_file("gui_project.comic.json");
    const test::Scoped_Limits small(bound_above(before));
    c.state.workflow.generation_progress = std::numeric_limits<float>::infinity();
    dirty = true;
    at(30.0);
    EXPECT_EQ(tick(), "Autosave failed: failed to marshal project: workflow.generation_progress: number is not finite");
    at(60.0);
    EXPECT_EQ(tick(), "");
    c.state.workflow.generation_progress = 0.0f;
    c.state.story_idea = std::string(200, 'x');
    at(90.0);
    const std::string said = tick();
    EXPECT_EQ(said.rfind("Autosave failed: project file too large to save: ", 0), 0u) << said;
    c.state.story_idea += "xyz";
    at(120.0);
    EXPECT_EQ(tick(), "");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(test::read_file("gui_project.comic.json"), before);
}

// A project whose saved file would pass the 256 MB bound by a few bytes,
// its own file (as large) on disk: it is refused before its text is built
// and before that file is read to tell whether it changed. Neither the
// frame in which autosave tries, nor the one in which Ctrl+S does, nor the
// next interval's opens the file (a watch on it sees no open), and the file
// stays as it was (how fast such a frame ends: bench/frame_bench.cpp).
TEST_F(Project_Actions, AutosaveOfAProjectAtTheBoundIsRefusedWithoutOpeningItsFile) {
    const std::uint64_t size = resource_limits().max_project_file_bytes - 5;
    // The file as the open left it (sparse: its bytes cost no time to make).
    test::write_file("gui_project.comic.json", "");
    std::filesystem::resize_file("gui_project.comic.json", size);
    GUI_App_State app = new_gui_app_state(story("big"), 0.0);
    claim_project_file(app.project_files, "./gui_project.comic.json",
                       File_Stamp{.known = true, .size = static_cast<std::int64_t>(size), .mtime_ns = 1, .hash = 1});
    app.controller.state.panel_images["p1"].prompt = std::string(size, 'x');
    app.is_dirty = true;
    test::Frame_Driver d(app);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, "gui_project.comic.json", IN_OPEN | IN_ACCESS | IN_MODIFY), 0);
    const auto opened = [watch] {
        alignas(inotify_event) char events[4096];
        return ::read(watch, events, sizeof events) > 0;
    };
    {
        const test::Hang_Guard guard("the frames of a refused autosave");
        at(30.0);
        d.frame();
        EXPECT_EQ(app.status_msg.rfind("Autosave failed: project file too large to save: ", 0), 0u)
            << app.status_msg.substr(0, 200);
        EXPECT_FALSE(opened()) << "autosave";
        d.ctrl(KEY_S);
        EXPECT_EQ(app.status_msg.rfind("project file too large to save: ", 0), 0u) << app.status_msg.substr(0, 200);
        EXPECT_FALSE(opened()) << "Ctrl+S";
        const std::int64_t pushes = app.action_log.count;
        at(60.0);
        d.frame();
        EXPECT_EQ(app.action_log.count, pushes);
        EXPECT_FALSE(opened()) << "the next interval";
    }
    ::close(watch);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_EQ(std::filesystem::file_size("gui_project.comic.json"), size);
}

// An older project at the default path is not this session's: autosave
// leaves it alone and says so once, until the user saves there.
TEST_F(Project_Actions, AutosaveNeverOverwritesAnotherProjectsFile) {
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

    // A save by hand asks first; once confirmed there, autosave keeps that
    // file up to date.
    project_path = "gui_project.comic.json";
    EXPECT_EQ(save(), "Not saved: gui_project.comic.json already exists");
    EXPECT_EQ(idea_on_disk("gui_project.comic.json"), "older");
    EXPECT_EQ(save(Overwrite::Confirmed), "Saved project: gui_project.comic.json");
    c.state.story_idea = "ours, later";
    dirty = true;
    at(200.0);
    EXPECT_EQ(tick(), "Autosaved: gui_project.comic.json");
    EXPECT_EQ(idea_on_disk("./gui_project.comic.json"), "ours, later");
}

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
    app.is_dirty = true;
    at(25.0);
    d.frame();
    EXPECT_EQ(app.status_msg, "Autosave waits for a save before it writes to ./gui_project.comic.json");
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

// Autosave writes only when nothing speaks against it: not over a change
// another program made (said once), but over a file merely touched, or
// where the file went away; a field taken to type in, its path unchanged,
// holds nothing back.
TEST_F(Project_Actions, AutosaveGuards) {
    struct Case {
        const char* name;
        bool typing_path;
        void (*disturb)();
        const char* first;        // the tick at the interval
        const char* second;       // the next tick, with the path no longer typed
        const char* idea_on_disk;  // afterwards
    };
    const Case cases[] = {
        {"path field has the keyboard", true, [] {}, "Autosaved: p.comic.json", "", "new"},
        {"file unchanged", false, [] {}, "Autosaved: p.comic.json", "", "new"},
        {"changed on disk", false,
         [] { ASSERT_TRUE(is_ok(save_project("p.comic.json", story("theirs")))); },
         "Autosave paused: p.comic.json changed on disk; Save asks before overwriting it", "", "theirs"},
        {"rewritten, same size and time", false,
         [] {
             const auto time = fs::last_write_time("p.comic.json");
             std::string bytes = test::read_file("p.comic.json");
             const std::size_t at = bytes.find("\"saved\"");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 7, "\"other\"");
             test::write_file("p.comic.json", bytes);
             fs::last_write_time("p.comic.json", time);
         },
         "Autosave paused: p.comic.json changed on disk; Save asks before overwriting it", "", "other"},
        {"touched, same bytes", false,
         [] { fs::last_write_time("p.comic.json", fs::file_time_type::clock::now() + std::chrono::hours(1)); },
         "Autosaved: p.comic.json", "", "new"},
        {"removed", false, [] { fs::remove("p.comic.json"); }, "Autosaved: p.comic.json", "", "new"},
    };
    for (const Case& tc : cases) {
        files = {};
        c.state.story_idea = "saved";
        project_path = "p.comic.json";
        at(0.0);
        ASSERT_EQ(save(Overwrite::Confirmed), "Saved project: p.comic.json") << tc.name;
        tc.disturb();
        c.state.story_idea = "new";
        dirty = true;
        at(20.0);
        EXPECT_EQ(tick(20.0, true, tc.typing_path), tc.first) << tc.name;
        EXPECT_EQ(project_path, "p.comic.json") << tc.name;
        EXPECT_EQ(tick(20.0, true, false), tc.second) << tc.name;
        EXPECT_EQ(idea_on_disk("p.comic.json"), tc.idea_on_disk) << tc.name;
        EXPECT_EQ(dirty, std::string(tc.idea_on_disk) != "new") << tc.name;
    }
}

// While another path is typed, autosave goes on writing the project's own
// file and says so once; an empty field never becomes the target; a
// confirmed path does, and only then.
TEST_F(Project_Actions, AutosaveWritesTheProjectsOwnFileUntilAPathIsConfirmed) {
    project_path = "a.comic.json";
    ASSERT_EQ(save(), "Saved project: a.comic.json");
    const auto change = [&](const char* idea, double now) {
        c.state.story_idea = idea;
        dirty = true;
        at(now);
    };
    project_path = "zz";
    change("one", 20.0);
    EXPECT_EQ(tick(20.0, true, true),
              "Autosaved: a.comic.json (the project's file, while a new path is typed; Enter confirms it)");
    change("two", 40.0);
    EXPECT_EQ(tick(20.0, true, true), "Autosaved: a.comic.json");
    EXPECT_EQ(idea_on_disk("a.comic.json"), "two");

    project_path = "  ";
    change("three", 60.0);
    EXPECT_EQ(tick(), "Autosaved: a.comic.json");  // an empty field confirms nothing
    EXPECT_EQ(idea_on_disk("a.comic.json"), "three");
    EXPECT_FALSE(fs::exists("zz.comic.json"));
    EXPECT_FALSE(fs::exists("gui_project.comic.json"));

    project_path = "zz";
    change("four", 80.0);
    EXPECT_EQ(tick(), "Autosaved: zz.comic.json");
    EXPECT_EQ(idea_on_disk("zz.comic.json"), "four");
    EXPECT_EQ(idea_on_disk("a.comic.json"), "three");
    EXPECT_EQ(files.project_file, "zz.comic.json");
}

// A project that has no file of its own waits, without a word and without
// an attempt, while another path is typed or the field is empty.
TEST_F(Project_Actions, AProjectNeverSavedWaitsForAConfirmedPath) {
    confirm_project_path(files, project_path);  // the window's start
    for (const char* typed : {"new", ""}) {
        SCOPED_TRACE(typed);
        project_path = typed;
        at(30.0);
        EXPECT_TRUE(autosave_waits_for_path(files, project_path));
        EXPECT_EQ(tick(20.0, true, std::string(typed) == "new"), "");
        EXPECT_EQ(last_autosave_at, 0.0);
        EXPECT_TRUE(dirty);
        EXPECT_TRUE(test::folder_entries(".").empty());
    }
    project_path = "new";
    EXPECT_EQ(tick(), "Autosaved: new.comic.json");
    EXPECT_FALSE(autosave_waits_for_path(files, project_path));
}

// An explicit save over a file another program changed asks through the
// confirmation dialog; its Yes writes.
TEST_F(Project_Actions, SaveOverAChangedFileAsksFirst) {
    project_path = "p.comic.json";
    ASSERT_EQ(save(), "Saved project: p.comic.json");
    ASSERT_TRUE(is_ok(save_project("p.comic.json", story("theirs"))));
    dirty = true;
    bool confirm = false;
    bool help = true;
    Pending_Confirm_Action pending = Pending_Confirm_Action::None;
    EXPECT_EQ(save_project_or_ask(project_path, c.state, dirty, last_autosave_at, last_save_at, files, confirm, help,
                                  pending),
              "Confirm overwrite? p.comic.json changed on disk");
    EXPECT_TRUE(confirm);
    EXPECT_FALSE(help);
    EXPECT_EQ(pending, Pending_Confirm_Action::Overwrite_Project);
    EXPECT_EQ(idea_on_disk("p.comic.json"), "theirs");
    EXPECT_TRUE(dirty);

    EXPECT_EQ(resolve_confirm_action_with_message(pending, c, project_path, export_path, Export_Format::PDF, dirty,
                                                  last_autosave_at, last_save_at, files),
              "Saved project: p.comic.json");
    EXPECT_EQ(idea_on_disk("p.comic.json"), "ours");
    EXPECT_FALSE(dirty);
    // Written by this session again: the next save goes through.
    EXPECT_EQ(save(), "Saved project: p.comic.json");
}

// The frame never autosaves a project path while it is typed: the field
// keeps what was typed, and the save comes once the field lost the keyboard.
TEST_F(Project_Actions, TheFrameWaitsWhileTheProjectPathIsTyped) {
    GUI_App_State app = new_gui_app_state(story("new"), 0.0);
    test::Frame_Driver d(app);
    app.project_path.clear();
    app.selected_field = 5;
    d.frame();  // the Story screen shows the field
    app.is_dirty = true;  // a change of the project (the path itself is none)
    at(25.0);
    d.type("pro");
    d.frame();
    d.frame();
    EXPECT_EQ(app.project_path, "pro");
    EXPECT_TRUE(app.is_dirty);
    EXPECT_TRUE(test::folder_entries(".").empty());

    d.press(KEY_F1);  // the idea field takes the keyboard
    d.frames(2);
    EXPECT_EQ(app.status_msg, "Autosaved: pro.comic.json");
    EXPECT_EQ(app.project_path, "pro");
    EXPECT_EQ(idea_on_disk("pro.comic.json"), "new");
}

// The window, run in a project's own folder, opens it by a relative path
// and saves it into another folder through its project path field (typed,
// Enter, Ctrl+S): the saved file names the pictures by the path that finds
// them from any folder.
TEST_F(Project_Actions, ASaveIntoAnotherFolderFindsThePicturesFromAnyFolder) {
    fs::create_directories("proj/assets");
    fs::create_directories("third");
    test::write_file("proj/assets/x.png", "the picture");
    test::write_file("proj/rel.comic.json", R"({"schemaVersion": 1, "state": {"story_idea": "ours", )"
                                            R"("panel_images": {"p1": {"url": "file://./assets/x.png"}}}})");
    const std::string saved_as = dir.file("elsewhere/y.comic.json");
    {
        test::Scoped_Cwd in_project(dir.file("proj"));
        GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
        test::Frame_Driver d(app);
        app.project_path = "rel.comic.json";
        d.ctrl(KEY_O);
        ASSERT_TRUE(app.status_msg.starts_with("Opened project: rel.comic.json")) << app.status_msg;
        d.press(KEY_F12);  // the project path field takes the keyboard
        d.frame();
        d.ctrl(KEY_BACKSPACE);
        d.type(saved_as);
        d.press(KEY_ENTER);
        d.frame();
        d.ctrl(KEY_S);
        ASSERT_EQ(app.status_msg, "Saved project: " + saved_as);
    }
    const std::string text = test::read_file(saved_as);
    EXPECT_NE(text.find("\"url\": \"file://" + fs::canonical(dir.file("proj")).string() + "/assets/x.png\""),
              std::string::npos)
        << text;
    for (const char* from : {"third", "elsewhere", "proj"}) {
        SCOPED_TRACE(from);
        test::Scoped_Cwd in(dir.file(from));
        const Result<Comic_State> loaded = load_project(saved_as);
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        const std::string url = loaded.value.panel_images.at("p1").url;
        EXPECT_EQ(test::read_file(find_local_image(file_url_path(url)).path), "the picture");
    }
}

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
