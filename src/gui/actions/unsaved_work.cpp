#include "gui/actions/unsaved_work.h"

#include "editor/editor_session.h"

namespace inkloom {

bool editor_has_unsaved_edit(const Panel_Editor_State& editor) {
    return editor.active && (editor.is_drawing || editor_has_edits(editor));
}

bool bubble_text_pending(const GUI_App_State& app) {
    const Bubble_Edit_Target& target = app.editing_bubble;
    if (target.panel_id.empty() || app.bubble_edit_text.empty()) return false;
    const auto list = app.controller.state.speech_bubbles.find(target.panel_id);
    if (list == app.controller.state.speech_bubbles.end() || target.bubble_idx < 0 ||
        target.bubble_idx >= static_cast<std::int64_t>(list->second.size())) {
        return false;
    }
    return list->second[static_cast<std::size_t>(target.bubble_idx)].text != app.bubble_edit_text;
}

bool has_unsaved_work(const GUI_App_State& app) {
    return app.is_dirty || editor_has_unsaved_edit(app.editor) || bubble_text_pending(app);
}

}  // namespace inkloom
