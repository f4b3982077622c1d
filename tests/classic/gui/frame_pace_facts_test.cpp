// What a frame of inkloom-classic's window leaves behind for the frame pace:
// the toast, jobs, when autosave is due, and the marks of a change.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "classic/gui/frame_pace_facts.h"
#include "classic_frames.h"
#include "ui/jobs.h"

namespace inkloom {
namespace {

// One parameterised case: a setup applied to the window before a single frame, the time to ask
// about measured from the action log's last push, and the three facts that frame must report.
struct Classic_Facts_Case {
    std::string name;
    std::function<void(classic::Classic_Window&)> before;  // then one frame
    double seconds_after_last_push;
    bool toast_showing;
    bool job_pending;
    double autosave_due_at;
};
// Lets gtest print a case by its name, since the std::function member has no printer of its own.
void PrintTo(const Classic_Facts_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Pace_Facts_Test : public test::Classic_Frame_Test,
                                public ::testing::WithParamInterface<Classic_Facts_Case> {};

TEST_P(Classic_Pace_Facts_Test, AFrameTellsWhatIsShownOrDue) {
    const Classic_Facts_Case& c = GetParam();
    // Pinning the last autosave at 4.0 makes the due time fixed: the dirty cases expect 24.0,
    // which is 20 seconds after it.
    win.last_autosave_at = 4.0;
    c.before(win);
    const classic::Classic_Frame_Step step = run(test::classic_frame());
    // The time passed in is the last push plus the case's offset, so whether the toast shows
    // depends only on that offset: 2.0 expects it shown, 10.0 expects it gone.
    const Frame_Pace_Facts facts = classic::classic_frame_pace_facts(
        win, step.values, win.action_log.last_push_at + c.seconds_after_last_push);
    EXPECT_EQ(facts.toast_showing, c.toast_showing);
    EXPECT_EQ(facts.job_pending, c.job_pending);
    EXPECT_EQ(facts.autosave_due_at, c.autosave_due_at);
    // Nothing in this window moves by itself, and its clock shows whole seconds.
    EXPECT_FALSE(facts.animating);
    EXPECT_FALSE(facts.stroke_active);
    EXPECT_EQ(facts.clock_step, 1.0);
    EXPECT_EQ(facts.mark.log_count, win.action_log.count);
    EXPECT_EQ(facts.mark.dirty, win.is_dirty);
    EXPECT_EQ(facts.mark.window_w, 1600);
}

// The last lambda names each instantiated test after its case, such as
// Frames/Classic_Pace_Facts_Test.AtRest/0 becoming .../AtRest.
INSTANTIATE_TEST_SUITE_P(
    Frames, Classic_Pace_Facts_Test,
    ::testing::Values(
        Classic_Facts_Case{"AtRest", [](classic::Classic_Window&) {}, 10.0, false, false, NEVER},
        Classic_Facts_Case{"ToastWithinItsTime", [](classic::Classic_Window&) {}, 2.0, true, false, NEVER},
        Classic_Facts_Case{"JobQueued",
                           [](classic::Classic_Window& w) {
                               (void)submit_job(w.controller.jobs, Job_Type::Export, "export");
                           },
                           10.0, false, true, NEVER},
        Classic_Facts_Case{"UnsavedWithAutosaveOn", [](classic::Classic_Window& w) { w.is_dirty = true; }, 10.0,
                           false, false, 24.0},
        Classic_Facts_Case{"UnsavedWithAutosaveOff",
                           [](classic::Classic_Window& w) {
                               w.is_dirty = true;
                               w.autosave_enabled = false;
                           },
                           10.0, false, false, NEVER},
        Classic_Facts_Case{"UnsavedWithThePathFieldSelected",
                           [](classic::Classic_Window& w) {
                               w.is_dirty = true;
                               // Selecting the path field alone still leaves autosave due at 24.0;
                               // only a typed path (next case) holds it back.
                               w.selected_field = classic::CLASSIC_PROJECT_FIELD;
                           },
                           10.0, false, false, 24.0},
        // A project never saved waits for its path to be confirmed.
        Classic_Facts_Case{"UnsavedWhileANewPathIsTyped",
                           [](classic::Classic_Window& w) {
                               w.is_dirty = true;
                               w.selected_field = classic::CLASSIC_PROJECT_FIELD;
                               // A path differing from the saved one, marked as typed, is the case
                               // that keeps autosave at NEVER.
                               w.project_path = "elsewhere";
                               w.project_path_typed = true;
                           },
                           10.0, false, false, NEVER}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace inkloom
