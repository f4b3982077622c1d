/*
 * Works out which stages of the project exist and names the console command for the first missing
 * one: script, panel images, layouts, then export. next_action_hint reads the configuration on
 * every call, so a service key set meanwhile changes the hint.
 */
#include "app/console_hint.h"

#include "program/program.h"
#include "shared/config.h"
#include "ui/controller.h"

namespace inkloom {

Pipeline_Facts pipeline_facts(const Comic_State& state) {
    Pipeline_Facts facts;
    facts.script_present = !state.script.pages.empty();
    facts.panel_images_present = !state.panel_images.empty();
    facts.layout_present = !state.page_layouts.empty();
    facts.export_ready = facts.panel_images_present && facts.layout_present;
    return facts;
}

const char* hint_for(const Pipeline_Facts& facts, bool script_key_set, bool image_key_set) {
    // Without a script key the hint offers the local form, "next: generate script local 2".
    if (!facts.script_present) return script_key_set ? "next: generate script 4" : "next: generate script local 2";
    if (!facts.panel_images_present) return image_key_set ? "next: generate panels" : "next: generate panels local";
    if (!facts.layout_present) return "next: layout auto";
    return "next: export pdf ./comic.pdf";
}

const char* next_action_hint(const App_Controller& controller) {
    const Config config = program_procedures().load_config();
    return hint_for(pipeline_facts(controller.state), !config.deepseek_api_key.empty(),
                    !config.fal_api_key.empty());
}

}  // namespace inkloom
