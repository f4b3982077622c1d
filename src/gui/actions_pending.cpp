// Stand-ins for the keys, the click dispatch and the actions until they are
// built: keys and clicks do nothing and autosave never runs. Each definition
// here goes when the code that provides it lands.

#include "gui/click_dispatch.h"
#include "gui/keys.h"
#include "gui/pipeline_actions.h"
#include "gui/project_actions.h"

namespace inkloom {

void handle_plain_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_screen_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_confirmation_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_shortcut_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void render_raygui_fields(GUI_App_State&, const Frame_Input&) {}

void process_clicks(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}

std::string autosave_tick_with_message(std::string&, const Comic_State&, bool, bool&, double&, double&, double) {
    return "";
}

std::string_view gui_next_hint(const App_Controller& controller) {
    const Comic_State& state = controller.state;
    if (state.script.pages.empty()) return "generate script";
    if (state.panel_images.empty()) return "generate panels";
    if (!state.page_layouts.empty()) return "export pdf";
    return "layout auto";
}

}  // namespace inkloom
