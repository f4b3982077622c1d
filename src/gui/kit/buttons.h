#pragma once
// Buttons. Each declares one element with the given id (index 0) holding its
// label; the runtime decides after the layout whether it was clicked. The
// layout engine copies the labels into the frame as they are declared.

#include <string_view>

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// A button in the given colours: `hover_bg` while the pointer is over it.
void declare_button(std::string_view id, std::string_view label, clay::Color bg, clay::Color hover_bg);
void declare_button_default(std::string_view id, std::string_view label);
void declare_button_primary(std::string_view id, std::string_view label);
void declare_button_soft(std::string_view id, std::string_view label);
void declare_button_danger(std::string_view id, std::string_view label);
// No background until hovered.
void declare_button_ghost(std::string_view id, std::string_view label);
// Compact, 24 pixels high.
void declare_button_small(std::string_view id, std::string_view label);
// The accent button with an outline: the suggested next step.
void declare_button_recommended(std::string_view id, std::string_view label);

// The widths these buttons take with this label (declare_button and its
// coloured kinds and the ghost button share one), for views that choose an
// arrangement by the room they get.
float button_width(std::string_view label);
float small_button_width(std::string_view label);
float recommended_button_width(std::string_view label);

}  // namespace inkloom::gui
