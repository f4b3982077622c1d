#pragma once
// The pipeline actions of inkloom-classic's window: the offline or chat
// service script, the offline placeholder panels, one panel again, the
// export, the next-step hint and the Next and Auto-All drivers, and the
// wrappers the buttons and function keys call. Each changes the controller
// in place and returns the status text the frame shows.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom::classic {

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
// lost. Do you want to quit?".
std::string confirm_question(Pending_Confirm_Action action);

Export_Outcome run_next_step(App_Controller& controller, const std::string& export_path,
                             Export_Format export_format, std::int64_t script_pages, bool use_deepseek_script);
std::string action_run_next(App_Controller& controller, const std::string& export_path, Export_Format export_format,
                            std::int64_t script_pages, bool use_deepseek_script);
// Up to four Next steps, complete once one of them exported.
Export_Outcome run_auto_all_steps(App_Controller& controller, const std::string& export_path,
                                  Export_Format export_format, std::int64_t script_pages, bool use_deepseek_script);
std::string action_run_auto_all_local(App_Controller& controller, const std::string& export_path,
                                      Export_Format export_format, std::int64_t script_pages,
                                      bool use_deepseek_script);

std::string run_script_action(App_Controller& controller, std::int64_t pages_count, bool use_deepseek_script,
                              bool& is_dirty);
std::string run_panels_action(App_Controller& controller, bool can_generate_panels, bool& is_dirty);
// Normalises the export path for the format, refuses without layouts and
// images, otherwise exports, marks the project dirty and stamps the export time.
std::string run_export_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                              bool can_export, bool& is_dirty, double& last_export_at);
std::string run_next_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                            std::int64_t pages_count, bool use_deepseek_script, bool& is_dirty,
                            double& last_export_at);
std::string run_auto_all_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                                std::int64_t pages_count, bool use_deepseek_script, bool& is_dirty,
                                double& last_export_at);
// Auto-All, then a save of the project once the export is reached.
std::string run_auto_all_save_action(App_Controller& controller, std::string& project_path, std::string& export_path,
                                     Export_Format export_format, std::int64_t pages_count, bool use_deepseek_script,
                                     bool& is_dirty, double& last_export_at, double& last_autosave_at,
                                     double& last_save_at, Session_Project_Files& files);

}  // namespace inkloom::classic
