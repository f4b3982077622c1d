#pragma once
// What the desktop window calls of the panel image editor (inkloom only):
// the editor opened, fed, committed and drawn on the window's state.

#include <string>
#include <string_view>

#include "editor/editor_controls.h"
#include "editor/editor_types.h"
#include "platform/frame_input.h"
#include "gui/types.h"

namespace inkloom {

// Pen input emulated from the mouse.
void pen_tablet_init(Pen_Tablet_State& state);
// Once per frame while the editor is open (editor_end_frame).
void pen_tablet_poll(Pen_Tablet_State& state, const Frame_Input& in);
void pen_tablet_cleanup(Pen_Tablet_State& state);

// Opens the editor on the panel's image, read through the same check and
// pixel bound as the window's textures; false (editor closed) when the
// image is not available, with why in *why when asked: "its image is still
// downloading", "download of <url> failed: <reason>", "<path>: <reason of
// the check>", "<path>: <reason of the data check>", "<path>: the image
// does not decode"; empty when the panel has no image. On a platform that
// decodes beside the frame (the window's) the local file is read and
// decoded on a decode worker: the editor opens at once without its image,
// shows that it is loading and takes no stroke until a later frame gives
// it the image (editor_take_loaded_image).
bool editor_open(GUI_App_State& app, std::string_view panel_id, std::string* why = nullptr);
// The status text of an editor that cannot open on the panel's image:
// "Cannot open editor: image not available", with ": for panel <id>: <why>"
// when there is a reason.
std::string editor_unavailable_text(std::string_view panel_id, const std::string& why);
// Once a frame, early: gives the open editor its image when its decode has
// finished; a decode that failed closes the editor and says why on the
// status line (editor_unavailable_text).
void editor_take_loaded_image(GUI_App_State& app);
// Closes the editor and releases what it holds (its image's decode is
// dropped, and a commit still being written writes nothing more); nothing
// when it is closed.
void editor_close(GUI_App_State& app);
// Saves the edit as a new image beside the project file and points the
// panel at it; "Panel edit saved", or why nothing was written. An edit of a
// panel the script does not have is never saved: the editor stays open with
// it ("Failed to save edited image: the script has no panel p3 (Esc drops
// the edit)"). On a platform that works beside the frame (the window's) the
// image is composed, encoded and written on a thread of its own: the
// status is then "Saving edited image of panel p1", the editor shows that
// it saves and takes no stroke, undo or adjustment, and a later frame takes
// the end in (editor_take_saved_image). A commit while one is written is
// refused ("Saving edited image of panel p1: wait for it to finish").
std::string editor_commit(GUI_App_State& app);
// Whether the open editor's commit is being written beside the frame.
bool editor_saving(const GUI_App_State& app);
// Once a frame, early: a commit written beside the frame that has ended is
// taken in, its status pushed: "Panel edit saved" (the panel points at the
// new file, its texture dropped, the project changed, the editor closed),
// or "Failed to save edited image: <reason>" with the editor open on its
// strokes. True when the project is to be saved now: the commit was asked
// for with the project's save (save_project_after_edit) and is in place.
bool editor_take_saved_image(GUI_App_State& app);
// Undoes one step.
void editor_undo(Panel_Editor_State& editor);
// The open editor's layout (canvas, toolbar, panels, the room left for the
// window's bars above and below it) in a window of screen_w x screen_h: the
// one the input, the wheel, the hit-testing of presses and the drawing take.
Editor_Layout editor_frame_layout(const GUI_App_State& app, int screen_w, int screen_h);
// In the frame's walk of its events: the pointer's path from the point
// `path_from` up to the event at `event` and that event (a press or release
// of any button; NO_PRESS: the rest of the path), taken by the open editor
// in their place among the keys (strokes, controls, the right button's
// pan); what Commit, Apply or Cancel asked for is done at once. `path_from`
// moves past the points taken.
void editor_take_pointer(GUI_App_State& app, const Frame_Input& in, std::size_t& path_from, std::size_t event);
// The frame's end for the open editor: the pen, a pan whose release it did
// not walk (in holds no events: an overlay lay over the editor) ended once
// the button is up, and the press that opened it let go (in: the buttons as
// the events the frame took left them, frame_buttons).
void editor_end_frame(GUI_App_State& app, const Frame_Input& in);
// The frame's wheel notches on the open editor's canvas (zoom, or the brush
// size with Shift), before the frame's keys: the notches come first in the
// frame's events (the stepper leaves a later one to the next frame).
void editor_take_wheel(GUI_App_State& app, const Frame_Input& in);
// Draws the editor over the interface while it is open.
void editor_render(GUI_App_State& app);

}  // namespace inkloom
