#pragma once
// Opening, closing and committing the panel image editor, on the editor
// state and the project alone (the desktop state's wrappers are in
// gui/runtime/panel_editor.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/types.h"
#include "editor/editor_types.h"
#include "platform/panel_image_file.h"

namespace inkloom {

// Where edited images of the project saved at project_file go: the "assets"
// folder beside that file, or "./assets" while the project was never saved
// (project_file empty).
std::string edited_image_folder(std::string_view project_file);

// The file name of an edited image: the project file's stem ("unsaved"
// while there is none), the panel id, both through the file-name sanitiser,
// and a short hash of the pixels, "<stem>-<panel id>-<hash>.png". So no
// other project, panel or earlier edit names the same file unless it holds
// the same pixels.
std::string edited_image_name(std::string_view project_file, std::string_view panel_id, const Rgba_Image& image);

// Whether the open editor holds anything a commit would change: a stroke,
// paint on the drawing layer, or a colour adjustment that changes pixels.
bool editor_has_edits(const Panel_Editor_State& ed);

// Opens the editor on a checked image file (read_panel_image_file: within
// the window's pixel bound) for the panel, closing an open editor first,
// which discards its edit. False, with the editor closed and why in *why
// when asked (decode_rgba_image's reason), when its bytes do not decode.
bool editor_open_image(Panel_Editor_State& ed, const std::string& panel_id, const Panel_Image_File& image,
                       std::string* why = nullptr);

// Opens the editor for the panel without its image, closing an open editor
// first: the image comes later (editor_take_image). Until then the editor
// takes no stroke and a commit finds "No base image".
void editor_open_without_image(Panel_Editor_State& ed, const std::string& panel_id);
// What the editor builds of a decoded image before it shows it, all of it
// pixel work that a decode worker does beside the frame: the transparent
// drawing layer and the first canvas (the image itself: no stroke and no
// tint yet), with whether every pixel of it is opaque.
Editor_Image_Load editor_prepare_image(Rgba_Image image);
// Gives the open editor its prepared image; the loading is over, and the
// next frame only uploads the canvas.
void editor_take_image(Panel_Editor_State& ed, Editor_Image_Load loaded);

// Discards the edit and releases everything; nothing when not open.
void editor_close(Panel_Editor_State& ed);

struct Editor_Commit_Outcome {
    std::string status;  // the text for the status line
    bool saved = false;
};

// The image as the commit saves it: the base image with the colour
// adjustments, then the drawing layer over it.
Rgba_Image editor_composed_image(const Panel_Editor_State& ed);
Rgba_Image compose_edit(Rgba_Image base, const Color_Adjustments& adjustments, const Rgba_Image& drawing_layer);

// What the canvas shows under the strokes: the base image with the tint
// (the one adjustment that is previewed), by the same rule as the commit.
Rgba_Image editor_display_image(const Panel_Editor_State& ed);
// The same into out, reusing its memory when it holds as many pixels.
void editor_display_image_into(const Panel_Editor_State& ed, Rgba_Image& out);

// Writes the composed image into edited_image_folder under
// edited_image_name (a temporary file beside it, renamed into place), then
// points the panel's image at "file://<path>". A file that is there already
// is never replaced: one with the same bytes is used as it is, otherwise a
// "-2", "-3", ... name is taken. The editor stays open and unchanged when
// the file cannot be written ("Failed to save edited image: <reason>", e.g.
// "No space left on device"); on success it is closed. Without edits nothing
// is written, the panel keeps its image, and the editor closes with "No
// changes to commit". Dropping the panel's cached texture and marking the
// project dirty are the caller's (editor_commit).
//
// The same in three steps, so that the pixel work and the file's write run
// beside the frame: editor_begin_commit on the frame, editor_write_edit on
// a worker, editor_finish_commit on the frame once the worker ended.
Editor_Commit_Outcome editor_commit_panel(Panel_Editor_State& ed, Comic_State& state, std::string_view project_file);

// "Saving edited image of panel p1".
std::string editor_saving_text(const Panel_Editor_State& ed);

// The commit's first step. Without an open editor, its image or edits, the
// outcome comes at once (as editor_commit_panel's). While a commit of the
// editor is written: "Saving edited image of panel p1: wait for it to
// finish". Otherwise the editor saves (ed.saving, also returned in save,
// holds a copy of the base image, the adjustments and the editor's drawing
// layer) and the status is editor_saving_text.
struct Editor_Commit_Start {
    std::string status;
    std::shared_ptr<Editor_Save> save;  // the write to do beside the frame; empty: the outcome came at once
};
Editor_Commit_Start editor_begin_commit(Panel_Editor_State& ed, std::string_view project_file);

// The worker's step: composes the edited image, encodes it into memory and
// then writes it as editor_commit_panel says, leaving the file's path or
// why not in save. Nothing is written (no folder made, no temporary file)
// when, once the image is encoded, stopped() holds or the save was dropped
// (editor_drop_save); otherwise the save's phase turns Writing first.
void editor_write_edit(Editor_Save& save, const std::function<bool()>& stopped);

// Drops a commit written beside the frame before its write begins: true
// when it writes nothing now (it was still composing or encoding, or was
// dropped already), false when its write has begun (or ended); that write
// ends whole, and is short.
bool editor_drop_save(Editor_Save& save);

// The last step, once the worker ended: the panel points at the written
// file and the editor closes ("Panel edit saved"), or the editor gets its
// drawing layer back and stays open with its strokes ("Failed to save
// edited image: <reason>"). Nothing when no commit is written.
Editor_Commit_Outcome editor_finish_commit(Panel_Editor_State& ed, Comic_State& state);

}  // namespace inkloom
