#pragma once
// The desktop window's project file actions: save, open, reset, the answer
// to a confirmed destructive action and the autosave that the frame ticks
// once per frame; beside them the small settings actions (export format,
// autosave interval, summary switches). Each returns the status text to
// show. Times are readings of the window clock (gui_now).
//
// files records which project files this session may overwrite on its own,
// each with what it held when this session last wrote or read it: a save or
// an open claims the path, a reset or another open forgets the earlier
// claims. A save writes without asking only to a claimed file that nobody
// changed since, or to a path where no file exists yet.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "gui/types.h"
#include "ui/controller.h"
#include "ui/screens.h"

namespace inkloom {

// What is at a path a save would write to, for this session.
enum class Project_File_State : std::int32_t {
    Absent = 0,   // no file there yet (or no regular file: the store reports that)
    Own = 1,      // a file this session wrote or read, unchanged since
    Changed = 2,  // a file this session wrote or read, changed on disk since
    Foreign = 3,  // a file this session never wrote or read
};
Project_File_State project_file_state(const Session_Project_Files& files, std::string_view path);

// Whether a save may replace a file that changed on disk or is another file.
enum class Overwrite : std::int32_t { Own_Files_Only = 0, Confirmed = 1 };

// Saves the project at the project path, made the path a save writes to
// (project_save_path): "<prefix>: <path>", the project clean and both times
// stamped; or the store's message with nothing else changed (the path keeps
// its new form). Unless the overwrite is confirmed, a file at the path that
// changed on disk since this session wrote or read it, or that this session
// never wrote or read, is left alone: "Not saved: <path> changed on disk" or
// "Not saved: <path> already exists", with refused set when given.
std::string save_project_session_with_message(std::string& project_path, const Comic_State& state, bool& is_dirty,
                                              double& last_autosave_at, double& last_save_at,
                                              std::string_view success_prefix, Session_Project_Files& files,
                                              Overwrite overwrite = Overwrite::Own_Files_Only,
                                              bool* refused = nullptr);

// The confirmation dialog's question before such a save, in every window.
inline constexpr std::string_view OVERWRITE_QUESTION =
    "The project file changed on disk or holds another project. Do you want to overwrite it?";

// Save as a window's Save button and Ctrl+S run it ("Saved project"): where
// the save would replace a changed or another file, the confirmation dialog
// asks first (Overwrite_Project, "Confirm overwrite? <path> changed on
// disk" or "... already exists"), and its Yes saves over it.
std::string save_project_or_ask(std::string& project_path, const Comic_State& state, bool& is_dirty,
                                double& last_autosave_at, double& last_save_at, Session_Project_Files& files,
                                bool& show_confirm_overlay, bool& show_help_overlay,
                                Pending_Confirm_Action& pending_confirm_action);

// The file an open reads for the typed project path: the path as typed
// (trimmed) when a file is there; otherwise comic_project_path of it.
std::string project_open_path(std::string_view typed);

// How many lines an open's status text gives to ids it renamed.
inline constexpr std::size_t OPEN_NOTICE_LINES = 4;

// Loads the project at project_open_path in place of the current one:
// "Opened project: <path> (export -> <export path>)", with the project path
// set to the file opened, the export path moved into the project's folder,
// the project clean and the autosave time stamped; or the store's message
// with the state and both paths kept. opened, when given, tells whether the
// project was replaced. Ids that are no UTF-8 open renamed (load_project):
// the text goes on with what renamed_ids_notice says of them, after "; ",
// at most OPEN_NOTICE_LINES of it. The project stays clean all the same:
// the file is as it was, and opened again it gives the same names.
std::string open_project_session(App_Controller& controller, std::string& project_path, std::string& export_path,
                                 Export_Format export_format, bool& is_dirty, double& last_autosave_at,
                                 Session_Project_Files& files, bool* opened = nullptr);

// A new project in place of the current one: "Reset project".
std::string reset_project_session(App_Controller& controller, bool& is_dirty, double& last_autosave_at,
                                  bool touch_time, Session_Project_Files& files);

// Runs the confirmed action (a reset stamps the autosave time; an overwrite
// saves over the file at the project path); "No pending destructive action"
// for None. replaced, when given, tells whether the project was replaced.
std::string resolve_confirm_action_with_message(Pending_Confirm_Action action, App_Controller& controller,
                                                std::string& project_path, std::string& export_path,
                                                Export_Format export_format, bool& is_dirty,
                                                double& last_autosave_at, double& last_save_at,
                                                Session_Project_Files& files, bool* replaced = nullptr);

// Whether autosave writes at this tick: it is on, the project (taken as
// is_dirty says) has unsaved changes and the interval has passed since the
// last attempt.
bool autosave_due(bool autosave_enabled, bool is_dirty, double last_autosave_at, double autosave_interval_s);

// The project path in its field is confirmed (Enter, the field left with a
// path in it): it becomes the path autosave writes to (files.autosave_path,
// as a save would name it). An empty path never does. A save and an open
// confirm the path they used.
void confirm_project_path(Session_Project_Files& files, std::string_view project_path);

// Whether autosave has no path to write to: none was confirmed, or the
// project was never saved nor opened and its field holds a path that was
// not confirmed (the project has no file of its own to go on writing).
bool autosave_waits_for_path(const Session_Project_Files& files, std::string_view project_path);

// Called every frame: saves a dirty project to files.autosave_path once the
// interval has passed since the last attempt (which counts whether it
// succeeded or not); project_path is what the field holds, never changed
// here. A path typed and not confirmed is never written: the project goes
// on being saved to its own file meanwhile, said once ("Autosaved: <file>
// (the project's file, while a new path is typed; Enter confirms it)"), and
// a project that has no file yet waits for a confirmed path
// (autosave_waits_for_path).
// A file at the path that changed on disk, or that this session never wrote
// or read, is left alone, said once: "Autosave paused: <path> changed on
// disk; Save asks before overwriting it", "Autosave waits for a save before
// it writes to <path>". A failed save says "Autosave failed: <why>" at each
// attempt; one that no later attempt can mend while the project stays as it
// is (save_project's not recoverable refusals: a file too large to open
// again, a number that is not finite) is said once for each reason (its
// numbers aside: a project grown by a few bytes is refused for the same
// reason), until a save succeeds.
// The empty text when nothing was attempted or said.
std::string autosave_tick_with_message(std::string_view project_path, const Comic_State& state,
                                       bool autosave_enabled, bool& is_dirty, double& last_autosave_at,
                                       double& last_save_at, double autosave_interval_s,
                                       Session_Project_Files& files);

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

// Claims a path for this session with what it holds now (see above); it
// becomes the project's file, and the path autosave writes to.
void claim_project_file(Session_Project_Files& files, std::string_view path, const File_Stamp& stamp);

// The name of the open project's file ("big.comic.json"), as work started
// for it names it, or "the unsaved project" when it was never saved or
// opened from a file (a path being typed does not count).
std::string open_project_name(const Session_Project_Files& files);

}  // namespace inkloom
