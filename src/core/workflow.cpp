/*
 * Guards and records workflow steps. can_transition answers from a fixed table of allowed
 * successors. core::set_workflow_step moves the state without that check and keeps completed_steps
 * free of duplicates.
 */
#include "core/workflow.h"

#include <algorithm>

namespace inkloom {

bool can_transition(Workflow_Step from, Workflow_Step to) {
    using S = Workflow_Step;
    switch (from) {
        case S::Story_Input: return to == S::Generating_Script;
        case S::Generating_Script: return to == S::Script_Review || to == S::Story_Input;
        case S::Script_Review: return to == S::Character_Setup;
        case S::Character_Setup: return to == S::Generating_Panels;
        case S::Generating_Panels: return to == S::Layout;
        case S::Layout: return to == S::Speech_Bubbles;
        case S::Speech_Bubbles: return to == S::Complete;
        case S::Complete: return to == S::Story_Input;
    }
    // Reached only when from is outside the enumeration, since every named step returns inside the
    // switch.
    return false;
}

namespace core {

void set_workflow_step(Comic_State& state, Workflow_Step step) {
    Workflow_State& wf = state.workflow;
    wf.current_step = step;
    // For example, going back to Story_Input after Complete moves current_step but leaves
    // completed_steps unchanged.
    if (std::find(wf.completed_steps.begin(), wf.completed_steps.end(), step) != wf.completed_steps.end()) return;
    wf.completed_steps.push_back(step);
}

}  // namespace core
}  // namespace inkloom
