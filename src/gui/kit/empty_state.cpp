/*
 * Declares a full-width, content-high inset box with rounded corners and a one-pixel outline in
 * the chip colour, stacking its texts top to bottom and centring them across. The title comes
 * first in large secondary title text, then the description in small muted text.
 */
#include "gui/kit/empty_state.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_empty_state(std::string_view id, std::string_view title, std::string_view description,
                         std::string_view hint) {
    clay::Element box({.id = clay::make_id(id),
                       .layout = {.sizing = {clay::grow(), clay::fit()},
                                  .padding = {16, 16, 32, 32},
                                  .child_gap = CLAY_SPACE_8,
                                  .child_alignment = {clay::Align_X::Center, clay::Align_Y::Top},
                                  .direction = clay::Layout_Direction::Top_To_Bottom},
                       .background_color = CLAY_BG_INSET,
                       .corner_radius = clay::Corner_Radius::all(14),
                       .border = {.color = CLAY_BG_CHIP, .width = clay::Border_Width::outside(1)}});
    clay_title_text(title, CLAY_TEXT_SECONDARY, CLAY_FONT_SIZE_LG);
    clay_body_text(description, CLAY_TEXT_MUTED, CLAY_FONT_SIZE_SM);
    // An empty hint declares no text element, so the box then holds two children instead of three.
    if (!hint.empty()) clay_body_text(hint, CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS);
}

}  // namespace inkloom::gui
