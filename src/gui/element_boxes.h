#pragma once
// A record of where the window's elements are, for programs that drive the
// window from outside (end-to-end tests sending real input events): when
// INKLOOM_ELEMENT_BOXES names a file, every frame that changes the record
// rewrites that file (temporary name, then rename, so a reader never sees
// half a file). Without the variable nothing is recorded or written.
//
// The text, one line each:
//   screen <the active screen's name>
//   status <the status message, line feeds as blanks>
//   <label> <index> <x> <y> <w> <h>   per element of the latest layout
//                                     declared with an id, in window pixels
//   EditorCanvas 0 <x> <y> <w> <h>    while the panel editor is open

#include <string>

#include "gui/types.h"

namespace inkloom {

inline constexpr const char* ELEMENT_BOXES_VARIABLE = "INKLOOM_ELEMENT_BOXES";

struct Element_Box_Dump {
    std::string path;       // empty: nothing is written
    std::string last_text;  // what the file holds
};

// The dump the environment asks for (an empty path when it asks for none).
Element_Box_Dump element_box_dump_from_environment();

// The record of the latest finished layout and the window's state.
std::string element_boxes_text(const GUI_App_State& app);

// Writes the record when it differs from what the file holds. A failed
// write is tried again on the next frame; the window goes on either way.
void update_element_box_dump(Element_Box_Dump& dump, const GUI_App_State& app);

}  // namespace inkloom
