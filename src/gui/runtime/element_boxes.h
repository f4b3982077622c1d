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
//   input <key presses> <key releases> <button presses> <button releases> <characters> <pointer x> <pointer y>
//                                     what the window has read of its input
//                                     since it opened (counts of the keys
//                                     and mouse buttons that went down and
//                                     up, characters typed) and where it
//                                     last saw the pointer: a driver waits
//                                     until a press is seen before it lets
//                                     go, and until a release is seen before
//                                     it presses again
//   <label> <index> <x> <y> <w> <h>   per element of the latest layout
//                                     declared with an id, in window pixels
//   EditorCanvas 0 <x> <y> <w> <h>    while the panel editor is open with
//                                     its image (not while it is loading)
//   EditorAdjustPanel 0 <x> <y> <w> <h>  while the panel editor shows its
//                                     adjustment panel (as last drawn)
//   editor <loading|open|saving>      while the panel editor is open: its image still
//                                     loads, it takes strokes, or its commit is written
//   editor_edit <strokes> <undo> <zoom %> <brightness %>
//                                     while the panel editor is open: its
//                                     committed strokes, undo depth, zoom
//                                     and brightness adjustment
//   decodes <n>                       pictures queued or being decoded beside the frame

#include <cstdint>
#include <string>

#include "platform/frame_input.h"
#include "gui/types.h"

namespace inkloom {

inline constexpr const char* ELEMENT_BOXES_VARIABLE = "INKLOOM_ELEMENT_BOXES";

struct Input_Seen {
    std::uint64_t key_presses = 0;
    std::uint64_t key_releases = 0;
    std::uint64_t button_presses = 0;
    std::uint64_t button_releases = 0;
    std::uint64_t characters = 0;
    long pointer_x = 0;
    long pointer_y = 0;
};

struct Element_Box_Dump {
    std::string path;       // empty: nothing is written
    std::string last_text;  // what the file holds
    Input_Seen seen;        // the input of every frame so far
};

// The dump the environment asks for (an empty path when it asks for none).
Element_Box_Dump element_box_dump_from_environment();

// Adds one frame's input snapshot to what was seen.
void count_input(Input_Seen& seen, const Frame_Input& in);

// The record of the latest finished layout and the window's state.
std::string element_boxes_text(const GUI_App_State& app, const Input_Seen& seen = {});

// Counts the frame's input and writes the record when it differs from what
// the file holds. A failed write is tried again on the next frame; the
// window goes on either way.
void update_element_box_dump(Element_Box_Dump& dump, const GUI_App_State& app, const Frame_Input& in);

}  // namespace inkloom
