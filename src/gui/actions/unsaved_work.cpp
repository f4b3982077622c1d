/*
 * Decides whether a discard would lose anything by checking the project's dirty flag, the panel
 * editor and each edit field's text. Each text check first looks its item up again in the current
 * project, so when the item has been removed, or the bubble index is out of range, nothing counts
 * as pending.
 */
#include "gui/actions/unsaved_work.h"

#include "editor/editor_session.h"
#include "gui/actions/local_helpers.h"

namespace inkloom {

bool editor_has_unsaved_edit(const Panel_Editor_State& editor) {
    // An inactive editor never counts; a stroke still being drawn counts even before
    // editor_has_edits sees it.
    return editor.active && (editor.is_drawing || editor_has_edits(editor));
}

bool bubble_text_pending(const GUI_App_State& app) {
    const Bubble_Edit_Target& target = app.editing_bubble;
    // An empty bubble text counts as nothing pending, even when the bubble has text.
    if (target.panel_id.empty() || app.bubble_edit_text.empty()) return false;
    const auto list = app.controller.state.speech_bubbles.find(target.panel_id);
    if (list == app.controller.state.speech_bubbles.end() || target.bubble_idx < 0 ||
        target.bubble_idx >= static_cast<std::int64_t>(list->second.size())) {
        return false;
    }
    return list->second[static_cast<std::size_t>(target.bubble_idx)].text != app.bubble_edit_text;
}

bool character_description_pending(const GUI_App_State& app) {
    if (app.editing_char_id.empty()) return false;
    const Character* character = find_character(app.controller.state, app.editing_char_id);
    return character != nullptr && character->description != app.char_edit_text;
}

bool panel_prompt_pending(const GUI_App_State& app) {
    if (app.editing_panel_id.empty()) return false;
    const Panel* panel = find_script_panel(app.controller.state.script, app.editing_panel_id);
    return panel != nullptr && panel->description != app.panel_edit_text;
}

bool typed_text_pending(const GUI_App_State& app) {
    return bubble_text_pending(app) || character_description_pending(app) || panel_prompt_pending(app);
}

bool has_unsaved_work(const GUI_App_State& app) {
    return app.is_dirty || editor_has_unsaved_edit(app.editor) || typed_text_pending(app);
}

}  // namespace inkloom
