// The frame pace on scripted facts: when a window may wait for input before
// its next frame and for how long, which frames that woke without input are
// drawn, and a dt that never includes a wait.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/runtime/frame_pace.h"

namespace inkloom {
namespace {

// A pacer that has seen a busy first frame at 0 s and quiet frames up to
// `quiet_until` seconds.
Frame_Pacer pacer_quiet_until(double quiet_until) {
    Frame_Pacer pacer;
    Frame_Pace_Facts facts;
    for (double t = 0.0; t <= quiet_until; t += 0.05) {
        facts.now = t;
        (void)frame_wait_seconds(pacer, facts);
    }
    return pacer;
}

struct Wait_Case {
    std::string name;
    double now;  // the frame's time; quiet frames came up to 1.5 s
    std::function<void(Frame_Pace_Facts&)> frame;
    double wait;
};
void PrintTo(const Wait_Case& c, std::ostream* os) { *os << c.name; }

class Frame_Wait_Test : public ::testing::TestWithParam<Wait_Case> {};

TEST_P(Frame_Wait_Test, WaitsOnlyWhenNothingHappenedForASecond) {
    const Wait_Case& c = GetParam();
    Frame_Pacer pacer = pacer_quiet_until(1.5);
    Frame_Pace_Facts facts;
    facts.now = c.now;
    c.frame(facts);
    EXPECT_NEAR(frame_wait_seconds(pacer, facts), c.wait, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Frame_Wait_Test,
    ::testing::Values(
        Wait_Case{"NothingForASecond", 1.6, [](Frame_Pace_Facts&) {}, IDLE_WAKE_SECONDS},
        Wait_Case{"InputArrived", 1.6, [](Frame_Pace_Facts& f) { f.input_arrived = true; }, 0.0},
        Wait_Case{"AnimationRunning", 1.6, [](Frame_Pace_Facts& f) { f.animating = true; }, 0.0},
        Wait_Case{"ToastShowing", 1.6, [](Frame_Pace_Facts& f) { f.toast_showing = true; }, 0.0},
        Wait_Case{"StrokeBeingPainted", 1.6, [](Frame_Pace_Facts& f) { f.stroke_active = true; }, 0.0},
        Wait_Case{"JobPending", 1.6, [](Frame_Pace_Facts& f) { f.job_pending = true; }, 0.0},
        Wait_Case{"StatusPushedWithoutInput", 1.6, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; }, 0.0},
        Wait_Case{"KeyAppearedInTheEnvFile", 1.6, [](Frame_Pace_Facts& f) { f.mark.has_script_key = true; }, 0.0},
        Wait_Case{"WindowResized", 1.6, [](Frame_Pace_Facts& f) { f.mark.window_w = 900; }, 0.0},
        Wait_Case{"AutosaveDueSoonerThanTheWake", 1.6, [](Frame_Pace_Facts& f) { f.autosave_due_at = 1.7; }, 0.1},
        Wait_Case{"AutosaveDueNow", 1.6, [](Frame_Pace_Facts& f) { f.autosave_due_at = 1.6; }, 0.0},
        Wait_Case{"AutosaveDueLater", 1.6, [](Frame_Pace_Facts& f) { f.autosave_due_at = 30.0; }, IDLE_WAKE_SECONDS}),
    [](const auto& info) { return info.param.name; });

TEST(FramePace, FullRateFromTheFirstFrameAndAgainAtOnceAfterInput) {
    Frame_Pacer pacer;
    Frame_Pace_Facts facts;
    // (time, input arrived, expected wait)
    const struct {
        double now;
        bool input;
        double wait;
    } frames[] = {
        {0.0, false, 0.0},    // the first frame counts as activity
        {0.5, false, 0.0},    //
        {0.99, false, 0.0},   // quiet for less than a second
        {1.0, false, IDLE_WAKE_SECONDS},
        {3.0, false, IDLE_WAKE_SECONDS},
        {3.25, true, 0.0},    // a key: full rate at once
        {3.3, false, 0.0},    // and for a second after it
        {4.2, false, 0.0},
        {4.25, false, IDLE_WAKE_SECONDS},
    };
    for (const auto& f : frames) {
        facts.now = f.now;
        facts.input_arrived = f.input;
        EXPECT_DOUBLE_EQ(frame_wait_seconds(pacer, facts), f.wait) << "at " << f.now << " s";
    }
}

TEST(FramePace, AMinimisedWindowWaitsAsAnIdleOneWhateverHappens) {
    Frame_Pacer pacer;
    Frame_Pace_Facts facts;
    // (time, minimised, what happens, expected wait)
    const struct {
        double now;
        bool minimised;
        std::function<void(Frame_Pace_Facts&)> frame;
        double wait;
    } frames[] = {
        {0.0, false, [](Frame_Pace_Facts&) {}, 0.0},  // the first frame, shown
        {0.1, true, [](Frame_Pace_Facts&) {}, IDLE_WAKE_SECONDS},  // minimised within the busy second
        {0.2, true, [](Frame_Pace_Facts& f) { f.job_pending = true; }, IDLE_WAKE_SECONDS},
        {0.3, true, [](Frame_Pace_Facts& f) { f.toast_showing = true; f.animating = true; }, IDLE_WAKE_SECONDS},
        {0.4, true, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; }, IDLE_WAKE_SECONDS},  // a status pushed
        {0.5, true, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; f.autosave_due_at = 0.6; }, 0.1},
        {0.6, true, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; f.autosave_due_at = 0.6; }, 0.0},
        // Shown again (the window's events are input): the full rate at once.
        {0.7, false, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; f.input_arrived = true; }, 0.0},
        {1.2, false, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; }, 0.0},
    };
    for (const auto& f : frames) {
        facts = Frame_Pace_Facts{};
        facts.now = f.now;
        facts.minimised = f.minimised;
        f.frame(facts);
        EXPECT_NEAR(frame_wait_seconds(pacer, facts), f.wait, 1e-9) << "at " << f.now << " s";
    }
}

TEST(FramePace, AutosaveComesDueUnderItsOwnConditionsOnly) {
    EXPECT_DOUBLE_EQ(autosave_due_at(true, true, false, 10.0, 20.0), 30.0);
    EXPECT_EQ(autosave_due_at(false, true, false, 10.0, 20.0), NEVER);  // switched off
    EXPECT_EQ(autosave_due_at(true, false, false, 10.0, 20.0), NEVER);  // nothing unsaved
    EXPECT_EQ(autosave_due_at(true, true, true, 10.0, 20.0), NEVER);    // the path is being typed
}

struct Draw_Case {
    std::string name;
    bool quiet_wake;
    double now;  // the last drawn frame was at 10.2 s, with nothing changed since
    std::function<void(Frame_Pace_Facts&)> frame;
    bool drawn;
};
void PrintTo(const Draw_Case& c, std::ostream* os) { *os << c.name; }

class Frame_Draw_Test : public ::testing::TestWithParam<Draw_Case> {};

TEST_P(Frame_Draw_Test, AQuietWakeIsDrawnOnlyWhenItWouldLookDifferent) {
    const Draw_Case& c = GetParam();
    Frame_Pacer pacer = pacer_quiet_until(10.2);
    note_frame_drawn(pacer, 10.2);
    Frame_Pace_Facts facts;
    facts.now = c.now;
    c.frame(facts);
    EXPECT_EQ(frame_needs_drawing(pacer, facts, c.quiet_wake), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Frame_Draw_Test,
    ::testing::Values(
        Draw_Case{"SameSecond", true, 10.7, [](Frame_Pace_Facts&) {}, false},
        Draw_Case{"WokenByInput", false, 10.7, [](Frame_Pace_Facts&) {}, true},
        Draw_Case{"NextSecondOfTheLogAges", true, 11.0, [](Frame_Pace_Facts&) {}, true},
        Draw_Case{"CursorBlinkTurned", true, 10.5, [](Frame_Pace_Facts& f) { f.clock_step = 0.5; }, true},
        Draw_Case{"CursorBlinkSamePhase", true, 10.45, [](Frame_Pace_Facts& f) { f.clock_step = 0.5; }, false},
        Draw_Case{"NothingOnScreenTellsTheTime", true, 12.0, [](Frame_Pace_Facts& f) { f.clock_step = NEVER; },
                  false},
        Draw_Case{"AutosaveStatusPushed", true, 10.7, [](Frame_Pace_Facts& f) { f.mark.log_count = 1; }, true},
        Draw_Case{"ToastShowing", true, 10.7, [](Frame_Pace_Facts& f) { f.toast_showing = true; }, true},
        Draw_Case{"Animating", true, 10.7, [](Frame_Pace_Facts& f) { f.animating = true; }, true}),
    [](const auto& info) { return info.param.name; });

TEST(FrameClock, ATimeSpentWaitingNeverShowsInDt) {
    Frame_Clock clock;
    // (frame start, waited before it, expected dt)
    const struct {
        double now;
        double waited;
        float dt;
    } frames[] = {
        {5.0, 0.0, 0.016f},    // the first frame: the window library's measure
        {5.016, 0.0, 0.016f},  // full rate
        {5.282, 0.25, 0.016f},  // a quiet wait of a quarter second before it
        {7.0, 1.702, 0.016f},  // a long wait ended by a key
        {7.016, 0.0, 0.016f},
        {9.016, 0.0, 2.0f},  // a frame that ran an export for two seconds keeps its length
    };
    for (const auto& f : frames) {
        EXPECT_NEAR(frame_seconds(clock, f.now, f.waited, 0.016f), f.dt, 1e-4) << "at " << f.now << " s";
    }
}

}  // namespace
}  // namespace inkloom
