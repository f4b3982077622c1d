#pragma once
// The editor's canvas input: placement of the image on the canvas, panning,
// zooming, brush size, stroke capture for each tool, colour pick and undo.
// Works on the editor state alone, driven by the frame's input snapshot, so
// tests run it without a window.

#include <functional>

#include <raylib.h>

#include "editor/editor_types.h"
#include "platform/frame_input.h"

namespace inkloom {

// The screen rectangle the image occupies: fitted into canvas_rect, centred,
// times zoom, moved by pan_offset (image pixels).
Rectangle editor_image_rect(const Panel_Editor_State& ed);
// The exact inverse of that placement: a screen point in image pixels.
Vector2 editor_screen_to_canvas(const Panel_Editor_State& ed, Vector2 screen);

// Adds a captured point to a stroke by the capture rule of tool: pen and
// eraser keep every point, other tools keep the start and the current point.
// A point equal to the one before it is dropped, so no segment has length 0.
void stroke_capture_point(Brush_Stroke& stroke, Editor_Tool tool, Vector2 p);

// Whether a screen point lies on one of the editor's own controls (toolbar,
// popup, adjustment panel), which keep presses and the wheel from the canvas.
using Editor_Controls_Test = std::function<bool(Vector2)>;
inline bool no_editor_controls(Vector2) { return false; }

// One frame of canvas input. A stroke starts where the left button went
// down and takes every point the pointer passed over the canvas while the
// button was held, the point where it came up included (the frame's pointer
// path, or the frame's mouse position when the path is empty).
void editor_update_canvas(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Frame_Input& in,
                          const Editor_Controls_Test& over_controls);

// Snapshot of the committed strokes before a new one; the oldest snapshot
// goes when EDITOR_UNDO_MAX are held.
void editor_push_undo(Panel_Editor_State& ed);
// Back to the last snapshot; nothing when there is none or while a commit
// of the edit is written (ed.saving). No redo.
void editor_undo(Panel_Editor_State& ed);

}  // namespace inkloom
