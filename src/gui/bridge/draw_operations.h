#pragma once
// Render commands of the layout engine turned into the drawing operations
// of the window: rounding, corner roundness, border bars and rings, image
// fitting and scissor boxes are decided here, without drawing anything.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout_engine/layout_engine.h"
#include "raylib.h"

namespace inkloom::gui {

enum class Draw_Kind : std::uint8_t {
    Rectangle,          // x, y, width, height
    Rounded_Rectangle,  // rect, roundness, segments
    Ring,               // center, inner/outer radius, start/end angle, segments
    Text,               // text, font_id, position, font_size, spacing
    Texture,            // texture, position, scale (tint white, no rotation)
    Scissor_Begin,      // x, y, width, height
    Scissor_End,
};

struct Draw_Op {
    Draw_Kind kind = Draw_Kind::Rectangle;
    Color color{};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Rectangle rect{};
    float roundness = 0;
    int segments = 0;
    Vector2 center{};
    float inner_radius = 0;
    float outer_radius = 0;
    float start_angle = 0;
    float end_angle = 0;
    std::string_view text;
    std::uint16_t font_id = 0;
    Vector2 position{};
    float font_size = 0;
    float spacing = 0;
    Texture2D texture{};
    float scale = 0;
};

struct Draw_Options {
    std::size_t font_count = 0;  // text with a font id at or beyond this draws nothing
    bool image_trace = false;    // one trace line per image command (inkloom-lite)
};

// A float rounded to the nearest integer, halves away from zero.
int round_px(float v);

// Appends the operations of `commands`, in order, to `ops`; with
// `image_trace`, appends the trace lines of the image commands to `trace`.
void append_draw_operations(std::span<const clay::Render_Command> commands, const Draw_Options& options,
                            std::vector<Draw_Op>& ops, std::string& trace);

}  // namespace inkloom::gui
