/*
 * Declares an empty element that grows both ways, taking the leftover room of its parent.
 */
#include "gui/kit/spacer.h"

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

void declare_spacer(std::string_view id) {
    clay::Element spacer({.id = clay::make_id(id), .layout = {.sizing = {clay::grow(), clay::grow()}}});
}

}  // namespace inkloom::gui
