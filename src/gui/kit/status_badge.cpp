/*
 * Declares a badge whose status colour, kit.badge_ok or kit.badge_bad by `ok`, tints the fill at
 * kit.badge_fill_alpha, draws a one-pixel outline and colours the label. Its width fits the label
 * plus 8 on each side, never below kit.badge_min_w, and its height is fixed at kit.badge_height.
 */
#include "gui/kit/status_badge.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_status_badge(std::string_view id, std::string_view label, bool ok) {
    const Kit_Look& kit = look().kit;
    const clay::Color status = ok ? kit.badge_ok : kit.badge_bad;
    // The width fits the label, at least the kit's minimum: the label always has room.
    clay::Element badge({.id = clay::make_id(id),
                         .layout = {.sizing = {clay::fit(kit.badge_min_w), clay::fixed(kit.badge_height)},
                                    .padding = {8, 8, 2, 2},
                                    .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center}},
                         .background_color = with_alpha(status, kit.badge_fill_alpha),
                         .corner_radius = clay::Corner_Radius::all(kit.badge_radius),
                         .border = {.color = status, .width = clay::Border_Width::outside(1)}});
    clay_body_text(label, status, kit.badge_label_size);
}

}  // namespace inkloom::gui
