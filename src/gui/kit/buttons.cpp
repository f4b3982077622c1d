/*
 * Declares the kit's buttons and reports their widths ahead of time. The coloured kinds and the
 * recommended button go through open_button, which opens the element, tests hover while it is
 * open, and configures the shared button layout with the normal or hover background. The ghost and
 * small buttons also switch their label colour on hover. The width functions measure the label
 * with the same font size and padding the matching declaration uses, so a view can plan its
 * arrangement before it declares anything. declare_button and its coloured kinds always show the
 * hover look; the ghost, small and recommended buttons show it only while kit.hover_looks is set.
 */
#include "gui/kit/buttons.h"

#include <algorithm>
#include <cstdint>

#include "gui/kit/hover.h"
#include "gui/theme/theme.h"

namespace inkloom::gui {

namespace {

constexpr clay::Child_Alignment CENTRED{clay::Align_X::Center, clay::Align_Y::Center};
// Shared by declare_button_small and small_button_width, so the reported width stays equal to the
// drawn one; change both together. The width formulas add only .left and .right, 8 + 8 = 16.
constexpr clay::Padding SMALL_PADDING{8, 8, 2, 2};

// Measures with the body font at the given size; the width functions add padding to this.
float label_width(std::string_view label, std::uint16_t size) {
    return clay::measure_text(label, {.font_id = CLAY_FONT_BODY, .font_size = size}).width;
}

// A button element of the button preset: opened, hover-tested, configured.
// Returns whether it is hovered (false when `hover_look` is off).
bool open_button(clay::Element& button, bool hover_look, clay::Color bg, clay::Color hover_bg, float radius,
                 clay::Border_Config border = {}) {
    // The test must run while the element is open, since widget_hovered asks about the open
    // element. With hover_look false the pointer is not queried at all.
    const bool hovered = hover_look && widget_hovered();
    button.configure({.layout = clay_button_layout(),
                      .background_color = hovered ? hover_bg : bg,
                      .corner_radius = clay::Corner_Radius::all(radius),
                      .border = border});
    return hovered;
}

}  // namespace

void declare_button(std::string_view id, std::string_view label, clay::Color bg, clay::Color hover_bg) {
    const Kit_Look& kit = look().kit;
    clay::Element button(clay::make_id(id));
    open_button(button, true, bg, hover_bg, kit.button_radius);
    clay_body_text(label, kit.button_label, kit.button_label_size);
}

void declare_button_default(std::string_view id, std::string_view label) {
    declare_button(id, label, CLAY_BG_BUTTON, CLAY_BG_BUTTON_HOVER);
}

void declare_button_primary(std::string_view id, std::string_view label) {
    declare_button(id, label, look().kit.primary.bg, look().kit.primary.hover);
}

void declare_button_soft(std::string_view id, std::string_view label) {
    declare_button(id, label, look().kit.soft.bg, look().kit.soft.hover);
}

void declare_button_danger(std::string_view id, std::string_view label) {
    declare_button(id, label, look().kit.danger.bg, look().kit.danger.hover);
}

void declare_button_ghost(std::string_view id, std::string_view label) {
    const Kit_Look& kit = look().kit;
    clay::Element button(clay::make_id(id));
    // A ghost button has no fill until hovered, and the hover also raises its label from the
    // secondary to the main text colour.
    const bool hovered = open_button(button, kit.hover_looks, CLAY_NONE, TINT_HOVER_GHOST, kit.button_radius);
    clay_body_text(label, hovered ? CLAY_TEXT : CLAY_TEXT_SECONDARY, kit.button_label_size);
}

void declare_button_small(std::string_view id, std::string_view label) {
    const Kit_Look& kit = look().kit;
    clay::Element button(clay::make_id(id));
    const bool hovered = kit.hover_looks && widget_hovered();
    // The width fits the label, at least the kit's minimum: the label always has room.
    button.configure({.layout = {.sizing = {clay::fit(kit.small_min_w), clay::fixed(24)},
                                 .padding = SMALL_PADDING,
                                 .child_alignment = CENTRED},
                      .background_color = hovered ? CLAY_BG_BUTTON_HOVER : kit.small_bg,
                      .corner_radius = clay::Corner_Radius::all(kit.small_radius)});
    clay_body_text(label, hovered ? CLAY_TEXT : kit.small_label, kit.small_label_size);
}

void declare_button_recommended(std::string_view id, std::string_view label) {
    const Kit_Look& kit = look().kit;
    clay::Element button(clay::make_id(id));
    open_button(button, kit.hover_looks, CLAY_ACCENT, CLAY_ACCENT_HOVER, kit.button_radius,
                {.color = kit.recommended_outline, .width = clay::Border_Width::outside(2)});
    clay_body_text(label, CLAY_TEXT_BRIGHT, kit.recommended_label_size);
}

// open_button uses clay_button_layout(), so its padding plus the label at button_label_size is the
// width of declare_button, its coloured kinds and the ghost button.
float button_width(std::string_view label) {
    const Kit_Look& kit = look().kit;
    const clay::Padding& p = clay_button_layout().padding;
    return label_width(label, kit.button_label_size) + p.left + p.right;
}

float small_button_width(std::string_view label) {
    const Kit_Look& kit = look().kit;
    // Mirrors clay::fit(kit.small_min_w): a label measuring 40 gives 40 + 16 = 56, unless
    // small_min_w is larger.
    return std::max(kit.small_min_w,
                    label_width(label, kit.small_label_size) + SMALL_PADDING.left + SMALL_PADDING.right);
}

// Kept apart from button_width because the recommended label uses recommended_label_size.
float recommended_button_width(std::string_view label) {
    const clay::Padding& p = clay_button_layout().padding;
    return label_width(label, look().kit.recommended_label_size) + p.left + p.right;
}

}  // namespace inkloom::gui
