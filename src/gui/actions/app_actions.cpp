#include "gui/actions/app_actions.h"

#include <optional>
#include <utility>

#include "editor/editor_session.h"
#include "gui/actions/bubble_actions.h"
#include "gui/actions/character_actions.h"
#include "gui/actions/export_job.h"
#include "gui/actions/job_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/service_jobs.h"
#include "gui/actions/session_helpers.h"
#include "gui/actions/unsaved_work.h"
#include "gui/images/texture_cache.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/text_fields.h"
#include "platform/platform.h"

namespace inkloom {

namespace {

constexpr std::int64_t BUBBLE_TEXT_FIELD = 7;
constexpr std::int64_t CHAR_DESC_FIELD = 8;
constexpr std::int64_t PANEL_DESC_FIELD = 9;
constexpr int AUTO_ALL_PASSES = 4;

// "1 page", "3 pages".
std::string pages_text(std::size_t count) { return std::to_string(count) + (count == 1 ? " page" : " pages"); }

// The refusal of a second export while one runs, naming the project it
// runs for once another is open.
std::string export_running_text(const GUI_App_State& app) {
    const Export_Job& job = app.export_job;
    std::string text = "Export running (" + std::to_string(job.pages_done) + " of " + pages_text(job.pages_total) + ")";
    if (job.project_serial != app.project_serial) text += " for " + job.project_name;
    return text + ": wait for it to finish before starting another";
}

void deselect_field(GUI_App_State& app, std::int64_t field) {
    if (app.selected_field == field) app.selected_field = 0;
}

// The project was replaced as a whole, however (asked or with Shift): the
// requests for the project that went are stopped, since their results would
// land nowhere and they would refuse the new project's own; an export
// finishes, and a new script that waited for the user's answer is
// dropped, as is a panel edit being written (it was made for the project
// that goes). Returns what the status line adds of them ("; stopped a
// script request for a.comic.json", "; dropped the new script for
// a.comic.json", "; dropped the edit of panel p1 being written"), or "".
std::string project_replaced(GUI_App_State& app) {
    std::string stopped;
    if (!app.service_jobs.empty()) {
        stopped = "; stopped " + running_requests_named(app) + " for " + app.service_jobs.front().project_name;
    }
    if (editor_saving(app)) stopped += "; dropped the edit of panel " + app.editor.panel_id + " being written";
    // A new script that waited for an answer about the project that went
    // belongs to it: it is dropped, and never asked about for the new one.
    if (app.script_waiting) {
        stopped += "; dropped the new script for " + app.script_waiting->project_name;
        app.script_waiting.reset();
        app.script_question.clear();
    }
    stop_service_jobs_for_replaced_project(app);
    // A job started for the old project never lands on the new one.
    ++app.project_serial;
    clear_panel_textures(app.panel_textures);
    close_open_edits(app);
    app.layout_selected_panel = -1;
    app.wireframe_cell_count = 0;
    // The fields show the new project's texts: typing goes on at their end.
    app.cursor_field = -1;
    return stopped;
}

}  // namespace

void drop_replaced_textures(Panel_Texture_Cache& cache, const Panel_Map<Panel_Image>& before,
                            const Panel_Map<Panel_Image>& after) {
    for (const auto& [panel_id, image] : before) {
        const auto now = after.find(panel_id);
        if (now == after.end() || now->second != image) evict_panel_texture(cache, panel_id);
    }
    // A panel that had no image may still hold a failed load of an older one.
    for (const auto& [panel_id, image] : after) {
        if (!before.contains(panel_id)) evict_panel_texture(cache, panel_id);
    }
}

void close_bubble_edit(GUI_App_State& app) {
    app.editing_bubble = Bubble_Edit_Target{};
    app.bubble_edit_text.clear();
    deselect_field(app, BUBBLE_TEXT_FIELD);
}

void close_description_edits(GUI_App_State& app) {
    app.editing_char_id.clear();
    app.char_edit_text.clear();
    deselect_field(app, CHAR_DESC_FIELD);
    app.editing_panel_id.clear();
    app.panel_edit_text.clear();
    deselect_field(app, PANEL_DESC_FIELD);
}

void close_open_edits(GUI_App_State& app) {
    editor_close(app);
    close_bubble_edit(app);
    close_description_edits(app);
}

std::string write_bubble_edit(GUI_App_State& app) {
    const Bubble_Edit_Target target = app.editing_bubble;
    const auto list = app.controller.state.speech_bubbles.find(target.panel_id);
    if (app.bubble_edit_text.empty() || list == app.controller.state.speech_bubbles.end() ||
        target.bubble_idx < 0 || target.bubble_idx >= static_cast<std::int64_t>(list->second.size())) {
        return "";
    }
    const Bubble_Type type = list->second[static_cast<std::size_t>(target.bubble_idx)].type;
    return action_update_bubble(app.controller, target.panel_id, target.bubble_idx, type, app.bubble_edit_text,
                                &app.is_dirty);
}

std::string write_pending_bubble_text(GUI_App_State& app) {
    return bubble_text_pending(app) ? write_bubble_edit(app) : std::string();
}

std::string leave_bubble_edit(GUI_App_State& app) {
    std::string text = write_pending_bubble_text(app);
    close_bubble_edit(app);
    return text;
}

std::string write_pending_character_description(GUI_App_State& app) {
    if (!character_description_pending(app)) return "";
    return action_update_character_desc(app.controller, app.editing_char_id, app.char_edit_text, &app.is_dirty);
}

std::string write_pending_panel_prompt(GUI_App_State& app) {
    if (!panel_prompt_pending(app)) return "";
    return action_update_panel_prompt(app.controller, app.editing_panel_id, app.panel_edit_text, &app.is_dirty);
}

std::string write_pending_typed_text(GUI_App_State& app) {
    std::string last;
    for (std::string (*write)(GUI_App_State&) :
         {write_pending_bubble_text, write_pending_character_description, write_pending_panel_prompt}) {
        std::string text = write(app);
        if (!text.empty()) last = std::move(text);
    }
    return last;
}

std::string save_app_project(GUI_App_State& app) {
    // Typed text goes into its item first, as the item's Save button would.
    write_pending_typed_text(app);
    return save_project_or_ask(app.project_path, app.controller.state, app.is_dirty, app.last_autosave_at,
                               app.last_save_at, app.project_files, app.show_confirm_overlay,
                               app.show_help_overlay, app.pending_confirm);
}

std::string save_app_project_with_edit(GUI_App_State& app) {
    // While the editor's image loads there is nothing to commit yet: the
    // project is saved and the editor goes on loading.
    if (app.editor.active && app.editor.base_image_valid) {
        if (editor_saving(app)) {
            app.save_project_after_edit = true;
            return editor_saving_text(app.editor) + ": the project is saved once it is written";
        }
        const std::string commit = editor_commit(app);
        if (editor_saving(app)) {
            // The commit is written beside the frame; the save follows it.
            app.save_project_after_edit = true;
            return commit + ": the project is saved once it is written";
        }
        push_status(app.status_msg, app.action_log, commit);
        if (app.editor.active) return "";
    }
    return save_app_project(app);
}

std::string open_app_project(GUI_App_State& app) {
    bool opened = false;
    std::string text = open_project_session(app.controller, app.project_path, app.export_path, app.export_format,
                                            app.is_dirty, app.last_autosave_at, app.project_files, &opened);
    if (opened) text += project_replaced(app);
    return text;
}

std::string reset_app_project(GUI_App_State& app, bool touch_time) {
    std::string text =
        reset_project_session(app.controller, app.is_dirty, app.last_autosave_at, touch_time, app.project_files);
    text += project_replaced(app);
    return text;
}

std::string resolve_app_confirmation(GUI_App_State& app) {
    const Pending_Confirm_Action action = std::exchange(app.pending_confirm, Pending_Confirm_Action::None);
    app.show_confirm_overlay = false;
    app.confirm_leaves_keys_to_field = false;
    if (action == Pending_Confirm_Action::Leave_Session) {
        app.session_end_requested = true;
        return "Leaving without saving";
    }
    if (action == Pending_Confirm_Action::Discard_Edit) {
        // The edit was written and put in place before the answer: there
        // is nothing left to cancel.
        if (!app.edit_saved_while_asked.empty() && !app.editor.active) {
            return "Nothing to cancel: the edit of panel " + app.edit_saved_while_asked +
                   " was written before the answer and is the panel's image now" +
                   (app.is_dirty ? "; the project is not saved yet" : "; the project was saved");
        }
        editor_close(app);
        return "Edit cancelled";
    }
    if (action == Pending_Confirm_Action::Replace_Script) return answer_waiting_script(app, true);
    if (action == Pending_Confirm_Action::Overwrite_Project) write_pending_typed_text(app);
    bool replaced = false;
    std::string text = resolve_confirm_action_with_message(action, app.controller, app.project_path,
                                                           app.export_path, app.export_format, app.is_dirty,
                                                           app.last_autosave_at, app.last_save_at,
                                                           app.project_files, &replaced);
    if (replaced) text += project_replaced(app);
    return text;
}

std::string decline_app_confirmation(GUI_App_State& app) {
    const Pending_Confirm_Action action = std::exchange(app.pending_confirm, Pending_Confirm_Action::None);
    app.show_confirm_overlay = false;
    app.confirm_leaves_keys_to_field = false;
    if (action == Pending_Confirm_Action::Replace_Script) return answer_waiting_script(app, false);
    return "Cancelled destructive action";
}

std::string request_app_confirmation(GUI_App_State& app, Pending_Confirm_Action action) {
    const char* prompt = action == Pending_Confirm_Action::Open_Project    ? "Confirm open?"
                         : action == Pending_Confirm_Action::Leave_Session ? "Confirm quit?"
                         : action == Pending_Confirm_Action::Discard_Edit  ? "Confirm cancel edit?"
                                                                           : "Confirm reset?";
    // An edit being written is named on its own by the question about
    // opening or a new project; other unsaved work is named beside it.
    const bool names_edit = editor_saving(app) && (action == Pending_Confirm_Action::Open_Project ||
                                                   action == Pending_Confirm_Action::Reset_Project);
    app.confirm_names_unsaved =
        names_edit ? app.is_dirty || typed_text_pending(app) : app_jobs_running(app) && has_unsaved_work(app);
    app.edit_saved_while_asked.clear();
    // The user asked for it: the dialog takes the keys.
    app.confirm_leaves_keys_to_field = false;
    return request_confirmation(app.show_confirm_overlay, app.show_help_overlay, app.pending_confirm, action, prompt);
}

std::string typing_stays_text(std::string_view field_name) {
    return "Your typing stays in the " + std::string(field_name) +
           ": click Confirm or Cancel, or press Esc to answer with the keys";
}

void ask_from_job(GUI_App_State& app, Pending_Confirm_Action action, std::string_view prompt) {
    // Asked before the dialog opens: afterwards no field would have the keys.
    const std::int64_t typing_into = app_keys_field(app);
    app.edit_saved_while_asked.clear();
    push_status(app.status_msg, app.action_log,
                request_confirmation(app.show_confirm_overlay, app.show_help_overlay, app.pending_confirm, action,
                                     prompt));
    app.confirm_leaves_keys_to_field = typing_into >= 0;
    // The hint holds the status line as a job's result does: an autosave's
    // news goes to the log meanwhile.
    if (typing_into >= 0) {
        push_job_result(app.status_msg, app.action_log, typing_stays_text(field_name_for_index(typing_into)));
    }
}

void give_keys_to_question(GUI_App_State& app) {
    if (!std::exchange(app.confirm_leaves_keys_to_field, false)) return;
    push_job_result(app.status_msg, app.action_log, QUESTION_TAKES_KEYS);
}

std::string autosave_app_project(GUI_App_State& app) {
    // Cheapest first: the typed texts are compared only when a save is due.
    if (autosave_due(app.autosave_enabled, true, app.last_autosave_at, app.autosave_interval_s) &&
        typed_text_pending(app) && !autosave_waits_for_path(app.project_files, app.project_path)) {
        write_pending_typed_text(app);
    }
    return autosave_tick_with_message(app.project_path, app.controller.state, app.autosave_enabled, app.is_dirty,
                                      app.last_autosave_at, app.last_save_at, app.autosave_interval_s,
                                      app.project_files);
}

std::string run_app_layout(GUI_App_State& app, bool can_layout) {
    return run_layout_action(app.controller, can_layout, app.is_dirty);
}

std::string run_app_export(GUI_App_State& app, bool can_export) {
    normalize_export_path_field(app.export_path, app.export_format);
    if (!can_export) return "Export blocked: generate panels + layout first";
    return start_app_export(app, false);
}

std::string run_app_next(GUI_App_State& app, std::int64_t pages) {
    normalize_export_path_field(app.export_path, app.export_format);
    const std::string_view hint = gui_next_hint(app.controller);
    if (hint == "export pdf") return start_app_export(app, false);
    // The service steps run beside the frame; each attempt marks the project.
    if (hint == "generate script" || hint == "generate panels") {
        Job_Chain chain;
        chain.next_step = true;
        return start_pipeline_job(app, hint, pages, chain);
    }
    // Only the layout is left: it changes neither the images nor the script.
    return run_next_action(app.controller, app.export_path, app.export_format, pages, app.is_dirty,
                           app.last_export_at);
}

std::string run_app_auto_all(GUI_App_State& app, std::int64_t pages) {
    normalize_export_path_field(app.export_path, app.export_format);
    if (export_job_running(app.export_job)) return export_running_text(app);
    if (!app.service_jobs.empty()) return service_job_refusal(app.service_jobs.front());
    return continue_auto_all(app, AUTO_ALL_PASSES, pages);
}

std::string start_app_export(GUI_App_State& app, bool auto_all) {
    if (export_job_running(app.export_job)) return export_running_text(app);
    App_Controller& controller = app.controller;
    begin_export(controller);
    const Comic_State& state = controller.state;
    start_export_job(app.export_job, app.export_path, app.export_format, state.page_layouts, state.panel_images,
                     export_options_for(state, app.export_format), desktop_platform().wake_frame);
    app.export_job.auto_all = auto_all;
    app.export_job.start_place = app_job_start_place(app);
    app.export_job.project_serial = app.project_serial;
    app.export_job.project_name = open_project_name(app.project_files);
    return std::string("Exporting ") + gui::export_format_name(app.export_format) + " to " + app.export_path + " (" +
           pages_text(app.export_job.pages_total) + ")";
}

std::string export_progress_text(const Export_Job& job) {
    return std::string("Exporting ") + gui::export_format_name(job.format) + ": " + std::to_string(job.pages_done) +
           " of " + pages_text(job.pages_total) + " done";
}

std::string update_app_export(GUI_App_State& app) {
    Export_Job& job = app.export_job;
    const std::size_t seen = job.pages_done;
    std::optional<App_Error> ended = poll_export_job(job);
    const bool own_project = job.project_serial == app.project_serial;
    if (!ended) {
        if (export_job_running(job) && job.pages_done != seen) {
            if (job.pages_total > 0 && own_project) {
                app.controller.state.workflow.generation_progress =
                    40.0f + 50.0f * static_cast<float>(job.pages_done) / static_cast<float>(job.pages_total);
            }
            set_quiet_status(app.status_msg, app.action_log, export_progress_text(job));
            ++app.job_news;
        }
        return "";
    }
    ++app.job_news;
    const bool auto_all = std::exchange(job.auto_all, false);
    const std::string format = gui::export_format_name(job.format);
    // Another project is open: its fields, its changed mark and the screen
    // stay as they are; the news names the project the export was for.
    if (!own_project) {
        if (!is_ok(*ended)) return "Export of " + job.project_name + " to " + job.path + " failed: " + ended->message;
        return "Exported " + format + " of " + job.project_name + " to " + job.path;
    }
    // The project records its export; the Export screen opens when the user
    // is still where the export started, else the status line says where it is.
    const App_Screen screen = app.controller.active_screen;
    const bool may_move = app_job_end_may_move(app, job.start_place);
    Export_Outcome outcome = finish_export(app.controller, job.format, std::move(*ended));
    const bool exported = outcome.exported;
    if (!exported || !may_move) app.controller.active_screen = screen;
    if (exported) outcome.status = "Exported " + format + " to " + job.path + " (" + pages_text(job.pages_total) + ")";
    if (auto_all && exported) outcome.status = "Auto-all complete: " + outcome.status;
    std::string text = finish_export_attempt(std::move(outcome), app.is_dirty, app.last_export_at);
    if (!exported || app.controller.active_screen == App_Screen::Export) return text;
    push_job_result(app.status_msg, app.action_log, text);
    return app_result_ready_text(app, App_Screen::Export);
}

}  // namespace inkloom
