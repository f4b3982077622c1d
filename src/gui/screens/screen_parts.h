#pragma once
// Pieces that several screens declare alike: a card's title, the box that
// shows a text field's value, the message of a screen without data, and the
// clipping of a scrolling list.

#include <cstdint>
#include <string_view>

#include "gui/screens/screens_look.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// A section header with this id, title and subtitle; in inkloom-lite the
// title alone as a plain text (no id, no subtitle).
void declare_card_title(std::string_view id, std::string_view title, std::string_view subtitle);

// The box of a text field: an element with the field's id (the runtime draws
// the editable text box over it while the field is selected) holding the
// value, or the placeholder when the value is empty.
struct Field_Box {
    std::string_view id;
    clay::Layout_Config layout;
    std::string_view value;
    std::string_view placeholder;  // "" shows an empty box
    clay::Color value_color;
    bool selected;  // the accent border (where the program draws borders)
};
void declare_field_box(const Field_Box& field);

// A screen without data: the kit's empty-state box, or a card with a title,
// a message and hint lines.
void declare_empty_screen(std::string_view id, const Empty_Screen_Look& empty);

// For a scroll container, called while it is open: clipping on the given
// axes, its children moved by the offset the engine keeps for it (moved by
// the wheel and by dragging).
clay::Clip_Config scroll_clip(bool horizontal, bool vertical);

// Configures the open element as a list that grows both ways, holds its
// children top to bottom with this gap and scrolls vertically.
void configure_scroll_list(clay::Element& list, std::uint16_t child_gap);

}  // namespace inkloom::gui
