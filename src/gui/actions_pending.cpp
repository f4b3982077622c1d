// Stand-ins for the keys, the click dispatch and the actions until they are
// built: keys and clicks do nothing and autosave never runs. Each definition
// here goes when the code that provides it lands.

#include "gui/click_dispatch.h"
#include "gui/keys.h"

namespace inkloom {

void handle_plain_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_screen_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_confirmation_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void handle_shortcut_keys(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}
void render_raygui_fields(GUI_App_State&, const Frame_Input&) {}

void process_clicks(GUI_App_State&, const Frame_Input&, const Frame_Values&) {}


}  // namespace inkloom
