// The toast: the newest action-log message, near the top left of the
// window and inside its width (a longer message is cut), clear of the help
// card's first line and the panel editor's line of hints, for 2.8 seconds
// after it was pushed; a message logged while an
// error held the status line is passed over, so the error stays toasted.
// It lets the pointer through, so it never keeps a click from what lies
// beneath it.

#include <algorithm>

#include "gui/overlays/overlay_layers.h"
#include "platform/platform.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/view_helpers/status_kinds.h"
#include "gui/view_helpers/text_cuts.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

constexpr double TOAST_SECONDS = 2.8;
// Where the toast's top left corner sits in the window, and how far from
// the window's right edge it ends at the most.
constexpr float TOAST_LEFT = 228.0f;
constexpr float TOAST_TOP = 70.0f;
constexpr float TOAST_RIGHT_MARGIN = 16.0f;
// Between the toast and what it keeps clear of.
constexpr float TOAST_CLEARANCE = 4.0f;

// Warnings first: a text with a warning word is amber even when it also
// names a failure (the action log shows it red).
clay::Color toast_color(const Overlay_Look& L, std::string_view msg) {
    if (is_warning_message(msg)) return L.toast_warning;
    if (!is_error_message(msg)) return L.toast_ok;
    return L.toast_error;
}

}  // namespace

// The newest message that was not held back behind an error; its age
// counts from its own push.
bool toast_showing(const Action_Log& log, double now) {
    const std::optional<std::size_t> slot = newest_shown_log_slot(log);
    return slot && now - log.entry_times[*slot] <= TOAST_SECONDS;
}

float toast_top(float toast_height, float keep_clear_from) {
    return std::max(0.0f, std::min(TOAST_TOP, keep_clear_from - TOAST_CLEARANCE - toast_height));
}

void declare_toast(const Action_Log& log, float screen_w, float top) {
    if (!toast_showing(log, gui_now())) return;
    const Overlay_Look& L = look().overlays;
    // A copy: the log may take new entries after the declaration, before the frame is drawn.
    const std::string_view msg = frame_text(shown_text(log.entries[*newest_shown_log_slot(log)]));
    // The toast ends a margin inside the window's right edge: a longer
    // message (a long panel id, a path) is cut at the toast's box.
    const float room = std::max(L.toast_min_w, screen_w - TOAST_LEFT - TOAST_RIGHT_MARGIN);
    clay::Element toast({.id = clay::make_id("Toast"),
                         .layout = {.sizing = {clay::fit(L.toast_min_w, room), clay::fixed(L.toast_height)},
                                    .padding = L.toast_padding,
                                    .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                         .background_color = toast_color(L, msg),
                         .corner_radius = clay::Corner_Radius::all(L.toast_radius),
                         .floating = window_layer(30, clay::Attach_Point::Left_Top, {TOAST_LEFT, top},
                                                  clay::Pointer_Capture::Passthrough),
                         .border = {.color = L.toast_border,
                                    .width = clay::Border_Width::outside(L.toast_border_width)}});
    clay::Element clip({.layout = {.sizing = {clay::grow(), clay::grow()},
                                   .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                        .clip = {.horizontal = true, .vertical = true}});
    // One line: what does not fit is cut at the toast's edge.
    clay::text(msg, clay::Text_Config{.color = CLAY_TEXT_BRIGHT,
                                      .font_id = CLAY_FONT_BODY,
                                      .font_size = L.toast_text_size,
                                      .wrap = clay::Text_Wrap::None});
}

}  // namespace inkloom
