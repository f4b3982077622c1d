/*
 * Runs the desktop's comic pipeline on an App_Controller's state: a script from the text service,
 * images for every panel or for one panel from the image service, the automatic layout, per-page
 * pattern changes and the export. gui_next_hint reads which of the script, panel images and page
 * layouts exist to name the next step. run_next_step dispatches on that name, and
 * run_auto_all_steps repeats it until a step exports. Exports are bracketed by begin_export and
 * finish_export, which move the workflow's progress, screen and step.
 */
#include "gui/actions/pipeline_actions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "adapters/export.h"
#include "adapters/fal_client.h"
#include "adapters/fal_generation.h"
#include "core/character_parser.h"
#include "core/dispose.h"
#include "core/layout.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "platform/platform.h"
#include "shared/config.h"
#include "shared/profile.h"

namespace inkloom {

namespace {

// Capacity of the queue made when the caller gives none.
constexpr std::int64_t PANEL_QUEUE_CAPACITY = 2;
// Four passes let an empty project go script, panels, layout, export when every step succeeds on
// its first try.
constexpr int AUTO_ALL_PASSES = 4;

void mark(bool* is_dirty) {
    // A null pointer means the caller does not track changes.
    if (is_dirty) *is_dirty = true;
}

// The art style a desktop panel batch asks for: the build's fixed one, or
// the project's.
std::string panel_art_style(const Comic_State& state) {
    const char* fixed = build_profile().desktop_panel_art_style;
    // A null fixed style falls back to the project's art style.
    return fixed ? fixed : state.art_style;
}

}  // namespace

std::string_view gui_next_hint(const App_Controller& controller) {
    const Comic_State& state = controller.state;
    // The checks run in pipeline order, so an empty script wins even when images or layouts
    // remain; once images exist, any page layouts make export the next step.
    if (state.script.pages.empty()) return "generate script";
    if (state.panel_images.empty()) return "generate panels";
    if (!state.page_layouts.empty()) return "export pdf";
    return "layout auto";
}

std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages, bool* is_dirty) {
    return action_generate_deepseek_script(controller, pages, new_deepseek_client(), is_dirty);
}

std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages,
                                            const Deepseek_Client& client, bool* is_dirty) {
    const Config cfg = load_config();
    // Returned before the state is touched, so the current script stays.
    if (cfg.deepseek_api_key.empty()) return "DeepSeek key missing (set DEEPSEEK_API_KEY)";
    Comic_State& state = controller.state;
    Result<Comic_Script> script = generate_comic_script(client, cfg, script_options_for(state, pages));
    if (!script.is_ok()) return "DeepSeek script failed: " + script.error.message;

    // The old script is disposed only after the new one arrived, so a failed call keeps it.
    dispose_script(state.script);
    state.script = std::move(script.value);
    // The desktop keeps a character list of its own, parsed from the descriptions.
    state.characters = update_all_characters_from_descriptions(state.script.characters);
    controller.active_screen = App_Screen::Script;
    state.workflow.current_step = Workflow_Step::Script_Review;
    mark(is_dirty);
    return "Generated DeepSeek script with " + std::to_string(state.characters.size()) + " characters, " +
           std::to_string(state.script.pages.size()) + " pages";
}

std::string run_panels_action(App_Controller& controller, Fal_Generation_Queue* queue, bool* is_dirty) {
    // Made on every call but used only when queue is null; it is destroyed when this call returns,
    // after the temporary client built on it.
    Fal_Generation_Queue own_queue = new_fal_queue(PANEL_QUEUE_CAPACITY);
    return run_panels_action(controller, new_fal_client(queue ? queue : &own_queue), {}, is_dirty);
}

std::string run_panels_action(App_Controller& controller, const Fal_Client& client, const Panel_Progress& progress,
                              bool* is_dirty) {
    Comic_State& state = controller.state;
    // The script check comes before the key check, so a project without a script reports that
    // first.
    if (state.script.pages.empty()) return "Generate script before panels";
    const Config cfg = load_config();
    if (cfg.fal_api_key.empty()) return "FAL_API_KEY not set";

    // Every panel of every page goes out in one batch.
    const std::vector<Panel> panels = collect_script_panels(state.script);
    Result<Panel_Map<Panel_Image>> images =
        generate_all_panels_batched(client, cfg, panels, state.characters, panel_art_style(state),
                                    GUI_PROJECT_ID, state.story_genre, state.target_audience, progress);
    // A batch that stopped part way never replaces the project's images.
    if (!images.is_ok()) return "FAL panels failed: " + images.error.message;

    // The map is replaced as a whole, not merged with the old images.
    state.panel_images = std::move(images.value);
    mark(is_dirty);
    return "Generated " + std::to_string(state.panel_images.size()) + " panels via FAL";
}

std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id, bool* is_dirty) {
    Fal_Generation_Queue queue = new_fal_queue(PANEL_QUEUE_CAPACITY);
    return action_regenerate_panel(controller, panel_id, new_fal_client(&queue), is_dirty);
}

std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id,
                                    const Fal_Client& client, bool* is_dirty) {
    const Config cfg = load_config();
    // Unlike the batch, the key is checked before the panel is looked up.
    if (cfg.fal_api_key.empty()) return "FAL_API_KEY is missing";
    Comic_State& state = controller.state;
    const Panel* panel = find_script_panel(state.script, panel_id);
    if (!panel) return "Panel not found";
    Result<Panel_Image> image = generate_panel_image(client, cfg, *panel, state.characters, state.art_style,
                                                     GUI_PROJECT_ID, state.story_genre, state.target_audience);
    if (!image.is_ok()) return "FAL fail: " + image.error.message;
    // operator[] adds an entry for a panel that had no image and replaces one that had; other
    // panels' images stay.
    state.panel_images[panel_id] = std::move(image.value);
    mark(is_dirty);
    return "Generated panel " + panel_id;
}

std::string action_update_panel_prompt(App_Controller& controller, const std::string& panel_id,
                                       const std::string& new_desc, bool* is_dirty) {
    Panel* panel = find_script_panel(controller.state.script, panel_id);
    if (!panel) return "Panel not found";
    // Only the text changes; the panel's current image stays until it is regenerated.
    panel->description = new_desc;
    mark(is_dirty);
    return "Panel description updated";
}

std::string action_regenerate_page_layout(App_Controller& controller, std::int64_t page_num, bool* is_dirty) {
    std::vector<Page_Layout>& layouts = controller.state.page_layouts;
    // page_num is 0-based: with three layouts, 0 to 2 are accepted and 3 gives "Invalid layout
    // page".
    if (page_num < 0 || page_num >= static_cast<std::int64_t>(layouts.size())) return "Invalid layout page";
    Page_Layout& page = layouts[static_cast<std::size_t>(page_num)];
    if (page.panels.empty()) return "Page has no panels";

    // The page steps through the eight patterns in the table's order, from
    // the one after its own (from the second when its id names none),
    // skipping those too small for its panels.
    const std::array<std::string_view, 8> cycle = layout_pattern_ids();
    std::size_t start = 0;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        // An id not in the table leaves start at 0.
        if (cycle[i] == page.pattern_id) start = i;
    }
    const auto panel_count = static_cast<std::int64_t>(page.panels.size());
    std::string chosen = page.pattern_id;
    // k runs 1 to 8, so the eighth candidate is the page's own pattern; with start 7, k = 1 picks
    // index (7 + 1) % 8 = 0. If no pattern holds panel_count, chosen stays the old id and the
    // cells are reassigned from it.
    for (std::size_t k = 1; k <= cycle.size(); ++k) {
        const std::string_view candidate = cycle[(start + k) % cycle.size()];
        if (pattern_max_panels(candidate) >= panel_count) {
            chosen = candidate;
            break;
        }
    }
    const Layout_Pattern pattern = get_layout_pattern_by_id(chosen);
    page.pattern_id = chosen;
    for (std::size_t i = 0; i < page.panels.size(); ++i) {
        // Panels beyond the pattern's cell count all take its last cell: five panels on a
        // four-cell pattern put panels 3 and 4 in cell 3.
        page.panels[i].layout_cell = pattern.cells[std::min(i, pattern.cells.size() - 1)];
    }
    mark(is_dirty);
    return "Layout page regenerated";
}

void begin_export(App_Controller& controller) {
    Workflow_State& workflow = controller.state.workflow;
    workflow.is_generating = true;
    workflow.generation_progress = 10.0f;
    workflow.generation_progress = 40.0f;
}

Export_Outcome finish_export(App_Controller& controller, Export_Format export_format, App_Error result) {
    Comic_State& state = controller.state;
    // Set before the result is looked at, so a failed export leaves the workflow at 90 and no
    // longer generating.
    state.workflow.generation_progress = 90.0f;
    state.workflow.is_generating = false;
    // A failure leaves the screen, the step and the recorded format as they were.
    if (!is_ok(result)) return {std::move(result.message), false};
    state.workflow.generation_progress = 100.0f;
    controller.active_screen = App_Screen::Export;
    state.workflow.current_step = Workflow_Step::Complete;
    state.export_format = export_format;
    return {std::string("Exported ") + gui::export_format_name(export_format), true};
}

Export_Outcome export_project(App_Controller& controller, const std::string& export_path, Export_Format export_format) {
    const Comic_State& state = controller.state;
    begin_export(controller);
    App_Error err = export_comic_stub(export_path, state.page_layouts, state.panel_images,
                                      export_options_for(state, export_format));
    return finish_export(controller, export_format, std::move(err));
}

std::string action_export(App_Controller& controller, const std::string& export_path, Export_Format export_format) {
    return export_project(controller, export_path, export_format).status;
}

std::string run_export_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                              bool can_export, bool& is_dirty, double& last_export_at) {
    // Normalised even when the export is blocked, so the field shows the path an export would use.
    normalize_export_path_field(export_path, export_format);
    // Returns before finish_export_attempt, so a blocked export does not mark the project dirty.
    if (!can_export) return "Export blocked: generate panels + layout first";
    return finish_export_attempt(export_project(controller, export_path, export_format), is_dirty, last_export_at);
}

Export_Outcome run_next_step(App_Controller& controller, const std::string& export_path,
                             Export_Format export_format, std::int64_t script_pages) {
    const std::string_view hint = gui_next_hint(controller);
    // Only the export branch can report exported; every other step returns false, so the drivers
    // go on after it.
    if (hint == "generate script") return {action_generate_deepseek_script(controller, script_pages), false};
    if (hint == "generate panels") {
        // Checked here so the driver reports a missing key before any queue or client is made.
        if (load_config().fal_api_key.empty()) return {"FAL API key missing", false};
        return {run_panels_action(controller), false};
    }
    if (hint == "layout auto") return {action_layout_auto(controller), false};
    return export_project(controller, export_path, export_format);
}

std::string action_run_next(App_Controller& controller, const std::string& export_path,
                            Export_Format export_format, std::int64_t script_pages) {
    return run_next_step(controller, export_path, export_format, script_pages).status;
}

Export_Outcome run_auto_all_steps(App_Controller& controller, const std::string& export_path,
                                  Export_Format export_format, std::int64_t script_pages) {
    // A failing step is not skipped: the same hint comes back on the next pass, so a step that
    // keeps failing uses up all four passes, and the failed steps' statuses are dropped.
    for (int pass = 0; pass < AUTO_ALL_PASSES; ++pass) {
        Export_Outcome step = run_next_step(controller, export_path, export_format, script_pages);
        if (step.exported) return {"Auto-all complete: " + step.status, true};
    }
    return {"Auto-all could not complete", false};
}

std::string action_run_auto_all(App_Controller& controller, const std::string& export_path,
                                Export_Format export_format, std::int64_t script_pages) {
    return run_auto_all_steps(controller, export_path, export_format, script_pages).status;
}


std::string run_next_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                            std::int64_t pages_count, bool& is_dirty, double& last_export_at) {
    normalize_export_path_field(export_path, export_format);
    // finish_export_attempt marks the project dirty after any step, even one that failed.
    return finish_export_attempt(run_next_step(controller, export_path, export_format, pages_count), is_dirty,
                          last_export_at);
}

std::string run_auto_all_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                                std::int64_t pages_count, bool& is_dirty, double& last_export_at) {
    normalize_export_path_field(export_path, export_format);
    return finish_export_attempt(run_auto_all_steps(controller, export_path, export_format, pages_count), is_dirty,
                          last_export_at);
}

}  // namespace inkloom
