// The window's export beside the frames: it starts at once, works on the
// pages and images as they were when it started, counts its pages, refuses
// a second export, leaves Save usable, and its end reaches the status line
// through the frame; a failure then stays on the status line while
// autosave's news comes and goes. The page drawing is a stand-in that waits
// until the test lets it go.

#include "gui/actions/export_job.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/state.h"
#include "adapters/storage.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/panel_editor.h"
#include "gui/sample_projects.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/views.h"
#include "shared/termination.h"
#include "support/fake_programs.h"
#include "support/hang_guard.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Export_Job_Test : public test::Offline_Folder_Test {
protected:
    Export_Job_Test() {
        fakes.add("sh", "exec /bin/sh \"$@\"");
        // Each page waits for the go file, then is written (or fails).
        fakes.add("magick", "while [ ! -e \"$d/go\" ]; do /bin/sleep 0.02; done\n"
                            "case \"$*\" in $EXPORT_FAIL) echo 'magick failed here' >&2; exit 1;; esac\n"
                            "for a in \"$@\"; do last=$a; done\ncase \"$last\" in null:*) exit 0;; esac\n"
                            "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
        fakes.add("img2pdf", "out=\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then out=$2; fi; shift; done\n"
                             "printf '%%PDF-fake' > \"$out\"\n");
        test::write_file(dir.file("panel.png"), test::png_bytes());
        // Two pages of one panel each.
        Comic_State state = test::with_images(test::scripted(2, 1));
        for (auto& [id, image] : state.panel_images) image.url = "file://" + dir.file("panel.png");
        for (const std::int64_t n : {1, 2}) {
            state.page_layouts.push_back(
                Page_Layout{n, "grid-2x2", {{"p" + std::to_string(n), 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 1080, 1080});
        }
        app.controller.state = std::move(state);
        app.export_path = "out/comic.pdf";
        app.project_path = "project.json";
    }

    // A test that failed before its export ended lets the pages go, so that
    // the export's end, which the window's state waits for, comes.
    ~Export_Job_Test() override { let_pages_go(); }

    void let_pages_go() { test::write_file(fakes.dir() + "/go", ""); }

    // update_app_export once per "frame" until the export's end brings a
    // status, within a generous deadline.
    std::string wait_for_end() {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < end) {
            std::string status = update_app_export(app);
            if (!status.empty()) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(still running)";
    }

    test::Scoped_Env tmpdir{"TMPDIR", dir.path()};
    test::Fake_Programs fakes{true};
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
};

TEST_F(Export_Job_Test, RunsBesideTheFrameOnWhatItStartedWith) {
    platform.state().now = 12.0;
    EXPECT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
    ASSERT_TRUE(export_job_running(app.export_job));
    EXPECT_TRUE(app.controller.state.workflow.is_generating);

    // A second export is refused, by any way in, while the first runs.
    const std::string refusal = "Export running (0 of 2 pages): wait for it to finish before starting another";
    EXPECT_EQ(run_app_export(app, true), refusal);
    EXPECT_EQ(run_app_next(app, 2), refusal);
    EXPECT_EQ(run_app_auto_all(app, 2), refusal);
    EXPECT_EQ(update_app_export(app), "");

    // The rest of the window goes on: Save writes the project, and what the
    // user changes next does not reach the running export.
    EXPECT_EQ(save_app_project(app).rfind("Saved project", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(dir.file("project.json")));
    app.controller.state.page_layouts.clear();
    app.controller.state.panel_images.clear();

    let_pages_go();
    EXPECT_EQ(wait_for_end(), "Exported PDF to out/comic.pdf (2 pages)");
    EXPECT_FALSE(export_job_running(app.export_job));
    EXPECT_EQ(test::read_file(dir.file("out/comic.pdf")), "%PDF-fake");
    EXPECT_EQ(fakes.calls_of("magick").size(), 2u);
    // The user is still where the export started, with nothing open: the
    // Export screen shows its result.
    EXPECT_EQ(app.controller.active_screen, App_Screen::Export);
    EXPECT_EQ(app.controller.state.workflow.current_step, Workflow_Step::Complete);
    EXPECT_FALSE(app.controller.state.workflow.is_generating);
    EXPECT_EQ(app.last_export_at, 12.0);
    EXPECT_TRUE(app.is_dirty);
    // The idle window was woken for each page and for the end.
    EXPECT_GE(platform.state().wakes.load(), 3);
}

// The frame shows how far the export has come, on the status line and the
// Export screen, and pushes its end; auto-all runs the steps before the
// export at once and completes with it.
TEST_F(Export_Job_Test, FramesShowTheProgressAndTheEnd) {
    test::Frame_Driver driver(app);
    app.controller.active_screen = App_Screen::Export;
    EXPECT_EQ(run_app_auto_all(app, 2), "Exporting PDF to out/comic.pdf (2 pages)");
    driver.frame();
    EXPECT_TRUE(export_job_running(app.export_job));

    let_pages_go();
    const auto end = Clock::now() + std::chrono::seconds(60);
    std::vector<std::string> statuses;
    while (export_job_running(app.export_job) && Clock::now() < end) {
        driver.frame();
        if (statuses.empty() || statuses.back() != app.status_msg) statuses.push_back(app.status_msg);
    }
    ASSERT_FALSE(export_job_running(app.export_job));
    EXPECT_EQ(app.status_msg, "Auto-all complete: Exported PDF to out/comic.pdf (2 pages)");
    EXPECT_EQ(app.action_log.entries[action_log_slot(app.action_log.count - 1)],
              "Auto-all complete: Exported PDF to out/comic.pdf (2 pages)");
    // Pages done were shown on the way (the last count may come with the end).
    bool counted = false;
    for (const std::string& s : statuses) counted |= s.starts_with("Exporting PDF: ") && s.ends_with(" of 2 pages done");
    EXPECT_TRUE(counted) << statuses.front();
}

// A failed export stays on the status line and in the toast, in the failure
// colour's words, while autosave writes the marked project in the same
// second; the user's next action replaces it.
TEST_F(Export_Job_Test, AFailureStaysOnTheStatusLineThroughAutosave) {
    test::Scoped_Env fail("EXPORT_FAIL", "*page_001*");
    test::Frame_Driver driver(app);
    app.autosave_enabled = true;
    app.last_autosave_at = -100.0;  // autosave is due as soon as the project is marked
    app.is_dirty = false;
    platform.state().now = 50.0;
    EXPECT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
    let_pages_go();
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (export_job_running(app.export_job) && Clock::now() < end) driver.frame();
    ASSERT_FALSE(export_job_running(app.export_job));

    const std::string error = "failed to render page 1: command failed: magick failed here\n";
    EXPECT_EQ(app.status_msg, error);
    EXPECT_EQ(app.controller.state.workflow.generation_progress, 90.0f);
    // Autosave wrote the project in that same frame, and said so in the log only.
    EXPECT_TRUE(fs::is_regular_file(dir.file("project.json")));
    EXPECT_FALSE(app.is_dirty);
    const std::size_t newest = action_log_slot(app.action_log.count - 1);
    EXPECT_EQ(app.action_log.entries[newest].rfind("Autosaved: ", 0), 0u);
    EXPECT_TRUE(app.action_log.held_back[newest]);
    EXPECT_EQ(app.action_log.entries[*newest_shown_log_slot(app.action_log)], error);
    EXPECT_TRUE(toast_showing(app.action_log, 52.0));

    // The user acts: the error gives way.
    push_status(app.status_msg, app.action_log, "Screen: Story");
    EXPECT_EQ(app.status_msg, "Screen: Story");
}

// The window closing stops a running export: its children, which wait for
// a go that never comes, end, and no temporary folder stays.
TEST_F(Export_Job_Test, StoppingEndsTheExportAndItsChildren) {
    const test::Scoped_Termination_Watch watch;
    EXPECT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (fakes.calls_of("magick").empty() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(fakes.calls_of("magick").empty());
    {
        const test::Hang_Guard guard("stopping the export");
        stop_export_job(app.export_job);
    }
    clear_termination_request();
    EXPECT_FALSE(export_job_running(app.export_job));
    EXPECT_FALSE(fs::exists(dir.file("out/comic.pdf")));
    for (const std::string& name : test::folder_entries(dir.path())) EXPECT_FALSE(name.starts_with("comic-")) << name;
}

// The same with the real ImageMagick drawing pages of pictures whose
// headers declare 11000 x 11000 pixels in a few bytes: the window closing
// ends the export and ImageMagick. ImageMagick runs behind a stand-in that,
// once it has drawn, waits for a go that never comes, so only the stop can
// end the export (how fast the window ends then:
// bench/busy_window_bench.sh).
TEST_F(Export_Job_Test, StoppingEndsAnExportOfHugeJpegHeadersAndImageMagick) {
    const std::string jpeg = test::jpeg_declaring(11000, 11000);  // by ImageMagick, before the stand-in is in its place
    ASSERT_FALSE(jpeg.empty());
    // ImageMagick of this machine: magick, else convert.
    std::string tool;
    std::string real_tool;
    for (const char* name : {"magick", "convert"}) {
        for (const char* folder : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
            if (real_tool.empty() && ::access((std::string(folder) + name).c_str(), X_OK) == 0) {
                tool = name;
                real_tool = std::string(folder) + name;
            }
        }
    }
    ASSERT_FALSE(real_tool.empty());
    fakes.remove("magick");
    fakes.add(tool, "'" + real_tool + "' \"$@\" &\necho $! > \"$d/drawing.$n\"\nwait $!\nstatus=$?\n"
                        "while [ ! -e \"$d/go\" ]; do /bin/sleep 0.02; done\nexit $status");
    Comic_State& state = app.controller.state;
    state.page_layouts.clear();
    for (std::int64_t n = 1; n <= 4; ++n) {
        const std::string id = "p" + std::to_string(n);
        test::write_file(dir.file(id + ".jpg"), jpeg);
        state.panel_images[id].url = "file://" + dir.file(id + ".jpg");
        state.page_layouts.push_back(Page_Layout{n, "splash-page", {{id, 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 2480, 3508});
    }
    state.page_size = Page_Size_Name::A4;
    const test::Scoped_Termination_Watch watch;
    EXPECT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (4 pages)");
    // The ImageMagick runs the stand-ins noted (a note read whole: its line ended).
    const auto image_magicks = [&] {
        std::vector<pid_t> noted;
        for (const std::string& name : test::folder_entries(fakes.dir())) {
            if (!name.starts_with("drawing.")) continue;
            const std::string pid = test::read_file(fakes.dir() + "/" + name);
            if (pid.ends_with('\n')) noted.push_back(static_cast<pid_t>(std::atol(pid.c_str())));
        }
        return noted;
    };
    // Stopped once ImageMagick runs below a stand-in.
    std::vector<pid_t> drawing;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while ((drawing.empty() || image_magicks().empty()) && Clock::now() < end) {
        drawing = test::children_named(::getpid(), {"convert", "magick"});
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(drawing.empty());
    ASSERT_FALSE(image_magicks().empty());
    {
        const test::Hang_Guard guard("stopping the export of huge JPEG headers");
        stop_export_job(app.export_job);
    }
    clear_termination_request();
    EXPECT_FALSE(export_job_running(app.export_job));
    // The stand-ins, the export's children, were reaped before the stop returned.
    for (const pid_t child : drawing) EXPECT_NE(::kill(child, 0), 0) << child;
    // ImageMagick itself, which ran below a stand-in, ended too: killed
    // with the stand-in's process group and nobody's child here, it ends a
    // moment after the stop.
    for (const pid_t pid : image_magicks()) {
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(test::process_ends(pid)) << pid;
    }
    EXPECT_FALSE(fs::exists(dir.file("out/comic.pdf")));
    for (const std::string& name : test::folder_entries(dir.path())) EXPECT_FALSE(name.starts_with("comic-")) << name;
}

// The export's end, by the project open then and how the export went: its
// own project records it (the user went to another screen: the screen
// stays and the status line says where the result is); another project is
// left as it is, news naming the project the export was for. Save then
// writes that project's own step and format.
TEST_F(Export_Job_Test, TheEndTouchesOnlyTheProjectItWasStartedFor) {
    struct Case {
        const char* name;
        bool another_project;
        bool fails;
        std::string status;
    };
    const std::string failure = "failed to render page 1: command failed: magick failed here\n";
    const std::vector<Case> cases{
        {"same project", false, false, "Export ready: press 7 to see it"},
        {"same project, failed", false, true, failure},
        {"another project", true, false, "Exported PDF of project.json to out/comic.pdf"},
        {"another project, failed", true, true, "Export of project.json to out/comic.pdf failed: " + failure},
    };
    Comic_State other = new_initial_state();
    other.export_format = Export_Format::CBZ;
    other.workflow.current_step = Workflow_Step::Script_Review;
    ASSERT_TRUE(is_ok(save_project(dir.file("b.comic.json"), other)));
    const Comic_State exported = app.controller.state;
    let_pages_go();
    test::Frame_Driver driver(app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Scoped_Env fail("EXPORT_FAIL", c.fails ? std::optional<std::string>("*page_001*") : std::nullopt);
        app.controller.state = exported;
        app.controller.active_screen = App_Screen::Layout;
        app.project_path = "project.json";
        app.export_path = "out/comic.pdf";
        app.export_format = Export_Format::PDF;
        fs::remove(dir.file("project.json"));
        ASSERT_EQ(save_app_project(app).rfind("Saved project", 0), 0u);
        app.last_export_at = -1.0;
        ASSERT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
        Comic_State opened;
        if (c.another_project) {
            app.project_path = "b.comic.json";
            ASSERT_EQ(open_app_project(app).rfind("Opened", 0), 0u) << app.status_msg;
            opened = app.controller.state;
            ASSERT_EQ(opened.export_format, Export_Format::CBZ);
        }
        app.is_dirty = false;
        app.controller.active_screen = App_Screen::Bubbles;
        ASSERT_TRUE(driver.frames_until_export_ends());
        EXPECT_EQ(app.status_msg, c.status);
        EXPECT_EQ(app.controller.active_screen, App_Screen::Bubbles);
        const Comic_State& open = app.controller.state;
        if (c.another_project) {
            EXPECT_FALSE(app.is_dirty);
            EXPECT_EQ(app.last_export_at, -1.0);
            EXPECT_EQ(open.workflow.current_step, opened.workflow.current_step);
            EXPECT_EQ(open.workflow.generation_progress, opened.workflow.generation_progress);
            EXPECT_EQ(open.export_format, Export_Format::CBZ);
            EXPECT_FALSE(open.workflow.is_generating);
            // Save writes the open project's own step and format.
            app.is_dirty = true;
            ASSERT_EQ(save_app_project(app).rfind("Saved project", 0), 0u);
            const Result<Comic_State> saved = load_project(dir.file("b.comic.json"));
            ASSERT_TRUE(saved.is_ok());
            EXPECT_EQ(saved.value.workflow.current_step, opened.workflow.current_step);
            EXPECT_NE(saved.value.workflow.current_step, Workflow_Step::Complete);
            EXPECT_EQ(saved.value.export_format, Export_Format::CBZ);
        } else {
            EXPECT_TRUE(app.is_dirty);
            EXPECT_FALSE(open.workflow.is_generating);
            EXPECT_EQ(open.workflow.current_step == Workflow_Step::Complete, !c.fails);
        }
    }
}

// An export that ends behind the open panel editor, where no key switches
// screens, says how to see it from there: close the editor, then the
// screen key, which then shows the Export screen ("Alt+7" while a field is
// selected behind the editor: the panel prompt then takes a plain 7 as
// typing).
TEST_F(Export_Job_Test, AnExportThatEndsBehindTheEditorSaysHowToSeeIt) {
    const struct {
        const char* what;
        bool prompt_open;
        std::string status;
    } cases[] = {
        {"no field selected", false, "Export ready: close the panel editor, then press 7 to see it"},
        {"the panel prompt open behind the editor", true,
         "Export ready: close the panel editor, then press Alt+7 to see it"},
    };
    let_pages_go();
    test::Frame_Driver driver(app);
    app.autosave_enabled = false;
    const Comic_State project = app.controller.state;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.controller.state = project;
        app.controller.active_screen = App_Screen::Panels;
        app.selected_field = NO_FIELD;
        app.editing_panel_id.clear();
        if (c.prompt_open) {
            app.editing_panel_id = "p1";
            app.panel_edit_text = "prompt";
            app.selected_field = 9;
        }
        driver.frames(2);
        ASSERT_TRUE(editor_open(app, "p1"));
        driver.frame();
        driver.press(KEY_F8);
        driver.frame();
        ASSERT_TRUE(export_job_running(app.export_job)) << app.status_msg;
        ASSERT_TRUE(driver.frames_until_export_ends());
        EXPECT_EQ(app.status_msg, c.status);
        EXPECT_EQ(app.controller.active_screen, App_Screen::Panels);
        ASSERT_TRUE(app.editor.active);
        // What it says works: Escape closes the editor (nothing drawn), and
        // the key shows the Export screen.
        driver.press(KEY_ESCAPE);
        driver.frames(2);
        ASSERT_FALSE(app.editor.active) << app.status_msg;
        if (c.prompt_open) {
            driver.hold(KEY_LEFT_ALT);
            driver.press(KEY_SEVEN);
            driver.frame();
            driver.release(KEY_LEFT_ALT);
        } else {
            driver.press(KEY_SEVEN);
            driver.type("7");
        }
        driver.frames(2);
        EXPECT_EQ(app.controller.active_screen, App_Screen::Export);
        EXPECT_EQ(app.panel_edit_text, c.prompt_open ? "prompt" : "");
    }
}

// Escape, the close request, New and Open ask while the export runs, in
// one question that also names unsaved work; N or Escape keep the window
// and the export, which finishes; Y ends the session.
TEST_F(Export_Job_Test, LeavingAsksWhileItRuns) {
    struct Case {
        const char* name;
        std::function<void(test::Frame_Driver&)> ask;
        bool unsaved;
        Pending_Confirm_Action action;
        std::string question;
    };
    const auto press = [](int key, bool ctrl) {
        return [key, ctrl](test::Frame_Driver& d) {
            if (ctrl) d.hold(KEY_LEFT_CONTROL);
            d.press(key);
            d.frame();
            d.release(KEY_LEFT_CONTROL);
        };
    };
    const std::string running = "An export is running (0 of 2 pages)";
    const std::vector<Case> cases{
        {"escape", press(KEY_ESCAPE, false), false, Pending_Confirm_Action::Leave_Session,
         running + ": quit and stop it?"},
        {"close request",
         [](test::Frame_Driver& d) {
             d.input().close_asked = true;
             d.frame();
             d.input().close_asked = false;
         },
         false, Pending_Confirm_Action::Leave_Session, running + ": quit and stop it?"},
        {"escape with unsaved work", press(KEY_ESCAPE, false), true, Pending_Confirm_Action::Leave_Session,
         running + ", and your unsaved changes will be lost: quit and stop it?"},
        {"open", press(KEY_O, true), false, Pending_Confirm_Action::Open_Project,
         "An export is running and will finish: open a different project?"},
        {"new with unsaved work", press(KEY_N, true), true, Pending_Confirm_Action::Reset_Project,
         "An export is running and will finish, and you have unsaved changes: reset the project?"},
    };
    test::Frame_Driver driver(app);
    ASSERT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.is_dirty = c.unsaved;
        c.ask(driver);
        driver.frame();
        ASSERT_TRUE(app.show_confirm_overlay);
        EXPECT_EQ(app.pending_confirm, c.action);
        EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0), c.question);
        // Answered no: the window and the export go on.
        driver.press(c.unsaved ? KEY_ESCAPE : KEY_N);
        const Frame_Step step = driver.frame();
        EXPECT_FALSE(step.end_session);
        EXPECT_FALSE(app.show_confirm_overlay);
        EXPECT_TRUE(export_job_running(app.export_job));
    }
    // Other questions stay as they are.
    EXPECT_EQ(job_confirm_question(app, Pending_Confirm_Action::Overwrite_Project, 0.0), "");

    // Yes ends the session; the window's end stops the export and no comic is written.
    const test::Scoped_Termination_Watch watch;
    app.is_dirty = false;
    driver.press(KEY_ESCAPE);
    driver.frame();
    driver.frame();
    driver.press(KEY_Y);
    EXPECT_TRUE(driver.frame().end_session);
    stop_export_job(app.export_job);
    clear_termination_request();
    EXPECT_FALSE(fs::exists(dir.file("out/comic.pdf")));

    // Asked and answered no, the export finishes and writes its comic.
    ASSERT_EQ(run_app_export(app, true), "Exporting PDF to out/comic.pdf (2 pages)");
    driver.press(KEY_ESCAPE);
    driver.frame();
    driver.frame();
    driver.press(KEY_N);
    driver.frame();
    let_pages_go();
    ASSERT_TRUE(driver.frames_until_export_ends());
    EXPECT_EQ(app.status_msg, "Exported PDF to out/comic.pdf (2 pages)");
    EXPECT_EQ(test::read_file(dir.file("out/comic.pdf")), "%PDF-fake");
}

}  // namespace
}  // namespace inkloom
