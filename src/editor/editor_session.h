#pragma once
// Opening, closing and committing the panel image editor, on the editor
// state and the project alone (the desktop state's wrappers are in
// panel_editor.h).

#include <string>

#include "core/types.h"
#include "editor/editor_types.h"

namespace inkloom {

// "./assets/edited_<id>.png" (the folder of downloaded panel images), the id
// made safe for a file name.
std::string edited_image_path(const std::string& panel_id);

// Opens the editor on the image file at path for the panel (closing an open
// editor first, which discards its edit). False, with the editor closed,
// when the path is empty or the file is no loadable image.
bool editor_open_image(Panel_Editor_State& ed, const std::string& panel_id, const std::string& image_path);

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

// Writes the composed image to edited_image_path (a temporary file beside it,
// renamed into place), then points the panel's image at "file://<path>".
// The editor stays open and unchanged when the file cannot be written; on
// success it is closed. Dropping the panel's cached texture and marking the
// project dirty are the caller's (editor_commit).
Editor_Commit_Outcome editor_commit_panel(Panel_Editor_State& ed, Comic_State& state);

}  // namespace inkloom
