#pragma once
// The Bubbles screen's editor card and the colours of its type buttons.

#include "gui/types.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

// The card of the current panel: its bubbles listed, the selected one's
// type buttons, text field and position controls.
void declare_bubbles_detail(const GUI_App_State& app);

// A type button's background and label colours: the accent look for the
// bubble's own type, the button look for the others.
clay::Color clay_color_for_bubble_type(bool active);
clay::Color clay_text_color_for_bubble_type(bool active);

}  // namespace inkloom
