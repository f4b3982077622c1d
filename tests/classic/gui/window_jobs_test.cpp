// inkloom-classic's jobs in scripted frames, with fake services: a request
// that takes its time leaves the frame, the keys and the screens to the
// user; its progress shows on the status line; its result goes only to the
// project it was started for, without moving the screen; a second job is
// refused while one runs; leaving asks, and stopping ends the job and its
// child at once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "classic/gui/widget_rules.h"
#include "classic/gui/window_jobs.h"
#include "classic_frames.h"
#include "shared/process.h"
#include "shared/termination.h"
#include "support/fake_services.h"
#include "support/hang_guard.h"

namespace inkloom {
namespace {

using test::classic_frame;
using test::key_frame;
using test::typed_frame;

// A service that answers only when the test lets it: each call is counted
// and its request kept; the calls before `fail_first` answer 500 at once.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int calls = 0;
    int fail_first = 0;
    std::vector<std::string> requests;
    std::vector<std::int64_t> waits;  // the backoff waits asked for

    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    int call_count() {
        std::lock_guard lock(m);
        return calls;
    }
    // Holds the caller until released (a minute at most, so a broken test ends).
    void hold() {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(60), [this] { return open; });
    }
};

Deepseek_Transport gated_script_service(std::shared_ptr<Gate> gate) {
    return [gate](const Config&, const std::string& request) {
        {
            std::lock_guard lock(gate->m);
            gate->requests.push_back(request);
            if (++gate->calls <= gate->fail_first) return Deepseek_Transport_Result{"{}", 500, ok()};
        }
        gate->hold();
        return Deepseek_Transport_Result{test::Fake_Services::script_reply(2), 200, ok()};
    };
}

classic::Export_Procedure gated_exporter(std::shared_ptr<Gate> gate) {
    return [gate](const std::string&, const std::vector<Page_Layout>&, const Panel_Map<Panel_Image>&,
                  const Export_Options&) {
        {
            std::lock_guard lock(gate->m);
            ++gate->calls;
        }
        gate->hold();
        return ok();
    };
}

// Waits (a minute at most, so a broken test ends) until the gate's state
// holds what `reached` asks.
template <typename Reached>
bool wait_for_gate(Gate& gate, Reached reached) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        {
            std::lock_guard lock(gate.m);
            if (reached()) return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool wait_for_calls(Gate& gate, int calls) {
    return wait_for_gate(gate, [&] { return gate.calls >= calls; });
}

class Classic_Jobs : public test::Classic_Frame_Test {
protected:
    Classic_Jobs() {
        // No autosave comes between a job's end and the checks.
        win.autosave_enabled = false;
        win.use_deepseek_script = true;
        win.services.script_transport = gated_script_service(gate);
        // The wait between attempts is kept and lasts until the test lets
        // it end (the next attempt comes when the test says), or, as the
        // real wait does, until the job is stopped.
        win.services.script_wait = [this](std::int64_t ms) {
            {
                std::lock_guard lock(gate->m);
                gate->waits.push_back(ms);
            }
            const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::unique_lock lock(backoff_gate->m);
            while (!backoff_gate->open && !work_is_ending() && std::chrono::steady_clock::now() < guard) {
                backoff_gate->cv.wait_for(lock, std::chrono::milliseconds(5));
            }
        };
        win.services.exporter = gated_exporter(export_gate);
    }
    ~Classic_Jobs() override {
        // Whatever a failed check left running ends here.
        gate->release();
        backoff_gate->release();
        export_gate->release();
        classic::end_jobs(win);
        clear_termination_request();
    }
    // The offline script, panels and layout, so that an export can start.
    void ready_for_export() {
        win.use_deepseek_script = false;
        click_and_finish(controls().script_btn);
        click_and_finish(controls().panels_btn);
        click(controls().layout_btn);
        ASSERT_FALSE(win.controller.state.page_layouts.empty()) << win.status_msg;
    }
    Frame_Input ctrl(int key, bool shift = false) {
        return shift ? key_frame({key}, {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}) : key_frame({key}, {KEY_LEFT_CONTROL});
    }

    test::Scoped_Env key{"DEEPSEEK_API_KEY", std::string("sk-test-chat")};
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<Gate> export_gate = std::make_shared<Gate>();
    std::shared_ptr<Gate> backoff_gate = std::make_shared<Gate>();
};

TEST_F(Classic_Jobs, ASlowRequestLeavesTheFrameKeysAndScreensToTheUser) {
    win.controller.state.story_idea = "A keeper";
    win.project_path = dir.file("p.comic.json");
    run(key_frame({KEY_F5}));
    EXPECT_EQ(win.status_msg, "Generating script (attempt 1 of 3, 0 s)");
    ASSERT_TRUE(classic::job_running(win));
    ASSERT_TRUE(wait_for_calls(*gate, 1));

    // Frames go on while the service is silent: typing, a screen key, a save.
    run(typed_frame("!"));
    EXPECT_EQ(win.controller.state.story_idea, "A keeper!");
    run(key_frame({KEY_EIGHT}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Community);
    run(ctrl(KEY_S));
    EXPECT_EQ(win.status_msg, "Saved project: " + dir.file("p.comic.json"));
    // The clock moves on: the status line follows it once it shows the job again.
    platform.state().now = 140.0;
    run(key_frame({KEY_F5}));
    EXPECT_EQ(win.status_msg,
              "Script request running (attempt 1 of 3, 140 s): wait for it to finish before starting another");
    EXPECT_TRUE(classic::job_running(win));

    gate->release();
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(classic::newest_log_message(win.action_log), "Script ready: press Alt+2 to see it");
    EXPECT_EQ(win.status_msg, "Script ready: press Alt+2 to see it");
    EXPECT_EQ(win.controller.state.script.pages.size(), 2u);
    EXPECT_EQ(win.controller.state.characters.size(), win.controller.state.script.characters.size());
    EXPECT_EQ(win.controller.state.workflow.current_step, Workflow_Step::Script_Review);
    EXPECT_TRUE(win.is_dirty);
    // The user went elsewhere: the screen stays there, and the typing made
    // meanwhile stays too.
    EXPECT_EQ(win.controller.active_screen, App_Screen::Community);
    EXPECT_EQ(win.controller.state.story_idea, "A keeper!");
    // The request was made from the project as it was at F5.
    ASSERT_EQ(gate->requests.size(), 1u);
    EXPECT_NE(gate->requests[0].find("A keeper."), std::string::npos) << gate->requests[0];
    EXPECT_GT(platform.state().wakes.load(), 0);
}

TEST_F(Classic_Jobs, TheStatusLineFollowsTheAttempts) {
    win.controller.state.story_idea = "A keeper";
    gate->fail_first = 1;
    run(key_frame({KEY_F5}));
    // The first attempt failed and the worker waits to try again; until the
    // wait ends, the status line shows the first attempt.
    ASSERT_TRUE(wait_for_gate(*gate, [&] { return gate->waits.size() == 1; }));
    platform.state().now = 11.0;
    run(classic_frame());
    EXPECT_EQ(win.status_msg, "Generating script (attempt 1 of 3, 11 s)");
    backoff_gate->release();
    ASSERT_TRUE(wait_for_calls(*gate, 2));
    platform.state().now = 12.0;
    run(classic_frame());
    EXPECT_EQ(win.status_msg, "Generating script (attempt 2 of 3, 12 s)");
    // A new attempt is news for the toast too.
    EXPECT_EQ(classic::newest_log_message(win.action_log), "Generating script (attempt 2 of 3, 12 s)");
    platform.state().now = 13.0;
    run(classic_frame());
    EXPECT_EQ(win.status_msg, "Generating script (attempt 2 of 3, 13 s)");
    EXPECT_EQ(classic::job_progress_text(win, 13.0), win.status_msg);

    gate->release();
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg, "Generated DeepSeek script");
    // The user stayed where F5 was pressed: the Script screen shows the result.
    EXPECT_EQ(win.controller.active_screen, App_Screen::Script);
    // The wait between the attempts was asked of the injected wait.
    EXPECT_EQ(gate->waits, std::vector<std::int64_t>{500});
}

// Open or New while a job runs, asked (Y) or not (Shift): a request is
// stopped at once and the status line says so, while an export finishes and
// its end names the job's project file. Nothing of the open project changes.
TEST_F(Classic_Jobs, AResultGoesOnlyToTheProjectItWasStartedFor) {
    struct Case {
        const char* what;
        bool exporting;
        bool asked;
        int key;                   // KEY_O or KEY_N
        std::string question_end;  // "" when not asked
        std::string status;        // "": the job was stopped, nothing said of it once it ended
    };
    const Case cases[] = {
        {"script", false, true, KEY_O, ") and will be stopped: open project anyway?", ""},
        {"script unasked", false, false, KEY_O, "", ""},
        {"script, new unasked", false, false, KEY_N, "", ""},
        {"export", true, true, KEY_O, ") and will finish: open project anyway?",
         "Exported PDF of a.comic.json to " + dir.file("export/a.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a folder of its own, so that its files are new to its session.
        std::filesystem::create_directories(dir.file(c.what));
        const auto file = [&](const std::string& name) { return dir.file(std::string(c.what) + "/" + name); };
        win = classic::new_classic_window(new_initial_state(), 0.0);
        win.autosave_enabled = false;
        win.use_deepseek_script = true;
        auto script_gate = std::make_shared<Gate>();
        auto out_gate = std::make_shared<Gate>();
        win.services.script_transport = gated_script_service(script_gate);
        win.services.exporter = gated_exporter(out_gate);
        // B on disk: an idea and nothing else.
        win.controller.state.story_idea = "B idea";
        win.project_path = file("b.comic.json");
        run(ctrl(KEY_S));
        // A open, with its job started.
        win.controller.state.story_idea = "A idea";
        win.project_path = file("a.comic.json");
        win.export_path = file("a.pdf");
        if (c.exporting) {
            ready_for_export();
            win.use_deepseek_script = true;
        }
        run(ctrl(KEY_S));
        run(key_frame({c.exporting ? KEY_F8 : KEY_F5}));
        ASSERT_TRUE(classic::job_running(win));

        // Open asks while the job runs, saying what becomes of it.
        win.project_path = file("b.comic.json");
        if (c.asked) {
            run(ctrl(c.key));
            ASSERT_TRUE(win.show_confirm_overlay);
            const std::string asked = classic::job_question(win, win.pending_confirm_action, 0.0);
            EXPECT_NE(asked.find("is running ("), std::string::npos) << asked;
            EXPECT_TRUE(asked.ends_with(c.question_end)) << asked;
            run(key_frame({KEY_Y}));
        } else {
            run(ctrl(c.key, true));
        }
        EXPECT_EQ(win.controller.state.story_idea, c.key == KEY_O ? "B idea" : "");
        const std::string opened = win.status_msg;
        EXPECT_EQ(opened.ends_with("; stopped a script request for a.comic.json"), !c.exporting) << opened;
        win.controller.active_screen = App_Screen::Community;
        // A stopped request is gone at once: another job may start.
        EXPECT_EQ(classic::job_running(win), !c.status.empty());

        script_gate->release();
        out_gate->release();
        ASSERT_TRUE(finish_jobs());
        EXPECT_EQ(win.status_msg, c.status.empty() ? opened : c.status);
        const Comic_State& b = win.controller.state;
        EXPECT_TRUE(b.script.pages.empty());
        EXPECT_EQ(b.workflow.current_step, Workflow_Step::Story_Input);
        EXPECT_FALSE(win.is_dirty);
        EXPECT_EQ(win.controller.active_screen, App_Screen::Community);
        EXPECT_EQ(win.last_export_at, -1.0);
    }
}

// A job names the project it was started for by the file the project was
// opened from or saved to, never by a path still being typed in the field.
TEST_F(Classic_Jobs, AJobNamesItsProjectByTheProjectsOwnFile) {
    struct Case {
        const char* what;
        bool saved;
        std::string named;
    };
    const Case cases[] = {
        {"saved, a new path typed", true, "a.comic.json"},
        {"never saved", false, "the unsaved project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win = classic::new_classic_window(new_initial_state(), 0.0);
        win.autosave_enabled = false;
        win.use_deepseek_script = true;
        auto script_gate = std::make_shared<Gate>();
        win.services.script_transport = gated_script_service(script_gate);
        win.controller.state.story_idea = "A idea";
        if (c.saved) {
            win.project_path = dir.file("a.comic.json");
            run(ctrl(KEY_S));
        }
        // Half of another name typed into the project path field.
        win.selected_field = classic::CLASSIC_PROJECT_FIELD;
        win.project_path = dir.file("half");
        run(key_frame({KEY_F5}));
        ASSERT_TRUE(classic::job_running(win));
        EXPECT_EQ(win.job.project_file, c.named);
        script_gate->release();
        ASSERT_TRUE(finish_jobs());
    }
}

// While an export runs every other job is refused, naming what runs; the
// layout, saving and screens stay usable; the export's end leaves the
// screen and names its file.
TEST_F(Classic_Jobs, ASecondJobIsRefusedWhileOneRuns) {
    win.project_path = dir.file("p.comic.json");
    win.export_path = dir.file("out.pdf");
    ready_for_export();
    win.controller.active_screen = App_Screen::Story;
    const std::size_t pages = win.controller.state.page_layouts.size();
    const std::string pages_text = std::to_string(pages) + (pages == 1 ? " page" : " pages");
    run(key_frame({KEY_F8}));
    EXPECT_EQ(win.status_msg, "Exporting PDF to " + dir.file("out.pdf") + " (" + pages_text + ")");
    ASSERT_TRUE(classic::job_running(win));

    const std::string refused = "Export running (0 of " + pages_text + "): wait for it to finish before starting another";
    const classic::Classic_Controls c = controls();
    const struct {
        const char* what;
        Frame_Input in;
    } starts[] = {
        {"F5", key_frame({KEY_F5})},           {"F6", key_frame({KEY_F6})},
        {"F8", key_frame({KEY_F8})},           {"F9", key_frame({KEY_F9})},
        {"F10", key_frame({KEY_F10})},         {"Ctrl+E", ctrl(KEY_E)},
        {"Script", test::click_frame(c.script_btn)},   {"Panels", test::click_frame(c.panels_btn)},
        {"Export", test::click_frame(c.export_btn)},   {"Next", test::click_frame(c.next_btn)},
        {"Auto-All", test::click_frame(c.auto_btn)},   {"Auto-All + Save", test::click_frame(c.auto_save_btn)},
    };
    for (const auto& s : starts) {
        win.status_msg.clear();
        run(s.in);
        EXPECT_EQ(win.status_msg, refused) << s.what;
    }
    ASSERT_TRUE(wait_for_calls(*export_gate, 1));
    EXPECT_EQ(export_gate->call_count(), 1);

    run(key_frame({KEY_F7}));
    EXPECT_EQ(win.status_msg, "Auto layout generated");
    run(ctrl(KEY_S));
    EXPECT_EQ(win.status_msg, "Saved project: " + dir.file("p.comic.json"));
    run(key_frame({KEY_ONE}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Story);

    export_gate->release();
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg, "Exported PDF to " + dir.file("out.pdf"));
    // Back on the screen where the export started, with nothing open: the
    // Export screen shows its result.
    EXPECT_EQ(win.controller.active_screen, App_Screen::Export);
    EXPECT_EQ(win.controller.state.workflow.current_step, Workflow_Step::Complete);
    EXPECT_GE(win.last_export_at, 0.0);
    EXPECT_TRUE(win.is_dirty);
}

// After a chat-service script without characters navigation does not open
// the Panels screen until there are panels; the placeholder panels open it
// when the user stayed where they were started, and otherwise the status
// line names the key that shows them without making them again.
TEST_F(Classic_Jobs, PanelsAfterAScriptWithoutCharactersOpenThePanelsScreen) {
    const std::string reply =
        R"({"choices":[{"message":{"content":"{\"title\":\"Empty Moon\",\"synopsis\":\"Nobody there.\",)"
        R"(\"characters\":[],\"pages\":[{\"pageNumber\":1,\"layoutType\":\"grid\",\"panels\":[{\"panelId\":\"p1\",)"
        R"(\"panelNumber\":1,\"shotType\":\"wide\",\"description\":\"An empty crater.\"}]}]}"}}]})";
    win.services.script_transport = [reply](const Config&, const std::string&) {
        return Deepseek_Transport_Result{reply, 200, ok()};
    };
    win.controller.state.story_idea = "An empty moon";
    keys_and_finish(key_frame({KEY_F5}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Script) << win.status_msg;
    ASSERT_FALSE(win.controller.state.script.pages.empty()) << win.status_msg;
    ASSERT_TRUE(win.controller.state.characters.empty());
    run(key_frame({KEY_FOUR}, {KEY_LEFT_ALT}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Script);

    keys_and_finish(key_frame({KEY_F6}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Panels);
    EXPECT_EQ(win.status_msg, "Generated local panels");

    // Gone elsewhere meanwhile: the screen stays, the status line says how.
    run(key_frame({KEY_F6}));
    ASSERT_TRUE(classic::job_running(win));
    win.controller.active_screen = App_Screen::Story;
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(win.status_msg, "Panels ready: press Alt+4 to see it");
    const Panel_Map<Panel_Image> made = win.controller.state.panel_images;
    ASSERT_FALSE(made.empty());

    // The key it names shows them, and starts no panels job.
    run(key_frame({KEY_FOUR}, {KEY_LEFT_ALT}));
    EXPECT_EQ(win.controller.active_screen, App_Screen::Panels);
    EXPECT_FALSE(classic::job_running(win));
    EXPECT_EQ(win.controller.state.panel_images, made);
    EXPECT_EQ(win.status_msg, "Panels ready: press Alt+4 to see it");
}

// A request whose service waits in a child program (as curl does) that
// would run for ten minutes: the close request asks, No keeps the job, and
// the job stopped at the session's end ends with its child, which the stop
// ended.
TEST_F(Classic_Jobs, LeavingAsksAndStoppingEndsTheJobAndItsChild) {
    auto child_started = std::make_shared<Gate>();
    auto ran_out = std::make_shared<std::atomic<bool>>(false);
    win.services.script_transport = [child_started, ran_out](const Config&, const std::string&) {
        {
            std::lock_guard lock(child_started->m);
            ++child_started->calls;
        }
        const Process_Result slept = run_process({"sleep", "600"});
        ran_out->store(slept.succeeded());
        Deepseek_Transport_Result r;
        if (!slept.succeeded()) r.err = new_error(App_Error_Code::Network, process_stop_text(slept), true);
        return r;
    };
    win.controller.state.story_idea = "A keeper";
    run(key_frame({KEY_F5}));
    ASSERT_TRUE(wait_for_calls(*child_started, 1));

    Frame_Input close = classic_frame();
    close.close_asked = true;
    run(close);
    ASSERT_TRUE(win.show_confirm_overlay);
    EXPECT_EQ(classic::job_question(win, win.pending_confirm_action, 0.0),
              "A script request is running (attempt 1 of 3, 0 s): quit and stop it?");
    // With unsaved work too, one question names both.
    win.is_dirty = true;
    EXPECT_EQ(classic::job_question(win, win.pending_confirm_action, 0.0),
              "You have unsaved changes and a script request is running (attempt 1 of 3, 0 s): quit and stop it?");
    win.is_dirty = false;
    run(key_frame({KEY_N}));
    EXPECT_FALSE(win.show_confirm_overlay);
    EXPECT_TRUE(classic::job_running(win));

    run(close);
    const classic::Classic_Frame_Step step = run(key_frame({KEY_Y}));
    EXPECT_TRUE(step.end_session);
    {
        const test::Hang_Guard guard("ending the job and its child");
        classic::end_jobs(win);
    }
    EXPECT_FALSE(classic::job_running(win));
    EXPECT_FALSE(ran_out->load());
    EXPECT_EQ(child_started->call_count(), 1);  // no attempt after the stop
    clear_termination_request();
}

// A job whose work throws (out of memory, say) ends as that job's error;
// the window goes on and another job may start.
TEST_F(Classic_Jobs, AnExceptionInAJobBecomesItsError) {
    win.services.script_transport = [](const Config&, const std::string&) -> Deepseek_Transport_Result {
        throw std::bad_alloc();
    };
    win.controller.state.story_idea = "A keeper";
    run(key_frame({KEY_F5}));
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg, "DeepSeek script failed: out of memory");
    EXPECT_TRUE(win.controller.state.script.pages.empty());
    win.use_deepseek_script = false;
    keys_and_finish(key_frame({KEY_F5}));
    EXPECT_EQ(win.status_msg, "Generated local script");
}

}  // namespace
}  // namespace inkloom
