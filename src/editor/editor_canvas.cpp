#include "editor/editor_canvas.h"

#include <algorithm>
#include <cstdint>

#include "editor/pen_input.h"
#include "editor/stroke_raster.h"
#include "platform/pointer_path.h"

namespace inkloom {

namespace {

// The editor's ids stand apart from the layout engine's hashes by their top bits.
constexpr std::uint64_t EDITOR_ID_TAG = 0xED17'0000'0000'0000ull;
constexpr std::uint64_t EDITOR_ID_MASK = 0xFFFF'0000'0000'0000ull;


bool same_point(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

bool point_in(Rectangle r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Screen pixels per image pixel.
float image_scale(const Panel_Editor_State& ed) {
    const Rectangle c = ed.canvas_rect;
    const float iw = static_cast<float>(ed.base_image.width);
    const float ih = static_cast<float>(ed.base_image.height);
    if (iw <= 0 || ih <= 0) return 0;
    return std::min(c.width / iw, c.height / ih) * ed.zoom;
}

Brush_Stroke fresh_stroke(const Panel_Editor_State& ed) {
    return Brush_Stroke{.color = ed.brush_color, .thickness = ed.brush_size, .tool = ed.current_tool};
}

void pick_color(Panel_Editor_State& ed, Vector2 p) {
    if (!ed.base_image_valid || p.x < 0 || p.y < 0) return;
    const int ix = static_cast<int>(p.x);
    const int iy = static_cast<int>(p.y);
    if (ed.base_image.contains(ix, iy)) ed.brush_color = ed.base_image.at(ix, iy);
}

void begin_stroke(Panel_Editor_State& ed, const Pen_Tablet_State& pen, Vector2 p) {
    const float t = stroke_thickness(ed.brush_size, pen);
    ed.is_drawing = true;
    ed.draw_start = p;
    ed.current_stroke = Brush_Stroke{.points = {p}, .color = ed.brush_color, .thickness = t, .tool = ed.current_tool};
    // The pen's eraser button erases whatever tool is chosen.
    if (ed.current_tool == Editor_Tool::Eraser || pen.eraser) {
        ed.current_stroke.tool = Editor_Tool::Eraser;
        ed.current_stroke.color = Color{0, 0, 0, 0};
        ed.current_stroke.thickness = 2 * t;
    }
}

// The image follows the pointer from where the pan's press went down: the
// screen movement in image pixels.
void pan_to(Panel_Editor_State& ed, Vector2 at) {
    const float s = image_scale(ed);
    if (s <= 0) return;
    ed.pan_offset = {ed.pan_offset_start.x + (at.x - ed.pan_start.x) / s, ed.pan_offset_start.y + (at.y - ed.pan_start.y) / s};
}

void begin_pan(Panel_Editor_State& ed, Vector2 at) {
    ed.is_panning = true;
    ed.pan_start = at;
    ed.pan_offset_start = ed.pan_offset;
}

}  // namespace

void editor_end_stroke(Panel_Editor_State& ed) {
    ed.is_drawing = false;
    editor_push_undo(ed);
    rasterize_stroke(ed.drawing_layer, ed.current_stroke);
    ed.committed_strokes.push_back(std::move(ed.current_stroke));
    ed.current_stroke = fresh_stroke(ed);
    ed.needs_redraw = true;
}

std::uint64_t editor_part_id(Editor_Part part, std::size_t index) {
    return EDITOR_ID_TAG | (static_cast<std::uint64_t>(part) << 16) | (index & 0xFFFF);
}

bool is_editor_part_id(std::uint64_t id) { return (id & EDITOR_ID_MASK) == EDITOR_ID_TAG; }

bool editor_under_holds_any(const Under_Point& under) {
    return std::any_of(under.ids.begin(), under.ids.begin() + under.count, is_editor_part_id);
}

Rectangle editor_image_rect(const Panel_Editor_State& ed) {
    const Rectangle c = ed.canvas_rect;
    const float s = image_scale(ed);
    const float w = ed.base_image.width * s;
    const float h = ed.base_image.height * s;
    return {c.x + (c.width - w) / 2 + ed.pan_offset.x * s, c.y + (c.height - h) / 2 + ed.pan_offset.y * s, w, h};
}

Vector2 editor_screen_to_canvas(const Panel_Editor_State& ed, Vector2 screen) {
    const float s = image_scale(ed);
    if (s <= 0) return {0, 0};
    const Rectangle r = editor_image_rect(ed);
    return {(screen.x - r.x) / s, (screen.y - r.y) / s};
}

void stroke_capture_point(Brush_Stroke& stroke, Editor_Tool tool, Vector2 p) {
    auto& pts = stroke.points;
    if (tool == Editor_Tool::Pen || tool == Editor_Tool::Eraser) {
        if (pts.empty() || !same_point(pts.back(), p)) pts.push_back(p);
        return;
    }
    if (pts.empty()) {
        pts.push_back(p);
    } else if (same_point(pts.front(), p)) {
        pts.resize(1);  // back on the start point: no second point
    } else if (pts.size() < 2) {
        pts.push_back(p);
    } else {
        pts.back() = p;
    }
}

void editor_wheel_input(Panel_Editor_State& ed, const Frame_Input& in, const Editor_Controls_Test& over_controls) {
    if (!ed.active) return;
    const auto turn = [&](float notches, Vector2 at, bool shift) {
        if (notches == 0 || over_controls(at) || !point_in(ed.canvas_rect, at)) return;
        if (shift) {
            ed.brush_size = std::clamp(ed.brush_size + 2 * notches, 1.0f, 80.0f);
        } else {
            ed.zoom = std::clamp(ed.zoom + 0.1f * notches, 0.25f, 8.0f);
        }
    };
    for (std::size_t i = 0; i < in.leading_wheel_end(); ++i) {
        const Input_Event& e = in.events[i];
        if (e.is_wheel()) turn(e.wheel_y, Vector2{e.x, e.y}, e.shift);
    }
}

void editor_walk_steps(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const std::vector<Pointer_Step>& steps,
                       const Editor_Controls_Test& over_controls, const Editor_Controls_Step& controls_step) {
    if (!ed.active) return;
    const auto in_canvas_at = [&](Vector2 p) { return !over_controls(p) && point_in(ed.canvas_rect, p); };
    // A press lay on the canvas when it was made.
    const auto pressed_on_canvas = [&](const Pointer_Step& step) {
        return step.under.holds(editor_part_id(Editor_Part::Canvas));
    };
    // Each press, move and release in the order it came: a stroke runs from
    // its own press to its own release along its own points, also when the
    // steps hold the end of one stroke and the start of the next.
    const auto capture = [&](Vector2 at) {
        if (ed.is_drawing && !ed.is_panning && in_canvas_at(at)) {
            stroke_capture_point(ed.current_stroke, ed.current_tool, editor_screen_to_canvas(ed, at));
        }
    };
    for (const Pointer_Step& step : steps) {
        // The right button pans: a press on the canvas starts it, the image
        // follows the pointer's way, the release ends it where it came up.
        if (step.kind != Pointer_Step_Kind::Move && step.button == MOUSE_BUTTON_RIGHT) {
            if (step.kind == Pointer_Step_Kind::Press && !ed.is_panning && pressed_on_canvas(step)) begin_pan(ed, step.at);
            if (step.kind == Pointer_Step_Kind::Release && ed.is_panning) {
                pan_to(ed, step.at);
                ed.is_panning = false;
            }
            continue;
        }
        if (step.kind != Pointer_Step_Kind::Move && step.button != MOUSE_BUTTON_LEFT) continue;
        if (step.kind == Pointer_Step_Kind::Move && ed.is_panning) pan_to(ed, step.at);
        if (controls_step(step)) continue;
        switch (step.kind) {
            case Pointer_Step_Kind::Press: {
                if (ed.is_drawing) editor_end_stroke(ed);  // its release never came
                if (ed.is_panning || !pressed_on_canvas(step)) break;
                const Vector2 p = editor_screen_to_canvas(ed, step.at);
                if (ed.current_tool == Editor_Tool::Color_Pick) {
                    pick_color(ed, p);
                } else {
                    begin_stroke(ed, pen, p);
                }
                break;
            }
            case Pointer_Step_Kind::Move: capture(step.at); break;
            case Pointer_Step_Kind::Release:
                capture(step.at);
                if (ed.is_drawing) editor_end_stroke(ed);
                break;
        }
    }
}

void editor_push_undo(Panel_Editor_State& ed) {
    while (ed.undo_stack.size() >= EDITOR_UNDO_MAX) ed.undo_stack.erase(ed.undo_stack.begin());
    ed.undo_stack.push_back(ed.committed_strokes);
}

void editor_undo(Panel_Editor_State& ed) {
    // The strokes a commit is writing stay as they are until it ended.
    if (ed.undo_stack.empty() || ed.saving) return;
    ed.committed_strokes = std::move(ed.undo_stack.back());
    ed.undo_stack.pop_back();
    editor_replay_strokes(ed.drawing_layer, ed.committed_strokes);
    ed.needs_redraw = true;
}

}  // namespace inkloom
