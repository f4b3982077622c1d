#include "editor/editor_controls.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/color_adjust.h"
#include "platform/pointer_path.h"

namespace inkloom {

namespace {

void request(Panel_Editor_State& ed, Editor_Request r) {
    if (ed.pending_request == Editor_Request::None) ed.pending_request = r;
}

}  // namespace

namespace {

// Where the adjustment panel's rows start, from the panel's top: the title
// line, the four sliders (each under its name), the tint swatches, the two
// rows of presets and the Apply and Reset buttons; and how high the panel
// must be to hold them. The full spacing, and a closer one for a low window.
struct Adjust_Rows {
    float sliders[4];
    float tint_swatches;
    float presets;
    float buttons;
    float needed;
};
constexpr Adjust_Rows FULL_ROWS{{44, 94, 144, 194}, 244, 292, 352, 384};
constexpr Adjust_Rows CLOSE_ROWS{{38, 74, 110, 146}, 182, 226, 280, 312};

}  // namespace

Editor_Layout editor_layout(int screen_w, int screen_h, int sidebar_w, bool show_adjust_panel, float top,
                            float bottom_room) {
    const float sw = static_cast<float>(screen_w);
    const float sh = static_cast<float>(screen_h);
    const float sb = static_cast<float>(sidebar_w);
    Editor_Layout l;
    l.bx = sb + EDITOR_GAP;
    l.bw = sw - sb - 2 * EDITOR_GAP;
    l.toolbar = {l.bx, top, l.bw, EDITOR_TOOLBAR_H};

    const float canvas_y = top + EDITOR_TOOLBAR_H + EDITOR_GAP;
    float canvas_w = l.bw;
    if (show_adjust_panel) canvas_w -= EDITOR_ADJUST_PANEL_W + EDITOR_GAP;
    const float area_h = sh - bottom_room - canvas_y;
    l.canvas = {l.bx, canvas_y, canvas_w, area_h};

    const float cy = top + 6;
    for (std::size_t i = 0; i < l.tool_buttons.size(); ++i) l.tool_buttons[i] = {l.bx + 8 + 52.0f * i, cy, 48, 28};
    l.color_swatch = {l.bx + 328, cy, 28, 28};
    l.undo_button = {l.bx + l.bw - EDITOR_UNDO_FROM_RIGHT, cy, 50, 28};
    // Adjust keeps clear of Undo: in a narrow bar it gives up its own place
    // and takes the readouts' room, down to where the readouts start.
    const float adjust_x =
        std::max(l.bx + EDITOR_READOUTS_X,
                 std::min(l.bx + EDITOR_ADJUST_X, l.undo_button.x - EDITOR_GAP - EDITOR_ADJUST_W));
    l.adjust_button = {adjust_x, cy, EDITOR_ADJUST_W, 28};
    l.readouts_x = l.bx + EDITOR_READOUTS_X;
    l.readouts_end = adjust_x - 8;
    l.readouts_packed = adjust_x < l.bx + EDITOR_ADJUST_X;
    l.commit_button = {l.bx + l.bw - 150, cy, 70, 28};
    l.cancel_button = {l.bx + l.bw - 72, cy, 66, 28};

    l.color_popup = {l.bx + 328, top + 38, 200, 120};
    for (std::size_t k = 0; k < l.palette_swatches.size(); ++k) {
        l.palette_swatches[k] = {l.color_popup.x + 6 + 22.0f * (k % 9), l.color_popup.y + 6 + 22.0f * (k / 9), 18, 18};
    }

    // The panel beside the canvas, as high as the canvas: the bottom bar's
    // buttons stay in view below it.
    l.adjust_panel = {sw - EDITOR_ADJUST_PANEL_W - EDITOR_GAP, canvas_y, EDITOR_ADJUST_PANEL_W, area_h};
    const Adjust_Rows& rows = area_h >= FULL_ROWS.needed ? FULL_ROWS : CLOSE_ROWS;
    const float lx = l.adjust_panel.x + 10;
    const float py = l.adjust_panel.y;
    // The sliders leave room inside the panel for the end labels beside them.
    const float slider_w = EDITOR_ADJUST_PANEL_W - 20 - 2 * EDITOR_SLIDER_LABEL_ROOM;
    for (std::size_t i = 0; i < l.sliders.size(); ++i) {
        l.sliders[i] = {lx + EDITOR_SLIDER_LABEL_ROOM, py + rows.sliders[i], slider_w, 14};
    }
    for (std::size_t k = 0; k < l.tint_swatches.size(); ++k) {
        l.tint_swatches[k] = {lx + 26.0f * k, py + rows.tint_swatches, 22, 22};
    }
    for (std::size_t k = 0; k < l.preset_buttons.size(); ++k) {
        l.preset_buttons[k] = {lx + 52.0f * (k % 4), py + rows.presets + 24.0f * (k / 4), 48, 20};
    }
    l.apply_button = {lx, py + rows.buttons, 92, 24};
    l.reset_button = {lx + 98, py + rows.buttons, 92, 24};
    return l;
}

bool editor_point_in(Rectangle r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

namespace {

bool over_controls_shown(const Editor_Layout& layout, bool color_panel_shown, bool adjust_panel_shown, Vector2 p) {
    return editor_point_in(layout.toolbar, p) || (color_panel_shown && editor_point_in(layout.color_popup, p)) ||
           (adjust_panel_shown && editor_point_in(layout.adjust_panel, p));
}

template <std::size_t N>
void add_under(Under_Point& under, Editor_Part part, const std::array<Rectangle, N>& rects, Vector2 p) {
    for (std::size_t k = 0; k < N; ++k) {
        if (editor_point_in(rects[k], p)) under.add(editor_part_id(part, k));
    }
}

void add_under(Under_Point& under, Editor_Part part, Rectangle r, Vector2 p) {
    if (editor_point_in(r, p)) under.add(editor_part_id(part));
}

}  // namespace

void editor_under_shown(const Editor_Layout& l, bool color_panel_shown, bool adjust_panel_shown, Vector2 p,
                        Under_Point& under) {
    if (!over_controls_shown(l, color_panel_shown, adjust_panel_shown, p)) {
        add_under(under, Editor_Part::Canvas, l.canvas, p);
        return;
    }
    add_under(under, Editor_Part::Toolbar, l.toolbar, p);
    add_under(under, Editor_Part::Tool, l.tool_buttons, p);
    add_under(under, Editor_Part::Color_Swatch, l.color_swatch, p);
    add_under(under, Editor_Part::Adjust_Button, l.adjust_button, p);
    add_under(under, Editor_Part::Undo, l.undo_button, p);
    add_under(under, Editor_Part::Commit, l.commit_button, p);
    add_under(under, Editor_Part::Cancel, l.cancel_button, p);
    if (color_panel_shown) {
        add_under(under, Editor_Part::Color_Popup, l.color_popup, p);
        add_under(under, Editor_Part::Palette, l.palette_swatches, p);
    }
    if (adjust_panel_shown) {
        add_under(under, Editor_Part::Adjust_Panel, l.adjust_panel, p);
        add_under(under, Editor_Part::Slider, l.sliders, p);
        add_under(under, Editor_Part::Tint, l.tint_swatches, p);
        add_under(under, Editor_Part::Preset, l.preset_buttons, p);
        add_under(under, Editor_Part::Apply, l.apply_button, p);
        add_under(under, Editor_Part::Reset, l.reset_button, p);
    }
}

bool editor_over_controls(const Panel_Editor_State& ed, const Editor_Layout& layout, Vector2 p) {
    return over_controls_shown(layout, ed.show_color_panel, ed.show_adjust_panel, p);
}

void editor_handle_clicks(Panel_Editor_State& ed, const Under_Point& under) {
    const auto on = [&](Editor_Part part, std::size_t index = 0) { return under.holds(editor_part_id(part, index)); };
    for (std::size_t i = 0; i < EDITOR_TOOL_LABELS.size(); ++i) {
        if (on(Editor_Part::Tool, i)) ed.current_tool = static_cast<Editor_Tool>(i);
    }
    if (on(Editor_Part::Color_Swatch)) ed.show_color_panel = !ed.show_color_panel;
    if (on(Editor_Part::Adjust_Button)) ed.show_adjust_panel = !ed.show_adjust_panel;
    if (on(Editor_Part::Undo)) editor_undo(ed);
    if (on(Editor_Part::Commit)) request(ed, Editor_Request::Commit);
    if (on(Editor_Part::Cancel)) request(ed, Editor_Request::Cancel);

    // A palette swatch was under the press only while the popup showed.
    for (std::size_t k = 0; k < EDITOR_BRUSH_PALETTE.size(); ++k) {
        if (!on(Editor_Part::Palette, k)) continue;
        ed.brush_color = EDITOR_BRUSH_PALETTE[k];
        ed.show_color_panel = false;
    }

    // The adjustments a commit is writing stay as they are until it ended.
    if (ed.saving) return;
    Color_Adjustments& adj = ed.adjustments;
    for (std::size_t k = 0; k < EDITOR_TINT_SWATCHES.size(); ++k) {
        if (!on(Editor_Part::Tint, k)) continue;
        adj.tint_color = EDITOR_TINT_SWATCHES[k];
        ed.adjustments_dirty = true;
    }
    for (std::size_t k = 0; k < EDITOR_PRESET_LABELS.size(); ++k) {
        if (!on(Editor_Part::Preset, k)) continue;
        adj.filter = static_cast<Color_Filter>(k);
        editor_apply_filter_preset(adj);
        ed.adjustments_dirty = true;
    }
    if (on(Editor_Part::Apply)) request(ed, Editor_Request::Commit);
    if (on(Editor_Part::Reset)) {
        adj = editor_default_adjustments();
        ed.adjustments_dirty = true;
    }
}

void editor_set_slider(Panel_Editor_State& ed, const Editor_Layout& layout, std::size_t k, float x) {
    if (k >= layout.sliders.size() || ed.saving) return;
    Color_Adjustments& adj = ed.adjustments;
    float* const values[4] = {&adj.brightness, &adj.contrast, &adj.saturation, &adj.tint_amount};
    const float lo = k == 3 ? 0.0f : -1.0f;
    const float hi = 1.0f;
    const Rectangle r = layout.sliders[k];
    if (r.width <= 0) return;
    const float value = std::clamp(lo + (hi - lo) * (x - r.x) / r.width, lo, hi);
    if (value == *values[k]) return;
    *values[k] = value;
    ed.adjustments_dirty = true;
}

void editor_take_steps(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout_Of& layout_of,
                       std::vector<Pointer_Step> steps) {
    if (!ed.active) return;
    if (ed.awaiting_release) {
        // The press that opened the editor is not its own: nothing of the
        // left button counts until it came up.
        const auto up = std::find_if(steps.begin(), steps.end(), [](const Pointer_Step& s) {
            return s.kind == Pointer_Step_Kind::Release && s.button == MOUSE_BUTTON_LEFT;
        });
        if (up == steps.end()) return;
        steps.erase(steps.begin(), up + 1);
        ed.awaiting_release = false;
    }
    const Editor_Layout layout = layout_of(ed);
    Editor_Layout now = layout;
    ed.canvas_rect = now.canvas;
    // The controls as they were shown when the steps began keep their
    // points from the canvas, also when a click there closes them.
    const bool color_panel_shown = ed.show_color_panel;
    const bool adjust_panel_shown = ed.show_adjust_panel;
    const auto over_controls = [&](Vector2 p) {
        return over_controls_shown(layout, color_panel_shown, adjust_panel_shown, p);
    };
    // A control acts on the press that lay on it; a slider follows the
    // pointer from its press to its release. The adjustments a commit is
    // writing stay as they are until it ended.
    const auto controls_step = [&](const Pointer_Step& step) {
        if (step.kind != Pointer_Step_Kind::Move && step.button != MOUSE_BUTTON_LEFT) return false;
        if (step.kind != Pointer_Step_Kind::Press) {
            if (ed.dragged_slider < 0) return false;
            editor_set_slider(ed, now, static_cast<std::size_t>(ed.dragged_slider), step.at.x);
            if (step.kind == Pointer_Step_Kind::Release) ed.dragged_slider = -1;
            return true;
        }
        if (!editor_under_holds_any(step.under) || step.under.holds(editor_part_id(Editor_Part::Canvas))) {
            return false;
        }
        editor_handle_clicks(ed, step.under);
        for (std::size_t k = 0; k < now.sliders.size() && !ed.saving; ++k) {
            if (!step.under.holds(editor_part_id(Editor_Part::Slider, k))) continue;
            ed.dragged_slider = static_cast<int>(k);
            editor_set_slider(ed, now, k, step.at.x);
        }
        now = layout_of(ed);
        ed.canvas_rect = now.canvas;
        return true;
    };
    // Strokes only once the image is there and while no commit is written:
    // the canvas shows that it loads or saves.
    if (ed.base_image_valid && !ed.saving) {
        editor_walk_steps(ed, pen, steps, over_controls, controls_step);
    } else {
        for (const Pointer_Step& step : steps) {
            if (step.kind == Pointer_Step_Kind::Release && step.button == MOUSE_BUTTON_RIGHT) ed.is_panning = false;
            controls_step(step);
        }
    }
}

void editor_end_frame_input(Panel_Editor_State& ed, const Frame_Input& in) {
    if (!in.left_down) ed.awaiting_release = false;  // the press that opened the editor is up
}

}  // namespace inkloom
