// The pipeline steps that need neither a service nor the exporter: the
// automatic layout and the finishing step of every wrapper. They live apart
// so that a program can use them without linking the other actions.

#include <utility>
#include <vector>

#include "core/dispose.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "gui/actions/pipeline_actions.h"
#include "platform/platform.h"

namespace inkloom {

// What every wrapper does after its step: the project is marked (also after
// a failed attempt) and a finished export stamps the export time.
std::string finish_export_attempt(Export_Outcome outcome, bool& is_dirty, double& last_export_at) {
    is_dirty = true;
    if (outcome.exported) last_export_at = gui_now();
    return std::move(outcome.status);
}

std::string action_layout_auto(App_Controller& controller, bool* is_dirty) {
    Comic_State& state = controller.state;
    const std::vector<Panel> panels = collect_script_panels(state.script);
    if (panels.empty()) return "No script panels for layout";
    dispose_page_layouts(state.page_layouts);
    state.page_layouts = auto_layout_pages(panels, state.page_size, state.story_genre, "");
    controller.active_screen = App_Screen::Layout;
    state.workflow.current_step = Workflow_Step::Layout;
    if (is_dirty) *is_dirty = true;
    return "Auto layout generated";
}

std::string run_layout_action(App_Controller& controller, bool can_layout, bool& is_dirty) {
    if (!can_layout) return "Generate panels before layout";
    is_dirty = true;
    return action_layout_auto(controller);
}

}  // namespace inkloom
