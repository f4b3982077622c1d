/*
 * Decides from the project state whether navigation may open a screen; each case only tests
 * whether certain lists of the state are non-empty, never what they hold.
 */
#include "classic/screen_rule.h"

namespace inkloom::classic {

bool can_open_screen(const Comic_State& state, App_Screen target) {
    switch (target) {
        case App_Screen::Story:
        case App_Screen::Community: return true;
        case App_Screen::Script: return !state.script.pages.empty();
        case App_Screen::Characters: return !state.script.characters.empty();
        case App_Screen::Panels:
            return !state.script.pages.empty() && (!state.characters.empty() || !state.panel_images.empty());
        case App_Screen::Layout: return !state.panel_images.empty();
        case App_Screen::Bubbles:
        case App_Screen::Export: return !state.page_layouts.empty();
    }
    // Reached only for a target outside the enumerators the cases name, and such a target is
    // refused.
    return false;
}

}  // namespace inkloom::classic
