/*
 * Declares a full-width callout whose one status colour, chosen by `ok`, tints the fill at
 * STATUS_FILL_ALPHA, draws the two-pixel bottom border and colours the small message text, so all
 * three always agree.
 */
#include "gui/kit/info_callout.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_info_callout(std::string_view id, std::string_view message, bool ok) {
    const clay::Color status = ok ? CLAY_SUCCESS : CLAY_ERROR;
    clay::Element callout({.id = clay::make_id(id),
                           .layout = {.sizing = {clay::grow(), clay::fit()},
                                      .padding = {12, 12, 8, 8},
                                      .child_gap = CLAY_SPACE_4,
                                      .direction = clay::Layout_Direction::Top_To_Bottom},
                           .background_color = with_alpha(status, STATUS_FILL_ALPHA),
                           .corner_radius = clay::Corner_Radius::all(6),
                           .border = {.color = status, .width = {.bottom = 2}}});
    clay_body_text(message, status, CLAY_FONT_SIZE_SM);
}

}  // namespace inkloom::gui
