/*
 * Maps App_Screen and Workflow_Step values to display names and screens, and decides from the
 * project's contents which screens may be opened. Each switch names every enumerator. The return
 * after it only covers values cast from integers outside the enumeration.
 */
#include "ui/screens.h"

namespace inkloom {

std::string screen_name(App_Screen screen) {
    switch (screen) {
        case App_Screen::Story: return "Story";
        case App_Screen::Script: return "Script";
        case App_Screen::Characters: return "Characters";
        case App_Screen::Panels: return "Panels";
        case App_Screen::Layout: return "Layout";
        // Bubbles is the one screen whose display name differs from its enumerator.
        case App_Screen::Bubbles: return "Speech";
        case App_Screen::Export: return "Export";
        case App_Screen::Community: return "Community";
    }
    return "Unknown";
}

App_Screen screen_from_workflow(Workflow_Step step) {
    switch (step) {
        case Workflow_Step::Story_Input:
        // Both early steps share the Story screen, so entering Generating_Script keeps the story
        // input on display.
        case Workflow_Step::Generating_Script: return App_Screen::Story;
        case Workflow_Step::Script_Review: return App_Screen::Script;
        case Workflow_Step::Character_Setup: return App_Screen::Characters;
        case Workflow_Step::Generating_Panels: return App_Screen::Panels;
        case Workflow_Step::Layout: return App_Screen::Layout;
        case Workflow_Step::Speech_Bubbles: return App_Screen::Bubbles;
        case Workflow_Step::Complete: return App_Screen::Export;
    }
    return App_Screen::Story;
}

bool can_open_screen(const Comic_State& state, App_Screen target) {
    switch (target) {
        case App_Screen::Story:
        case App_Screen::Community: return true;
        case App_Screen::Script:
        case App_Screen::Characters:
        // All three need at least one script page; e.g. a project with no pages can open only
        // Story and Community.
        case App_Screen::Panels: return !state.script.pages.empty();
        // Layout depends on generated panel images, not on the script, so it can open only once
        // images exist.
        case App_Screen::Layout: return !state.panel_images.empty();
        case App_Screen::Bubbles:
        // Speech and Export both need at least one page layout.
        case App_Screen::Export: return !state.page_layouts.empty();
    }
    return false;
}

}  // namespace inkloom
