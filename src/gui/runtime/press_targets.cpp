/*
 * Records each drawn frame as a Shown_Picture (its hit map, whether an overlay or the editor
 * covered it, the editor's layout and panels, the wireframe cells) and later answers what lay
 * under an event's point in the picture it was read with. place_event finds that picture by the
 * event's seen frame and shifts it for the scroll containers that wheel notches have moved since,
 * as recorded in app.notch_moves. apply_frame_notches fills that record as it scrolls, so each
 * later event read with the same picture meets the content where it now lies.
 */
#include "gui/runtime/press_targets.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/editor_controls.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/runtime/panel_editor.h"
#include "gui/screens/wireframe.h"
#include "platform/event_stepper.h"

namespace inkloom {

namespace {

// Carried through visit_hit_map's void* user argument, since its callback is a captureless lambda:
// the list to fill and whether non-floating elements count at the point.
struct Layout_Hits {
    Under_Point& under;
    bool keep_main_tree;  // the interface itself showed there (no editor over it)
};

}  // namespace

// The cell number is cast to 32 bits to become the index of the id, so cell i of the picture's
// list is the id recorded for it.
std::uint64_t wireframe_cell_id(std::int64_t cell) {
    return clay::make_id("WireframeCell", static_cast<std::uint32_t>(cell)).value;
}

void note_frame_shown(GUI_App_State& app, std::int32_t screen_w, std::int32_t screen_h) {
    Shown_Picture p;
    p.frame = app.frame_count;
    clay::take_hit_map(p.layout);
    p.overlay = app.show_help_overlay || app.show_confirm_overlay;
    p.editor_open = app.editor.active;
    // Computed only while the editor is open; otherwise an empty layout is kept and never read,
    // because record_under_point checks editor_open first.
    p.editor_layout = p.editor_open ? editor_frame_layout(app, screen_w, screen_h) : Editor_Layout{};
    p.color_panel = app.editor.show_color_panel;
    p.adjust_panel = app.editor.show_adjust_panel;
    // The page wireframe's cells, as the frame draws them over the interface.
    if (!app.editor.active) record_layout_wireframe(app);
    // The clamp keeps the copy inside the array: a negative count copies nothing, and a count
    // above WIREFRAME_CELL_CAPACITY copies only that many rects.
    const auto cells = static_cast<std::size_t>(std::clamp<std::int64_t>(app.wireframe_cell_count, 0, WIREFRAME_CELL_CAPACITY));
    p.wireframe_cells.assign(app.wireframe_cell_rects.begin(), app.wireframe_cell_rects.begin() + static_cast<std::ptrdiff_t>(cells));
    app.pictures.keep(std::move(p));
}

std::uint64_t latest_shown_frame(const GUI_App_State& app) {
    const Shown_Picture* latest = app.pictures.latest();
    // 0 until the first picture is kept, and also when latest() returns none.
    return latest != nullptr ? latest->frame : 0;
}

void record_under_point(const Shown_Picture& picture, std::span<const clay::Scroll_Move> moved, Vector2 p,
                        Under_Point& under) {
    Under_Point editor;
    // Under the help card or confirmation the editor gathers nothing, so keep_main_tree stays true
    // and the layout decides alone.
    if (!picture.overlay && picture.editor_open) {
        editor_under_shown(picture.editor_layout, picture.color_panel, picture.adjust_panel, p, editor);
    }
    // Where the editor covers the point, only floating layout elements (the overlays) are added;
    // the interface beneath it is hidden.
    Layout_Hits hits{under, editor.count == 0};
    clay::visit_hit_map(
        picture.layout, {p.x, p.y}, moved,
        [](const clay::Element_Hit& hit, void* user) {
            auto& h = *static_cast<Layout_Hits*>(user);
            if (hit.floating || h.keep_main_tree) h.under.add(hit.id, hit.beneath);
        },
        &hits);
    // The editor's ids come after the layout's hits.
    for (std::uint8_t i = 0; i < editor.count; ++i) under.add(editor.ids[i]);
    // The page wireframe is drawn over the interface while no editor is open.
    if (picture.editor_open) return;
    // The edges are inclusive: a point on the border two cells share adds both cells' ids.
    for (std::size_t i = 0; i < picture.wireframe_cells.size(); ++i) {
        const Rectangle& r = picture.wireframe_cells[i];
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) {
            under.add(wireframe_cell_id(static_cast<std::int64_t>(i)));
        }
    }
}

namespace {

// How far the content of the containers the notches read with the picture
// moved since the picture: where each container lies now.
std::vector<clay::Scroll_Move> moved_since(const GUI_App_State& app, const Shown_Picture& picture) {
    std::vector<clay::Scroll_Move> moved;
    // Moves are recorded for a single frame's picture only; an event read with any other picture
    // gets no shift.
    if (app.notch_moves.frame != picture.frame) return moved;
    for (const std::uint64_t container : app.notch_moves.containers) {
        const clay::Scroll_Container_Data now = clay::get_scroll_container_data(clay::Element_Id{.value = container});
        // A container that the current layout no longer has is skipped and left unshifted.
        if (!now.found) continue;
        const clay::Vector2 then = picture.layout.scroll_of(container);
        // The shift is now minus then: a container scrolled to y −40 when drawn and −100 now gives
        // a move of −60.
        moved.push_back({container, {now.scroll_position.x - then.x, now.scroll_position.y - then.y}});
    }
    return moved;
}

}  // namespace

void place_event(const GUI_App_State& app, const Input_Event& e, Under_Point& under) {
    const Shown_Picture* picture = app.pictures.of(e.seen);
    // Once its picture has dropped out of the keep, the event adds nothing and `under` stays
    // empty.
    if (picture == nullptr) return;
    record_under_point(*picture, moved_since(app, *picture), Vector2{e.x, e.y}, under);
}

void apply_frame_notches(GUI_App_State& app, Frame_Input& in, bool locked) {
    if (locked || in.close_asked) return;
    if (app.editor.active) {
        editor_take_wheel(app, in);
        return;
    }
    const auto notch = [&](const Input_Event& e) {
        Notch_Moves& moves = app.notch_moves;
        // The first notch read with a new picture starts a fresh record for it.
        if (moves.frame != e.seen) moves = Notch_Moves{e.seen, {}};
        const Shown_Picture* picture = app.pictures.of(e.seen);
        if (picture == nullptr) return false;
        // The wheel feeds the vertical axis: every scroll container of the
        // desktop scrolls vertically.
        const clay::Vector2 delta{0, e.wheel_y * gui::WHEEL_STEP_PIXELS};
        const std::uint64_t container =
            clay::scroll_container_at(picture->layout, {e.x, e.y}, moved_since(app, *picture), delta);
        if (container == 0) return false;
        const clay::Vector2 moved = clay::scroll_container_by(container, delta);
        // A container already at its scroll limit does not count as a move, and it is not
        // recorded.
        if (moved.x == 0 && moved.y == 0) return false;
        // Each container is listed once, however many notches moved it.
        if (std::find(moves.containers.begin(), moves.containers.end(), container) == moves.containers.end()) {
            moves.containers.push_back(container);
        }
        return true;
    };
    apply_notches(in, notch, [&](const Input_Event& e, Under_Point& under) { place_event(app, e, under); });
}

}  // namespace inkloom
