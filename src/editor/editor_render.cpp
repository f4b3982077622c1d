/*
 * Draws the editor screen with raylib. The image and drawing layer are composed into one CPU
 * canvas, a single GPU texture of it is kept up to date, and that texture is drawn into the
 * layout's canvas rectangle, followed by the stroke preview, the toolbar and whichever panels the
 * state shows. editor_render_screen calls editor_sync_textures first. That call composes only when
 * needs_redraw or adjustments_dirty is set (or no canvas exists) and then clears both flags. Until
 * a texture exists, the canvas shows only its ground and a loading or saving notice. Each frame
 * also writes canvas_rect and adjust_panel_rect back into the state.
 */
#include "editor/editor_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <raygui.h>
#include <raylib.h>
#include <rlgl.h>

#include "editor/color_adjust.h"
#include "editor/editor_canvas.h"
#include "editor/editor_controls.h"
#include "editor/editor_session.h"
#include "editor/stroke_raster.h"
#include "editor/toolbar_readouts.h"

namespace inkloom {

namespace {

constexpr Color BUTTON_FACE{28, 28, 42, 255};
constexpr Color SELECTED_FACE{99, 102, 241, 255};
constexpr Color SECONDARY_TEXT{160, 160, 180, 255};
constexpr Color PANEL_OUTLINE{50, 50, 70, 255};
constexpr Color SWATCH_OUTLINE{60, 60, 80, 255};
constexpr Color CANVAS_BG{6, 6, 10, 255};
constexpr Color COMMIT_FACE{34, 139, 34, 255};
constexpr Color CANCEL_FACE{139, 34, 34, 255};

// Wraps the canvas pixels as a raylib Image without copying, so the Image borrows image.pixels and
// is valid only while that buffer is. The format assumes 4-byte RGBA pixels, as Color is.
Image image_view(const Rgba_Image& image) {
    return Image{.data = const_cast<Color*>(image.pixels.data()),
                 .width = image.width,
                 .height = image.height,
                 .mipmaps = 1,
                 .format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

// Truncates toward zero, so 10.9 draws at 10 and -0.5 at 0.
int ipos(float v) { return static_cast<int>(v); }

void draw_label(const std::string& text, float x, float y, int size, Color color) {
    DrawText(text.c_str(), ipos(x), ipos(y), size, color);
}

// snprintf cuts output longer than the 64-byte buffer instead of overrunning it.
std::string format(const char* fmt, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

void fill(Rectangle r, Color c) { DrawRectangle(ipos(r.x), ipos(r.y), ipos(r.width), ipos(r.height), c); }

void outline(Rectangle r, Color c) { DrawRectangleLines(ipos(r.x), ipos(r.y), ipos(r.width), ipos(r.height), c); }

void button(Rectangle r, Color face, const char* label, float text_dx, float text_dy, int size, Color text) {
    fill(r, face);
    draw_label(label, r.x + text_dx, r.y + text_dy, size, text);
}

// Maps an image-pixel point to the screen: with dest.x 100 and sx 0.5, image x 40 lands at 100 +
// 20 = 120.
Vector2 map_point(Vector2 p, Rectangle dest, float sx, float sy) { return {dest.x + p.x * sx, dest.y + p.y * sy}; }

// A polyline with round ends and joins, as the CPU raster draws it.
void draw_round_polyline(const std::vector<Vector2>& pts, float width, Color c) {
    // Segments are drawn at full width, and a circle of radius width/2 at every point rounds the
    // ends and fills the gaps at joins. A single point draws only its circle.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) DrawLineEx(pts[i], pts[i + 1], width, c);
    for (const Vector2& p : pts) DrawCircleV(p, width / 2, c);
}

// The brush size, the zoom and the pen's pressure: at their own places,
// or in a narrow bar one after another up to Adjust, cut with "...".
void render_readouts(const Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout& l) {
    constexpr int size = 11;
    const float ty = l.toolbar.y + 12;
    // texts, colors and places stay parallel, one index per readout; places are the fixed offsets
    // used while the bar is wide. Zoom 1.5 reads "Zoom: 150%".
    std::vector<std::string> texts{format("Size: %.0f", ed.brush_size), format("Zoom: %.0f%%", ed.zoom * 100.0)};
    std::vector<Color> colors{SECONDARY_TEXT, SECONDARY_TEXT};
    std::vector<float> places{l.bx + EDITOR_READOUTS_X, l.bx + 448};
    // Pressure, and ERASER after it, show only while a pen is available or its stylus is down.
    if (pen.stylus_down || pen.available) {
        char buf[32];
        // Truncated, so a pressure of 0.738 reads "P: 73%".
        std::snprintf(buf, sizeof buf, "P: %d%%", static_cast<int>(pen.pressure * 100));
        texts.emplace_back(buf);
        colors.push_back(Color{130, 200, 130, 255});
        places.push_back(l.bx + 538);
        if (pen.eraser) {
            texts.emplace_back("ERASER");
            colors.push_back(Color{255, 130, 130, 255});
            places.push_back(l.bx + 593);
        }
    }
    if (!l.readouts_packed) {
        for (std::size_t i = 0; i < texts.size(); ++i) draw_label(texts[i], places[i], ty, size, colors[i]);
        return;
    }
    const auto measure = [](std::string_view text) {
        return static_cast<float>(MeasureText(std::string(text).c_str(), size));
    };
    // place_readouts lays the texts out from readouts_x up to readouts_end by measured width.
    // r.source points back into colors, so a readout keeps its colour after packing or cutting.
    for (const Placed_Readout& r : place_readouts(texts, l.readouts_x, l.readouts_end, measure)) {
        draw_label(r.text, r.x, ty, size, colors[r.source]);
    }
}

void render_toolbar(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout& l) {
    fill(l.toolbar, Color{18, 18, 30, 240});
    for (std::size_t i = 0; i < l.tool_buttons.size(); ++i) {
        // The tool's enum value indexes the six buttons, in EDITOR_TOOL_LABELS order.
        const bool selected = static_cast<std::size_t>(ed.current_tool) == i;
        button(l.tool_buttons[i], selected ? SELECTED_FACE : BUTTON_FACE, EDITOR_TOOL_LABELS[i], 4, 6, 11, WHITE);
    }
    fill(l.color_swatch, ed.brush_color);
    outline(l.color_swatch, SWATCH_OUTLINE);
    render_readouts(ed, pen, l);
    button(l.adjust_button, ed.show_adjust_panel ? SELECTED_FACE : BUTTON_FACE, "Adjust", 4, 6, 11, WHITE);
    char undo[32];
    // The label shows the undo depth, e.g. "Undo(3)".
    std::snprintf(undo, sizeof undo, "Undo(%d)", static_cast<int>(ed.undo_stack.size()));
    button(l.undo_button, BUTTON_FACE, undo, 2, 6, 11, Color{180, 180, 200, 255});
    button(l.commit_button, COMMIT_FACE, "Commit", 6, 6, 11, WHITE);
    button(l.cancel_button, CANCEL_FACE, "Cancel", 4, 6, 11, WHITE);
}

void render_color_panel(const Panel_Editor_State& ed, const Editor_Layout& l) {
    const Rectangle p = l.color_popup;
    fill(p, Color{22, 22, 34, 250});
    outline(p, PANEL_OUTLINE);
    // Swatch k shows EDITOR_BRUSH_PALETTE[k]. Both arrays hold 21, matching the positions
    // editor_layout gave.
    for (std::size_t k = 0; k < l.palette_swatches.size(); ++k) fill(l.palette_swatches[k], EDITOR_BRUSH_PALETTE[k]);
    draw_label("Current:", p.x + 6, p.y + 100, 11, SECONDARY_TEXT);
    // The current-colour box sits at fixed offsets inside the popup, beside its label, not at a
    // layout rectangle.
    const Rectangle current{p.x + 70, p.y + 98, 30, 16};
    fill(current, ed.brush_color);
    outline(current, Color{80, 80, 100, 255});
}

// A slider drawn at its value: the editor's input moves it
// (editor_take_steps), in the order of the frame's presses and moves.
void slider(Rectangle r, const char* left, const char* right, float value, float lo, float hi) {
    // With raygui locked the bar is only drawn and does not react to the mouse; its returned value
    // is ignored. The value changes only through the input step.
    GuiLock();
    GuiSliderBar(r, left, right, value, lo, hi);
    GuiUnlock();
}

void render_adjust_panel(const Panel_Editor_State& ed, const Editor_Layout& l) {
    const Rectangle p = l.adjust_panel;
    fill(p, Color{18, 18, 30, 245});
    outline(p, PANEL_OUTLINE);
    const float lx = p.x + 10;
    const Color_Adjustments& adj = ed.adjustments;
    draw_label("Color Adjustments", lx, p.y + 8, 12, Color{200, 200, 220, 255});
    const char* names[4] = {"Brightness", "Contrast", "Saturation", "Tint Amount"};
    // Each name sits 14 pixels above its slider, so it follows the bars when the panel's spacing
    // is drawn closer.
    for (std::size_t i = 0; i < 4; ++i) draw_label(names[i], lx, l.sliders[i].y - 14, 10, SECONDARY_TEXT);

    slider(l.sliders[0], "- ", " +", adj.brightness, -1, 1);
    slider(l.sliders[1], "- ", " +", adj.contrast, -1, 1);
    slider(l.sliders[2], "- ", " +", adj.saturation, -1, 1);
    slider(l.sliders[3], "0 ", " 1", adj.tint_amount, 0, 1);

    draw_label("Tint Color", lx, l.tint_swatches[0].y - 14, 10, SECONDARY_TEXT);
    for (std::size_t k = 0; k < l.tint_swatches.size(); ++k) {
        fill(l.tint_swatches[k], EDITOR_TINT_SWATCHES[k]);
        // Only a swatch equal to the current tint colour gets the highlight outline; if none
        // matches, none is highlighted.
        outline(l.tint_swatches[k],
                same_color(EDITOR_TINT_SWATCHES[k], adj.tint_color) ? SELECTED_FACE : SWATCH_OUTLINE);
    }
    draw_label("Presets", lx, l.preset_buttons[0].y - 14, 10, SECONDARY_TEXT);
    for (std::size_t k = 0; k < l.preset_buttons.size(); ++k) {
        // The filter's enum value indexes the eight preset buttons.
        const bool selected = static_cast<std::size_t>(adj.filter) == k;
        button(l.preset_buttons[k], selected ? SELECTED_FACE : BUTTON_FACE, EDITOR_PRESET_LABELS[k], 3, 4, 9, WHITE);
    }
    button(l.apply_button, COMMIT_FACE, "Apply", 30, 5, 11, WHITE);
    button(l.reset_button, Color{80, 80, 80, 255}, "Reset", 28, 5, 11, WHITE);
}

}  // namespace

void editor_compose_canvas(const Panel_Editor_State& ed, Rgba_Image& canvas) {
    // A new image of 4096 x 4096 for every stroke would cost the frame the
    // faults of its fresh pages (a second on a busy machine).
    editor_display_image_into(ed, canvas);
    draw_layer_over(canvas, ed.drawing_layer);
}

// Example: with canvas {0,0,800,600} and image {100.4,50,300.2,200}, in_left is 101, in_top 51,
// in_right ceil(400.6)-1 = 400 and in_bottom 249. The strips are then top {0,0,800,51}, bottom
// {0,249,800,351}, left {0,51,101,198} and right {400,51,400,198}. The clamps keep every strip
// inside the canvas and its far edges no smaller than its near ones, so an image partly or wholly
// off the canvas yields empty strips, never negative sizes.
std::array<Rectangle, 4> editor_ground_strips(Rectangle canvas, Rectangle image) {
    const float left = canvas.x;
    const float top = canvas.y;
    const float right = canvas.x + canvas.width;
    const float bottom = canvas.y + canvas.height;
    const float in_left = std::clamp(std::floor(image.x) + 1, left, right);
    const float in_top = std::clamp(std::floor(image.y) + 1, top, bottom);
    const float in_right = std::clamp(std::ceil(image.x + image.width) - 1, in_left, right);
    const float in_bottom = std::clamp(std::ceil(image.y + image.height) - 1, in_top, bottom);
    return {Rectangle{left, top, right - left, in_top - top}, Rectangle{left, in_bottom, right - left, bottom - in_bottom},
            Rectangle{left, in_top, in_left - left, in_bottom - in_top},
            Rectangle{in_right, in_top, right - in_right, in_bottom - in_top}};
}

namespace {

void compose(Panel_Editor_State& ed) {
    editor_compose_canvas(ed, ed.canvas_image);
    // Recomputed after every compose, so the unblended drawing path in editor_render_screen
    // follows the current pixels.
    ed.canvas_opaque = every_pixel_opaque(ed.canvas_image);
}

// A line of text centred on the canvas, on a band of the canvas ground.
void canvas_notice(Rectangle canvas, const char* text) {
    const int size = 20;
    const float w = static_cast<float>(MeasureText(text, size));
    const float x = canvas.x + (canvas.width - w) / 2;
    const float y = canvas.y + (canvas.height - size) / 2;
    // The band pads the text by 12 pixels across and 8 down so it reads over whatever lies
    // beneath.
    fill(Rectangle{x - 12, y - 8, w + 24, size + 16.0f}, CANVAS_BG);
    draw_label(text, x, y, size, SECONDARY_TEXT);
}

void fill_around(Rectangle canvas, Rectangle image, Color c) {
    for (const Rectangle& r : editor_ground_strips(canvas, image)) {
        // Strips with no area are skipped, e.g. where the image reaches a canvas edge.
        if (r.width > 0 && r.height > 0) fill(r, c);
    }
}

}  // namespace

Canvas_Uploads raylib_canvas_uploads() {
    return {
        [](const Rgba_Image& canvas) { return LoadTextureFromImage(image_view(canvas)); },
        [](Texture2D texture, const Rgba_Image& canvas) { UpdateTexture(texture, canvas.pixels.data()); },
    };
}

bool editor_sync_textures(Panel_Editor_State& ed, const Canvas_Uploads& uploads) {
    // No texture exists without an open editor and a decoded base image. False makes the caller
    // draw only the canvas ground.
    if (!ed.active || !ed.base_image_valid) return false;
    // A commit holds the image's pixels: the canvas stays as it was uploaded.
    if (ed.saving) return ed.textures_valid;
    if (!ed.textures_valid) {
        // A canvas built with the image (editor_prepare_image) is uploaded as it is.
        if (ed.needs_redraw || ed.adjustments_dirty || ed.canvas_image.empty()) compose(ed);
        // On failure the return comes before the flags are cleared, so the next frame composes
        // again if needed and retries.
        const Texture2D canvas = uploads.create(ed.canvas_image);
        if (canvas.id == 0) return false;  // tried again next frame
        ed.canvas_texture = canvas;
        ed.textures_valid = true;
    } else if (ed.needs_redraw || ed.adjustments_dirty) {
        compose(ed);
        uploads.update(ed.canvas_texture, ed.canvas_image);
    }
    // Clearing here means each change is composed and uploaded once. The early returns keep the
    // flags set, so a change made while saving is drawn after the commit.
    ed.needs_redraw = false;
    ed.adjustments_dirty = false;
    return true;
}

void editor_render_stroke_preview(const Panel_Editor_State& ed, Rectangle dest) {
    const Brush_Stroke& s = ed.current_stroke;
    // An image with no size is skipped, since it would divide by zero in sx and sy.
    if (s.points.empty() || ed.base_image.width <= 0 || ed.base_image.height <= 0) return;
    const float sx = dest.width / ed.base_image.width;
    const float sy = dest.height / ed.base_image.height;
    // Scaled by the smaller axis factor: a 10-pixel stroke at sx 0.5 and sy 0.4 previews 4 pixels
    // wide.
    const float width = s.thickness * std::min(sx, sy);
    // The preview is always opaque, whatever the brush colour's alpha.
    const Color paint{s.color.r, s.color.g, s.color.b, 255};
    auto mapped = [&](const std::vector<Vector2>& pts) {
        std::vector<Vector2> out;
        out.reserve(pts.size());
        for (const Vector2& p : pts) out.push_back(map_point(p, dest, sx, sy));
        return out;
    };
    const Vector2 first = map_point(s.points.front(), dest, sx, sy);
    const Vector2 last = map_point(s.points.back(), dest, sx, sy);
    // The shape follows the chosen tool; a stroke begun with the pen's
    // eraser button shows as an eraser whatever the tool.
    const Editor_Tool shape = s.tool == Editor_Tool::Eraser ? Editor_Tool::Eraser : ed.current_tool;
    Brush_Stroke as_shape = s;
    as_shape.tool = shape;
    switch (shape) {
        case Editor_Tool::Pen:
        case Editor_Tool::Line:
            // stroke_path is given the stroke with its tool set to the shape, so the path
            // previewed is the one for that shape.
            draw_round_polyline(mapped(stroke_path(as_shape)), width, paint);
            break;
        case Editor_Tool::Eraser:
            // The eraser shows as translucent white over the raw points, twice the stroke's width.
            draw_round_polyline(mapped(s.points), 2 * width, Color{255, 255, 255, 80});
            break;
        case Editor_Tool::Rectangle:
            // Rectangle and circle need a second point and draw nothing with one. The circle's
            // radius is the screen distance from first to last point, e.g. 5 for points 3 and 4
            // apart.
            if (s.points.size() >= 2) DrawRectangleRec(rect_from_corners(first, last), paint);
            break;
        case Editor_Tool::Circle:
            if (s.points.size() >= 2) DrawCircleV(first, std::hypot(last.x - first.x, last.y - first.y), paint);
            break;
        case Editor_Tool::Color_Pick:
            DrawCircleV(first, 6, paint);
            break;
    }
}

void editor_render_screen(Panel_Editor_State& ed, const Pen_Tablet_State& pen, int screen_w, int screen_h,
                          int sidebar_w, float top, float bottom_room) {
    // Computes the layout from the screen size. The other overload lets a caller reuse the layout
    // it gave to input.
    editor_render_screen(ed, pen, editor_layout(screen_w, screen_h, sidebar_w, ed.show_adjust_panel, top, bottom_room));
}

void editor_render_screen(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout& l) {
    if (!ed.active) return;
    const bool layers_ready = editor_sync_textures(ed);
    ed.canvas_rect = l.canvas;
    // An empty rectangle while the panel is hidden, so readers of adjust_panel_rect see no panel.
    ed.adjust_panel_rect = ed.show_adjust_panel ? l.adjust_panel : Rectangle{};
    if (!layers_ready) {
        fill(l.canvas, CANVAS_BG);
        // The image is still read and decoded beside the frame.
        if (ed.loading_ticket != 0) canvas_notice(l.canvas, "Loading image...");
        if (ed.saving) canvas_notice(l.canvas, "Saving image...");
    } else {
        // One textured quad. With software GL every pixel drawn counts, so an
        // opaque canvas is neither drawn over a ground nor blended, and the
        // opaque ground around it is not blended either.
        const Rectangle dest = editor_image_rect(ed);
        // The texture has the base image's size, so src takes all of it and DrawTexturePro scales
        // it into dest.
        const Rectangle src{0, 0, static_cast<float>(ed.base_image.width), static_cast<float>(ed.base_image.height)};
        // Clips the texture, preview and notice to the canvas when the image is panned or zoomed
        // past it.
        BeginScissorMode(ipos(l.canvas.x), ipos(l.canvas.y), ipos(l.canvas.width), ipos(l.canvas.height));
        if (ed.canvas_opaque) {
            rlDisableColorBlend();
            // With blending off, the ground strips and the quad simply overwrite. The strips reach
            // a pixel into the image, so no pixel between them is left undrawn.
            fill_around(l.canvas, dest, CANVAS_BG);
        } else {
            fill(l.canvas, CANVAS_BG);
        }
        DrawTexturePro(ed.canvas_texture, src, dest, {0, 0}, 0, WHITE);
        if (ed.canvas_opaque) {
            // Flushes the queued quads while blending is still off. The batch is drawn with
            // whatever blend state is current when it flushes, so re-enabling first would blend
            // them.
            rlDrawRenderBatchActive();
            rlEnableColorBlend();
        }
        // The preview is drawn over the texture, inside the scissor.
        if (ed.is_drawing) editor_render_stroke_preview(ed, dest);
        // The commit is written beside the frame; the canvas takes no stroke.
        if (ed.saving) canvas_notice(l.canvas, "Saving image...");
        EndScissorMode();
    }

    // Drawn after EndScissorMode, so the toolbar and panels are not clipped and lie over the
    // canvas.
    render_toolbar(ed, pen, l);
    if (ed.show_color_panel) render_color_panel(ed, l);
    if (ed.show_adjust_panel) render_adjust_panel(ed, l);
}

}  // namespace inkloom
