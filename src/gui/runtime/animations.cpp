/*
 * Moves the sidebar width and overlay opacity toward their targets with an exponential step that
 * depends only on the elapsed dt. sidebar_width reads the animated width back, and
 * animations_at_rest tells when both have arrived. update_overlay_anim also records which overlay
 * was last shown, so that overlay can still fade out after its flag clears.
 */
#include "gui/runtime/animations.h"

#include <cmath>

namespace inkloom {

namespace {
constexpr float SIDEBAR_ANIM_SECONDS = 0.25f;
constexpr float OVERLAY_ANIM_SECONDS = 0.2f;
constexpr std::int32_t COLLAPSED_SIDEBAR_WIDTH = 52;
}  // namespace

float lerp_f32(float a, float b, float t) { return a + (b - a) * t; }

float smooth_towards(float current, float target, float dt, float duration) {
    if (std::fabs(current - target) < 0.5f) return target;
    // 0.01 raised to dt/duration is the share of the gap still left after dt, so at dt = duration
    // 1 % remains; with dt = 0.1 s and duration 0.2 s, the step closes 90 % of the gap.
    return lerp_f32(current, target, 1.0f - std::pow(0.01f, dt / duration));
}

std::int32_t sidebar_width(Breakpoint bp, bool collapsed, float anim) {
    // An animated width above 0 wins; an anim of 0 asks for the resting width, which is how
    // sidebar_target gets its goal.
    if (anim > 0.0f) return static_cast<std::int32_t>(anim);
    if (collapsed) return COLLAPSED_SIDEBAR_WIDTH;
    return sidebar_width_for_breakpoint(bp);
}

namespace {
float sidebar_target(const GUI_App_State& app, Breakpoint bp) {
    return static_cast<float>(sidebar_width(bp, app.sidebar_collapsed, 0.0f));
}
float overlay_target(const GUI_App_State& app) {
    return app.show_help_overlay || app.show_confirm_overlay ? 1.0f : 0.0f;
}
}  // namespace

void update_sidebar_anim(GUI_App_State& app, Breakpoint bp, float dt) {
    app.sidebar_anim = smooth_towards(app.sidebar_anim, sidebar_target(app, bp), dt, SIDEBAR_ANIM_SECONDS);
}

void fold_sidebar_for_breakpoint(GUI_App_State& app, Breakpoint bp) {
    if (bp == Breakpoint::Compact) {
        // Only a sidebar that was open when Compact arrived is marked as folded by the window, so
        // a fold the user made is not undone later.
        if (!app.sidebar_collapsed) app.sidebar_folded_by_window = true;
        app.sidebar_collapsed = true;
        return;
    }
    if (!app.sidebar_folded_by_window) return;
    app.sidebar_folded_by_window = false;
    app.sidebar_collapsed = false;
}

void update_overlay_anim(GUI_App_State& app, float dt) {
    // The confirmation dialog lies over the help card when both are set.
    if (app.show_confirm_overlay) {
        app.overlay_fade = {Overlay_Kind::Confirm, app.pending_confirm};
    } else if (app.show_help_overlay) {
        app.overlay_fade = {Overlay_Kind::Help, Pending_Confirm_Action::None};
    }
    app.overlay_alpha = smooth_towards(app.overlay_alpha, overlay_target(app), dt, OVERLAY_ANIM_SECONDS);
}

bool animations_at_rest(const GUI_App_State& app, Breakpoint bp) {
    return app.sidebar_anim == sidebar_target(app, bp) && app.overlay_alpha == overlay_target(app);
}

}  // namespace inkloom
