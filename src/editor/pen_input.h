#pragma once
// The editor's pen, emulated from the mouse: pressure builds up while the
// left button is held, the middle button is the pen's eraser button.

#include "editor/editor_types.h"
#include "platform/frame_input.h"

namespace inkloom {

void pen_tablet_init(Pen_Tablet_State& pen);
// Once per frame while the editor is open: the left button is the stylus,
// the middle button the eraser button.
void pen_tablet_poll(Pen_Tablet_State& pen, const Frame_Input& in);
void pen_tablet_cleanup(Pen_Tablet_State& pen);

// The thickness of a stroke started now. Only a real pen device weighs the
// brush size by its pressure; the emulated pen's pressure ramp would make
// every mouse stroke a tenth of the size the toolbar shows.
float stroke_thickness(float brush_size, const Pen_Tablet_State& pen);

}  // namespace inkloom
