#pragma once
// The pipeline actions of inkloom-classic's window: the offline or chat
// service script, the offline placeholder panels, one panel again, the
// export, the next-step hint and the naming the confirmation dialog uses.
// Each step comes in two halves: one that makes its result from copies of
// what it reads (it may run on a job's thread, away from the window's
// state), and one that puts that result into the controller. The whole
// actions run both at once and return the status text the frame shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/deepseek_types.h"
#include "core/types.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/types.h"
#include "shared/config.h"
#include "ui/controller.h"

namespace inkloom::classic {

// What the chat service's steps answer without its key.
inline constexpr std::string_view DEEPSEEK_KEY_MISSING = "DeepSeek key missing (set DEEPSEEK_API_KEY)";

// A new script, or why there is none, with the step's status text.
struct Script_Made {
    std::optional<Comic_Script> script;
    std::string status;
};
// The offline script for the story idea ("A local GUI adventure" when it
// is empty): "Generated local script".
Script_Made make_local_script(const std::string& story_idea, std::int64_t pages);
// The chat service's script through client: "Generated DeepSeek script",
// or "DeepSeek script failed: %s" without a script.
Script_Made make_deepseek_script(const Deepseek_Client& client, const Config& cfg,
                                 const Generate_Script_Options& opts);
// The script in place of the old one; the character list follows the
// script's and the workflow is at the script's review. open_screen also
// opens the Script screen.
void take_script(App_Controller& controller, Comic_Script script, bool open_screen);

// Placeholder images for the panels, or the builder's message:
// "Generated local panels"; "No script panels available" for no panels.
struct Panels_Made {
    std::optional<Panel_Map<Panel_Image>> images;
    std::string status;
};
Panels_Made make_local_panels(const std::vector<Panel>& panels);
// The images in place of the old ones; open_screen also opens the Panels screen.
void take_panels(App_Controller& controller, Panel_Map<Panel_Image> images, bool open_screen);

// One panel's placeholder again: its image, or the failure for its error
// entry; the panel was not in the script when panel is absent.
struct Panel_Made {
    std::string panel_id;
    std::optional<Panel_Image> image;
    std::optional<std::string> error;
    std::string status;
};
Panel_Made make_panel_again(const std::optional<Panel>& panel, const std::string& panel_id);
void take_panel(Comic_State& state, Panel_Made made);

// An export's result on the project: on success the workflow is complete and
// the format recorded ("Exported %s"); open_screen also opens the Export
// screen. A failure is the export's message and changes nothing.
Export_Outcome take_export(App_Controller& controller, Export_Format export_format, App_Error result,
                           bool open_screen);

std::string action_generate_local_script(App_Controller& controller, std::int64_t pages);
std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages);
std::string action_generate_local_panels(App_Controller& controller);
std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id);
// The export through this program's own exporter; exported tells whether it succeeded.
Export_Outcome export_project(App_Controller& controller, const std::string& export_path,
                              Export_Format export_format);
std::string action_export(App_Controller& controller, const std::string& export_path, Export_Format export_format);

// "generate script" (chat service) or "generate script local", then
// "generate panels local", "layout auto", "export pdf".
std::string gui_next_hint_with_source(const App_Controller& controller, bool use_deepseek_script);
std::string gui_next_hint(const App_Controller& controller);
// The label of the action button the hint names; "Next" for anything else.
std::string recommended_label_from_hint(std::string_view hint);
// "reset project", "open project", "save over the project file", "quit", or "continue".
std::string pending_action_name(Pending_Confirm_Action action);
// The confirmation dialog's question: "You have unsaved changes. Do you want
// to %s?" with the action's name; for leaving, "Unsaved changes will be
// lost. Do you want to quit?"; for a save over a project file that changed
// on disk or holds another project, the question inkloom's window asks.
std::string confirm_question(Pending_Confirm_Action action);

}  // namespace inkloom::classic
