// The bar at the foot of the main column: the project actions at the left,
// the suggested next step in the middle, the pipeline actions and the
// switches at the right.

#include <string_view>

#include "gui/frame/frame_hover.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

void declare_project_buttons(const Bottom_Bar_Look& L) {
    if (L.colored_project_buttons) {
        declare_button_danger("btn_new", "New");
        declare_button_soft("btn_open", "Open");
        declare_button_soft("btn_save", "Save");
    } else {
        declare_button_default("btn_new", "New");
        declare_button_default("btn_open", "Open");
        declare_button_default("btn_save", "Save");
    }
}

void declare_autosave_switch(const Bottom_Bar_Look& L, bool enabled) {
    const std::string_view label = frame_format(L.autosave_format, enabled ? "ON" : "OFF");
    if (L.soft_autosave) {
        declare_button_soft("btn_autosave_toggle", label);
    } else {
        declare_button_ghost("btn_autosave_toggle", label);
    }
}

}  // namespace

void declare_bottom_bar(const GUI_App_State& app, bool, bool, bool, std::string_view next_hint, bool has_fal_key,
                        Breakpoint) {
    const Bottom_Bar_Look& L = look().bottom_bar;
    Frame_Hover_Block hover_block(app);
    clay::Element bar({.id = clay::make_id("BottomBar"),
                       .layout = {.sizing = {clay::grow(), clay::fit(L.min_height, L.max_height)},
                                  .padding = L.padding,
                                  .child_gap = L.gap,
                                  .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                       .background_color = L.bg,
                       .border = {.color = L.separator, .width = {.top = 1}}});
    declare_project_buttons(L);
    declare_spacer("BBSpacer1");
    declare_button_recommended(
        "btn_next", frame_format("Next: %.*s", static_cast<int>(next_hint.size()), next_hint.data()));
    declare_spacer("BBSpacer2");
    if (has_fal_key) declare_nav_chip("btn_fal_panels", "FAL", app.use_fal_panels);
    declare_button_small("btn_script", "Script");
    declare_button_small("btn_panels", "Panels");
    declare_button_small("btn_layout", "Layout");
    declare_button_small("btn_export", "Export");
    declare_button_primary("btn_auto", "Auto-All");
    declare_autosave_switch(L, app.autosave_enabled);
}

}  // namespace inkloom
