// The overlays over the frame, in the order that puts later ones on top:
// the help card, the confirmation dialog, the toast.

#include "gui/actions/app_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/runtime/text_fields.h"
#include "gui/views.h"
#include "platform/platform.h"

namespace inkloom {

namespace {
// Below this the fading overlay has gone.
constexpr float FADED_OUT = 0.01f;

bool fading_out(const GUI_App_State& app) {
    return !app.show_help_overlay && !app.show_confirm_overlay && app.overlay_alpha > FADED_OUT &&
           app.overlay_fade.kind != Overlay_Kind::None;
}
}  // namespace

bool overlay_on_screen(const GUI_App_State& app) {
    return app.show_help_overlay || app.show_confirm_overlay || fading_out(app);
}

void declare_overlays(const GUI_App_State& app, Breakpoint bp, float screen_w) {
    const bool fading = fading_out(app);
    const Overlay_Fade& fade = app.overlay_fade;
    if (app.show_help_overlay || (fading && fade.kind == Overlay_Kind::Help)) {
        declare_help_overlay(bp, app.overlay_alpha);
    }
    if (app.show_confirm_overlay) {
        const std::string keys_hint = app.confirm_leaves_keys_to_field
                                          ? typing_stays_text(field_name_for_index(app.selected_field))
                                          : std::string();
        declare_confirm_overlay(app.pending_confirm, bp, app.overlay_alpha,
                                job_confirm_question(app, app.pending_confirm, gui_now()), keys_hint);
    } else if (fading && fade.kind == Overlay_Kind::Confirm) {
        // The answered question stays while the dialog fades.
        declare_confirm_overlay(fade.confirm_action, bp, app.overlay_alpha,
                                job_confirm_question(app, fade.confirm_action, gui_now()), {}, true);
    }
    declare_toast(app.action_log, screen_w);
}

}  // namespace inkloom
