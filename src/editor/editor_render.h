#pragma once
// Drawing the editor screen with raylib: the canvas with the image, the
// drawing layer and the live stroke preview, the toolbar, the colour popup
// and the adjustment panel (whose sliders are raygui's). Clicks on the other
// controls are handled in the input step (editor_update_input).

#include "editor/editor_types.h"

namespace inkloom {

// Brings the layers' textures up to date: creates them on the first frame,
// uploads the drawing layer after strokes or undo (needs_redraw) and the
// display layer after adjustment changes. False while no texture exists.
bool editor_sync_textures(Panel_Editor_State& ed);

// The live preview of the stroke in progress, mapped into dest (the image's
// screen rectangle); the shape follows the chosen tool.
void editor_render_stroke_preview(const Panel_Editor_State& ed, Rectangle dest);

// The whole editor screen for a window of screen_w x screen_h with a sidebar
// of sidebar_w pixels. Inside a drawing pass; nothing while closed.
void editor_render_screen(Panel_Editor_State& ed, const Pen_Tablet_State& pen, int screen_w, int screen_h,
                          int sidebar_w);

}  // namespace inkloom
