#pragma once
// The desktop window's project file actions: save, open, reset, the answer
// to a confirmed destructive action and the autosave that the frame ticks
// once per frame; beside them the small settings actions (export format,
// autosave interval, summary switches). Each returns the status text to
// show. Times are readings of the window clock (gui_now).
//
// files records which project files this session may overwrite on its own:
// a save or an open claims the path, a reset or another open forgets the
// earlier claims, and autosave writes only to a claimed path or to a path
// where no file exists yet.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "gui/types.h"
#include "ui/controller.h"
#include "ui/screens.h"

namespace inkloom {

// Saves the project at the normalised project path: "<prefix>: <path>",
// the project clean and both times stamped; or the store's message with
// nothing else changed (the path stays normalised).
std::string save_project_session_with_message(std::string& project_path, const Comic_State& state, bool& is_dirty,
                                              double& last_autosave_at, double& last_save_at,
                                              std::string_view success_prefix, Session_Project_Files& files);

// Loads the project at the normalised project path in place of the current
// one: "Opened project: <path> (export -> <export path>)", with the export
// path moved into the project's folder, the project clean and the autosave
// time stamped; or the store's message with the state kept. opened, when
// given, tells whether the project was replaced.
std::string open_project_session(App_Controller& controller, std::string& project_path, std::string& export_path,
                                 Export_Format export_format, bool& is_dirty, double& last_autosave_at,
                                 Session_Project_Files& files, bool* opened = nullptr);

// A new project in place of the current one: "Reset project".
std::string reset_project_session(App_Controller& controller, bool& is_dirty, double& last_autosave_at,
                                  bool touch_time, Session_Project_Files& files);

// Runs the confirmed action (a reset stamps the autosave time); "No pending
// destructive action" for None. replaced, when given, tells whether the
// project was replaced.
std::string resolve_confirm_action_with_message(Pending_Confirm_Action action, App_Controller& controller,
                                                std::string& project_path, std::string& export_path,
                                                Export_Format export_format, bool& is_dirty,
                                                double& last_autosave_at, Session_Project_Files& files,
                                                bool* replaced = nullptr);

// Called every frame: saves a dirty project once the interval has passed
// since the last attempt (which counts whether it succeeded or not). The
// empty text when nothing was attempted, or when autosave waits for a first
// save and has said so already.
std::string autosave_tick_with_message(std::string& project_path, const Comic_State& state, bool autosave_enabled,
                                       bool& is_dirty, double& last_autosave_at, double& last_save_at,
                                       double autosave_interval_s, Session_Project_Files& files);

// dst becomes the seconds kept within 5 to 300: "Autosave interval: %ds".
std::string set_autosave_interval_text(std::string& dst, std::int64_t seconds);

// The desktop's export format, with the export path's suffix following it;
// marks the project dirty.
std::string set_export_format_with_message(Export_Format& export_format, std::string& export_path,
                                           Export_Format next, bool& is_dirty);

// The Script and Layout screens' summary switches; other screens report
// that the switch is unavailable, or (the _if_supported forms used by the
// shortcuts) nothing.
std::string toggle_summary_show(App_Screen active_screen, Summary_View_Options& opts);
std::string toggle_summary_sort(App_Screen active_screen, Summary_View_Options& opts);
std::string toggle_summary_show_if_supported(App_Screen active_screen, Summary_View_Options& opts);
std::string toggle_summary_sort_if_supported(App_Screen active_screen, Summary_View_Options& opts);

// Claims a path for this session (see above).
void claim_project_file(Session_Project_Files& files, std::string_view path);
// Whether autosave may write the path: claimed, or no file there yet.
bool autosave_may_write(const Session_Project_Files& files, std::string_view path);

}  // namespace inkloom
