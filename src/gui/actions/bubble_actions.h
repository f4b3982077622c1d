#pragma once
// The desktop's edits of a panel's speech bubbles: add, delete, retype or
// retext, move, and place them automatically from the panel's dialogue.
// Each returns the status text to show; is_dirty, when given, is set once
// the project has changed. A failed action changes nothing.

#include <cstdint>
#include <string>

#include "core/types.h"
#include "ui/controller.h"

namespace inkloom {

// Appends a "New bubble" at (0.1, 0.1) with an id no bubble of the project
// carries or carried before in this run ("bubble_<panel id>_new_<n>").
std::string action_add_bubble(App_Controller& controller, const std::string& panel_id, bool* is_dirty = nullptr);

// Removes the bubble; a panel whose last bubble goes leaves the map.
std::string action_delete_bubble(App_Controller& controller, const std::string& panel_id, std::int64_t bubble_idx,
                                 bool* is_dirty = nullptr);

// Sets the bubble's type, and its text unless new_text is empty.
std::string action_update_bubble(App_Controller& controller, const std::string& panel_id, std::int64_t bubble_idx,
                                 Bubble_Type new_type, const std::string& new_text, bool* is_dirty = nullptr);

// Moves the bubble with that id to (x, y).
std::string action_reposition_bubble(App_Controller& controller, const std::string& bubble_id, float x, float y,
                                     bool* is_dirty = nullptr);

// The panel's size in page pixels: its cell on the page, or the whole page
// when the page does not hold it.
Size panel_pixel_size(const Page_Layout& layout, const std::string& panel_id);

// How far one press of a move button moves the bubble: 5% of its panel's
// width or height, in the bubble's own units. A bubble whose tail target
// lies within the unit square was placed in fractions of its panel (the
// added bubble's defaults), any other in panel pixels; a move never changes
// the tail target, so a bubble keeps its units as it moves.
Size bubble_move_step(const Speech_Bubble& bubble, Size panel);

// Replaces the panel's bubbles with those placed from its dialogue and
// caption, sized for the panel's cell on the given page (the whole page
// when the page does not hold the panel). The new ids are made unique
// within the project.
std::string action_auto_place_bubbles_for_panel(App_Controller& controller, const std::string& panel_id,
                                                const Page_Layout& layout, bool* is_dirty = nullptr);

}  // namespace inkloom
