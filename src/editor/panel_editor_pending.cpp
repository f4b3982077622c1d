// Stand-ins for the panel image editor until it is built: the editor never
// opens, so the window runs as it does without one. Remove this file when
// the editor's own definitions land.

#include "editor/panel_editor.h"

namespace inkloom {

void pen_tablet_init(Pen_Tablet_State& state) {
    state = Pen_Tablet_State{};
    state.pressure = 1.0f;
    state.prev_pressure = 1.0f;
}

void pen_tablet_poll(Pen_Tablet_State&, const Frame_Input&) {}

void pen_tablet_cleanup(Pen_Tablet_State& state) {
    state.device_name.clear();
    state.available = false;
}

bool editor_open(GUI_App_State&, std::string_view) { return false; }

void editor_close(GUI_App_State& app) {
    if (!app.editor.active) return;
    app.editor = Panel_Editor_State{};
}

std::string editor_commit(GUI_App_State&) { return "No editor active"; }

void editor_undo(Panel_Editor_State&) {}

void editor_update(GUI_App_State&, const Frame_Input&) {}

void editor_render(GUI_App_State&) {}

}  // namespace inkloom
