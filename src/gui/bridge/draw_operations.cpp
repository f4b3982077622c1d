// Render commands to drawing operations.

#include "gui/bridge/draw_operations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui/bridge/clay_bridge.h"

namespace inkloom::gui {

namespace {

constexpr int rounded_corner_segments = 8;
constexpr int ring_segments = 10;

// Builds an op with an integer box and a colour, leaving every other field at its default; the
// scissor case below reuses it and then changes the kind.
Draw_Op rectangle(int x, int y, int w, int h, Color color) {
    Draw_Op op;
    op.kind = Draw_Kind::Rectangle;
    op.x = x;
    op.y = y;
    op.width = w;
    op.height = h;
    op.color = color;
    return op;
}

// Only the top-left corner radius is read, so the box is either rounded at all corners with that
// radius or square; rounded boxes keep their float bounds, square ones are rounded to whole
// pixels.
void append_rectangle(const clay::Render_Command& c, std::vector<Draw_Op>& ops) {
    const clay::Bounding_Box& b = c.bounding_box;
    const Color color = clay_color_to_rl(c.data.rectangle.background_color);
    const float radius = c.data.rectangle.corner_radius.top_left;
    if (radius > 0) {
        // Roundness is taken relative to the shorter side, so that side must be positive before it
        // is divided by below.
        const float shorter = std::min(b.width, b.height);
        if (shorter <= 0) return;  // nothing to fill
        Draw_Op op;
        op.kind = Draw_Kind::Rounded_Rectangle;
        op.rect = {b.x, b.y, b.width, b.height};
        // Example: radius 8 on a 100x40 box gives 2*8/40 = 0.4; radius 30 on the same box gives
        // 1.5, which is clamped to 1.
        op.roundness = std::min(1.0f, 2 * radius / shorter);  // beyond 1 the corners are already half the side
        op.segments = rounded_corner_segments;
        op.color = color;
        ops.push_back(op);
        return;
    }
    ops.push_back(rectangle(round_px(b.x), round_px(b.y), round_px(b.width), round_px(b.height), color));
}

// A radius of zero or less appends nothing, so a square corner costs no op. The centre is snapped
// to whole pixels while the outer radius stays fractional.
void append_ring(float cx, float cy, float radius, float side_width, float start, float end, Color color,
                 std::vector<Draw_Op>& ops) {
    if (radius <= 0) return;
    Draw_Op op;
    op.kind = Draw_Kind::Ring;
    op.center = {static_cast<float>(round_px(cx)), static_cast<float>(round_px(cy))};
    op.outer_radius = radius;
    // A side wider than the radius fills the whole quarter.
    op.inner_radius = static_cast<float>(std::max(0, round_px(radius - side_width)));
    // Example: radius 8 with a side of 2 gives inner radius 6, a two-pixel ring; a side of 10
    // gives -2, clamped to 0, a filled quarter disc.
    op.start_angle = start;
    op.end_angle = end;
    op.segments = ring_segments;
    op.color = color;
    ops.push_back(op);
}

// Draws a border as four straight bars shortened at both ends by the corner radii, plus one
// quarter ring per corner. Each ring's centre sits one radius in from both edges, so its arc meets
// the ends of the two bars beside it.
void append_border(const clay::Render_Command& c, std::vector<Draw_Op>& ops) {
    const clay::Bounding_Box& b = c.bounding_box;
    const clay::Border_Data& d = c.data.border;
    const Color color = clay_color_to_rl(d.color);
    const float tl = d.corner_radius.top_left;
    const float tr = d.corner_radius.top_right;
    const float bl = d.corner_radius.bottom_left;
    const float br = d.corner_radius.bottom_right;
    const clay::Border_Width& w = d.width;
    if (w.left > 0) {
        // Example: y 0, height 100, tl 8, bl 4 gives a left bar from y 8, 88 pixels tall. The side
        // widths are used as given, unrounded.
        ops.push_back(rectangle(round_px(b.x), round_px(b.y + tl), w.left, round_px(b.height - tl - bl), color));
    }
    if (w.right > 0) {
        // The right and bottom bars are placed inside the box, their far edge on the box's edge.
        ops.push_back(rectangle(round_px(b.x + b.width - w.right), round_px(b.y + tr), w.right,
                                round_px(b.height - tr - br), color));
    }
    if (w.top > 0) {
        ops.push_back(rectangle(round_px(b.x + tl), round_px(b.y), round_px(b.width - tl - tr), w.top, color));
    }
    if (w.bottom > 0) {
        ops.push_back(rectangle(round_px(b.x + bl), round_px(b.y + b.height - w.bottom), round_px(b.width - bl - br),
                                w.bottom, color));
    }
    // The top corners take their thickness from the top width and the bottom corners from the
    // bottom width; the left and right widths never affect the rings.
    append_ring(b.x + tl, b.y + tl, tl, w.top, 180, 270, color, ops);
    append_ring(b.x + b.width - tr, b.y + tr, tr, w.top, 270, 360, color, ops);
    append_ring(b.x + bl, b.y + b.height - bl, bl, w.bottom, 90, 180, color, ops);
    append_ring(b.x + b.width - br, b.y + b.height - br, br, w.bottom, 0.1f, 90, color, ops);
}

// Text in a font id the options do not count is dropped. The op holds only a view of the command's
// characters, so those must stay alive until the ops are drawn.
void append_text(const clay::Render_Command& c, const Draw_Options& options, std::vector<Draw_Op>& ops) {
    const clay::Text_Data& t = c.data.text;
    if (t.font_id >= options.font_count) return;
    Draw_Op op;
    op.kind = Draw_Kind::Text;
    op.text = t.text;
    op.font_id = t.font_id;
    // The text position stays in float pixels, unrounded.
    op.position = {c.bounding_box.x, c.bounding_box.y};
    op.font_size = t.font_size;
    op.spacing = t.letter_spacing;
    op.color = clay_color_to_rl(t.color);
    ops.push_back(op);
}

// Repeats the fit arithmetic of append_image only to write one line; a texture with a zero or
// negative size gets an IMG_SKIP line instead. snprintf cuts a line longer than the buffer.
void trace_image(const clay::Render_Command& c, const Texture2D* texture, std::string& trace) {
    char line[256];
    const clay::Bounding_Box& b = c.bounding_box;
    if (texture->width > 0 && texture->height > 0) {
        const float scale = std::min(b.width / static_cast<float>(texture->width), b.height / static_cast<float>(texture->height));
        const float dw = static_cast<float>(texture->width) * scale;
        const float dh = static_cast<float>(texture->height) * scale;
        std::snprintf(line, sizeof line,
                      "IMG: tid=%d tex=%dx%d bnd=%.1fx%.1f+%.1f+%.1f sc=%.4f dw=%.1f dh=%.1f ox=%.1f oy=%.1f\n",
                      static_cast<int>(texture->id), texture->width, texture->height, b.width, b.height, b.x, b.y,
                      scale, dw, dh, b.x + (b.width - dw) * 0.5f, b.y + (b.height - dh) * 0.5f);
    } else {
        std::snprintf(line, sizeof line, "IMG_SKIP: tex=%p id=%d size=%dx%d\n", static_cast<const void*>(texture),
                      static_cast<int>(texture->id), texture->width, texture->height);
    }
    trace += line;
}

// The texture fitted into the box, keeping its aspect ratio, centred.
void append_image(const clay::Render_Command& c, const Draw_Options& options, std::vector<Draw_Op>& ops,
                  std::string& trace) {
    // The command carries the texture untyped, so it is cast back here; a null pointer is skipped
    // without a trace line.
    const auto* texture = static_cast<const Texture2D*>(c.data.image.image_data);
    if (texture == nullptr) return;
    // Tracing happens before the size check, so textures that draw nothing are traced too.
    if (options.image_trace) trace_image(c, texture, trace);
    if (texture->width <= 0 || texture->height <= 0) return;
    const clay::Bounding_Box& b = c.bounding_box;
    const float tw = static_cast<float>(texture->width);
    const float th = static_cast<float>(texture->height);
    // Example: box 200x100, texture 400x100 gives ratios 0.5 and 1; scale 0.5 draws 200x50, placed
    // 25 pixels below the box top.
    const float scale = std::min(b.width / tw, b.height / th);
    const float dw = tw * scale;
    const float dh = th * scale;
    // Written as a negation so a NaN scale fails too; images under one pixel in either direction
    // are dropped.
    if (!(scale > 0.001f && dw > 1 && dh > 1)) return;
    Draw_Op op;
    op.kind = Draw_Kind::Texture;
    op.texture = *texture;
    op.position = {b.x + (b.width - dw) * 0.5f, b.y + (b.height - dh) * 0.5f};
    op.scale = scale;
    // A white tint draws the texture's own colours unchanged.
    op.color = Color{255, 255, 255, 255};
    ops.push_back(op);
}

}  // namespace

// Example: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
int round_px(float v) { return static_cast<int>(std::lround(v)); }

void append_draw_operations(std::span<const clay::Render_Command> commands, const Draw_Options& options,
                            std::vector<Draw_Op>& ops, std::string& trace) {
    using T = clay::Render_Command_Type;
    // Commands are turned into ops in their given order, so the painting order and the pairing of
    // scissor begin and end carry over unchanged.
    for (const clay::Render_Command& c : commands) {
        const clay::Bounding_Box& b = c.bounding_box;
        switch (c.type) {
            case T::Rectangle: append_rectangle(c, ops); break;
            case T::Border: append_border(c, ops); break;
            case T::Text: append_text(c, options, ops); break;
            case T::Image: append_image(c, options, ops, trace); break;
            case T::Scissor_Start: {
                Draw_Op op = rectangle(round_px(b.x), round_px(b.y), round_px(b.width), round_px(b.height), Color{});
                op.kind = Draw_Kind::Scissor_Begin;
                ops.push_back(op);
                break;
            }
            case T::Scissor_End: {
                Draw_Op op;
                op.kind = Draw_Kind::Scissor_End;
                ops.push_back(op);
                break;
            }
            // An overlay start paints a rectangle of the overlay colour over its box; an overlay
            // end adds no op.
            case T::Overlay_Color_Start:
                ops.push_back(rectangle(round_px(b.x), round_px(b.y), round_px(b.width), round_px(b.height),
                                        clay_color_to_rl(c.data.overlay.color)));
                break;
            case T::None:
            case T::Overlay_Color_End:
            case T::Custom:
            default: break;
        }
    }
}

}  // namespace inkloom::gui
