#pragma once
// The editor's canvas input: placement of the image on the canvas, panning,
// zooming, brush size, stroke capture for each tool, colour pick and undo.
// Works on the editor state alone, driven by the frame's input snapshot, so
// tests run it without a window.

#include <cstdint>
#include <functional>
#include <vector>

#include <raylib.h>

#include "editor/editor_types.h"
#include "platform/frame_input.h"
#include "platform/pointer_path.h"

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

// The editor screen's parts and controls as a press records what lay under
// it (Under_Point): the canvas, the toolbar and its buttons, the colour popup
// and its swatches while it shows, the adjustment panel and its controls
// while it shows.
enum class Editor_Part : std::uint8_t {
    Canvas = 1,
    Toolbar,
    Tool,
    Color_Swatch,
    Adjust_Button,
    Undo,
    Commit,
    Cancel,
    Color_Popup,
    Palette,
    Adjust_Panel,
    Slider,
    Tint,
    Preset,
    Apply,
    Reset,
};
std::uint64_t editor_part_id(Editor_Part part, std::size_t index = 0);
// The id is one of the editor's (none of the layout engine's).
bool is_editor_part_id(std::uint64_t id);
bool editor_under_holds_any(const Under_Point& under);
// Whether a screen point lies on one of the editor's own controls (toolbar,
// popup, adjustment panel), which keep presses and the wheel from the canvas.
using Editor_Controls_Test = std::function<bool(Vector2)>;
inline bool no_editor_controls(Vector2) { return false; }

// The frame's wheel over the canvas (not over the editor's controls):
// each notch at the head of the events (leading_wheel_end) where the
// pointer was, with Shift as it was held then. Shift+wheel sizes the brush
// (1..80), the wheel alone zooms (0.25..8). The frame's keys come after it.
void editor_wheel_input(Panel_Editor_State& ed, const Frame_Input& in, const Editor_Controls_Test& over_controls);
// The mouse buttons' steps in order. The right button pans: its press on
// the canvas (as it lay when the press was made) starts the pan, the image
// follows the pointer's way while it is held, its release ends the pan
// where it came up. The left button's steps are offered first to the
// editor's controls (a press on a button, a slider's drag): a step they
// take (true) is not the canvas's. A stroke starts where its press went
// down (a press that lay on the canvas when it was made) and takes every
// point the pointer passed over the canvas up to its own release, the
// release point included, none while a pan runs; a colour pick reads the
// pixel under its press; a press while a pan runs draws nothing. A press
// while a stroke is still drawn (its release was never seen) commits that
// stroke first. The middle button's presses and releases do nothing here.
using Editor_Controls_Step = std::function<bool(const Pointer_Step&)>;
void editor_walk_steps(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const std::vector<Pointer_Step>& steps,
                       const Editor_Controls_Test& over_controls, const Editor_Controls_Step& controls_step);
// Ends the stroke being drawn: it is committed, undoable.
void editor_end_stroke(Panel_Editor_State& ed);

// Snapshot of the committed strokes before a new one; the oldest snapshot
// goes when EDITOR_UNDO_MAX are held.
void editor_push_undo(Panel_Editor_State& ed);
// Back to the last snapshot; nothing when there is none or while a commit
// of the edit is written (ed.saving). No redo.
void editor_undo(Panel_Editor_State& ed);

}  // namespace inkloom
