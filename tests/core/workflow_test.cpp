/*
 * Checks the workflow's step-transition rule and the core setter that records steps.
 * can_transition is tried on all 8 x 8 pairs of steps against a fixed set of nine allowed moves,
 * and on values cast outside the enumeration. core::set_workflow_step is shown to store any step
 * without consulting can_transition, to add a step to completed_steps only the first time it is
 * entered, and to leave every other workflow field unchanged.
 */
#include "core/workflow.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/state.h"

namespace inkloom {
namespace {

using S = Workflow_Step;

// The matrix test walks every pair of these eight steps, so it covers only steps that are listed
// here.
constexpr S kAllSteps[] = {S::Story_Input,       S::Generating_Script, S::Script_Review,  S::Character_Setup,
                           S::Generating_Panels, S::Layout,            S::Speech_Bubbles, S::Complete};

// Every allowed move; every other pair of the 8 x 8 matrix is refused.
const std::set<std::pair<S, S>> kAllowed = {
    {S::Story_Input, S::Generating_Script},   {S::Generating_Script, S::Script_Review},
    {S::Generating_Script, S::Story_Input},   {S::Script_Review, S::Character_Setup},
    {S::Character_Setup, S::Generating_Panels}, {S::Generating_Panels, S::Layout},
    {S::Layout, S::Speech_Bubbles},           {S::Speech_Bubbles, S::Complete},
    {S::Complete, S::Story_Input},
};

TEST(CanTransition, WholeMatrix) {
    int allowed = 0;
    for (S from : kAllSteps) {
        for (S to : kAllSteps) {
            const bool expected = kAllowed.count({from, to}) == 1;
            EXPECT_EQ(can_transition(from, to), expected)
                << "from " << static_cast<int>(from) << " to " << static_cast<int>(to);
            allowed += can_transition(from, to) ? 1 : 0;
        }
    }
    // This counts what can_transition returned, not the size of kAllowed, so an extra allowed pair
    // fails here even if it was also added to the expected set.
    EXPECT_EQ(allowed, 9);
}

TEST(CanTransition, ValuesOutsideTheEnumerationAreRefused) {
    // 8 and -1 serve as values outside the eight steps; both must be refused as a source, and 8
    // also as a target.
    const auto bogus = static_cast<S>(8);
    const auto negative = static_cast<S>(-1);
    for (S step : kAllSteps) {
        EXPECT_FALSE(can_transition(bogus, step));
        EXPECT_FALSE(can_transition(negative, step));
        EXPECT_FALSE(can_transition(step, bogus));
    }
}

TEST(CoreSetWorkflowStep, RecordsEachStepOnceInFirstEntryOrder) {
    Comic_State state = new_initial_state();
    core::set_workflow_step(state, S::Layout);
    core::set_workflow_step(state, S::Script_Review);
    core::set_workflow_step(state, S::Layout);
    EXPECT_EQ(state.workflow.current_step, S::Layout);
    // The second Layout only moves current_step back to Layout, so completed_steps keeps the
    // first-entry order, Layout then Script_Review, with no duplicate.
    EXPECT_EQ(state.workflow.completed_steps, (std::vector<S>{S::Layout, S::Script_Review}));
}

TEST(CoreSetWorkflowStep, IgnoresTheTransitionRuleAndTouchesNothingElse) {
    Comic_State state = new_initial_state();
    state.workflow.is_generating = true;
    state.workflow.generation_progress = 0.5f;
    state.workflow.error_message = "boom";
    // The copy is taken before the call, so comparing whole states afterwards proves that
    // is_generating, generation_progress and error_message survive the step change.
    Comic_State expected = state;

    // Story_Input -> Complete is not an allowed transition; the core setter stores it anyway.
    ASSERT_FALSE(can_transition(S::Story_Input, S::Complete));
    core::set_workflow_step(state, S::Complete);
    expected.workflow.current_step = S::Complete;
    expected.workflow.completed_steps = {S::Complete};
    EXPECT_EQ(state, expected);

    // The same step again: current stays, nothing is added.
    core::set_workflow_step(state, S::Complete);
    EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace inkloom
