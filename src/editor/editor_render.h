#pragma once
// Drawing the editor screen with raylib: the canvas (the image with the
// drawing layer over it, one texture) and the live stroke preview, the toolbar, the colour popup
// and the adjustment panel (whose sliders are raygui's). Clicks on the other
// controls are handled in the input step (editor_take_steps).

#include <array>

#include "editor/editor_controls.h"
#include "editor/editor_types.h"

namespace inkloom {

// The canvas as it is drawn: the base image with the tint preview, the
// drawing layer over it (alpha blended, as the GPU would blend the two),
// composed in the canvas's own memory when it has the size already.
void editor_compose_canvas(const Panel_Editor_State& ed, Rgba_Image& canvas);

// Where the canvas ground shows around an opaque image: up to four strips
// (in whole pixels; empty ones have no area) reaching one pixel into the
// image, so that a pixel of the canvas is either in a strip or has its
// centre inside the image (and is drawn by the image's quad).
std::array<Rectangle, 4> editor_ground_strips(Rectangle canvas, Rectangle image);

// How the canvas reaches the GPU: a texture made from the composed canvas,
// and the texture's pixels replaced by it. raylib's by default; tests count.
struct Canvas_Uploads {
    Texture2D (*create)(const Rgba_Image& canvas) = nullptr;
    void (*update)(Texture2D texture, const Rgba_Image& canvas) = nullptr;
};
Canvas_Uploads raylib_canvas_uploads();

// Brings the canvas texture up to date: creates it on the first frame, and
// composes and uploads it anew only after strokes or undo (needs_redraw) or
// a change of the tint preview (adjustments_dirty); a frame in which nothing
// changed uploads nothing (panning and zooming place the same texture
// elsewhere). While a commit is written (ed.saving) the canvas stays as it
// was uploaded. False while no texture exists.
bool editor_sync_textures(Panel_Editor_State& ed, const Canvas_Uploads& uploads = raylib_canvas_uploads());

// The live preview of the stroke in progress, mapped into dest (the image's
// screen rectangle); the shape follows the chosen tool.
void editor_render_stroke_preview(const Panel_Editor_State& ed, Rectangle dest);

// The whole editor screen for a window of screen_w x screen_h with a sidebar
// of sidebar_w pixels, its toolbar at `top` and `bottom_room` left free
// below it (editor_layout). Inside a
// drawing pass; nothing while closed.
void editor_render_screen(Panel_Editor_State& ed, const Pen_Tablet_State& pen, int screen_w, int screen_h,
                          int sidebar_w, float top = EDITOR_TOP_BAR_H, float bottom_room = EDITOR_BOTTOM_ROOM);
// The same in the layout given (the one its caller computes for input and drawing alike).
void editor_render_screen(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout& layout);

}  // namespace inkloom
