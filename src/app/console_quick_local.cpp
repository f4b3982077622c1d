/*
 * Runs the offline pipeline on the controller's project in four stages: a local script for the
 * story idea, placeholder images for that script's panels, the automatic page layout, and the
 * export. Each stage replaces its part of the state before the next stage can fail, so a failure
 * keeps what was already replaced.
 */
#include "app/console_quick_local.h"

#include <utility>
#include <vector>

#include "adapters/export.h"
#include "adapters/offline_builders.h"
#include "app/console_panel_folders.h"
#include "core/dispose.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "program/program.h"
#include "ui/controller.h"

namespace inkloom {

App_Error run_quick_local_pipeline(App_Controller& controller, Export_Format format, const std::string& export_path,
                                   std::int64_t page_count, std::vector<std::string>& panel_folders) {
    Comic_State& state = controller.state;
    const std::string story = state.story_idea.empty() ? std::string("A local adventure") : state.story_idea;

    Comic_Script script = build_local_script(story, page_count);
    // The new script is built before the old one is disposed, so the project always holds a script
    // when the move is done.
    dispose_script(state.script);
    state.script = std::move(script);
    // The console keeps the project's characters equal to the script's.
    state.characters = state.script.characters;

    const std::vector<Panel> panels = collect_script_panels(state.script);
    // A page_count of 0 or less gives a script with no pages, so it stops here before any images
    // are built.
    if (panels.empty()) return validation_error("quick local failed: no panels");

    Result<Panel_Map<Panel_Image>> images = build_console_panel_images(panels, panel_folders);
    if (!images.is_ok()) return images.error;
    state.panel_images = std::move(images.value);

    dispose_page_layouts(state.page_layouts);
    state.page_layouts = auto_layout_pages(panels, state.page_size, state.story_genre, "");

    Export_Options options;
    options.format = format;
    options.page_size = state.page_size;
    options.dpi = 300;
    options.quality = 90;
    const App_Error exported =
        program_procedures().export_comic(export_path, state.page_layouts, state.panel_images, options);
    // The error is returned and also recorded in the workflow's error message, while the screen
    // and the step stay as they were.
    if (!is_ok(exported)) {
        state.workflow.error_message = exported.message;
        return exported;
    }
    // These are set only after a successful export, so the Export screen and the Complete step
    // always follow a written file.
    state.export_format = format;
    controller.active_screen = App_Screen::Export;
    state.workflow.current_step = Workflow_Step::Complete;
    state.workflow.error_message.clear();
    return ok();
}

}  // namespace inkloom
