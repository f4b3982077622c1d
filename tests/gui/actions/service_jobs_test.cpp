// The window's requests to the script and image services beside the frame:
// a slow service leaves every frame answering (keys, typing, progress on the
// status line and in the toast), the result goes only to the project the
// request was started for and only into the part it changes, a second
// request on the same part is refused while the first runs, auto-all goes
// on only once each result is in, and stopping ends a request at once. The
// services are fake transports; a gate holds their answers until the test
// lets them go.

#include "gui/actions/service_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/state.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/export_job.h"
#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/job_waits.h"
#include "gui/sample_projects.h"
#include "gui/view_helpers/log_slots.h"
#include "shared/termination.h"
#include "support/fake_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using Clock = std::chrono::steady_clock;

// Requests wait here until the test lets one (or all) through.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        ++calls_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || let_through_ >= calls_; });
    }
    void let_one_through() {
        const std::lock_guard lock(mutex_);
        ++let_through_;
        changed_.notify_all();
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits (generously) until n requests have arrived.
    bool wait_for_calls(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return calls_ >= n; });
    }
    int calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    int let_through_ = 0;
    bool open_ = false;
};

const char* const NEW_IMAGE = "https://images.example.test/new.png";

class Service_Jobs_Test : public test::Offline_Folder_Test {
protected:
    Service_Jobs_Test() {
        // The gates and answers outlive every job: the transports share them.
        app.services.script_transport = [gate = chat_gate, answers = chat_answers](const Config&,
                                                                                  const std::string&) {
            gate->pass();
            const std::lock_guard lock(answers->mutex);
            Deepseek_Transport_Result reply = answers->list.front();
            if (answers->list.size() > 1) answers->list.erase(answers->list.begin());
            return reply;
        };
        app.services.script_wait = [](std::int64_t) {};
        app.services.image_transport = [gate = image_gate](const Config&, const std::string&, const std::string&,
                                                           const std::string&, std::int64_t, const std::string&,
                                                           const std::vector<std::string>&, float) {
            gate->pass();
            return Fal_Transport_Result{NEW_IMAGE, 200, ok()};
        };
        app.services.image_wait = [](std::int64_t) {};
        chat_answers->list = {{test::Fake_Services::script_reply(2), 200, ok()}};
    }
    ~Service_Jobs_Test() override {
        chat_gate->open();
        image_gate->open();
        stop_service_jobs(app);
        stop_export_job(app.export_job);
        clear_termination_request();
    }

    bool wait_for_jobs() { return test::finish_service_jobs(app); }
    std::string newest_log_entry() const { return app.action_log.entries[action_log_slot(app.action_log.count - 1)]; }

    struct Answers {
        std::mutex mutex;
        std::vector<Deepseek_Transport_Result> list;  // in order; the last repeats
    };
    std::shared_ptr<Gate> chat_gate = std::make_shared<Gate>();
    std::shared_ptr<Gate> image_gate = std::make_shared<Gate>();
    std::shared_ptr<Answers> chat_answers = std::make_shared<Answers>();
    test::Scoped_Env chat_key{"DEEPSEEK_API_KEY", "sk-test-chat"};
    test::Scoped_Env image_key{"FAL_API_KEY", "fal-test-key"};
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(test::scripted(1, 2), 0.0);
};

// F5 with a service that takes its time: the frame goes on reading keys and
// typing, the status line and the toast tell the attempt and the seconds,
// and the script arrives without moving the screen.
TEST_F(Service_Jobs_Test, ASlowScriptRequestLeavesEveryFrameAnswering) {
    app.controller.state = new_initial_state();
    app.controller.state.story_idea = "bread on the moon";
    app.autosave_enabled = false;  // its news would take the status line between the steps
    chat_answers->list = {{"", 0, network_error("deepseek request timed out: no answer within 120 s")},
                          {test::Fake_Services::script_reply(2), 200, ok()}};
    test::Frame_Driver driver(app);
    driver.press(KEY_F5);
    driver.frame();
    EXPECT_EQ(app.status_msg, "Generating script (attempt 1 of 3, 0 s)");
    ASSERT_TRUE(chat_gate->wait_for_calls(1));

    // The request waits; keys and typing are read frame after frame.
    driver.hold(KEY_LEFT_CONTROL);
    driver.press(KEY_B);
    driver.frame();
    driver.release(KEY_LEFT_CONTROL);
    EXPECT_TRUE(app.sidebar_collapsed);
    EXPECT_EQ(app.status_msg, "Sidebar collapsed");
    driver.press(KEY_F1);
    driver.frame();
    driver.type(", at dawn");
    driver.frames(2);
    EXPECT_EQ(app.controller.state.story_idea, "bread on the moon, at dawn");

    // The first attempt gives up; the second is told with the seconds since the start.
    platform.state().now = 140.0;
    chat_gate->let_one_through();
    ASSERT_TRUE(chat_gate->wait_for_calls(2));
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (app.status_msg != "Generating script (attempt 2 of 3, 140 s)" && Clock::now() < end) driver.frame();
    EXPECT_EQ(app.status_msg, "Generating script (attempt 2 of 3, 140 s)");
    EXPECT_EQ(newest_log_entry(), "Generating script (attempt 2 of 3, 140 s)");
    platform.state().now = 141.0;
    driver.frame();
    EXPECT_EQ(app.status_msg, "Generating script (attempt 2 of 3, 141 s)");
    EXPECT_TRUE(app.controller.state.script.pages.empty());

    chat_gate->let_one_through();
    while (service_jobs_running(app) && Clock::now() < end) driver.frame();
    ASSERT_FALSE(service_jobs_running(app));
    EXPECT_EQ(app.status_msg, "Generated DeepSeek script with 1 characters, 2 pages");
    EXPECT_EQ(app.controller.state.script.pages.size(), 2u);
    EXPECT_EQ(app.controller.state.characters.size(), 1u);
    EXPECT_EQ(app.controller.state.workflow.current_step, Workflow_Step::Script_Review);
    // What was typed meanwhile stays; the screen stays where the user is.
    EXPECT_EQ(app.controller.state.story_idea, "bread on the moon, at dawn");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_GE(platform.state().wakes.load(), 3);
}

// Each kind of request, its result taken into the project it was started
// for, or, once another project is open, touching nothing of that one.
struct Result_Case {
    const char* name;
    std::function<std::string(GUI_App_State&)> start;
    std::string start_text;
    std::string end_text;
    std::function<void(const Comic_State&)> applied;
};

TEST_F(Service_Jobs_Test, TheResultGoesOnlyToTheProjectItWasStartedFor) {
    const std::vector<Result_Case> cases{
        {"script", [](GUI_App_State& a) { return generate_app_script(a, 2); },
         "Generating script (attempt 1 of 3, 0 s)", "Generated DeepSeek script with 1 characters, 2 pages",
         [](const Comic_State& s) { EXPECT_EQ(s.script.pages.size(), 2u); }},
        {"panels", [](GUI_App_State& a) { return generate_app_panels(a); }, "Generating panels: 0 of 2",
         "Generated 2 panels via FAL", [](const Comic_State& s) { EXPECT_EQ(s.panel_images.at("p2").url, NEW_IMAGE); }},
        {"one panel", [](GUI_App_State& a) { return regenerate_app_panel(a, "p2"); }, "Generating panel p2 (0 s)",
         "Generated panel p2",
         [](const Comic_State& s) {
             EXPECT_EQ(s.panel_images.at("p2").url, NEW_IMAGE);
             EXPECT_EQ(s.panel_images.at("p1").url, test::SAMPLE_IMAGE_URL);
         }},
        {"reference", [](GUI_App_State& a) { return generate_app_character_reference(a, "b"); },
         "Generating reference for Bo (0 s)", "Generated reference for Bo",
         [](const Comic_State& s) {
             EXPECT_EQ(s.characters[1].reference_image_url, NEW_IMAGE);
             EXPECT_EQ(s.characters[0].reference_image_url, "");
         }},
        {"sheet", [](GUI_App_State& a) { return generate_app_character_sheet(a, "a"); },
         "Generating sheet for Ann (0 s)", "Generated 4-pose sheet for Ann",
         [](const Comic_State& s) { EXPECT_EQ(s.characters[0].character_sheet_urls.size(), 4u); }},
        {"every reference", [](GUI_App_State& a) { return generate_app_character_references(a); },
         "Generating character references: 0 of 2", "Generated 2 character references",
         [](const Comic_State& s) { EXPECT_EQ(s.characters[0].reference_image_url, NEW_IMAGE); }},
    };
    chat_gate->open();
    image_gate->open();
    for (const Result_Case& c : cases) {
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replaced ? ", another project open" : ", same project"));
            Comic_State start = test::with_images(test::scripted(1, 2));
            start.characters = {Character{.id = "a", .name = "Ann", .description = "tall"},
                                Character{.id = "b", .name = "Bo", .description = "small"}};
            app.controller.state = start;
            app.controller.active_screen = App_Screen::Story;
            app.is_dirty = false;
            EXPECT_EQ(c.start(app), c.start_text);
            ASSERT_TRUE(service_jobs_running(app));
            if (replaced) {
                reset_app_project(app, false);
                app.controller.active_screen = App_Screen::Story;
                app.is_dirty = false;
            } else {
                // Another part, edited meanwhile, stays as the user left it.
                app.controller.state.story_idea = "changed meanwhile";
            }
            ASSERT_TRUE(wait_for_jobs());
            EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
            if (replaced) {
                EXPECT_EQ(app.status_msg, c.end_text + " (for the unsaved project, no longer open: not applied)");
                EXPECT_FALSE(app.is_dirty);
                EXPECT_TRUE(app.controller.state.script.pages.empty());
                EXPECT_TRUE(app.controller.state.panel_images.empty());
                EXPECT_TRUE(app.controller.state.characters.empty());
            } else {
                EXPECT_EQ(app.status_msg, c.end_text);
                EXPECT_TRUE(app.is_dirty);
                EXPECT_EQ(app.controller.state.story_idea, "changed meanwhile");
                c.applied(app.controller.state);
            }
        }
    }
}

// While the panels are made, another request on the panel images is
// refused; one on another part starts, and saving goes on.
TEST_F(Service_Jobs_Test, ASecondRequestOnTheSamePartIsRefused) {
    app.controller.state = test::with_images(test::scripted(1, 2));
    app.controller.state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
    app.project_path = "project.comic.json";
    EXPECT_EQ(generate_app_panels(app), "Generating panels: 0 of 2");
    const std::string refusal = "Generating panels: 0 of 2: wait for it to finish before starting another";
    EXPECT_EQ(generate_app_panels(app), refusal);
    EXPECT_EQ(regenerate_app_panel(app, "p1"), refusal);
    EXPECT_EQ(generate_app_character_reference(app, "a"), "Generating reference for Ann (0 s)");
    // The script's characters are what the reference is being made for.
    EXPECT_EQ(generate_app_script(app, 2),
              "Generating reference for Ann (0 s): wait for it to finish before starting another");
    EXPECT_EQ(run_app_auto_all(app, 2), refusal);
    EXPECT_EQ(app.service_jobs.size(), 2u);
    EXPECT_EQ(save_app_project(app).rfind("Saved project", 0), 0u);

    ASSERT_TRUE(image_gate->wait_for_calls(1));
    image_gate->open();
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_EQ(app.controller.state.panel_images.at("p1").url, NEW_IMAGE);
    EXPECT_EQ(app.controller.state.characters[0].reference_image_url, NEW_IMAGE);
    // Once they have ended, the same requests start again.
    EXPECT_EQ(regenerate_app_panel(app, "p1"), "Generating panel p1 (0 s)");
}

// The program's end stops a request that would wait for minutes.
TEST_F(Service_Jobs_Test, StoppingEndsTheRequestAtOnce) {
    const test::Scoped_Termination_Watch watch;
    app.services.script_transport = [](const Config&, const std::string&) {
        while (!termination_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Deepseek_Transport_Result{"", 0, new_error(App_Error_Code::Network, "stopped", false)};
    };
    EXPECT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
    const auto stopping = Clock::now();
    stop_service_jobs(app);
    EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(2));
    EXPECT_FALSE(service_jobs_running(app));
    EXPECT_TRUE(app.controller.state.script.pages.size() == 1u);
}

// Auto-all starts each step once the previous result is in: the panels are
// asked for only after the script arrived, then the layout runs and the
// export starts. A script that keeps failing is asked for once per pass,
// as before.
TEST_F(Service_Jobs_Test, AutoAllGoesOnOnlyOnceEachResultIsIn) {
    test::Fake_Services downloads;  // the export fetches the panel images through a fake curl
    app.controller.state = new_initial_state();
    app.controller.state.story_idea = "bread on the moon";
    EXPECT_EQ(run_app_auto_all(app, 2), "Generating script (attempt 1 of 3, 0 s)");
    ASSERT_TRUE(chat_gate->wait_for_calls(1));
    update_app_jobs(app);
    EXPECT_EQ(image_gate->calls(), 0);
    chat_gate->open();
    const auto end = Clock::now() + std::chrono::seconds(60);
    // The frame takes the script in and starts the panels: poll it until the first image request arrives.
    while (image_gate->calls() < 1 && Clock::now() < end) {
        update_app_jobs(app);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(image_gate->calls(), 1);
    // The panels run for the script that arrived.
    update_app_jobs(app);
    ASSERT_EQ(app.service_jobs.size(), 1u);
    EXPECT_EQ(app.service_jobs[0].kind, Service_Job_Kind::Panels);
    EXPECT_EQ(app.controller.state.script.pages.size(), 2u);
    image_gate->open();
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_TRUE(export_job_running(app.export_job));
    EXPECT_TRUE(app.status_msg.starts_with("Exporting PDF to ./gui_export.pdf (")) << app.status_msg;
    EXPECT_FALSE(app.controller.state.page_layouts.empty());
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    {
        const test::Scoped_Termination_Watch watch;
        stop_export_job(app.export_job);
    }

    chat_answers->list = {{"{\"error\":{\"message\":\"bad key\"}}", 401, ok()}};
    app.controller.state = new_initial_state();
    app.controller.state.story_idea = "bread on the moon";
    const int before = chat_gate->calls();
    EXPECT_EQ(run_app_auto_all(app, 2), "Generating script (attempt 1 of 3, 0 s)");
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_EQ(app.status_msg, "Auto-all could not complete");
    EXPECT_EQ(chat_gate->calls() - before, 4);
}

}  // namespace
}  // namespace inkloom
