// The bar at the foot of the main column: the project actions at the left,
// the suggested next step in the middle, the pipeline actions and the
// switches at the right.

#include <string_view>

#include "gui/frame/frame_hover.h"
#include "gui/kit/kit.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

// Both looks declare the same ids, so clicks resolve alike whichever style is chosen.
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

// Also used when measuring, so the measured width matches the declared label for the current
// state.
std::string_view autosave_label(const Bottom_Bar_Look& L, bool enabled) {
    return frame_format(L.autosave_format, enabled ? "ON" : "OFF");
}

void declare_autosave_switch(const Bottom_Bar_Look& L, bool enabled) {
    const std::string_view label = autosave_label(L, enabled);
    if (L.soft_autosave) {
        declare_button_soft("btn_autosave_toggle", label);
    } else {
        declare_button_ghost("btn_autosave_toggle", label);
    }
}

// The least width the bar takes in one row: its padding, its buttons (the
// FAL chip when shown) and the gaps between them and the two spacers.
float one_row_width(const Bottom_Bar_Look& L, std::string_view next_label, bool has_fal_key, bool autosave) {
    float w = static_cast<float>(L.padding.left + L.padding.right);
    // These labels must match the ones declared below, or the one-row test misjudges when to wrap.
    w += button_width("New") + button_width("Open") + button_width("Save") + recommended_button_width(next_label);
    for (std::string_view label : {"Script", "Panels", "Layout", "Export"}) w += small_button_width(label);
    w += button_width("Auto-All") + button_width(autosave_label(L, autosave));
    // Twelve children: three project buttons, two spacers, Next, four small buttons, Auto-All and
    // the autosave switch. Gaps come between neighbours; example: 13 children with FAL and a gap
    // of 8 add 96.
    int children = 12;
    if (has_fal_key) {
        w += nav_chip_width("FAL");
        ++children;
    }
    return w + static_cast<float>((children - 1) * L.gap);
}

void declare_pipeline_buttons(const GUI_App_State& app, const Bottom_Bar_Look& L, bool has_fal_key) {
    // The FAL chip comes first and shows use_fal_panels as its selected state.
    if (has_fal_key) declare_nav_chip("btn_fal_panels", "FAL", app.use_fal_panels);
    declare_button_small("btn_script", "Script");
    declare_button_small("btn_panels", "Panels");
    declare_button_small("btn_layout", "Layout");
    declare_button_small("btn_export", "Export");
    declare_button_primary("btn_auto", "Auto-All");
    declare_autosave_switch(L, app.autosave_enabled);
}

}  // namespace

// In a main column too narrow for one row, the pipeline buttons and the
// switches take a second row, at its right end.
void declare_bottom_bar(const GUI_App_State& app, bool, bool, bool, std::string_view next_hint, bool has_fal_key,
                        Breakpoint bp) {
    const Bottom_Bar_Look& L = look().bottom_bar;
    Frame_Hover_Block hover_block(app);
    const std::string_view next_label =
        frame_format("Next: %.*s", static_cast<int>(next_hint.size()), next_hint.data());
    // Example: a layout 1200 wide with a 260 sidebar leaves 940; a one-row need of 980 makes two
    // rows.
    const float main_w =
        clay::layout_dimensions().width - static_cast<float>(sidebar_width(bp, app.sidebar_collapsed, 0.0f));
    const bool two_rows = main_w < one_row_width(L, next_label, has_fal_key, app.autosave_enabled);
    constexpr clay::Child_Alignment MIDDLE_LEFT{clay::Align_X::Left, clay::Align_Y::Center};
    // With two rows the bar stacks them vertically and only a minimum height applies; a single row
    // is held between the minimum and maximum heights. A one-pixel top border separates the bar.
    clay::Element bar(
        {.id = clay::make_id("BottomBar"),
         .layout = {.sizing = {clay::grow(), two_rows ? clay::fit(L.min_height) : clay::fit(L.min_height, L.max_height)},
                    .padding = L.padding,
                    .child_gap = L.gap,
                    .child_alignment = MIDDLE_LEFT,
                    .direction = two_rows ? clay::Layout_Direction::Top_To_Bottom : clay::Layout_Direction::Left_To_Right},
         .background_color = L.bg,
         .border = {.color = L.separator, .width = {.top = 1}}});
    // The single row declares the same ids as the two-row form, so click handling by id does not
    // depend on which form was declared.
    if (!two_rows) {
        declare_project_buttons(L);
        declare_spacer("BBSpacer1");
        declare_button_recommended("btn_next", next_label);
        declare_spacer("BBSpacer2");
        declare_pipeline_buttons(app, L, has_fal_key);
        return;
    }
    const clay::Layout_Config row{.sizing = {clay::grow(), clay::fit()}, .child_gap = L.gap, .child_alignment = MIDDLE_LEFT};
    {
        // The braces close the first row before the second opens, making them siblings; the index
        // tells the two BBRow ids apart.
        clay::Element first({.id = clay::make_id("BBRow", 0), .layout = row});
        declare_project_buttons(L);
        declare_spacer("BBSpacer1");
        declare_button_recommended("btn_next", next_label);
        declare_spacer("BBSpacer2");
    }
    clay::Layout_Config right = row;
    // Right alignment puts the pipeline buttons at the second row's right end.
    right.child_alignment.x = clay::Align_X::Right;
    clay::Element second({.id = clay::make_id("BBRow", 1), .layout = right});
    declare_pipeline_buttons(app, L, has_fal_key);
}

}  // namespace inkloom
