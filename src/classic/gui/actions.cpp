#include "classic/gui/actions.h"

#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "adapters/export.h"
#include "core/dispose.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "platform/platform.h"
#include "program/program.h"
#include "shared/config.h"
#include "classic/placeholders.h"

namespace inkloom::classic {

namespace {

constexpr int AUTO_ALL_PASSES = 4;
constexpr const char* LOCAL_STORY_FALLBACK = "A local GUI adventure";

// A new script in place of the old one; the project's character list
// follows the script's, and the Script screen opens for review.
void take_script(App_Controller& controller, Comic_Script script) {
    Comic_State& state = controller.state;
    dispose_script(state.script);
    state.script = std::move(script);
    state.characters = state.script.characters;
    controller.active_screen = App_Screen::Script;
    state.workflow.current_step = Workflow_Step::Script_Review;
}

}  // namespace

std::string action_generate_local_script(App_Controller& controller, std::int64_t pages) {
    const std::string& idea = controller.state.story_idea;
    take_script(controller, gui::build_local_script(idea.empty() ? LOCAL_STORY_FALLBACK : idea, pages));
    return "Generated local script";
}

std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages) {
    const Config cfg = program_procedures().load_config();
    if (cfg.deepseek_api_key.empty()) return "DeepSeek key missing (set DEEPSEEK_API_KEY)";
    Result<Comic_Script> script = generate_comic_script_stub(cfg, script_options_for(controller.state, pages));
    if (!script.is_ok()) return "DeepSeek script failed: " + script.error.message;
    take_script(controller, std::move(script.value));
    return "Generated DeepSeek script";
}

std::string action_generate_local_panels(App_Controller& controller) {
    const std::vector<Panel> panels = collect_script_panels(controller.state.script);
    if (panels.empty()) return "No script panels available";
    Result<Panel_Map<Panel_Image>> images = gui::build_local_panel_images(panels);
    if (!images.is_ok()) return images.error.message;
    controller.state.panel_images = std::move(images.value);
    controller.active_screen = App_Screen::Panels;
    return "Generated local panels";
}

std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id) {
    Comic_State& state = controller.state;
    const Panel* panel = find_script_panel(state.script, panel_id);
    if (!panel) return "Panel " + panel_id + " not found in script";
    Result<Panel_Map<Panel_Image>> images = gui::build_local_panel_images({*panel});
    if (!images.is_ok()) {
        state.panel_errors[panel_id] = images.error.message;
        return "Panel " + panel_id + " generation failed: " + images.error.message;
    }
    auto found = images.value.find(panel_id);
    if (found != images.value.end()) {
        state.panel_images[panel_id] = std::move(found->second);
        state.panel_errors.erase(panel_id);
    }
    return "Regenerated panel " + panel_id;
}

Export_Outcome export_project(App_Controller& controller, const std::string& export_path,
                              Export_Format export_format) {
    Comic_State& state = controller.state;
    App_Error err = program_procedures().export_comic(export_path, state.page_layouts, state.panel_images,
                                                      export_options_for(state, export_format));
    if (!is_ok(err)) return {std::move(err.message), false};
    controller.active_screen = App_Screen::Export;
    state.workflow.current_step = Workflow_Step::Complete;
    state.export_format = export_format;
    return {std::string("Exported ") + inkloom::gui::export_format_name(export_format), true};
}

std::string action_export(App_Controller& controller, const std::string& export_path, Export_Format export_format) {
    return classic::export_project(controller, export_path, export_format).status;
}

std::string gui_next_hint_with_source(const App_Controller& controller, bool use_deepseek_script) {
    const Comic_State& state = controller.state;
    if (state.script.pages.empty()) return use_deepseek_script ? "generate script" : "generate script local";
    if (state.panel_images.empty()) return "generate panels local";
    if (state.page_layouts.empty()) return "layout auto";
    return "export pdf";
}

std::string gui_next_hint(const App_Controller& controller) { return gui_next_hint_with_source(controller, false); }

std::string recommended_label_from_hint(std::string_view hint) {
    if (hint == "generate script") return "Generate Script";
    if (hint == "generate script local") return "Generate Script Local";
    if (hint == "generate panels local") return "Generate Panels Local";
    if (hint == "layout auto") return "Layout";
    if (hint == "export pdf") return "Export";
    return "Next";
}

std::string pending_action_name(Pending_Confirm_Action action) {
    switch (action) {
        case Pending_Confirm_Action::Reset_Project: return "reset project";
        case Pending_Confirm_Action::Open_Project: return "open project";
        case Pending_Confirm_Action::Overwrite_Project: return "save over the project file";
        case Pending_Confirm_Action::Leave_Session: return "quit";
        default: return "continue";
    }
}

std::string confirm_question(Pending_Confirm_Action action) {
    // Leaving discards the unsaved changes themselves: the question says so.
    if (action == Pending_Confirm_Action::Leave_Session) return "Unsaved changes will be lost. Do you want to quit?";
    return "You have unsaved changes. Do you want to " + pending_action_name(action) + "?";
}

Export_Outcome run_next_step(App_Controller& controller, const std::string& export_path,
                             Export_Format export_format, std::int64_t script_pages, bool use_deepseek_script) {
    const std::string hint = gui_next_hint_with_source(controller, use_deepseek_script);
    if (hint == "generate script") return {classic::action_generate_deepseek_script(controller, script_pages), false};
    if (hint == "generate script local") return {action_generate_local_script(controller, script_pages), false};
    if (hint == "generate panels local") return {action_generate_local_panels(controller), false};
    if (hint == "layout auto") return {action_layout_auto(controller), false};
    if (hint == "export pdf") return classic::export_project(controller, export_path, export_format);
    return {"No next action", false};
}

std::string action_run_next(App_Controller& controller, const std::string& export_path, Export_Format export_format,
                            std::int64_t script_pages, bool use_deepseek_script) {
    return run_next_step(controller, export_path, export_format, script_pages, use_deepseek_script).status;
}

Export_Outcome run_auto_all_steps(App_Controller& controller, const std::string& export_path,
                                  Export_Format export_format, std::int64_t script_pages, bool use_deepseek_script) {
    for (int pass = 0; pass < AUTO_ALL_PASSES; ++pass) {
        Export_Outcome step = run_next_step(controller, export_path, export_format, script_pages, use_deepseek_script);
        // Only an export that succeeded completes the run: a failed export
        // on the Export screen is tried again in the next pass.
        if (step.exported) return {"Auto-all complete: " + step.status, true};
    }
    return {"Auto-all could not complete", false};
}

std::string action_run_auto_all_local(App_Controller& controller, const std::string& export_path,
                                      Export_Format export_format, std::int64_t script_pages,
                                      bool use_deepseek_script) {
    return run_auto_all_steps(controller, export_path, export_format, script_pages, use_deepseek_script).status;
}

std::string run_script_action(App_Controller& controller, std::int64_t pages_count, bool use_deepseek_script,
                              bool& is_dirty) {
    is_dirty = true;
    return use_deepseek_script ? classic::action_generate_deepseek_script(controller, pages_count)
                               : action_generate_local_script(controller, pages_count);
}

std::string run_panels_action(App_Controller& controller, bool can_generate_panels, bool& is_dirty) {
    if (!can_generate_panels) return "Generate script before panels";
    is_dirty = true;
    return action_generate_local_panels(controller);
}

std::string run_export_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                              bool can_export, bool& is_dirty, double& last_export_at) {
    normalize_export_path_field(export_path, export_format);
    if (!can_export) return "Export blocked: generate panels + layout first";
    return finish_export_attempt(classic::export_project(controller, export_path, export_format), is_dirty, last_export_at);
}

std::string run_next_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                            std::int64_t pages_count, bool use_deepseek_script, bool& is_dirty,
                            double& last_export_at) {
    normalize_export_path_field(export_path, export_format);
    return finish_export_attempt(run_next_step(controller, export_path, export_format, pages_count, use_deepseek_script),
                          is_dirty, last_export_at);
}

std::string run_auto_all_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                                std::int64_t pages_count, bool use_deepseek_script, bool& is_dirty,
                                double& last_export_at) {
    normalize_export_path_field(export_path, export_format);
    return finish_export_attempt(
        run_auto_all_steps(controller, export_path, export_format, pages_count, use_deepseek_script), is_dirty,
        last_export_at);
}

std::string run_auto_all_save_action(App_Controller& controller, std::string& project_path, std::string& export_path,
                                     Export_Format export_format, std::int64_t pages_count, bool use_deepseek_script,
                                     bool& is_dirty, double& last_export_at, double& last_autosave_at,
                                     double& last_save_at, Session_Project_Files& files) {
    normalize_export_path_field(export_path, export_format);
    // The passes may have changed the project even when they stopped short.
    Export_Outcome outcome =
        run_auto_all_steps(controller, export_path, export_format, pages_count, use_deepseek_script);
    const bool exported = outcome.exported;
    std::string text = finish_export_attempt(std::move(outcome), is_dirty, last_export_at);
    if (!exported) return text;
    return save_project_session_with_message(project_path, controller.state, is_dirty, last_autosave_at,
                                             last_save_at, "Auto-all + saved", files);
}

}  // namespace inkloom::classic
