/*
 * Declares a fixed-size, outlined chip holding a caption and its value as decimal text.
 * kit.stat_stacked chooses the arrangement: caption over number with a two-unit gap, the caption
 * in label text, or caption and number side by side with no gap, the caption in muted text.
 */
#include "gui/kit/stat_chip.h"

#include "gui/kit/hover.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_stat_chip(std::string_view id, std::string_view label, std::int64_t value) {
    const Kit_Look& kit = look().kit;
    // The cast to long long makes the argument match %lld whatever type std::int64_t aliases.
    const std::string_view number = frame_format("%lld", static_cast<long long>(value));
    clay::Element chip(clay::make_id(id));
    // The hover fill shows only while kit.hover_looks is set.
    const bool hovered = kit.hover_looks && widget_hovered();
    chip.configure({.layout = {.sizing = {clay::fixed(kit.stat_w), clay::fixed(kit.stat_h)},
                               .padding = {8, 8, 4, 4},
                               .child_gap = kit.stat_stacked ? CLAY_SPACE_2 : std::uint16_t{0},
                               .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center},
                               .direction = kit.stat_stacked ? clay::Layout_Direction::Top_To_Bottom
                                                             : clay::Layout_Direction::Left_To_Right},
                    .background_color = hovered ? CLAY_BG_HOVER : kit.stat_bg,
                    .corner_radius = clay::Corner_Radius::all(kit.stat_radius),
                    .border = {.color = kit.stat_border, .width = clay::Border_Width::outside(1)}});
    if (kit.stat_stacked) {
        clay_label_text(label);
    } else {
        clay_muted_text(label);
    }
    clay_body_text(number, kit.stat_number, kit.stat_number_size);
}

}  // namespace inkloom::gui
