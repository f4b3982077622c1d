/*
 * GUI actions of inkloom-classic, each split into a make step that produces a result with its
 * status text and a take step that writes that result into the App_Controller's state. The action_
 * functions chain the two and return the status line for the user. Scripts come from the local
 * builder or the DeepSeek client, panel images only from the local builder, and exports go through
 * program_procedures. The hint helpers read the state to name the next command and its button
 * label, and the confirm helpers word the question for a pending action.
 */
#include "classic/gui/actions.h"

#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "adapters/export.h"
#include "core/dispose.h"
#include "core/script_panels.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "program/program.h"
#include "shared/config.h"
#include "classic/placeholders.h"

namespace inkloom::classic {

namespace {

constexpr const char* LOCAL_STORY_FALLBACK = "A local GUI adventure";

}  // namespace

// An empty idea is replaced by the fallback, and the script is always filled, which
// action_generate_local_script relies on.
Script_Made make_local_script(const std::string& story_idea, std::int64_t pages) {
    return {gui::build_local_script(story_idea.empty() ? LOCAL_STORY_FALLBACK : story_idea, pages),
            "Generated local script"};
}

Script_Made make_deepseek_script(const Deepseek_Client& client, const Config& cfg,
                                 const Generate_Script_Options& opts) {
    Result<Comic_Script> script = generate_comic_script(client, cfg, opts);
    // A failure carries no script, so callers must check made.script before taking it.
    if (!script.is_ok()) return {std::nullopt, "DeepSeek script failed: " + script.error.message};
    return {std::move(script.value), "Generated DeepSeek script"};
}

void take_script(App_Controller& controller, Comic_Script script, bool open_screen) {
    Comic_State& state = controller.state;
    // The old script is disposed before it is replaced; the characters are then copied from the
    // new script so that the state's list matches it.
    dispose_script(state.script);
    state.script = std::move(script);
    state.characters = state.script.characters;
    if (open_screen) controller.active_screen = App_Screen::Script;
    state.workflow.current_step = Workflow_Step::Script_Review;
}

Panels_Made make_local_panels(const std::vector<Panel>& panels) {
    // An empty list is refused before the builder runs; with no images returned, the caller leaves
    // the earlier images in place.
    if (panels.empty()) return {std::nullopt, "No script panels available"};
    Result<Panel_Map<Panel_Image>> images = gui::build_local_panel_images(panels);
    if (!images.is_ok()) return {std::nullopt, images.error.message};
    return {std::move(images.value), "Generated local panels"};
}

void take_panels(App_Controller& controller, Panel_Map<Panel_Image> images, bool open_screen) {
    // The whole map is replaced, so images of panels no longer in the script are dropped.
    controller.state.panel_images = std::move(images);
    if (open_screen) controller.active_screen = App_Screen::Panels;
}

Panel_Made make_panel_again(const std::optional<Panel>& panel, const std::string& panel_id) {
    Panel_Made made;
    made.panel_id = panel_id;
    if (!panel) {
        made.status = "Panel " + panel_id + " not found in script";
        return made;
    }
    Result<Panel_Map<Panel_Image>> images = gui::build_local_panel_images({*panel});
    if (!images.is_ok()) {
        made.error = images.error.message;
        made.status = "Panel " + panel_id + " generation failed: " + images.error.message;
        return made;
    }
    auto found = images.value.find(panel_id);
    // If the builder returns no entry under panel_id, the image stays empty while the status still
    // reads as a success, and take_panel then changes nothing.
    if (found != images.value.end()) made.image = std::move(found->second);
    made.status = "Regenerated panel " + panel_id;
    return made;
}

void take_panel(Comic_State& state, Panel_Made made) {
    // An error wins over an image, and a new image clears the panel's earlier error; with neither,
    // as for a panel not found, the state is unchanged.
    if (made.error) {
        state.panel_errors[made.panel_id] = std::move(*made.error);
    } else if (made.image) {
        state.panel_images[made.panel_id] = std::move(*made.image);
        state.panel_errors.erase(made.panel_id);
    }
}

Export_Outcome take_export(App_Controller& controller, Export_Format export_format, App_Error result,
                           bool open_screen) {
    // A failed export changes no state and returns the error text with false.
    if (!is_ok(result)) return {std::move(result.message), false};
    Comic_State& state = controller.state;
    if (open_screen) controller.active_screen = App_Screen::Export;
    state.workflow.current_step = Workflow_Step::Complete;
    state.export_format = export_format;
    return {std::string("Exported ") + inkloom::gui::export_format_name(export_format), true};
}

std::string action_generate_local_script(App_Controller& controller, std::int64_t pages) {
    Script_Made made = make_local_script(controller.state.story_idea, pages);
    // make_local_script always fills script, so this dereference needs no check.
    take_script(controller, std::move(*made.script), true);
    return made.status;
}

std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages) {
    const Config cfg = program_procedures().load_config();
    // Without a key no request is made and the state stays as it was.
    if (cfg.deepseek_api_key.empty()) return std::string(DEEPSEEK_KEY_MISSING);
    Script_Made made = make_deepseek_script(new_deepseek_client(), cfg, script_options_for(controller.state, pages));
    if (made.script) take_script(controller, std::move(*made.script), true);
    return made.status;
}

std::string action_generate_local_panels(App_Controller& controller) {
    Panels_Made made = make_local_panels(collect_script_panels(controller.state.script));
    if (made.images) take_panels(controller, std::move(*made.images), true);
    return made.status;
}

std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id) {
    const Panel* panel = find_script_panel(controller.state.script, panel_id);
    // A found panel is copied into the optional; a missing one becomes nullopt, which yields the
    // "not found" status.
    Panel_Made made = make_panel_again(panel ? std::optional<Panel>(*panel) : std::nullopt, panel_id);
    std::string status = made.status;
    take_panel(controller.state, std::move(made));
    return status;
}

Export_Outcome export_project(App_Controller& controller, const std::string& export_path,
                              Export_Format export_format) {
    const Comic_State& state = controller.state;
    App_Error err = program_procedures().export_comic(export_path, state.page_layouts, state.panel_images,
                                                      export_options_for(state, export_format));
    return take_export(controller, export_format, std::move(err), true);
}

std::string action_export(App_Controller& controller, const std::string& export_path, Export_Format export_format) {
    return classic::export_project(controller, export_path, export_format).status;
}

// The checks follow workflow order, so the first missing stage decides. For example, a script with
// pages but no panel images gives "generate panels local" whatever the layouts hold.
std::string gui_next_hint_with_source(const App_Controller& controller, bool use_deepseek_script) {
    const Comic_State& state = controller.state;
    if (state.script.pages.empty()) return use_deepseek_script ? "generate script" : "generate script local";
    if (state.panel_images.empty()) return "generate panels local";
    if (state.page_layouts.empty()) return "layout auto";
    return "export pdf";
}

std::string gui_next_hint(const App_Controller& controller) { return gui_next_hint_with_source(controller, false); }

// Any hint not listed here, including an empty one, gets the generic "Next".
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
    // A save over a file that changed on disk asks what inkloom's window asks.
    if (action == Pending_Confirm_Action::Overwrite_Project) return std::string(OVERWRITE_QUESTION);
    // For example, Open_Project gives "You have unsaved changes. Do you want to open project?".
    return "You have unsaved changes. Do you want to " + pending_action_name(action) + "?";
}

}  // namespace inkloom::classic
