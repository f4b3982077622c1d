#pragma once
// Opening, closing and committing the panel image editor, on the editor
// state and the project alone (the desktop state's wrappers are in
// gui/runtime/panel_editor.h).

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
// Gives the open editor its image; the loading is over.
void editor_take_image(Panel_Editor_State& ed, Rgba_Image image);

// Discards the edit and releases everything; nothing when not open.
void editor_close(Panel_Editor_State& ed);

struct Editor_Commit_Outcome {
    std::string status;  // the text for the status line
    bool saved = false;
};

// The image as the commit saves it: the base image with the colour
// adjustments, then the drawing layer over it.
Rgba_Image editor_composed_image(const Panel_Editor_State& ed);

// What the canvas shows under the strokes: the base image with the tint
// (the one adjustment that is previewed), by the same rule as the commit.
Rgba_Image editor_display_image(const Panel_Editor_State& ed);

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
Editor_Commit_Outcome editor_commit_panel(Panel_Editor_State& ed, Comic_State& state, std::string_view project_file);

}  // namespace inkloom
