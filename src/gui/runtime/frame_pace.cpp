/*
 * Turns each frame's facts into pacing decisions: how long to wait for input, whether to draw,
 * when autosave is due, and the frame's dt. frame_wait_seconds stores the mark and activity time
 * in the pacer, and note_frame_drawn stores the drawn time that frame_needs_drawing compares
 * against.
 */
#include "gui/runtime/frame_pace.h"

#include <algorithm>
#include <cmath>

namespace inkloom {

namespace {

// Something moves or is under way: the window keeps its full rate.
bool in_motion(const Frame_Pace_Facts& facts) {
    return facts.animating || facts.toast_showing || facts.stroke_active || facts.job_pending;
}

}  // namespace

double frame_wait_seconds(Frame_Pacer& pacer, const Frame_Pace_Facts& facts) {
    // The first call counts as a change, since last_mark still holds defaults.
    const bool changed = !pacer.started || facts.mark != pacer.last_mark;
    pacer.started = true;
    pacer.last_mark = facts.mark;
    const bool active = changed || facts.input_arrived || in_motion(facts);
    if (active) pacer.last_activity_at = facts.now;
    const bool full_rate = active || facts.now - pacer.last_activity_at < IDLE_AFTER_SECONDS;
    if (full_rate && !facts.minimised) return 0.0;
    // With autosave due in 0.1 s this waits 0.1; when it is already past, 0.
    return std::clamp(facts.autosave_due_at - facts.now, 0.0, IDLE_WAKE_SECONDS);
}

bool frame_needs_drawing(const Frame_Pacer& pacer, const Frame_Pace_Facts& facts, bool quiet_wake) {
    if (!quiet_wake || !pacer.started || facts.mark != pacer.last_mark || in_motion(facts)) return true;
    // Catches a zero, negative or NaN step.
    if (!(facts.clock_step > 0.0)) return true;
    if (facts.clock_step == NEVER) return false;
    // Step 0.5: times 1.4 and 1.6 fall in steps 2 and 3, so the frame is drawn.
    return std::floor(facts.now / facts.clock_step) != std::floor(pacer.last_drawn_at / facts.clock_step);
}

void note_frame_drawn(Frame_Pacer& pacer, double now) { pacer.last_drawn_at = now; }

double autosave_due_at(bool enabled, bool dirty, bool waits_for_path, double last_autosave_at, double interval_s) {
    if (!enabled || !dirty || waits_for_path) return NEVER;
    return last_autosave_at + interval_s;
}

float frame_seconds(Frame_Clock& clock, double now, double waited, float measured) {
    const bool first = !clock.started;
    const double since = now - clock.last_frame_at;
    clock.started = true;
    clock.last_frame_at = now;
    if (first) return measured;
    // Since 0.3 s, waited 0.25 s: dt 0.05; never below zero.
    return static_cast<float>(std::max(0.0, since - waited));
}

}  // namespace inkloom
