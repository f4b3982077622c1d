/*
 * Edits the speech bubbles held per panel in the controller's state map. Each action checks its
 * target before changing anything, and only then sets the optional dirty flag through mark. Delete
 * and update find the bubble by panel id and index through bubble_list_at, while reposition
 * searches every panel for the bubble id. Auto-place replaces a panel's whole list with bubbles
 * sized from panel_pixel_size, then makes ids unique across the map. bubble_move_step picks the
 * units in which a bubble's move buttons step.
 */
#include "gui/actions/bubble_actions.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "core/bubble.h"
#include "core/bubble_ids.h"
#include "gui/actions/local_helpers.h"

namespace inkloom {

namespace {

// One move press covers five percent of the panel in each direction.
constexpr float MOVE_STEP_FRACTION = 0.05f;

void mark(bool* is_dirty) {
    if (is_dirty) *is_dirty = true;
}

// Both ends count as inside, so a tail target of exactly (1.0, 0.0) still marks the bubble as
// placed in fractions.
bool in_unit_square(Position p) { return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }

// The panel's bubble list when bubble_idx lies inside it, else nullptr.
std::vector<Speech_Bubble>* bubble_list_at(Comic_State& state, const std::string& panel_id, std::int64_t bubble_idx) {
    const auto it = state.speech_bubbles.find(panel_id);
    if (it == state.speech_bubbles.end()) return nullptr;
    // A negative index is refused before the size comparison, so -1 can never reach the vector as
    // an index.
    if (bubble_idx < 0 || bubble_idx >= static_cast<std::int64_t>(it->second.size())) return nullptr;
    return &it->second;
}

}  // namespace

std::string action_add_bubble(App_Controller& controller, const std::string& panel_id, bool* is_dirty) {
    Speech_Bubble bubble;
    // The id is built from the project's bubbles and the controller's running bubble number, which
    // lives on the controller across calls.
    bubble.id = new_bubble_id(controller.state.speech_bubbles, panel_id, controller.last_bubble_number);
    bubble.panel_id = panel_id;
    bubble.type = Bubble_Type::Normal;
    bubble.text = "New bubble";
    bubble.position = {0.1f, 0.1f};
    bubble.size = {120.0f, 40.0f};
    bubble.tail_direction = "bottom";
    // This tail target lies in the unit square, so bubble_move_step moves an added bubble in
    // fractions of its panel.
    bubble.tail_target = {0.5f, 0.5f};
    bubble.style = DEFAULT_BUBBLE_STYLE;
    // operator[] creates the panel's list when the panel had no bubbles yet.
    controller.state.speech_bubbles[panel_id].push_back(std::move(bubble));
    mark(is_dirty);
    return "Added bubble";
}

std::string action_delete_bubble(App_Controller& controller, const std::string& panel_id, std::int64_t bubble_idx,
                                 bool* is_dirty) {
    Comic_State& state = controller.state;
    // An empty map gets its own message; a panel or index that is missing gets "Bubble not found".
    if (state.speech_bubbles.empty()) return "No bubbles to delete";
    std::vector<Speech_Bubble>* list = bubble_list_at(state, panel_id, bubble_idx);
    if (!list) return "Bubble not found";
    // Bubbles after the erased one move down one index, so indices held elsewhere for this panel
    // shift.
    list->erase(list->begin() + bubble_idx);
    // No empty list stays behind: the panel no longer counts as one with bubbles.
    if (list->empty()) state.speech_bubbles.erase(panel_id);
    mark(is_dirty);
    return "Deleted bubble";
}

std::string action_update_bubble(App_Controller& controller, const std::string& panel_id, std::int64_t bubble_idx,
                                 Bubble_Type new_type, const std::string& new_text, bool* is_dirty) {
    Comic_State& state = controller.state;
    if (state.speech_bubbles.empty()) return "No bubbles to update";
    std::vector<Speech_Bubble>* list = bubble_list_at(state, panel_id, bubble_idx);
    if (!list) return "Bubble not found";
    Speech_Bubble& bubble = (*list)[static_cast<std::size_t>(bubble_idx)];
    bubble.type = new_type;
    // The type is always set; an empty text keeps the bubble's old text.
    if (!new_text.empty()) bubble.text = new_text;
    mark(is_dirty);
    return "Bubble updated";
}

std::string action_reposition_bubble(App_Controller& controller, const std::string& bubble_id, float x, float y,
                                     bool* is_dirty) {
    Comic_State& state = controller.state;
    if (state.speech_bubbles.empty()) return "No bubbles to reposition";
    // The first bubble with the id across all panels is moved, and the search stops there.
    for (auto& [panel_id, list] : state.speech_bubbles) {
        for (Speech_Bubble& bubble : list) {
            if (bubble.id != bubble_id) continue;
            bubble.position = {x, y};
            mark(is_dirty);
            return "Bubble repositioned";
        }
    }
    return "Bubble not found";
}

Size panel_pixel_size(const Page_Layout& layout, const std::string& panel_id) {
    // Without a matching placed panel the cell stays 1 x 1, giving the whole page. For example, a
    // cell of 0.5 x 0.25 on an 800 x 1200 page gives 400 x 300.
    float cell_w = 1.0f;
    float cell_h = 1.0f;
    for (const Page_Layout_Panel& placed : layout.panels) {
        if (placed.panel_id != panel_id) continue;
        cell_w = placed.layout_cell.w;
        cell_h = placed.layout_cell.h;
        break;
    }
    return {cell_w * static_cast<float>(layout.width), cell_h * static_cast<float>(layout.height)};
}

Size bubble_move_step(const Speech_Bubble& bubble, Size panel) {
    // For a 400 x 300 panel a pixel-placed bubble steps 20 x 15, while a fraction-placed one steps
    // 0.05 x 0.05.
    if (in_unit_square(bubble.tail_target)) return {MOVE_STEP_FRACTION, MOVE_STEP_FRACTION};
    return {MOVE_STEP_FRACTION * panel.width, MOVE_STEP_FRACTION * panel.height};
}

std::string action_auto_place_bubbles_for_panel(App_Controller& controller, const std::string& panel_id,
                                                const Page_Layout& layout, bool* is_dirty) {
    Comic_State& state = controller.state;
    const Panel* panel = find_script_panel(state.script, panel_id);
    if (!panel) return "Script panel not found for auto-place";
    const Size size = panel_pixel_size(layout, panel_id);
    std::vector<Speech_Bubble> bubbles = auto_place_panel_bubbles(*panel, size.width, size.height);
    // With no dialogue to place, the panel's existing bubbles are left as they were.
    if (bubbles.empty()) return "No dialogue to auto-place";
    // The count is read before the list is moved into the map.
    const std::size_t count = bubbles.size();
    state.speech_bubbles[panel_id] = std::move(bubbles);
    // Placed ids embed the panel id; a panel id that looks like another's
    // added bubble could still repeat one.
    make_bubble_ids_unique(state.speech_bubbles);
    mark(is_dirty);
    return "Auto-placed " + std::to_string(count) + " bubbles";
}

}  // namespace inkloom
