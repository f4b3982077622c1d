#pragma once
// The panel image editor's state as the desktop window holds it (the `editor`
// and `pen` fields of GUI_App_State). The frame and its keys read and write
// the fields listed here; the editor adds what it needs for its canvas.

#include <cstdint>
#include <string>

#include "raylib.h"

namespace inkloom {

enum class Editor_Tool : std::int64_t {
    Pen = 0,
    Eraser = 1,
    Line = 2,
    Rectangle = 3,
    Circle = 4,
    Color_Pick = 5,
};

struct Panel_Editor_State {
    bool active = false;             // the editor is open over the interface
    std::string panel_id;            // the panel being edited; empty while closed
    Editor_Tool current_tool = Editor_Tool::Pen;
    float brush_size = 0.0f;         // brush diameter in image pixels
    float zoom = 0.0f;               // canvas zoom (1 = image pixels)
    Vector2 pan_offset{0.0f, 0.0f};  // canvas pan in window pixels
    bool needs_redraw = false;       // the display target must be rebuilt
    bool show_adjust_panel = false;  // the colour adjustment panel is shown
};

// Pen input, emulated from the mouse while the editor is open.
struct Pen_Tablet_State {
    bool available = false;
    float pressure = 0.0f;
    float tilt_x = 0.0f;
    float tilt_y = 0.0f;
    bool eraser = false;
    std::string device_name;
    bool stylus_down = false;
    float prev_pressure = 0.0f;
};

}  // namespace inkloom
