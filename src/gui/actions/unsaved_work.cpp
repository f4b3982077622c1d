#include "gui/actions/unsaved_work.h"

#include "editor/editor_session.h"

namespace inkloom {

bool editor_has_unsaved_edit(const Panel_Editor_State& editor) {
    return editor.active && (editor.is_drawing || editor_has_edits(editor));
}

bool has_unsaved_work(const GUI_App_State& app) { return app.is_dirty || editor_has_unsaved_edit(app.editor); }

}  // namespace inkloom
