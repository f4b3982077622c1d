#pragma once
// The desktop actions as the keys and the click dispatch run them on the
// window's state: besides the action itself they keep what the window holds
// about the project in step with it. A replaced panel image drops that
// panel's cached texture; a replaced project (open, reset) empties the cache,
// closes the panel editor and every open edit, stops the service requests
// running for the project that went (an export finishes; the status line
// adds "; stopped a script request for a.comic.json") and gets a new
// identity (so that no running job's result lands on it); a new script closes the
// character and panel description edits, so that an edit never lands on an
// item it was not opened for. Each returns the status text to push.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/actions/job_actions.h"
#include "gui/types.h"

namespace inkloom {

// The panel images before and after a step: every panel whose image changed
// or went loses its cached texture.
void drop_replaced_textures(Panel_Texture_Cache& cache, const Panel_Map<Panel_Image>& before,
                            const Panel_Map<Panel_Image>& after);

// Closes the bubble text edit (and deselects its field when selected); the
// text typed there is dropped.
void close_bubble_edit(GUI_App_State& app);
// Writes the bubble text being edited into the bubble it was taken from,
// keeping the bubble's type, as the bubble editor's Save does: "Bubble
// updated", the project marked dirty. Nothing ("") when the text is empty or
// the bubble is gone.
std::string write_bubble_edit(GUI_App_State& app);
// write_bubble_edit when the text differs from the bubble's (see
// bubble_text_pending); "" otherwise.
std::string write_pending_bubble_text(GUI_App_State& app);
// Before the bubble editor shows another bubble: the typed text goes into
// its own bubble, then the edit is closed. The write's status, or "".
std::string leave_bubble_edit(GUI_App_State& app);
// Writes the typed character description into the character it was taken
// from, as its card's Save does ("Character description updated", the
// project marked dirty); the panel prompt likewise into its panel ("Panel
// description updated"). Nothing ("") when no such text is pending (see
// character_description_pending, panel_prompt_pending).
std::string write_pending_character_description(GUI_App_State& app);
std::string write_pending_panel_prompt(GUI_App_State& app);
// Every text typed into an edit field and not yet written (bubble text,
// character description, panel prompt) goes into its own item, the edits
// staying open. The last write's status, or "".
std::string write_pending_typed_text(GUI_App_State& app);
// Closes the character and panel description edits.
void close_description_edits(GUI_App_State& app);
// Closes the panel editor and every edit.
void close_open_edits(GUI_App_State& app);

// Saves, or asks first where the save would replace a file that changed on
// disk or that this session never wrote or read. Text typed into an edit
// field and not yet written goes into its item first, so the file holds it.
std::string save_app_project(GUI_App_State& app);
// Ctrl+S and the Save button: with the panel editor open on its image the
// edit is committed first (its status pushed). A commit that could not
// write keeps the editor open with the edit: then nothing is saved and ""
// is returned, so the status line keeps the commit's error (a "Saved
// project" after it would tell the user the edit was safe). A commit
// written beside the frame saves the project once it is in place and
// nothing when it fails ("Saving edited image of panel p1: the project is
// saved once it is written"). While the editor's image still loads there is
// nothing to commit: the project is saved and the editor goes on loading.
// Otherwise save_app_project.
std::string save_app_project_with_edit(GUI_App_State& app);
// The frame's autosave tick (autosave_tick_with_message on the window's
// state); when it is due, text typed into an edit field and not yet written
// goes into its item first.
std::string autosave_app_project(GUI_App_State& app);
std::string open_app_project(GUI_App_State& app);
std::string reset_app_project(GUI_App_State& app, bool touch_time);
// The confirmed action, then the dialog is closed and nothing is pending.
// A confirmed open or new project stops the service requests that ran for
// the project that went, as every way of replacing it does.
std::string resolve_app_confirmation(GUI_App_State& app);
// The question answered No: the dialog is closed and nothing is pending;
// "Cancelled destructive action", or for a new script that waited, that
// the user's changes were kept.
std::string decline_app_confirmation(GUI_App_State& app);
// Opens the dialog for a reset, an open, leaving the window or dropping the
// panel editor's edit. A confirmed leave runs nothing: it asks the frame
// loop to end the session; a confirmed drop closes the editor ("Edit
// cancelled").
std::string request_app_confirmation(GUI_App_State& app, Pending_Confirm_Action action);
// Opens the dialog for a question a job asks (its prompt pushed as the
// status). A text field that has the keys as it opens keeps them: what is
// typed goes on into the field, only the dialog's buttons answer, and the
// status line says so (typing_stays_text, holding the status line as a
// job's result does), until give_keys_to_question.
void ask_from_job(GUI_App_State& app, Pending_Confirm_Action action, std::string_view prompt);
// "Your typing stays in the <field>: click Confirm or Cancel, or press Esc
// to answer with the keys".
std::string typing_stays_text(std::string_view field_name);
// The field lets the keys go to the question that left them to it: from
// the next frame on Enter/Y and Esc/N answer it; QUESTION_TAKES_KEYS is
// pushed, holding the status line as a job's result does.
void give_keys_to_question(GUI_App_State& app);
inline constexpr std::string_view QUESTION_TAKES_KEYS = "The question takes the keys: Enter/Y confirm, Esc/N cancel";

// The pipeline steps; each marks the project dirty when it changed it (the
// wrappers also after every attempt, as their own rules say). Only the
// layout runs here. The script and the panels (also as the next step and
// auto-all's steps) run beside the frame (job_actions); auto-all refuses
// while any request or export runs. The export (also as the next step, and
// as auto-all's last step) starts on a thread of its own with a copy of the
// pages and images ("Exporting PDF to out/comic.pdf (3 pages)"), and
// update_app_export brings its end in. While it runs, a second export is
// refused ("Export running (1 of 3 pages): wait for it to finish before
// starting another").
std::string run_app_layout(GUI_App_State& app, bool can_layout);
std::string run_app_export(GUI_App_State& app, bool can_export);
std::string run_app_next(GUI_App_State& app, std::int64_t pages);
std::string run_app_auto_all(GUI_App_State& app, std::int64_t pages);

// Starts the export in the chosen format to the export path, or refuses
// while one runs; auto_all: its end reads "Auto-all complete: Exported %s
// to %s (%d pages)".
std::string start_app_export(GUI_App_State& app, bool auto_all);

// "Exporting PDF: 2 of 5 pages done".
std::string export_progress_text(const Export_Job& job);

// Once a frame: takes in the running export's page count (the status line
// shows it, unless an error holds it) and, once the export has ended, its
// result. Into the project it was started for, when that is still open, as
// run_export_action would have finished it (the project marked, the export
// time stamped on success) but with the screen left where it is ("Exported
// PDF to a/comic.pdf (39 pages)"); with another project open nothing of
// that one changes ("Exported PDF of big.comic.json to a/comic.pdf").
// Returns that status text to push, empty while the export runs or when
// none does.
std::string update_app_export(GUI_App_State& app);

}  // namespace inkloom
