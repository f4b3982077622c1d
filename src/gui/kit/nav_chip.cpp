#include "gui/kit/nav_chip.h"

#include "gui/kit/hover.h"
#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_nav_chip(std::string_view id, std::string_view label, bool active) {
    const Kit_Look& kit = look().kit;
    clay::Element chip(clay::make_id(id));
    const bool hovered = kit.hover_looks && widget_hovered();
    chip.configure({.layout = {.sizing = {clay::fit(kit.chip_min_w, 120), clay::fixed(kit.chip_height)},
                               .padding = {10, 10, 4, 4},
                               .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center}},
                    .background_color = active ? kit.chip_active_bg : hovered ? TINT_HOVER : CLAY_NONE,
                    .corner_radius = clay::Corner_Radius::all(kit.chip_radius)});
    // An active chip keeps its look under the pointer.
    const clay::Color label_color = active ? CLAY_TEXT_BRIGHT : hovered ? CLAY_TEXT : kit.chip_label;
    clay_body_text(label, label_color, kit.chip_label_size);
}

}  // namespace inkloom::gui
