#pragma once
// The panel image editor's records: its state (the `editor` field of the
// desktop state), the strokes it paints, its colour adjustments and the
// emulated pen (the `pen` field of the desktop state).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <raylib.h>

#include "editor/rgba_image.h"
#include "shared/replacing_writes.h"

namespace inkloom {

enum class Editor_Tool : std::int32_t { Pen = 0, Eraser = 1, Line = 2, Rectangle = 3, Circle = 4, Color_Pick = 5 };

enum class Color_Filter : std::int32_t {
    None = 0,
    Vintage = 1,
    Noir = 2,
    Cool_Tone = 3,
    Warm_Tone = 4,
    High_Contrast = 5,
    Faded = 6,
    Dramatic = 7,
};

struct Color_Adjustments {
    float brightness = 0;  // -1..1
    float contrast = 0;    // -1..1
    float saturation = 0;  // -1 (grey) .. 1 (twice as saturated)
    Color tint_color{255, 255, 255, 255};
    float tint_amount = 0;  // 0..1
    Color_Filter filter = Color_Filter::None;
};

struct Brush_Stroke {
    std::vector<Vector2> points;  // image pixels, in capture order, no two neighbours equal
    Color color{0, 0, 0, 255};    // (0,0,0,0) for an eraser stroke
    float thickness = 4;          // line width in image pixels
    Editor_Tool tool = Editor_Tool::Pen;  // decides how the stroke is drawn; never Color_Pick
};

inline constexpr std::size_t EDITOR_UNDO_MAX = 30;

// The panel editor's image while it is read and decoded beside the frame:
// the worker leaves here the pixels and what the editor builds of them
// (editor_prepare_image), and the frame that takes the decode's answer
// gives them to the editor, so that frame only uploads the canvas.
struct Editor_Image_Load {
    Rgba_Image image;
    Rgba_Image drawing_layer;  // transparent, of the image's size
    Rgba_Image canvas;         // what the canvas shows first: the image itself
    bool canvas_opaque = false;
};

// A commit written beside the frame: what the frame took of the editor when
// the commit began, and what the worker left once it ended. The editor
// takes no stroke, undo or adjustment meanwhile; the pixels of its image
// and drawing layer are here (the worker only reads them) and go back to
// it when the image could not be written.
// How far a commit written beside the frame has come.
enum class Editor_Save_Phase : std::int32_t { Encoding = 0, Writing = 1, Dropped = 2 };

struct Editor_Save {
    std::string panel_id;
    std::string project_file;  // the edited image goes beside it (edited_image_folder)
    Rgba_Image base;           // the editor's base image
    Rgba_Image drawing_layer;  // the editor's own
    Color_Adjustments adjustments;
    Write_Step write_step = write_all;
    // Written by the worker before it ends: where the image is, or why it
    // is not written (empty path).
    std::string path;
    std::string problem;
    // Who came first once the image is encoded in memory: the worker, which
    // then writes it to disk (a short step, waited for at the window's
    // end), or the editor's close, which drops it (the worker then writes
    // nothing and may be left to finish unwanted).
    std::atomic<Editor_Save_Phase> phase{Editor_Save_Phase::Encoding};
};

// What the editor's own controls asked for in a frame; carried out at the end
// of the editor's input step, after everything else has read the frame's
// input, so no control underneath reads the press that closed the editor.
enum class Editor_Request : std::int32_t { None = 0, Commit = 1, Cancel = 2 };

struct Panel_Editor_State {
    bool active = false;
    std::string panel_id;

    Rgba_Image base_image;  // the panel image as loaded; the commit works on a copy
    bool base_image_valid = false;
    // While the image is read and decoded beside the frame, the editor is
    // open without it (it shows that it is loading and takes no stroke):
    // the decode's ticket (0: none) and where its pixels come.
    std::uint64_t loading_ticket = 0;
    std::shared_ptr<Editor_Image_Load> loading;
    Rgba_Image drawing_layer;  // the committed strokes on a transparent ground, image size
    // While a commit is written beside the frame (the editor shows that it
    // saves and takes no stroke): what it writes. The pixels of base_image
    // (which keeps its size) and of the drawing layer are there meanwhile.
    std::shared_ptr<Editor_Save> saving;

    // The canvas as drawn: the base image with the tint preview and the
    // drawing layer over it, composed on the CPU and kept on the GPU as one
    // texture, made by the first editor_render after opening and updated
    // only when a layer changed.
    Rgba_Image canvas_image;
    bool canvas_opaque = false;  // every canvas pixel is opaque: drawn without blending
    Texture2D canvas_texture{};
    bool textures_valid = false;

    Editor_Tool current_tool = Editor_Tool::Pen;
    Color brush_color{0, 0, 0, 255};
    float brush_size = 4;  // 1..80

    bool is_drawing = false;
    Vector2 draw_start{};
    Brush_Stroke current_stroke;
    std::vector<Brush_Stroke> committed_strokes;          // oldest first
    std::vector<std::vector<Brush_Stroke>> undo_stack;    // at most EDITOR_UNDO_MAX snapshots

    Color_Adjustments adjustments;
    bool adjustments_dirty = false;  // the tint preview changed: the canvas must be composed anew

    Rectangle canvas_rect{};  // screen rectangle of the canvas in the current frame
    Rectangle adjust_panel_rect{};  // ... and of the adjustment panel, while it is shown
    float zoom = 1;           // on top of the fit-to-canvas scale, 0.25..8
    Vector2 pan_offset{};     // image pixels
    bool is_panning = false;
    Vector2 pan_start{};
    Vector2 pan_offset_start{};

    bool show_color_panel = false;
    bool show_adjust_panel = false;
    // The adjustment slider held by the left button (0..3: brightness,
    // contrast, saturation, tint amount), -1 for none: it follows the
    // pointer until the button comes up.
    int dragged_slider = -1;
    bool needs_redraw = true;  // the drawing layer changed: compose and upload the canvas on the next frame

    Editor_Request pending_request = Editor_Request::None;
    // Set on opening: the press that opened the editor (a button now under
    // the canvas) is not read by it; cleared once the left button is up.
    bool awaiting_release = false;

    // Writes the edited PNG; tests put a failing writer here.
    Write_Step save_write_step = write_all;
};

struct Pen_Tablet_State {
    bool available = false;  // a pen device is present; none is ever opened
    float pressure = 1;
    float tilt_x = 0;
    float tilt_y = 0;
    bool eraser = false;       // the pen's eraser button (the middle mouse button)
    std::string device_name;
    bool stylus_down = false;  // the stylus touches (the left mouse button is down)
    float prev_pressure = 1;
};

}  // namespace inkloom
