// The pace of inkloom's window on scripted frames: what a frame leaves behind
// for the pace (animations, the toast, a stroke, jobs, autosave, the blinking
// cursor), and a whole session run at the pace the facts give, on a scripted
// clock: the quiet window waits, input brings the full rate back at once
// without a leap in the animations, and autosave comes on time while idle.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/frame_pace_facts.h"
#include "gui/runtime/runtime.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"
#include "ui/jobs.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

constexpr float FULL_RATE_DT = 1.0f / 60.0f;

struct Facts_Case {
    std::string name;
    std::function<void(GUI_App_State&)> before;  // then one frame
    double seconds_after_last_push;              // when the facts are read
    bool animating;
    bool toast_showing;
    bool stroke_active;
    bool job_pending;
    double autosave_due_at;
    double clock_step;
};
void PrintTo(const Facts_Case& c, std::ostream* os) { *os << c.name; }

class Gui_Pace_Facts_Test : public test::Offline_Folder_Test, public ::testing::WithParamInterface<Facts_Case> {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 7.0);
};

TEST_P(Gui_Pace_Facts_Test, AFrameTellsWhatStillMovesOrIsDue) {
    const Facts_Case& c = GetParam();
    Frame_Driver d(app);
    d.frames(30);  // the sidebar and the first layout settle
    c.before(app);
    d.input().left_down = c.stroke_active;  // a stroke lasts while its button is held
    const Frame_Step step = d.frame();
    const Frame_Pace_Facts facts =
        gui_frame_pace_facts(app, step.values, app.action_log.last_push_at + c.seconds_after_last_push);
    EXPECT_EQ(facts.animating, c.animating);
    EXPECT_EQ(facts.toast_showing, c.toast_showing);
    EXPECT_EQ(facts.stroke_active, c.stroke_active);
    EXPECT_EQ(facts.job_pending, c.job_pending);
    EXPECT_EQ(facts.autosave_due_at, c.autosave_due_at);
    EXPECT_EQ(facts.clock_step, c.clock_step);
    EXPECT_EQ(facts.mark.log_count, app.action_log.count);
    EXPECT_EQ(facts.mark.window_w, 1280);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Gui_Pace_Facts_Test,
    ::testing::Values(
        // The Story screen's idea field has the keyboard: its cursor blinks;
        // with the help card over it, the action log's ages still count.
        Facts_Case{"AtRest", [](GUI_App_State&) {}, 10.0, false, false, false, false, NEVER, 0.5},
        Facts_Case{"HelpCardFadingIn", [](GUI_App_State& a) { a.show_help_overlay = true; }, 10.0, true, false,
                   false, false, NEVER, 1.0},
        Facts_Case{"SidebarFolding", [](GUI_App_State& a) { a.sidebar_collapsed = true; }, 10.0, true, false,
                   false, false, NEVER, 0.5},
        Facts_Case{"ToastWithinItsTime", [](GUI_App_State&) {}, 2.0, false, true, false, false, NEVER, 0.5},
        Facts_Case{"StrokeInTheEditor",
                   [](GUI_App_State& a) {
                       a.editor.active = true;
                       a.editor.is_drawing = true;
                   },
                   10.0, false, false, true, false, NEVER, NEVER},
        // Neither a blinking cursor nor the action log's ages on this screen.
        Facts_Case{"PanelsScreen",
                   [](GUI_App_State& a) {
                       a.controller.state = test::scripted(1, 2);
                       a.controller.active_screen = App_Screen::Panels;
                   },
                   10.0, false, false, false, false, NEVER, NEVER},
        Facts_Case{"JobQueued",
                   [](GUI_App_State& a) { (void)submit_job(a.controller.jobs, Job_Type::Export, "export"); }, 10.0,
                   false, false, false, true, NEVER, 0.5},
        Facts_Case{"UnsavedWithAutosaveOn", [](GUI_App_State& a) { a.is_dirty = true; }, 10.0, false, false, false,
                   false, 27.0, 0.5},
        Facts_Case{"UnsavedWithAutosaveOff",
                   [](GUI_App_State& a) {
                       a.is_dirty = true;
                       a.autosave_enabled = false;
                   },
                   10.0, false, false, false, false, NEVER, 0.5},
        // The project path field taken to type in, its path unchanged.
        Facts_Case{"UnsavedWithThePathFieldSelected",
                   [](GUI_App_State& a) {
                       a.is_dirty = true;
                       a.selected_field = 5;  // the project path, on the Story screen
                   },
                   10.0, false, false, false, false, 27.0, 0.5},
        // A project never saved waits for a confirmed path.
        Facts_Case{"UnsavedWhileANewPathIsTyped",
                   [](GUI_App_State& a) {
                       a.is_dirty = true;
                       a.selected_field = 5;
                       a.project_path = "elsewhere";
                   },
                   10.0, false, false, false, false, NEVER, 0.5},
        // A project with a file of its own goes on being saved there.
        Facts_Case{"UnsavedWhileANewPathIsTypedForAProjectWithAFile",
                   [](GUI_App_State& a) {
                       a.is_dirty = true;
                       a.selected_field = 5;
                       a.project_path = "elsewhere";
                       a.project_files.project_file = a.project_files.autosave_path;
                   },
                   10.0, false, false, false, false, 27.0, 0.5}),
    [](const auto& info) { return info.param.name; });

// The window loop without a window: each frame waits as long as the pace
// allows (no input comes unless the frame brings it), the fake clock moves by
// the wait and by a full-rate frame's time, and the frame's dt leaves the
// wait out as the window's does.
class Paced_Session_Test : public test::Offline_Folder_Test {
protected:
    struct Frame_Result {
        double at = 0.0;      // the clock when the frame began
        double waited = 0.0;  // before it
        float dt = 0.0f;
        bool drawn = false;
        double wait_after = 0.0;
    };

    Frame_Result frame(bool input = false) {
        Frame_Result r;
        // Input ends a wait at once.
        r.waited = input ? 0.0 : wait_;
        clock().now += r.waited;
        r.at = clock().now;
        r.dt = frame_seconds(frame_clock_, r.at, r.waited, FULL_RATE_DT);
        d_.set_dt(r.dt);
        const Frame_Step step = d_.frame();
        Frame_Pace_Facts facts = gui_frame_pace_facts(app_, step.values, clock().now);
        facts.input_arrived = input;
        r.drawn = frame_needs_drawing(pacer_, facts, r.waited > 0.0 && !input);
        if (r.drawn) note_frame_drawn(pacer_, facts.now);
        wait_ = r.wait_after = frame_wait_seconds(pacer_, facts);
        clock().now += FULL_RATE_DT;
        return r;
    }

    // Quiet frames until the clock reaches `until`; the frames and drawn
    // frames that began in the last second before it are counted.
    struct Span {
        int frames = 0;
        int drawn = 0;
        Frame_Result last;
    };
    Span quiet_until(double until) {
        Span s;
        while (clock().now < until) {
            s.last = frame();
            if (s.last.at >= until - 1.0 && s.last.at < until) {
                ++s.frames;
                if (s.last.drawn) ++s.drawn;
            }
        }
        return s;
    }

    test::Fake_Platform_State& clock() { return platform_.state(); }

    test::Scoped_Fake_Platform platform_;
    GUI_App_State app_ = new_gui_app_state(new_initial_state(), 0.0);
    Frame_Driver d_{app_};
    Frame_Pacer pacer_;
    Frame_Clock frame_clock_;
    double wait_ = 0.0;
};

TEST_F(Paced_Session_Test, AQuietWindowWaitsAndInputBringsTheFullRateBackWithoutALeap) {
    // The first toast ("GUI ready") and the second after it run at the full rate.
    const Span start = quiet_until(1.0);
    EXPECT_GE(start.frames, 55);
    EXPECT_EQ(start.drawn, start.frames);

    // Then a frame at most every quarter second, drawn only when the blinking
    // cursor (half a second) or the log's ages (a second) turn over.
    const Span idle = quiet_until(10.0);
    EXPECT_DOUBLE_EQ(idle.last.wait_after, IDLE_WAKE_SECONDS);
    EXPECT_GE(idle.frames, 3);
    EXPECT_LE(idle.frames, 4);
    EXPECT_GE(idle.drawn, 1);
    EXPECT_LE(idle.drawn, 2);

    // Ctrl+B folds the sidebar: the frame is drawn at once, the full rate is
    // back, and the sidebar narrows as after any full-rate frame (about 55
    // of its 208 pixels), not in one leap for the time the window waited.
    d_.hold(KEY_LEFT_CONTROL);
    d_.press(KEY_B);
    const Frame_Result key = frame(true);
    d_.release(KEY_LEFT_CONTROL);
    EXPECT_TRUE(key.drawn);
    EXPECT_NEAR(key.dt, FULL_RATE_DT, 1e-4);
    EXPECT_EQ(key.wait_after, 0.0);
    ASSERT_TRUE(app_.sidebar_collapsed);
    const Frame_Result next = frame();
    EXPECT_EQ(next.waited, 0.0);
    EXPECT_NEAR(app_.sidebar_anim, 205.0f, 0.5f);
    (void)frame();
    EXPECT_NEAR(app_.sidebar_anim, 164.6f, 0.5f);

    // Once the sidebar stands, the toast of the key is gone and nothing happens
    // for a second, the window idles again.
    const Span later = quiet_until(clock().now + 5.0);
    EXPECT_DOUBLE_EQ(later.last.wait_after, IDLE_WAKE_SECONDS);
}

TEST_F(Paced_Session_Test, AutosaveWritesOnTimeWhileTheWindowIdles) {
    (void)quiet_until(5.0);
    app_.is_dirty = true;  // an unsaved change, made at 5 s
    app_.last_autosave_at = clock().now;
    const double due = app_.last_autosave_at + 20.0;
    const std::int64_t pushed = app_.action_log.count;

    const Span idle = quiet_until(due - 1.0);
    EXPECT_DOUBLE_EQ(idle.last.wait_after, IDLE_WAKE_SECONDS);
    double written_at = -1.0;
    while (clock().now < due + 1.0 && written_at < 0.0) {
        const Frame_Result r = frame();
        if (app_.action_log.count > pushed) written_at = r.at;
    }
    ASSERT_GE(written_at, due);
    EXPECT_LT(written_at - due, 0.05);  // the wait before it was cut short to meet it
    EXPECT_EQ(app_.status_msg.rfind("Autosaved: ", 0), 0u) << app_.status_msg;
    EXPECT_FALSE(app_.is_dirty);
    EXPECT_TRUE(test::file_exists(app_.project_path));
}

}  // namespace
}  // namespace inkloom
