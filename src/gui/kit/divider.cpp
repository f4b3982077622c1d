/*
 * Declares a full-width, one-pixel-high element filled with the subtle border colour.
 */
#include "gui/kit/divider.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_divider(std::string_view id) {
    clay::Element divider({.id = clay::make_id(id),
                           .layout = {.sizing = {clay::grow(), clay::fixed(1)}},
                           .background_color = CLAY_BORDER_SUBTLE});
}

}  // namespace inkloom::gui
