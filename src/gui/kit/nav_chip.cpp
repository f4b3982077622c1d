/*
 * Declares a toggle chip whose width fits its label between kit.chip_min_w and CHIP_MAX_W, and
 * reports that width ahead of time. The declaration and nav_chip_width both go through
 * CHIP_PADDING and chip_label_config, so they stay in step.
 */
#include "gui/kit/nav_chip.h"

#include <algorithm>

#include "gui/kit/hover.h"
#include "gui/theme/theme.h"

namespace inkloom::gui {

namespace {

constexpr float CHIP_MAX_W = 120;
constexpr clay::Padding CHIP_PADDING{10, 10, 4, 4};

clay::Text_Config chip_label_config(const Kit_Look& kit) {
    return {.font_id = CLAY_FONT_BODY, .font_size = kit.chip_label_size, .wrap = clay::Text_Wrap::Words};
}

}  // namespace

float nav_chip_width(std::string_view label) {
    const Kit_Look& kit = look().kit;
    const float text_w = clay::measure_text(label, chip_label_config(kit)).width;
    // Example: a label measuring 60 plus padding 10 + 10 gives 80, kept when it lies within
    // chip_min_w and 120. A label measuring 150 is clamped to 120.
    return std::clamp(text_w + CHIP_PADDING.left + CHIP_PADDING.right, kit.chip_min_w, CHIP_MAX_W);
}

void declare_nav_chip(std::string_view id, std::string_view label, bool active) {
    const Kit_Look& kit = look().kit;
    clay::Element chip(clay::make_id(id));
    const bool hovered = kit.hover_looks && widget_hovered();
    // At CHIP_MAX_W the chip stops widening and the label wraps by words, as chip_label_config
    // sets.
    chip.configure({.layout = {.sizing = {clay::fit(kit.chip_min_w, CHIP_MAX_W), clay::fixed(kit.chip_height)},
                               .padding = CHIP_PADDING,
                               .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center}},
                    .background_color = active ? kit.chip_active_bg : hovered ? TINT_HOVER : CLAY_NONE,
                    .corner_radius = clay::Corner_Radius::all(kit.chip_radius)});
    // An active chip keeps its look under the pointer.
    const clay::Color label_color = active ? CLAY_TEXT_BRIGHT : hovered ? CLAY_TEXT : kit.chip_label;
    clay_body_text(label, label_color, kit.chip_label_size);
}

}  // namespace inkloom::gui
