#pragma once
// The page wireframe of the Layout screen: the current page drawn with raylib
// into the box of "LayoutWireframe" after the render commands, with the
// screen rectangles of its cells recorded for the next frame's clicks.

#include "gui/types.h"
#include "raylib.h"

namespace inkloom {

// What the wireframe shows in this frame.
struct Wireframe_Target {
    const Page_Layout* page = nullptr;  // nullptr: nothing is drawn
    Rectangle slot{};                   // the box of "LayoutWireframe"
};

// The recording half of draw_layout_wireframe, without drawing: on the
// Layout screen with page layouts and a slot of positive size, inkloom
// records the rectangles of the current page's first 16 cells (the lite
// wireframe records none) and the page is returned for drawing. While the
// help card or the confirmation dialog is on screen nothing is drawn and no
// cell is recorded, so a press on the overlay never selects a cell beneath
// it. In every other case the recorded cells are left as they were.
Wireframe_Target record_layout_wireframe(GUI_App_State& app);

}  // namespace inkloom
