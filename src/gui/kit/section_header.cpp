/*
 * Declares a full-width column holding the title in extra-large bright title text and, after a
 * two-unit gap, the subtitle in muted text.
 */
#include "gui/kit/section_header.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_section_header(std::string_view id, std::string_view title, std::string_view subtitle) {
    clay::Element header({.id = clay::make_id(id),
                          .layout = {.sizing = {clay::grow(), clay::fit()},
                                     .child_gap = CLAY_SPACE_2,
                                     .direction = clay::Layout_Direction::Top_To_Bottom}});
    clay_title_text(title, CLAY_TEXT_BRIGHT, CLAY_FONT_SIZE_XL);
    // An empty subtitle declares no second child, so no gap is left under the title.
    if (!subtitle.empty()) clay_muted_text(subtitle);
}

}  // namespace inkloom::gui
