/*
 * Decides whether closing would lose work: the app's own dirty flag, or an active panel editor
 * holding committed strokes, a stroke in progress, or any colour adjustment.
 */
#include "gui/unsaved_work.h"

namespace inkloom {

namespace {

bool adjusts_image(const Color_Adjustments& adj) {
    // Zero is each slider's neutral value; any other value, or any filter other than None, counts
    // as an edit.
    return adj.brightness != 0 || adj.contrast != 0 || adj.saturation != 0 || adj.tint_amount != 0 ||
           adj.filter != Color_Filter::None;
}

}  // namespace

bool editor_has_unsaved_edit(const Panel_Editor_State& editor) {
    if (!editor.active) return false;
    return !editor.committed_strokes.empty() || editor.is_drawing || adjusts_image(editor.adjustments);
}

bool has_unsaved_work(const GUI_App_State& app) { return app.is_dirty || editor_has_unsaved_edit(app.editor); }

}  // namespace inkloom
