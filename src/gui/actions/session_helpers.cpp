/*
 * Turns the window's messages into status-line text and action-log entries, with the configured
 * service keys masked first, and offers small setting and field operations that hand back a status
 * text. store_log_entry is the one writer of log slots, and the push functions decide whether a
 * message also replaces the status line. Whether a quiet message may replace it depends on
 * status_held, which compares the status with the newest shown log entry. Status and log must
 * therefore change together for holding to work, and a job result marks its slot as holding right
 * after it is written.
 */
#include "gui/actions/session_helpers.h"

#include "adapters/curl_request.h"
#include "gui/actions/path_helpers.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/view_helpers/status_kinds.h"
#include "platform/platform.h"
#include "shared/config.h"
#include "ui/navigation.h"

namespace inkloom {

namespace {

// The text of field 0 to 6, or nothing for any other number.
std::string* helper_field(std::int64_t selected_field, Comic_State& state, std::string& export_path,
                          std::string& local_script_pages, std::string& project_path,
                          std::string& autosave_interval_text) {
    // Numbers 0 to 2 point into the project's own state and 3 to 6 into strings the caller owns; a
    // negative selection such as -1 falls to default and gives nullptr.
    switch (selected_field) {
        case 0: return &state.story_idea;
        case 1: return &state.story_genre;
        case 2: return &state.target_audience;
        case 3: return &export_path;
        case 4: return &local_script_pages;
        case 5: return &project_path;
        case 6: return &autosave_interval_text;
        default: return nullptr;
    }
}

// The message goes in as it is: callers have masked it.
void store_log_entry(Action_Log& log, std::string masked, bool held_back = false) {
    // One clock reading serves both the entry time and last_push_at, so the two are equal for the
    // newest entry.
    const double now = gui_now();
    // The log is a ring: count only grows and the slot wraps, overwriting the oldest entry; if the
    // capacity were 8, the ninth message (count 8) would land in slot 0.
    const std::size_t slot = static_cast<std::size_t>(log.count) % ACTION_LOG_CAPACITY;
    log.entries[slot] = std::move(masked);
    log.owned[slot] = true;
    log.entry_times[slot] = now;
    log.held_back[slot] = held_back;
    // holds is cleared for every new entry and only push_job_result sets it afterwards, so a
    // reused slot never inherits an earlier hold.
    log.holds[slot] = false;
    log.count += 1;
    log.last_push_at = now;
}

}  // namespace

std::string mask_service_keys(std::string text) {
    // load_config runs on every call, so the mask uses the keys configured at the moment the
    // message is made.
    const Config cfg = load_config();
    return mask_secrets(std::move(text), {cfg.deepseek_api_key, cfg.fal_api_key});
}

void set_status(std::string& status, std::string_view msg) { status = mask_service_keys(std::string(msg)); }

void push_status(std::string& status, Action_Log& log, std::string_view msg) {
    set_status(status, msg);
    // The log gets the already masked status, so the status line and the newest entry are equal
    // strings, which status_held needs.
    store_log_entry(log, status);
}

void push_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg) {
    if (!msg.empty()) push_status(status, log, msg);
}

void push_job_result(std::string& status, Action_Log& log, std::string_view msg) {
    push_status(status, log, msg);
    // store_log_entry has just incremented count, so count - 1 addresses the entry written by the
    // push above.
    log.holds[action_log_slot(log.count - 1)] = true;
}

void push_job_result_if_nonempty(std::string& status, Action_Log& log, std::string_view msg) {
    if (!msg.empty()) push_job_result(status, log, msg);
}

void push_answer_if_nonempty(std::string& status, Action_Log& log, std::string_view msg) {
    push_job_result_if_nonempty(status, log, msg);
}

bool status_held(const std::string& status, const Action_Log& log, double now) {
    const std::optional<std::size_t> slot = newest_shown_log_slot(log);
    // Not held when no entry is shown, when the status no longer equals the newest entry, or once
    // the hold time has passed; a result pushed at t=10 holds until just before t=16.
    if (!slot || log.entries[*slot] != status || now - log.entry_times[*slot] >= STATUS_HOLD_SECONDS) return false;
    // Within that time, either a marked hold (job result or answer) or any error text keeps the
    // line.
    return log.holds[*slot] || is_error_message(status);
}

void push_quiet_status(std::string& status, Action_Log& log, std::string_view msg) {
    // An error always goes through push_status and replaces the line even while another message
    // holds it.
    if (is_error_message(msg) || !status_held(status, log, gui_now())) {
        push_status(status, log, msg);
        return;
    }
    // The message is logged with held_back set, and the status string keeps the holding message.
    store_log_entry(log, mask_service_keys(std::string(msg)), true);
}

void push_quiet_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg) {
    if (!msg.empty()) push_quiet_status(status, log, msg);
}

void push_quiet_status_if_nonempty(std::string& status, Action_Log& log, std::string_view msg, bool question_open) {
    if (msg.empty()) return;
    // With a question open, a non-error message is only logged, whether or not anything holds the
    // line; an error falls through to push_quiet_status, which pushes it.
    if (question_open && !is_error_message(msg)) {
        store_log_entry(log, mask_service_keys(std::string(msg)), true);
        return;
    }
    push_quiet_status(status, log, msg);
}

void set_quiet_status(std::string& status, const Action_Log& log, std::string_view msg) {
    // Nothing is logged here, and while the line is held the message is dropped whatever its kind.
    if (!status_held(status, log, gui_now())) set_status(status, msg);
}

void push_dirty_status(bool& is_dirty, std::string& status, Action_Log& log, std::string_view msg) {
    // The project is marked dirty before the push, whatever the message says.
    is_dirty = true;
    push_status(status, log, msg);
}

void action_log_push(Action_Log& log, std::string_view msg) {
    store_log_entry(log, mask_service_keys(std::string(msg)));
}

void action_log_dispose(Action_Log& log) { log = Action_Log{}; }

std::string clear_action_log_with_message(Action_Log& log) {
    action_log_dispose(log);
    return "Action log cleared";
}

std::string screen_status_label(App_Screen screen) {
    // The status line names the Bubbles screen by its own name, not its title.
    return screen == App_Screen::Bubbles ? "Bubbles" : screen_name(screen);
}

std::string navigate_screen_with_status(App_Controller& controller, App_Screen screen) {
    const App_Error err = navigate_to_screen(controller, screen);
    // On refusal the controller's own message is returned without the "Screen:" prefix, so the
    // user sees the reason.
    if (!is_ok(err)) return err.message;
    return "Screen: " + screen_status_label(screen);
}

std::string request_confirmation(bool& show_confirm_overlay, bool& show_help_overlay,
                                 Pending_Confirm_Action& pending_confirm_action, Pending_Confirm_Action action,
                                 std::string_view prompt) {
    show_confirm_overlay = true;
    // The help card is closed so it cannot sit over the dialog; the returned prompt is what the
    // caller shows while the question is open.
    show_help_overlay = false;
    pending_confirm_action = action;
    return std::string(prompt);
}

void toggle_help_overlay(bool& show_help_overlay) { show_help_overlay = !show_help_overlay; }

void close_help_overlay_if_open(bool& show_help_overlay) {
    if (show_help_overlay) show_help_overlay = false;
}

void reset_log_view(std::int32_t& log_show_lines, bool& log_oldest_first) {
    // These are the same values new_gui_app_state starts the window with.
    log_show_lines = 6;
    log_oldest_first = false;
}

std::string reset_log_view_with_message(std::int32_t& log_show_lines, bool& log_oldest_first) {
    reset_log_view(log_show_lines, log_oldest_first);
    return "Reset log view";
}

std::string yn(bool value) { return value ? "yes" : "no"; }

std::string toggle_autosave_with_message(bool& autosave_enabled) {
    autosave_enabled = !autosave_enabled;
    return "Autosave: " + yn(autosave_enabled);
}

std::string reset_helper_fields_with_message(std::string& export_path, std::string& local_script_pages,
                                             std::string& autosave_interval_text, Export_Format f) {
    reset_helper_fields(export_path, local_script_pages, autosave_interval_text, f);
    return "Reset helper fields to defaults";
}

bool clear_selected_field(std::int64_t selected_field, Comic_State& state, std::string& export_path,
                          std::string& local_script_pages, std::string& project_path,
                          std::string& autosave_interval_text) {
    std::string* field =
        helper_field(selected_field, state, export_path, local_script_pages, project_path, autosave_interval_text);
    // An unknown number and an already empty field both give false, so the caller reports "already
    // empty" for either.
    if (field == nullptr || field->empty()) return false;
    field->clear();
    return true;
}

std::string clear_selected_field_with_message(std::int64_t selected_field, Comic_State& state,
                                              std::string& export_path, std::string& local_script_pages,
                                              std::string& project_path, std::string& autosave_interval_text,
                                              bool& is_dirty) {
    if (!clear_selected_field(selected_field, state, export_path, local_script_pages, project_path,
                              autosave_interval_text)) {
        return "Selected field already empty";
    }
    // The dirty flag is set for any cleared field, including window-side fields 3 to 6 that are
    // not part of the project.
    is_dirty = true;
    return "Cleared selected field";
}

}  // namespace inkloom
