#pragma once
// The desktop window's two small animations: the sidebar's width and the
// overlays' opacity, each approaching its target exponentially.

#include <cstdint>

#include "gui/types.h"
#include "shared/layout.h"

namespace inkloom {

float lerp_f32(float a, float b, float t);

// Closes the share of the gap to target that an exponential approach closes
// in dt, such that 99 % of any gap is closed in duration seconds; within 0.5
// of the target the result is the target itself.
float smooth_towards(float current, float target, float dt, float duration);

// The sidebar's drawn width: the animated width truncated whenever it is
// above 0; else 52 when collapsed; else the breakpoint's width.
std::int32_t sidebar_width(Breakpoint bp, bool collapsed, float anim);

// sidebar_anim approaches the sidebar's target width in a quarter second.
void update_sidebar_anim(GUI_App_State& app, Breakpoint bp, float dt);
// The Compact breakpoint folds the sidebar; once the window is larger again,
// a sidebar folded that way opens again, and one the user folded stays so.
void fold_sidebar_for_breakpoint(GUI_App_State& app, Breakpoint bp);

// overlay_alpha approaches 1 while an overlay is shown, else 0, in 0.2 s;
// overlay_fade remembers the one shown (with its question) for its fade-out.
void update_overlay_anim(GUI_App_State& app, float dt);
// Whether both animations have reached their targets (nothing moves until a
// target changes).
bool animations_at_rest(const GUI_App_State& app, Breakpoint bp);

}  // namespace inkloom
