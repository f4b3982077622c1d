/*
 * Judges each pipeline stage ready by whether its part of the comic state is non-empty. It then
 * counts the ready stages, turns the count into a progress fraction, and names what still blocks
 * export.
 */
#include "gui/view_helpers/readiness.h"

namespace inkloom {

bool script_stage_ready(const Comic_State& state) { return !state.script.pages.empty(); }
bool panels_stage_ready(const Comic_State& state) { return !state.panel_images.empty(); }
bool layout_stage_ready(const Comic_State& state) { return !state.page_layouts.empty(); }
// Export has no data of its own: it is ready exactly when both stages it consumes are ready.
bool export_stage_ready(const Comic_State& state) { return panels_stage_ready(state) && layout_stage_ready(state); }

Stage_Count ready_stage_count(const App_Controller& controller) {
    const Comic_State& s = controller.state;
    Stage_Count count;
    // Each bool converts to 0 or 1. For example, a script and panels but no layout gives 1 + 1 + 0
    // + 0 = 2.
    count.ready = int{script_stage_ready(s)} + int{panels_stage_ready(s)} + int{layout_stage_ready(s)} +
                  int{export_stage_ready(s)};
    return count;
}

float stage_progress(Stage_Count count) {
    if (count.total <= 0) return 0.0f;
    const float progress = static_cast<float>(count.ready) / static_cast<float>(count.total);
    // The clamp only matters when ready exceeds total; for example, 5 of 4 gives 1.
    return progress < 1.0f ? progress : 1.0f;
}

std::string_view export_block_reason(const Comic_State& state) {
    const bool panels = panels_stage_ready(state);
    const bool layout = layout_stage_ready(state);
    if (!panels && !layout) return "need panels + layout";
    if (!panels) return "need panels";
    if (!layout) return "need layout";
    return "";
}

}  // namespace inkloom
