#pragma once
// How the desktop window tells the user what happened: the one-line status,
// the action log of the last eight messages, confirmation requests, and the
// small setting and text-field operations that return the status to show.
// Operations return a status text; callers show it with push_status (status
// line and log), push_dirty_status (after marking the project changed),
// push_status_if_nonempty, or set_status (status line only).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "gui/types.h"
#include "ui/controller.h"
#include "ui/screens.h"

namespace inkloom {

// The text with every configured service key replaced by the mask, so that
// no key reaches the status line, the log or a report.
std::string mask_service_keys(std::string text);

// Status line and log. The status and the log keep copies of the message,
// with service keys masked.
void set_status(std::string& status, std::string_view msg);
void push_status(std::string& status, Action_Log& log, std::string_view msg);
void push_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg);
void push_dirty_status(bool& is_dirty, std::string& status, Action_Log& log, std::string_view msg);

// How long an error, a job's result or the answer to a question holds the
// status line against the news the window makes by itself (quiet news): the
// user reads it first, or acts.
inline constexpr double STATUS_HOLD_SECONDS = 6.0;

// A job's result (a request's or an export's end, "Script ready: press 2 to
// see it"): pushed as push_status does, and holding the status line as an
// error does.
void push_job_result(std::string& status, Action_Log& log, std::string_view msg);
void push_job_result_if_nonempty(std::string& status, Action_Log& log, std::string_view msg);
// What answering a question did ("Cancelled destructive action", "Kept your
// changes to the script ..."): the user has just asked for it and reads it
// now, so it holds the status line as a job's result does.
void push_answer_if_nonempty(std::string& status, Action_Log& log, std::string_view msg);

// Whether the status line holds an error (is_error_message), a job's
// result or an answer that was pushed less than STATUS_HOLD_SECONDS before
// now and is still the newest shown entry.
bool status_held(const std::string& status, const Action_Log& log, double now);

// Quiet news: what the window says on its own, not in answer to the user
// (an autosave, an export's page count). While an error, a job's result or
// an answer holds the status line, push_quiet_status only logs the message, held back
// (the status line and the toast keep what holds them), and
// set_quiet_status does nothing. An error is never quiet: it is pushed as
// push_status does. Any push_status (the user acting) replaces a held
// message at once.
void push_quiet_status(std::string& status, Action_Log& log, std::string_view msg);
void push_quiet_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg);
// Quiet news while a question is open (question_open): the status line keeps
// the question's prompt ("Confirm reset?") and the news is only logged, held
// back; an error is pushed as push_status does. Otherwise push_quiet_status.
void push_quiet_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg, bool question_open);
void set_quiet_status(std::string& status, const Action_Log& log, std::string_view msg);

// Stores a copy of msg with the window clock's time in slot count mod 8.
void action_log_push(Action_Log& log, std::string_view msg);
// Releases every text and empties the log (count, times and last push 0).
void action_log_dispose(Action_Log& log);
// action_log_dispose, then "Action log cleared" (callers set it as the status
// line only, so the emptied log stays empty).
std::string clear_action_log_with_message(Action_Log& log);

// "Story" ... "Community"; "Unknown" for any other value.
std::string screen_status_label(App_Screen screen);
// "Screen: %s" when the screen opens; else the refusal's message and the
// active screen stays.
std::string navigate_screen_with_status(App_Controller& controller, App_Screen screen);

// Opens the confirmation dialog for action (closing the help card) and
// returns the prompt as the status text. A second request replaces the first.
std::string request_confirmation(bool& show_confirm_overlay, bool& show_help_overlay,
                                 Pending_Confirm_Action& pending_confirm_action, Pending_Confirm_Action action,
                                 std::string_view prompt);

void toggle_help_overlay(bool& show_help_overlay);
void close_help_overlay_if_open(bool& show_help_overlay);

// Six lines, newest first.
void reset_log_view(std::int32_t& log_show_lines, bool& log_oldest_first);
std::string reset_log_view_with_message(std::int32_t& log_show_lines, bool& log_oldest_first);

// "yes" or "no".
std::string yn(bool value);
// Flips autosave; "Autosave: yes" or "Autosave: no" for the new setting.
std::string toggle_autosave_with_message(bool& autosave_enabled);

// The format's preset export path, "2" pages and a 20 s autosave interval;
// "Reset helper fields to defaults".
std::string reset_helper_fields_with_message(std::string& export_path, std::string& local_script_pages,
                                             std::string& autosave_interval_text, Export_Format f);

// The text fields 0 to 6: story idea, genre, audience (in the project),
// export path, pages, project path, autosave interval.
// Empties the selected field; false when it was already empty or the number
// is not one of these.
bool clear_selected_field(std::int64_t selected_field, Comic_State& state, std::string& export_path,
                          std::string& local_script_pages, std::string& project_path,
                          std::string& autosave_interval_text);
// "Cleared selected field" (project marked dirty) or "Selected field already empty".
std::string clear_selected_field_with_message(std::int64_t selected_field, Comic_State& state,
                                              std::string& export_path, std::string& local_script_pages,
                                              std::string& project_path, std::string& autosave_interval_text,
                                              bool& is_dirty);

}  // namespace inkloom
