/*
 * Empties a project's lists and maps so the state can be reused; dispose_state calls the narrower
 * routines for the script, characters, layouts and bubbles.
 */
#include "core/dispose.h"

namespace inkloom {

// Only the sheet URLs are cleared; the character's other fields stay until the list holding it is
// cleared.
void dispose_character(Character& c) { c.character_sheet_urls.clear(); }

// The script's title and synopsis stay as they are; only its lists go.
void dispose_script(Comic_Script& script) {
    for (Character& c : script.characters) dispose_character(c);
    script.characters.clear();
    script.pages.clear();
}

void dispose_page_layouts(std::vector<Page_Layout>& layouts) { layouts.clear(); }

void dispose_speech_bubbles(Panel_Map<std::vector<Speech_Bubble>>& bubbles) { bubbles.clear(); }

void dispose_state(Comic_State& state) {
    dispose_script(state.script);
    for (Character& c : state.characters) dispose_character(c);
    state.characters.clear();
    state.panel_images.clear();
    state.panel_errors.clear();
    dispose_page_layouts(state.page_layouts);
    dispose_speech_bubbles(state.speech_bubbles);
    // Of the workflow, only completed_steps is cleared.
    state.workflow.completed_steps.clear();
}

}  // namespace inkloom
