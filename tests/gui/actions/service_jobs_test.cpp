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
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "adapters/storage.h"
#include "core/state.h"
#include "gui/actions/character_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/export_job.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "gui/runtime/panel_editor.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/job_waits.h"
#include "gui/sample_projects.h"
#include "gui/view_helpers/log_slots.h"
#include "shared/termination.h"
#include "support/fake_services.h"
#include "support/hang_guard.h"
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
// and the script arrives without moving the screen away from the typing.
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
    // The user was typing into the idea field: the screen stays, and the
    // status line says where the script is (a plain digit would be typed).
    EXPECT_EQ(app.status_msg, "Script ready: press Alt+2 to see it");
    EXPECT_EQ(app.action_log.entries[action_log_slot(app.action_log.count - 2)],
              "Generated DeepSeek script with 1 characters, 2 pages");
    EXPECT_EQ(app.controller.state.script.pages.size(), 2u);
    EXPECT_EQ(app.controller.state.characters.size(), 1u);
    EXPECT_EQ(app.controller.state.workflow.current_step, Workflow_Step::Script_Review);
    // What was typed meanwhile stays.
    EXPECT_EQ(app.controller.state.story_idea, "bread on the moon, at dawn");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
    EXPECT_TRUE(app.is_dirty);
    EXPECT_GE(platform.state().wakes.load(), 3);
}

// A script that lands while an autosave is due: the status line and the
// toast show the script's news; autosave writes the project all the same and
// its news goes to the log only.
TEST_F(Service_Jobs_Test, AScriptThatLandsAsAutosaveIsDueKeepsTheStatusLine) {
    app.controller.state = new_initial_state();
    app.controller.state.story_idea = "bread on the moon";
    test::Frame_Driver driver(app);
    driver.press(KEY_F5);
    driver.frame();
    ASSERT_TRUE(chat_gate->wait_for_calls(1));
    driver.press(KEY_F1);  // the user types on meanwhile: the screen stays
    driver.frame();
    platform.state().now = app.last_autosave_at + 60.0;
    chat_gate->open();
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (service_jobs_running(app) && Clock::now() < end) driver.frame();
    ASSERT_FALSE(service_jobs_running(app));
    EXPECT_EQ(app.status_msg, "Script ready: press Alt+2 to see it");
    EXPECT_EQ(app.action_log.entries[*newest_shown_log_slot(app.action_log)], app.status_msg);
    EXPECT_EQ(newest_log_entry(), "Autosaved: ./gui_project.comic.json");
    EXPECT_FALSE(app.is_dirty);
    EXPECT_EQ(load_project("gui_project.comic.json").value.script.pages.size(), 2u);
}

// F10 while a script request runs is refused with what runs, naming the
// attempt and the seconds that the status line shows.
TEST_F(Service_Jobs_Test, AutoAllIsRefusedWithTheCountTheStatusLineShows) {
    app.controller.state = new_initial_state();
    app.controller.state.story_idea = "bread on the moon";
    app.autosave_enabled = false;
    chat_answers->list = {{"", 0, network_error("deepseek request timed out: no answer within 120 s")},
                          {test::Fake_Services::script_reply(2), 200, ok()}};
    test::Frame_Driver driver(app);
    driver.press(KEY_F5);
    driver.frame();
    ASSERT_TRUE(chat_gate->wait_for_calls(1));
    platform.state().now = 140.0;
    chat_gate->let_one_through();
    ASSERT_TRUE(chat_gate->wait_for_calls(2));
    const std::string running = "Generating script (attempt 2 of 3, 140 s)";
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (app.status_msg != running && Clock::now() < end) driver.frame();
    ASSERT_EQ(app.status_msg, running);
    platform.state().now = 141.5;  // no frame has taken the next second in yet
    EXPECT_EQ(run_app_auto_all(app, 2), running + ": wait for it to finish before starting another");
    driver.frame();
    driver.press(KEY_F10);
    driver.frame();
    EXPECT_EQ(app.status_msg, "Generating script (attempt 2 of 3, 141 s): wait for it to finish before starting another");
    EXPECT_EQ(app.service_jobs.size(), 1u);
}

// What the user changed while a request ran.
enum class Meanwhile { Nothing, Same_Part, Other_Part, Typed_Text };

const char* const EDITED_IMAGE = "file://assets/edited-p.png";
const std::string SCRIPT_MADE = "Generated DeepSeek script with 1 characters, 2 pages";
const std::string PANELS_MADE = "Generated 2 panels via FAL";
const std::string PANEL_MADE = "Generated panel p2";
const std::string REFERENCE_MADE = "Generated reference for Bo";

// Each kind of request by what the user changed meanwhile, in the project it
// was started for and, once another project is open, in that one: what the
// project holds afterwards and what the status line says. A script that
// meets the user's changes is asked about (answered No here: the user's
// work stays).
struct Meanwhile_Case {
    const char* name;
    std::function<std::string(GUI_App_State&)> start;
    const char* same_part;  // "characters", or the panel whose image the job makes
    std::string made;       // the job's own news
    Meanwhile meanwhile;
    std::string status;  // at the end, in the project it was started for
    std::function<void(const GUI_App_State&)> holds;
};

void change_meanwhile(GUI_App_State& app, Meanwhile what, const std::string& same_part) {
    Comic_State& state = app.controller.state;
    const auto edit_image = [&](const std::string& id) {
        state.panel_images[id] = {EDITED_IMAGE, 64, 64, 0, ""};  // as an editor commit does
    };
    const auto edit_description = [&] {
        action_update_character_desc(app.controller, "b", "edited meanwhile", &app.is_dirty);
    };
    switch (what) {
        case Meanwhile::Nothing: break;
        case Meanwhile::Same_Part:
            if (same_part == "characters") {
                edit_description();
            } else {
                edit_image(same_part);
            }
            break;
        case Meanwhile::Other_Part:
            if (same_part == "p1") {
                edit_description();
            } else {
                edit_image("p1");
            }
            break;
        case Meanwhile::Typed_Text:
            app.editing_char_id = "b";
            app.char_edit_text = "typed meanwhile";
            break;
    }
}

TEST_F(Service_Jobs_Test, AResultReplacesOnlyWhatIsStillAsItWas) {
    const auto script = [](GUI_App_State& a) { return generate_app_script(a, 2); };
    const auto panels = [](GUI_App_State& a) { return generate_app_panels(a); };
    const auto panel = [](GUI_App_State& a) { return regenerate_app_panel(a, "p2"); };
    const auto reference = [](GUI_App_State& a) { return generate_app_character_reference(a, "b"); };
    const std::string kept = "Kept your changes to the script and the characters: the new script was not applied";
    const auto new_script = [](const GUI_App_State& a) {
        EXPECT_EQ(a.controller.state.script.pages.size(), 2u);
        EXPECT_EQ(a.controller.state.characters.size(), 1u);
        EXPECT_EQ(a.controller.active_screen, App_Screen::Script);
    };
    const auto old_script = [](const GUI_App_State& a) {
        EXPECT_EQ(a.controller.state.script.pages.size(), 1u);
        EXPECT_EQ(a.controller.state.characters.size(), 2u);
        EXPECT_EQ(a.controller.active_screen, App_Screen::Story);
    };
    const auto image = [](const GUI_App_State& a, const char* id) { return a.controller.state.panel_images.at(id).url; };
    const auto description = [](const GUI_App_State& a) { return a.controller.state.characters[1].description; };
    const std::vector<Meanwhile_Case> cases{
        {"script", script, "characters", SCRIPT_MADE, Meanwhile::Nothing, SCRIPT_MADE, new_script},
        {"script", script, "characters", SCRIPT_MADE, Meanwhile::Same_Part, kept,
         [&](const GUI_App_State& a) {
             old_script(a);
             EXPECT_EQ(description(a), "edited meanwhile");
         }},
        {"script", script, "characters", SCRIPT_MADE, Meanwhile::Other_Part, SCRIPT_MADE,
         [&](const GUI_App_State& a) {
             new_script(a);
             EXPECT_EQ(image(a, "p1"), EDITED_IMAGE);
         }},
        {"script", script, "characters", SCRIPT_MADE, Meanwhile::Typed_Text, kept,
         [&](const GUI_App_State& a) {
             old_script(a);
             EXPECT_EQ(a.editing_char_id, "b");
             EXPECT_EQ(a.char_edit_text, "typed meanwhile");
         }},
        {"panels", panels, "p1", PANELS_MADE, Meanwhile::Nothing, PANELS_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p1"), NEW_IMAGE);
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
         }},
        {"panels", panels, "p1", PANELS_MADE, Meanwhile::Same_Part, PANELS_MADE + "; kept the image you changed meanwhile: p1",
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p1"), EDITED_IMAGE);
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
         }},
        {"panels", panels, "p1", PANELS_MADE, Meanwhile::Other_Part, PANELS_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p1"), NEW_IMAGE);
             EXPECT_EQ(description(a), "edited meanwhile");
         }},
        {"panels", panels, "p1", PANELS_MADE, Meanwhile::Typed_Text, PANELS_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
             EXPECT_EQ(a.char_edit_text, "typed meanwhile");
         }},
        {"one panel", panel, "p2", PANEL_MADE, Meanwhile::Nothing, PANEL_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p1"), test::SAMPLE_IMAGE_URL);
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
         }},
        {"one panel", panel, "p2", PANEL_MADE, Meanwhile::Same_Part, PANEL_MADE + "; kept the image you changed meanwhile: p2",
         [&](const GUI_App_State& a) { EXPECT_EQ(image(a, "p2"), EDITED_IMAGE); }},
        {"one panel", panel, "p2", PANEL_MADE, Meanwhile::Other_Part, PANEL_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p1"), EDITED_IMAGE);
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
         }},
        {"one panel", panel, "p2", PANEL_MADE, Meanwhile::Typed_Text, PANEL_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(image(a, "p2"), NEW_IMAGE);
             EXPECT_EQ(a.char_edit_text, "typed meanwhile");
         }},
        {"reference", reference, "characters", REFERENCE_MADE, Meanwhile::Nothing, REFERENCE_MADE,
         [&](const GUI_App_State& a) { EXPECT_EQ(a.controller.state.characters[1].reference_image_url, NEW_IMAGE); }},
        {"reference", reference, "characters", REFERENCE_MADE, Meanwhile::Same_Part, REFERENCE_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(a.controller.state.characters[1].reference_image_url, NEW_IMAGE);
             EXPECT_EQ(description(a), "edited meanwhile");
         }},
        {"reference", reference, "characters", REFERENCE_MADE, Meanwhile::Other_Part, REFERENCE_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(a.controller.state.characters[1].reference_image_url, NEW_IMAGE);
             EXPECT_EQ(image(a, "p1"), EDITED_IMAGE);
         }},
        {"reference", reference, "characters", REFERENCE_MADE, Meanwhile::Typed_Text, REFERENCE_MADE,
         [&](const GUI_App_State& a) {
             EXPECT_EQ(a.controller.state.characters[1].reference_image_url, NEW_IMAGE);
             EXPECT_EQ(a.char_edit_text, "typed meanwhile");
         }},
    };
    chat_gate->open();
    image_gate->open();
    for (const Meanwhile_Case& c : cases) {
        for (const bool replaced : {false, true}) {
            const int meanwhile = static_cast<int>(c.meanwhile);
            SCOPED_TRACE(std::string(c.name) + ", change " + std::to_string(meanwhile) +
                         (replaced ? ", another project open" : ", same project"));
            Comic_State start = test::with_images(test::scripted(1, 2));
            start.characters = {Character{.id = "a", .name = "Ann", .description = "tall"},
                                Character{.id = "b", .name = "Bo", .description = "small"}};
            app.controller.state = start;
            app.controller.active_screen = App_Screen::Story;
            close_open_edits(app);
            app.is_dirty = false;
            // The result is taken in by the frame (here wait_for_jobs), after the changes.
            const std::string begun = c.start(app);
            ASSERT_TRUE(service_jobs_running(app)) << begun;
            if (replaced) {
                // A new project without a question (Shift): the request is stopped all the same.
                const std::string reset = reset_app_project(app, false);
                EXPECT_NE(reset.find("; stopped a "), std::string::npos) << reset;
                EXPECT_TRUE(reset.ends_with(" request for the unsaved project")) << reset;
                EXPECT_FALSE(service_jobs_running(app));
                app.is_dirty = false;
                push_status(app.status_msg, app.action_log, reset);
            }
            change_meanwhile(app, c.meanwhile, c.same_part);
            ASSERT_TRUE(wait_for_jobs());
            if (app.pending_confirm == Pending_Confirm_Action::Replace_Script) {
                EXPECT_EQ(app.status_msg, REPLACE_SCRIPT_QUESTION);
                EXPECT_TRUE(app.show_confirm_overlay);
                push_status(app.status_msg, app.action_log, decline_app_confirmation(app));
                EXPECT_FALSE(app.script_waiting.has_value());
            }
            if (replaced) {
                // Nothing of the stopped request lands, nor is said once it ends.
                EXPECT_TRUE(app.status_msg.ends_with(" request for the unsaved project")) << app.status_msg;
                EXPECT_TRUE(app.controller.state.script.pages.empty());
                EXPECT_TRUE(app.controller.state.characters.empty());
                EXPECT_EQ(app.controller.active_screen, App_Screen::Story);
            } else {
                EXPECT_EQ(app.status_msg, c.status);
                // Text still in its field and a script not taken change nothing yet.
                EXPECT_EQ(app.is_dirty, c.meanwhile != Meanwhile::Typed_Text || c.status != kept);
                c.holds(app);
            }
        }
    }
}

// Yes to the question: the new script and its characters replace the
// user's changes, the text still typed into a description goes with the old
// script, and the screen follows the script when the user is still where
// F5 was pressed. F5 first wrote the description typed before it into its
// character, as a save does.
TEST_F(Service_Jobs_Test, YesReplacesTheChangedScriptWithTheNewOne) {
    app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
    app.controller.active_screen = App_Screen::Characters;
    app.editing_char_id = "b";
    app.char_edit_text = "typed before F5";
    test::Frame_Driver driver(app);
    driver.press(KEY_F5);
    driver.frame();
    ASSERT_TRUE(service_jobs_running(app));
    EXPECT_EQ(app.controller.state.characters[0].description, "typed before F5");
    EXPECT_TRUE(app.is_dirty);
    // Typed on after F5: a change the new script would replace.
    app.char_edit_text = "typed after F5";
    chat_gate->open();
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!app.show_confirm_overlay && Clock::now() < end) driver.frame();
    ASSERT_EQ(app.pending_confirm, Pending_Confirm_Action::Replace_Script);
    driver.frame();
    driver.press(KEY_Y);
    driver.frame();
    EXPECT_FALSE(app.show_confirm_overlay);
    EXPECT_EQ(app.controller.state.script.pages.size(), 2u);
    ASSERT_EQ(app.controller.state.characters.size(), 1u);
    EXPECT_EQ(app.controller.state.characters[0].id, "char_001");
    EXPECT_TRUE(app.editing_char_id.empty());
    EXPECT_TRUE(app.char_edit_text.empty());
    EXPECT_EQ(app.status_msg, "Generated DeepSeek script with 1 characters, 2 pages");
    EXPECT_EQ(app.controller.active_screen, App_Screen::Script);
}

// A question that a reply raises while a character's description is typed
// into leaves the keys to the field: y, n and Enter typed before, across and
// after the reply's arrival all go on into the field, and the question stays
// open until it is answered on purpose: by its buttons, or by its keys once
// Escape, Tab or a click on the dialog took them from the field. Yes then
// leaves the screen where the user typed (a field was at work), and says
// where the script is.
TEST_F(Service_Jobs_Test, AQuestionAskedWhileTypingLeavesTheKeysToTheField) {
    struct Answer_Way {
        const char* what;
        std::vector<std::function<void(test::Frame_Driver&)>> steps;
        bool replaced;
    };
    const auto click = [](const char* id) {
        return [id](test::Frame_Driver& d) {
            ASSERT_TRUE(d.click_element(id)) << id;
            d.frame();
        };
    };
    const auto key = [](int k) {
        return [k](test::Frame_Driver& d) {
            d.press(k);
            d.frame();
        };
    };
    const auto letter = [](int k, const char* typed) {
        return [k, typed](test::Frame_Driver& d) {
            d.press(k);
            d.type(typed);
            d.frame();
        };
    };
    const std::string question_keys(QUESTION_TAKES_KEYS);
    const Answer_Way ways[] = {
        {"Cancel", {click("confirm_no")}, false},
        {"Confirm", {click("confirm_yes")}, true},
        {"Escape, then N", {key(KEY_ESCAPE), letter(KEY_N, "n")}, false},
        {"Escape, then Escape", {key(KEY_ESCAPE), key(KEY_ESCAPE)}, false},
        {"Tab, then Y", {key(KEY_TAB), letter(KEY_Y, "y")}, true},
        {"a click beside the dialog, then Enter",
         {[](test::Frame_Driver& d) {
              d.click_at(4, 4);  // on the backdrop, away from the card
              d.frame();
          },
          key(KEY_ENTER)},
         true},
    };
    const char* const kept = "Kept your changes to the script and the characters: the new script was not applied";
    test::Frame_Driver driver(app);
    for (const Answer_Way& way : ways) {
        SCOPED_TRACE(way.what);
        app.controller.state = test::scripted(1, 2);
        app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
        app.controller.active_screen = App_Screen::Characters;
        app.autosave_enabled = false;
        app.action_log = Action_Log{};
        app.editing_char_id = "b";
        app.char_edit_text = "small";
        app.selected_field = 8;
        driver.frames(2);  // the layout shows the description's field
        driver.press(KEY_F5);
        driver.frame();
        ASSERT_TRUE(service_jobs_running(app)) << app.status_msg;

        // Typed before, across and after the reply's arrival.
        std::string typed;
        int strokes = 0;
        const auto type_on = [&] {
            const int turn = strokes++ % 3;
            if (turn == 0) letter(KEY_Y, "y")(driver);
            if (turn == 1) key(KEY_ENTER)(driver);
            if (turn == 2) letter(KEY_N, "n")(driver);
            if (turn != 1) typed += turn == 0 ? "y" : "n";
        };
        for (int i = 0; i < 3; ++i) type_on();
        chat_gate->let_one_through();
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!app.show_confirm_overlay && Clock::now() < end) type_on();
        ASSERT_EQ(app.pending_confirm, Pending_Confirm_Action::Replace_Script);
        EXPECT_EQ(app.status_msg, typing_stays_text("character description"));
        for (int i = 0; i < 6; ++i) type_on();
        EXPECT_TRUE(app.show_confirm_overlay);
        EXPECT_EQ(app.char_edit_text, "small" + typed);
        EXPECT_EQ(app.controller.state.characters[0].description, "small");

        for (const auto& step : way.steps) step(driver);
        EXPECT_FALSE(app.show_confirm_overlay);
        EXPECT_FALSE(app.script_waiting.has_value());
        EXPECT_EQ(app.controller.active_screen, App_Screen::Characters);
        if (way.replaced) {
            EXPECT_EQ(app.controller.state.characters[0].id, "char_001");
            EXPECT_EQ(app.status_msg, "Script ready: press 2 to see it");
        } else {
            EXPECT_EQ(app.status_msg, kept);
            // What was typed stays, and a save writes it.
            EXPECT_EQ(app.char_edit_text, "small" + typed);
            driver.ctrl(KEY_S);
            EXPECT_EQ(app.controller.state.characters[0].description, "small" + typed);
        }
        // Leaving the field said so before the keys answered.
        const bool left_field = std::string(way.what).find(", then") != std::string::npos;
        bool said = false;
        for (std::int64_t i = 0; i < app.action_log.count && i < 8; ++i) {
            said = said || app.action_log.entries[action_log_slot(i)] == question_keys;
        }
        EXPECT_EQ(said, left_field);
        // A field the user let go of stays let go once the question is
        // answered: the next digit opens its screen and is not typed.
        if (left_field) {
            const std::string edit = app.char_edit_text;
            letter(KEY_TWO, "2")(driver);
            EXPECT_EQ(app.controller.active_screen, App_Screen::Script);
            EXPECT_EQ(app.char_edit_text, edit);
        }
        close_open_edits(app);
    }
}

// The question's hints hold the status line as a job's result does: an
// autosave due while the dialog is open goes to the log, not over the hint
// that tells where the typing goes, nor over the one that says the keys
// answer now.
TEST_F(Service_Jobs_Test, AQuestionsHintHoldsTheStatusLineAgainstAutosave) {
    app.controller.state = test::scripted(1, 2);
    app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
    app.controller.active_screen = App_Screen::Characters;
    app.autosave_enabled = true;
    app.editing_char_id = "b";
    app.char_edit_text = "small";
    app.selected_field = 8;
    test::Frame_Driver driver(app);
    driver.frames(2);  // the layout shows the description's field
    driver.press(KEY_F5);
    driver.frame();
    ASSERT_TRUE(service_jobs_running(app)) << app.status_msg;
    driver.press(KEY_S);
    driver.type("s");
    driver.frame();
    chat_gate->let_one_through();
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!app.show_confirm_overlay && Clock::now() < end) driver.frame();
    ASSERT_EQ(app.pending_confirm, Pending_Confirm_Action::Replace_Script);

    for (const std::string& hint : {typing_stays_text("character description"), std::string(QUESTION_TAKES_KEYS)}) {
        SCOPED_TRACE(hint);
        if (hint == QUESTION_TAKES_KEYS) {
            driver.press(KEY_ESCAPE);
            driver.frame();
        }
        ASSERT_EQ(app.status_msg, hint);
        app.is_dirty = true;
        app.last_autosave_at = gui_now() - 100.0;  // an autosave is due
        driver.frame();
        EXPECT_FALSE(app.is_dirty);
        EXPECT_EQ(newest_log_entry(), "Autosaved: ./gui_project.comic.json");
        EXPECT_EQ(app.status_msg, hint);
        EXPECT_TRUE(app.show_confirm_overlay);
    }
}

// What an answer to a question did holds the status line as a job's result
// does: an autosave due right after goes to the log, not over it, until the
// user acts or the hold is over. Asked by a request (N keeps the user's
// changes) and by the user (N to Ctrl+N on a changed project).
TEST_F(Service_Jobs_Test, AnAnswersStatusHoldsTheStatusLineAgainstAutosave) {
    struct Case {
        const char* name;
        bool asked_by_request;
        const char* answer;
    };
    const Case cases[] = {
        {"the new script's question", true,
         "Kept your changes to the script and the characters: the new script was not applied"},
        {"the reset question", false, "Cancelled destructive action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.controller.state = test::scripted(1, 2);
        app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
        app.controller.active_screen = App_Screen::Story;
        app.autosave_enabled = true;
        app.is_dirty = true;
        app.selected_field = NO_FIELD;
        app.last_autosave_at = gui_now();
        test::Frame_Driver driver(app);
        driver.frames(2);
        if (c.asked_by_request) {
            driver.press(KEY_F5);
            driver.frame();
            ASSERT_TRUE(service_jobs_running(app)) << app.status_msg;
            action_update_character_desc(app.controller, "b", "edited meanwhile", &app.is_dirty);
            chat_gate->let_one_through();
            const auto end = Clock::now() + std::chrono::seconds(60);
            while (!app.show_confirm_overlay && Clock::now() < end) driver.frame();
        } else {
            driver.ctrl(KEY_N);
        }
        ASSERT_TRUE(app.show_confirm_overlay) << app.status_msg;
        driver.frame();  // the dialog answers from the frame after it opened
        driver.press(KEY_N);
        driver.frame();
        ASSERT_EQ(app.status_msg, c.answer);

        // Autosave comes due at once: it writes, and says so in the log only.
        app.is_dirty = true;
        app.last_autosave_at = gui_now() - 100.0;
        platform.state().now += 1.0;
        driver.frame();
        EXPECT_FALSE(app.is_dirty);
        EXPECT_EQ(newest_log_entry(), "Autosaved: ./gui_project.comic.json");
        EXPECT_EQ(app.status_msg, c.answer);

        // Once the hold is over, autosave's news shows again.
        app.is_dirty = true;
        app.last_autosave_at = gui_now() - 100.0;
        platform.state().now += STATUS_HOLD_SECONDS;
        driver.frame();
        EXPECT_EQ(app.status_msg, "Autosaved: ./gui_project.comic.json");
    }
}

// A step's end opens its result's screen only where the user left nothing
// open on the screen where it started; otherwise the status line says
// where the result is.
TEST_F(Service_Jobs_Test, TheScreenFollowsAResultOnlyWhereTheUserLeftOff) {
    struct Case {
        const char* name;
        std::function<void(GUI_App_State&)> meanwhile;
        App_Screen ends_on;
        std::string status;
    };
    const std::string made = "Generated DeepSeek script with 1 characters, 2 pages";
    const std::vector<Case> cases{
        {"nothing", [](GUI_App_State&) {}, App_Screen::Script, made},
        {"another screen", [](GUI_App_State& a) { a.controller.active_screen = App_Screen::Community; },
         App_Screen::Community, "Script ready: press 2 to see it"},
        {"help card", [](GUI_App_State& a) { a.show_help_overlay = true; }, App_Screen::Story,
         "Script ready: press 2 to see it"},
        {"gone and back", [](GUI_App_State& a) {
             a.controller.active_screen = App_Screen::Layout;
             a.controller.active_screen = App_Screen::Story;
         },
         App_Screen::Script, made},
    };
    chat_gate->open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.controller.state = test::scripted(1, 2);
        app.controller.active_screen = App_Screen::Story;
        app.show_help_overlay = false;
        app.selected_field = -1;
        ASSERT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
        c.meanwhile(app);
        ASSERT_TRUE(wait_for_jobs());
        EXPECT_EQ(app.controller.active_screen, c.ends_on);
        EXPECT_EQ(app.status_msg, c.status);
    }
}

// Y to Open while requests and an export run: the question names both; the
// requests stop at once (nothing they made lands anywhere, another may
// start) while the export finishes.
TEST_F(Service_Jobs_Test, OpeningAnotherProjectStopsItsRequests) {
    test::Frame_Driver driver(app);
    app.controller.state = test::laid_out(test::scripted(1, 2));
    app.controller.state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
    app.export_path = dir.file("out.zip");
    app.export_format = Export_Format::PNG;
    app.project_path = dir.file("b.comic.json");
    ASSERT_TRUE(is_ok(save_project(dir.file("b.comic.json"), new_initial_state())));
    ASSERT_EQ(generate_app_panels(app), "Generating panels: 0 of 2");
    ASSERT_EQ(generate_app_character_reference(app, "a"), "Generating reference for Ann (0 s)");
    ASSERT_TRUE(image_gate->wait_for_calls(1));
    app.is_dirty = true;
    driver.frame();
    driver.ctrl(KEY_O);
    ASSERT_TRUE(app.show_confirm_overlay);
    EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
              "A panels request and a reference request are running and will be stopped, and you have unsaved "
              "changes: open a different project?");
    driver.press(KEY_Y);
    driver.frame();
    EXPECT_EQ(app.status_msg.rfind("Opened project", 0), 0u) << app.status_msg;
    EXPECT_FALSE(service_jobs_running(app));
    // A request for the open project starts at once.
    app.controller.state = test::with_images(test::scripted(1, 1));
    EXPECT_EQ(regenerate_app_panel(app, "p1"), "Generating panel p1 (0 s)");
    image_gate->open();
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_EQ(app.controller.state.panel_images.size(), 1u);
}

// While the panels are made, another request on the panel images or on the
// script they are made from is refused; one on another part starts, and
// saving goes on. While a script is made, the panels wait for it.
TEST_F(Service_Jobs_Test, ASecondRequestOnTheSamePartIsRefused) {
    app.controller.state = test::with_images(test::scripted(1, 2));
    app.controller.state.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
    app.project_path = "project.comic.json";
    EXPECT_EQ(generate_app_panels(app), "Generating panels: 0 of 2");
    const std::string refusal = "Generating panels: 0 of 2: wait for it to finish before starting another";
    EXPECT_EQ(generate_app_panels(app), refusal);
    EXPECT_EQ(regenerate_app_panel(app, "p1"), refusal);
    EXPECT_EQ(generate_app_character_reference(app, "a"), "Generating reference for Ann (0 s)");
    // The panels are made from the script a new script would replace (and
    // the script's characters are what the reference is being made for).
    EXPECT_EQ(generate_app_script(app, 2), refusal);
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
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
    const std::string script_refusal =
        "Generating script (attempt 1 of 3, 0 s): wait for it to finish before starting another";
    EXPECT_EQ(generate_app_panels(app), script_refusal);
    EXPECT_EQ(regenerate_app_panel(app, "p1"), script_refusal);
}

// The program's end stops a request that would otherwise wait forever.
TEST_F(Service_Jobs_Test, StoppingEndsARequestThatWouldWaitForever) {
    const test::Scoped_Termination_Watch watch;
    app.services.script_transport = [](const Config&, const std::string&) {
        while (!termination_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Deepseek_Transport_Result{"", 0, new_error(App_Error_Code::Network, "stopped", false)};
    };
    EXPECT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
    {
        const test::Hang_Guard guard("stopping the script request");
        stop_service_jobs(app);
    }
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
    // Nobody moved meanwhile: the screen followed the steps to the layout's.
    EXPECT_EQ(app.controller.active_screen, App_Screen::Layout);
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

// Every way of replacing the project (asked and answered Yes, or with
// Shift, by key or button) stops the requests of the project that went at
// once and says so; the new project's own request then starts, never
// refused because of the one that went, and only its result lands.
TEST_F(Service_Jobs_Test, EveryWayOfReplacingTheProjectStopsItsRequests) {
    using Replace = std::function<void(test::Frame_Driver&)>;
    const auto with_shift = [](int key) -> Replace {
        return [key](test::Frame_Driver& d) {
            d.hold(KEY_LEFT_SHIFT);
            d.ctrl(key);
            d.release(KEY_LEFT_SHIFT);
        };
    };
    const auto shift_click = [](const char* id) -> Replace {
        return [id](test::Frame_Driver& d) {
            d.hold(KEY_LEFT_SHIFT);
            d.frame();
            ASSERT_TRUE(d.click_element(id)) << id;
            d.frame();
            d.release(KEY_LEFT_SHIFT);
        };
    };
    const auto answered_yes = [](int key) -> Replace {
        return [key](test::Frame_Driver& d) {
            d.ctrl(key);
            d.frame();
            d.press(KEY_Y);
            d.frame();
        };
    };
    const struct {
        const char* what;
        Replace replace;
        const char* status_begins;
    } ways[] = {
        {"Ctrl+Shift+O", with_shift(KEY_O), "Opened project"},
        {"Ctrl+Shift+N", with_shift(KEY_N), "Reset project"},
        {"Shift+Open", shift_click("btn_open"), "Opened project"},
        {"Shift+New", shift_click("btn_new"), "Reset project"},
        {"Ctrl+O, Y", answered_yes(KEY_O), "Opened project"},
        {"Ctrl+N, Y", answered_yes(KEY_N), "Reset project"},
    };
    Comic_State other = new_initial_state();
    other.story_idea = "a lighthouse keeper";
    ASSERT_TRUE(is_ok(save_project(dir.file("other.comic.json"), other)));
    test::Frame_Driver driver(app);
    app.autosave_enabled = false;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        app.controller.state = test::scripted(1, 2);
        app.controller.active_screen = App_Screen::Story;
        app.project_path = dir.file("other.comic.json");
        const std::string name = open_project_name(app.project_files);
        const int before = chat_gate->calls();
        ASSERT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
        ASSERT_TRUE(chat_gate->wait_for_calls(before + 1));
        way.replace(driver);
        EXPECT_FALSE(service_jobs_running(app));
        EXPECT_TRUE(app.status_msg.starts_with(way.status_begins)) << app.status_msg;
        EXPECT_TRUE(app.status_msg.ends_with("; stopped a script request for " + name)) << app.status_msg;
        // The new project's own request starts at once.
        app.controller.state.story_idea = "a lighthouse keeper";
        driver.press(KEY_F5);
        driver.frame();
        EXPECT_EQ(app.status_msg, "Generating script (attempt 1 of 3, 0 s)");
        ASSERT_TRUE(chat_gate->wait_for_calls(before + 2));
        chat_gate->let_one_through();
        chat_gate->let_one_through();
        ASSERT_TRUE(wait_for_jobs());
        EXPECT_EQ(app.status_msg, "Generated DeepSeek script with 1 characters, 2 pages");
        EXPECT_EQ(app.controller.state.script.pages.size(), 2u);
        // The stopped request's thread is let go once it has ended; nothing of it was said.
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!app.stopped_runs.empty() && Clock::now() < end) update_app_jobs(app);
        EXPECT_TRUE(app.stopped_runs.empty());
        for (std::int64_t i = 0; i < app.action_log.count; ++i) {
            EXPECT_EQ(app.action_log.entries[action_log_slot(i)].find("no longer open"), std::string::npos);
        }
    }
}

// A new script parked behind the Open or New question (the user changed
// the characters while it was made, and it ended while the question was
// open) belongs to the project that went: Yes drops it with that project,
// and no frame after asks about it or says it was not applied.
TEST_F(Service_Jobs_Test, AScriptParkedBehindTheQuestionGoesWithTheReplacedProject) {
    Comic_State other = new_initial_state();
    other.story_idea = "a lighthouse keeper";
    ASSERT_TRUE(is_ok(save_project(dir.file("other.comic.json"), other)));
    test::Frame_Driver driver(app);
    app.autosave_enabled = false;
    for (const int key : {KEY_O, KEY_N}) {
        SCOPED_TRACE(key);
        app.controller.state = test::scripted(1, 2);
        app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
        app.controller.active_screen = App_Screen::Characters;
        app.project_path = dir.file("other.comic.json");
        const std::string name = open_project_name(app.project_files);
        const int before = chat_gate->calls();
        ASSERT_EQ(generate_app_script(app, 2), "Generating script (attempt 1 of 3, 0 s)");
        ASSERT_TRUE(chat_gate->wait_for_calls(before + 1));
        // The characters change while the script is made.
        app.controller.state.characters[0].description = "tall";
        app.is_dirty = true;
        driver.ctrl(key);
        ASSERT_EQ(app.pending_confirm, key == KEY_O ? Pending_Confirm_Action::Open_Project
                                                    : Pending_Confirm_Action::Reset_Project);
        // The script ends while the question is open: it waits for an answer.
        chat_gate->let_one_through();
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!app.script_waiting && Clock::now() < end) driver.frame();
        ASSERT_TRUE(app.script_waiting.has_value());
        ASSERT_EQ(app.pending_confirm, key == KEY_O ? Pending_Confirm_Action::Open_Project
                                                    : Pending_Confirm_Action::Reset_Project);
        const std::int64_t logged = app.action_log.count;
        driver.press(KEY_Y);
        driver.frame();
        EXPECT_TRUE(app.status_msg.ends_with("; dropped the new script for " + name)) << app.status_msg;
        EXPECT_FALSE(app.script_waiting.has_value());
        for (int i = 0; i < 3; ++i) driver.frame();
        EXPECT_FALSE(app.show_confirm_overlay);
        EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::None);
        for (std::int64_t i = logged; i < app.action_log.count; ++i) {
            EXPECT_EQ(app.action_log.entries[action_log_slot(i)].find("not applied"), std::string::npos)
                << app.action_log.entries[action_log_slot(i)];
        }
        // The new project's script is its own.
        EXPECT_TRUE(app.controller.state.script.pages.empty());
    }
}

// A request that throws (out of memory, say) ends as that request's error:
// the window and the other requests go on, and nothing of it lands.
TEST_F(Service_Jobs_Test, AnExceptionInARequestBecomesItsError) {
    app.services.script_transport = [](const Config&, const std::string&) -> Deepseek_Transport_Result {
        throw std::bad_alloc();
    };
    app.services.image_transport = [](const Config&, const std::string&, const std::string&, const std::string&,
                                      std::int64_t, const std::string&, const std::vector<std::string>&,
                                      float) -> Fal_Transport_Result { throw std::runtime_error("decoder broke"); };
    struct Case {
        const char* what;
        std::function<std::string(GUI_App_State&)> start;
        std::string status;
    };
    const std::vector<Case> cases{
        {"script", [](GUI_App_State& a) { return generate_app_script(a, 2); }, "DeepSeek script failed: out of memory"},
        {"panels", [](GUI_App_State& a) { return generate_app_panels(a); }, "FAL panels failed: decoder broke"},
        {"one panel", [](GUI_App_State& a) { return regenerate_app_panel(a, "p1"); }, "FAL fail: decoder broke"},
        {"reference", [](GUI_App_State& a) { return generate_app_character_reference(a, "a"); },
         "Reference for Ann failed: decoder broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Comic_State start = test::with_images(test::scripted(1, 2));
        start.characters = {Character{.id = "a", .name = "Ann", .description = "tall"}};
        app.controller.state = start;
        app.is_dirty = false;
        ASSERT_TRUE(c.start(app).starts_with("Generating ")) << app.status_msg;
        ASSERT_TRUE(wait_for_jobs());
        EXPECT_EQ(app.status_msg, c.status);
        EXPECT_EQ(app.controller.state, start);
        EXPECT_FALSE(app.is_dirty);
    }
}

// F5 writes a description still being typed into its character, as a save
// does, and says so before the request's progress: the project changed,
// whatever the request's end. A request that then fails leaves that change
// and says why.
TEST_F(Service_Jobs_Test, F5SaysItWroteTheTypedTextBeforeARequestThatFails) {
    chat_answers->list = {{"{\"error\":{\"message\":\"bad key\"}}", 401, ok()}};
    chat_gate->open();
    app.controller.state.characters = {Character{.id = "b", .name = "Bo", .description = "small"}};
    app.controller.active_screen = App_Screen::Characters;
    app.editing_char_id = "b";
    app.char_edit_text = "typed before F5";
    app.is_dirty = false;
    app.autosave_enabled = false;
    test::Frame_Driver driver(app);
    driver.press(KEY_F5);
    driver.frame();
    const std::int64_t count = app.action_log.count;
    ASSERT_GE(count, 2);
    EXPECT_EQ(app.action_log.entries[action_log_slot(count - 2)], "Character description updated");
    EXPECT_EQ(app.action_log.entries[action_log_slot(count - 1)], "Generating script (attempt 1 of 3, 0 s)");
    EXPECT_TRUE(app.is_dirty);
    ASSERT_TRUE(wait_for_jobs());
    EXPECT_TRUE(app.status_msg.starts_with("DeepSeek script failed: ")) << app.status_msg;
    EXPECT_EQ(app.controller.state.characters[0].description, "typed before F5");
    EXPECT_TRUE(app.is_dirty);
}

// Strokes painted while a script is made count as the user's work: the new
// script is asked about, the question naming the edit and what becomes of
// it. Whatever the answer, an edited image is only ever saved under a
// panel the script has: Yes to a script without the edited panel drops the
// edit and closes the editor, otherwise the edit stays open and commits.
TEST_F(Service_Jobs_Test, StrokesPaintedMeanwhileAreAskedAboutAndNeverSavedUnderAGonePanel) {
    std::filesystem::create_directories(dir.file("in"));
    test::write_file(dir.file("in/p.png"), encode_png(make_rgba_image(4, 4, Color{200, 200, 200, 255})));
    chat_answers->list = {{test::Fake_Services::script_reply(1), 200, ok()}};  // one panel: p1
    const struct {
        const char* panel;
        bool yes;
        std::string question;
        std::string answered;
        bool editor_open;
    } cases[] = {
        {"p1", true,
         "The new script is ready, but the edit of panel p1 is not committed yet: take the new script (the edit "
         "stays open)?",
         "Script ready: close the panel editor, then press ", true},
        // The editor was open as the script landed: the screen stays, and the
        // status line says where the script is and why the editor closed.
        {"p2", true,
         "The new script is ready, but the edit of panel p2 is not committed yet and the new script has no panel "
         "p2: take the new script and drop the edit?",
         "Script ready: press 2 to see it; closed the panel editor: the new script has no panel p2", false},
        {"p1", false, "", "Kept your edit of panel p1: the new script was not applied", true},
        {"p2", false, "", "Kept your edit of panel p2: the new script was not applied", true},
    };
    test::Frame_Driver driver(app);
    app.autosave_enabled = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + (c.yes ? ", yes" : ", no"));
        app.controller.state = test::with_images(test::scripted(1, 2));
        app.controller.state.panel_images[c.panel].url = "file://./in/p.png";
        app.controller.active_screen = App_Screen::Panels;
        ASSERT_EQ(generate_app_script(app, 1), "Generating script (attempt 1 of 3, 0 s)");
        ASSERT_TRUE(editor_open(app, c.panel));
        app.editor.drawing_layer.at(1, 1) = Color{0, 0, 0, 255};  // a stroke's ink
        chat_gate->let_one_through();
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!app.show_confirm_overlay && Clock::now() < end) driver.frame();
        ASSERT_EQ(app.pending_confirm, Pending_Confirm_Action::Replace_Script);
        if (!c.question.empty()) {
            EXPECT_EQ(app.status_msg, c.question);
            EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0), c.question);
        }
        driver.frame();
        driver.press(c.yes ? KEY_Y : KEY_N);
        driver.frame();
        EXPECT_TRUE(app.status_msg.starts_with(c.answered)) << app.status_msg;
        EXPECT_EQ(app.editor.active, c.editor_open);
        if (c.yes && !c.editor_open) {
            EXPECT_EQ(app.action_log.entries[action_log_slot(app.action_log.count - 2)],
                      "Generated DeepSeek script with 1 characters, 1 pages; closed the panel editor: the new script "
                      "has no panel p2");
        }
        // The new script has p1 alone.
        EXPECT_EQ(find_script_panel(app.controller.state.script, "p2") == nullptr, c.yes);
        // Ctrl+S commits what is open, then saves.
        app.project_path = dir.file("saved.comic.json");
        driver.ctrl(KEY_S);
        EXPECT_FALSE(app.editor.active);
        for (const auto& [id, image] : app.controller.state.panel_images) {
            if (image.url.find("assets/") == std::string::npos) continue;
            EXPECT_NE(find_script_panel(app.controller.state.script, id), nullptr) << id << " " << image.url;
        }
        EXPECT_EQ(app.controller.state.panel_images[c.panel].url.find("assets/") != std::string::npos,
                  c.editor_open);
        std::filesystem::remove(dir.file("saved.comic.json"));
    }
}

}  // namespace
}  // namespace inkloom
