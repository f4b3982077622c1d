#pragma once
// The rows of the Layout screen's page list and the bubble editor's list:
// the selected row highlighted, the hovered one lit (where the program
// highlights rows), and the text colour that goes with each.

#include <cstdint>

#include "gui/screens/layout_bubbles_look.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// Configures the open row element (full width, the look's height, children
// centred vertically) and returns the colour of its text.
clay::Color configure_list_row(clay::Element& row, const List_Row_Look& look, bool selected,
                               std::uint16_t child_gap);

}  // namespace inkloom::gui
