#pragma once
// Workflow steps: which step may follow which, and the unguarded step setter
// that records every step the project has entered.

#include "core/types.h"

namespace inkloom {

// Whether the pipeline may move from `from` to `to`. A step to itself and
// values outside the enumeration are refused.
bool can_transition(Workflow_Step from, Workflow_Step to);

namespace core {

// Makes `step` the current step without asking can_transition, and appends
// it to completed_steps unless it is already there. Nothing else changes.
// The application controller has a guarded setter of the same name.
void set_workflow_step(Comic_State& state, Workflow_Step step);

}  // namespace core
}  // namespace inkloom
