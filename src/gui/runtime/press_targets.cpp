#include "gui/runtime/press_targets.h"

#include <algorithm>
#include <vector>

#include "editor/editor_controls.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/runtime/panel_editor.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

namespace {

struct Layout_Hits {
    Under_Point& under;
    bool keep_main_tree;  // the interface itself shows there (no editor over it)
};

// The ids of a point's press, found anew inside a container a notch moved.
struct Rehit {
    Under_Point out;
};

}  // namespace

std::uint64_t wireframe_cell_id(std::int64_t cell) {
    return clay::make_id("WireframeCell", static_cast<std::uint32_t>(cell)).value;
}

void record_under_point(const GUI_App_State& app, std::int32_t screen_w, std::int32_t screen_h, Vector2 p,
                        Under_Point& under) {
    const bool overlay = app.show_help_overlay || app.show_confirm_overlay;
    Under_Point editor;
    if (!overlay) editor_under_shown_point(app, screen_w, screen_h, p, editor);
    Layout_Hits hits{under, editor.count == 0};
    clay::visit_elements_at(
        {p.x, p.y},
        [](const clay::Element_Hit& hit, void* user) {
            auto& h = *static_cast<Layout_Hits*>(user);
            if (hit.floating || h.keep_main_tree) h.under.add(hit.id, hit.beneath);
        },
        &hits);
    for (std::uint8_t i = 0; i < editor.count; ++i) under.add(editor.ids[i]);
    // The page wireframe is drawn over the interface while no editor is open.
    if (app.editor.active) return;
    const std::int64_t cells = std::min<std::int64_t>(app.wireframe_cell_count, WIREFRAME_CELL_CAPACITY);
    for (std::int64_t i = 0; i < cells; ++i) {
        const Rectangle& r = app.wireframe_cell_rects[static_cast<std::size_t>(i)];
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) under.add(wireframe_cell_id(i));
    }
}

void read_frame_events(GUI_App_State& app, Frame_Input& in) {
    in.read_events(app.frame_count + 1, [&](Vector2 p, Under_Point& under) {
        record_under_point(app, in.screen_w, in.screen_h, p, under);
    });
}

void apply_frame_notches(GUI_App_State& app, Frame_Input& in, bool locked) {
    if (locked || in.close_asked) return;
    if (app.editor.active) {
        editor_take_wheel(app, in);
        return;
    }
    const std::size_t count = std::min(in.event_count, in.events.size());
    // How far each container's content moved since the latest layout.
    std::vector<clay::Scroll_Move> moved;
    for (std::size_t i = 0; i < in.leading_wheel_end(); ++i) {
        const Input_Event& notch = in.events[i];
        // The wheel feeds the vertical axis: every scroll container of the
        // desktop scrolls vertically.
        clay::Scroll_Move move = clay::scroll_at({notch.x, notch.y}, {0, notch.wheel_y * gui::WHEEL_STEP_PIXELS});
        if (move.container == 0 || (move.moved.x == 0 && move.moved.y == 0)) continue;
        const auto known = std::find_if(moved.begin(), moved.end(),
                                        [&](const clay::Scroll_Move& m) { return m.container == move.container; });
        if (known != moved.end()) {
            known->moved.x += move.moved.x;
            known->moved.y += move.moved.y;
            move = *known;
        } else {
            moved.push_back(move);
        }
        for (std::size_t j = i + 1; j < count; ++j) {
            Input_Event& press = in.events[j];
            if (!press.is_press() || !press.under.holds(move.container)) continue;
            std::vector<clay::Element_Hit> was;
            for (std::uint8_t k = 0; k < press.under.count; ++k) {
                was.push_back({press.under.ids[k], false, k >= press.under.beneath_from});
            }
            Rehit rehit;
            clay::visit_elements_at_scrolled(
                was, move.container, {press.x, press.y}, {move.moved.x, move.moved.y},
                [](const clay::Element_Hit& hit, void* user) { static_cast<Rehit*>(user)->out.add(hit.id, hit.beneath); },
                &rehit);
            press.under = rehit.out;
        }
    }
}

}  // namespace inkloom
