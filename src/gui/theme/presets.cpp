/*
 * Builds the shared layout presets and text styles on the layout engine. The layout functions
 * return fresh configs that callers may adjust before opening an element. Every text style goes
 * through one helper, so all of them wrap at words. Input, button and card values, and the muted
 * text look, are read from look() on each call, so a change of look shows from the next call on.
 */
#include "gui/theme/presets.h"

#include "gui/theme/colors.h"
#include "gui/theme/look.h"
#include "gui/theme/metrics.h"

namespace inkloom::gui {

namespace {

// Letter spacing defaults to 0; only the caption style sets it.
void text_in_font(std::string_view text, clay::Color color, std::uint16_t size, std::uint16_t font,
                  std::uint16_t letter_spacing = 0) {
    clay::text(text, clay::Text_Config{.color = color, .font_id = font, .font_size = size,
                                       .letter_spacing = letter_spacing, .wrap = clay::Text_Wrap::Words});
}

}  // namespace

clay::Layout_Config clay_card_layout() {
    return {.sizing = {clay::grow(), clay::fit()},
            .padding = clay::Padding::all(CLAY_SPACE_16),
            .child_gap = CLAY_SPACE_8,
            .direction = clay::Layout_Direction::Top_To_Bottom};
}

clay::Layout_Config clay_row_layout() {
    return {.sizing = {clay::grow(), clay::fit()},
            .child_gap = CLAY_SPACE_8,
            .direction = clay::Layout_Direction::Left_To_Right};
}

clay::Layout_Config clay_input_layout() {
    // The height comes from the current look, while the padding is literal.
    return {.sizing = {clay::grow(), clay::fixed(look().kit.input_height)},
            .padding = {12, 12, 8, 8},
            .direction = clay::Layout_Direction::Left_To_Right};
}

clay::Layout_Config clay_button_layout() {
    const Kit_Look& kit = look().kit;
    // The width fits the label, so a longer label gives a wider button at the same height.
    return {.sizing = {clay::fit(), clay::fixed(kit.button_height)},
            .padding = kit.button_padding,
            .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center},
            .direction = clay::Layout_Direction::Left_To_Right};
}

clay::Element_Declaration clay_card_style(clay::Element_Id id) {
    const Kit_Look& kit = look().kit;
    // Joins the card layout with the look's surface colour, corner radius and border colour; the
    // id defaults to empty.
    return {.id = id,
            .layout = clay_card_layout(),
            .background_color = kit.card_bg,
            .corner_radius = clay::Corner_Radius::all(kit.card_radius),
            .border = {.color = kit.card_border, .width = clay::Border_Width::outside(1)}};
}

void clay_body_text(std::string_view text, clay::Color color, std::uint16_t size) {
    text_in_font(text, color, size, CLAY_FONT_BODY);
}

void clay_title_text(std::string_view text, clay::Color color, std::uint16_t size) {
    text_in_font(text, color, size, CLAY_FONT_TITLE);
}

// The font, size and colour all come from the look's muted text entry.
void clay_muted_text(std::string_view text) { clay_text(text, look().kit.muted); }

void clay_label_text(std::string_view text) {
    // Uses the fixed muted colour constant rather than the look.
    text_in_font(text, CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS, CLAY_FONT_BODY, 1);
}

// Naming the parameter look here would hide the look() function inside the body.
void clay_text(std::string_view text, const Text_Look& text_look) {
    text_in_font(text, text_look.color, text_look.size, text_look.font);
}

void clay_mono_text(std::string_view text, clay::Color color, std::uint16_t size) {
    text_in_font(text, color, size, CLAY_FONT_MONO);
}

}  // namespace inkloom::gui
