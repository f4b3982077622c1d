// The overlays over the frame, in the order that puts later ones on top:
// the help card, the confirmation dialog, the toast.

#include <algorithm>
#include <limits>

#include "gui/actions/app_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/runtime/text_fields.h"
#include "gui/theme/theme.h"
#include "gui/views.h"
#include "platform/platform.h"
#include "shared/profile.h"

namespace inkloom {

namespace {
// Below this the fading overlay has gone.
constexpr float FADED_OUT = 0.01f;

bool fading_out(const GUI_App_State& app) {
    return !app.show_help_overlay && !app.show_confirm_overlay && app.overlay_alpha > FADED_OUT &&
           app.overlay_fade.kind != Overlay_Kind::None;
}

// Where the toast must end above: the first line of the help card on
// screen, and the panel editor's line of hints at the top of the workspace,
// under the pipeline bar (which is at least its least height, more in two
// rows: the line then lies lower still).
float toast_keep_clear_from(const GUI_App_State& app, Breakpoint bp, bool help_shown) {
    float from = std::numeric_limits<float>::infinity();
    if (help_shown) from = help_card_content_top(bp, clay::layout_dimensions().height);
    if (build_profile().panel_editor && app.editor.active) {
        const gui::Look& L = gui::look();
        from = std::min(from, L.pipeline.bar_min_height + static_cast<float>(L.workspace.padding.top));
    }
    return from;
}

}  // namespace

bool overlay_on_screen(const GUI_App_State& app) {
    return app.show_help_overlay || app.show_confirm_overlay || fading_out(app);
}

void declare_overlays(const GUI_App_State& app, Breakpoint bp, float screen_w) {
    const bool fading = fading_out(app);
    const Overlay_Fade& fade = app.overlay_fade;
    const bool help_shown = app.show_help_overlay || (fading && fade.kind == Overlay_Kind::Help);
    if (help_shown) declare_help_overlay(bp, app.overlay_alpha, !app.show_help_overlay);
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
    declare_toast(app.action_log, screen_w,
                  toast_top(gui::look().overlays.toast_height, toast_keep_clear_from(app, bp, help_shown)));
}

}  // namespace inkloom
