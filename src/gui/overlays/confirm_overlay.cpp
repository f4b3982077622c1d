// The confirmation dialog: a darkened backdrop and a centred card that asks
// before a reset, an open or leaving the window discards unsaved changes,
// before a save replaces a project file that changed on disk or is another
// file, before Escape drops the panel editor's uncommitted edit, or before a
// new script replaces what the user changed while it was made. A question a
// job asked while a field had the keys says how it is answered meanwhile.

#include "gui/actions/job_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/kit/kit.h"
#include "gui/overlays/overlay_layers.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/views.h"

namespace inkloom {

using namespace gui;

void declare_confirm_overlay(Pending_Confirm_Action action, Breakpoint, float alpha, std::string_view job_question,
                             std::string_view keys_hint, bool answered) {
    const Overlay_Look& L = look().overlays;
    // Answered, the dialog fading out is only a look: a press goes through it.
    const clay::Pointer_Capture capture = answered ? clay::Pointer_Capture::Passthrough : clay::Pointer_Capture::Capture;
    declare_backdrop("ConfirmBackdrop", 15, alpha, capture);
    clay::Element card({.id = clay::make_id("ConfirmCard"),
                        .layout = {.sizing = {clay::percent(L.confirm_w), clay::fit(L.confirm_min_h, L.confirm_max_h)},
                                   .padding = L.confirm_padding,
                                   .child_gap = CLAY_SPACE_12,
                                   .direction = clay::Layout_Direction::Top_To_Bottom},
                        .background_color = L.card_bg,
                        .corner_radius = clay::Corner_Radius::all(L.card_radius),
                        .floating = window_layer(20, clay::Attach_Point::Center_Center, {}, capture),
                        .border = {.color = L.confirm_border, .width = clay::Border_Width::outside(2)}});
    {
        clay::Element bar({.id = clay::make_id("ConfirmAccentBar"),
                           .layout = {.sizing = {clay::grow(), clay::fixed(L.accent_bar_height)}},
                           .background_color = L.accent_bar,
                           .corner_radius = clay::Corner_Radius::all(L.accent_bar_radius)});
    }
    clay_text(L.confirm_title, L.confirm_title_text);
    if (!job_question.empty()) {
        clay_text(frame_text(job_question), L.confirm_question);
    } else if (action == Pending_Confirm_Action::Overwrite_Project) {
        clay_text(OVERWRITE_QUESTION, L.confirm_question);
    } else if (action == Pending_Confirm_Action::Leave_Session) {
        clay_text("Your unsaved changes will be lost. Do you want to quit?", L.confirm_question);
    } else if (action == Pending_Confirm_Action::Replace_Script) {
        clay_text(REPLACE_SCRIPT_QUESTION, L.confirm_question);
    } else if (action == Pending_Confirm_Action::Discard_Edit) {
        clay_text("The strokes and adjustments of this panel edit will be lost. Do you want to cancel the edit?",
                  L.confirm_question);
    } else {
        // None asks about a reset as well: confirming it carries out nothing.
        const char* what = action == Pending_Confirm_Action::Open_Project ? "open a different project" : "reset";
        clay_text(frame_format("You have unsaved changes. Do you want to %s?", what), L.confirm_question);
    }
    {
        clay::Element row({.id = clay::make_id("ConfirmBtnRow"), .layout = clay_row_layout()});
        declare_button_danger("confirm_yes", "Confirm");
        declare_button_soft("confirm_no", "Cancel");
    }
    // While a field keeps the keys, the hint says how the question is answered then.
    const std::string_view hint =
        keys_hint.empty() ? std::string_view("Enter/Y confirm  |  Esc/N cancel") : frame_text(keys_hint);
    if (L.confirm_muted_hint) {
        clay_muted_text(hint);
    } else {
        clay_body_text(hint, CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS);
    }
}

}  // namespace inkloom
