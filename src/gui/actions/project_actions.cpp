/*
 * Saves, opens, resets and autosaves the desktop's project, remembering in Session_Project_Files
 * which files on disk this session wrote and the stamp each had. project_file_state checks a path
 * against that list and calls the file absent, the session's own, changed since the session wrote
 * it, or foreign. A save refuses changed or foreign files until the user confirms, and autosave
 * pauses on them. A successful save or open claims its file, recording the stamp and making it the
 * autosave target, while open and reset first forget every earlier claim. The rest sets the
 * autosave interval, the export format and the summary views' switches, each returning its status
 * text.
 */
#include "gui/actions/project_actions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/storage.h"
#include "core/dispose.h"
#include "core/state.h"
#include "gui/actions/field_numbers.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/session_helpers.h"
#include "platform/platform.h"
#include "shared/file_reads.h"
#include "shared/replacing_writes.h"
#include "shared/words.h"

namespace inkloom {

namespace {

namespace fs = std::filesystem;

// One spelling per file, so that "./a.comic.json" and "a.comic.json" match.
std::string file_key(std::string_view path) {
    std::error_code ec;
    // weakly_canonical resolves links and dot segments for the part of the path that exists; when
    // it fails, the absolute, lexically normalised path stands in.
    fs::path key = fs::weakly_canonical(fs::path(path), ec);
    if (ec) key = fs::absolute(fs::path(path), ec).lexically_normal();
    return key.string();
}

// The project in the controller is now a different one: no file is its own yet.
void forget_project_files(Session_Project_Files& files) {
    // After this, a file written for the previous project counts as foreign, so neither save nor
    // autosave overwrites it unasked.
    files.owned.clear();
    files.project_file.clear();
    files.autosave_path.clear();
    files.autosave_notice.clear();
    files.autosave_refusals.clear();
    files.typed_path_noticed = false;
}

// The field holds a path other than the one autosave writes to (or none).
bool other_path_typed(const Session_Project_Files& files, std::string_view project_path) {
    // An empty field always counts as another path; the comparison is of strings after
    // normalisation, not of file keys.
    return trim_space(project_path).empty() || project_save_path(project_path) != files.autosave_path;
}

// Why a save leaves the file at path alone; empty when it may write.
std::string overwrite_reason(Project_File_State state, std::string_view path) {
    // Absent and Own give an empty reason, so the save goes ahead; Changed and Foreign name the
    // path.
    switch (state) {
        case Project_File_State::Changed: return std::string(path) + " changed on disk";
        case Project_File_State::Foreign: return std::string(path) + " already exists";
        case Project_File_State::Absent:
        case Project_File_State::Own: break;
    }
    return "";
}

constexpr std::string_view NOT_SAVED = "Not saved: ";

}  // namespace

Project_File_State project_file_state(const Session_Project_Files& files, std::string_view path) {
    std::error_code ec;
    // A missing path, a directory or a failed status check all count as Absent.
    if (!fs::is_regular_file(fs::path(path), ec)) return Project_File_State::Absent;
    const std::string key = file_key(path);
    for (const Session_Project_File& owned : files.owned) {
        if (owned.key != key) continue;
        // A matching key with another stamp means something else wrote the file after this session
        // did.
        return file_matches_stamp(key, owned.stamp) ? Project_File_State::Own : Project_File_State::Changed;
    }
    return Project_File_State::Foreign;
}

void claim_project_file(Session_Project_Files& files, std::string_view path, const File_Stamp& stamp) {
    std::string key = file_key(path);
    // A known key only gets the new stamp, so owned holds each key once.
    const auto found = std::find_if(files.owned.begin(), files.owned.end(),
                                    [&](const Session_Project_File& f) { return f.key == key; });
    if (found == files.owned.end()) {
        files.owned.push_back({std::move(key), stamp});
    } else {
        found->stamp = stamp;
    }
    // Stored as given, not as its key, so status lines and autosave use the user's spelling.
    files.project_file = std::string(path);
    files.autosave_path = std::string(path);
    files.autosave_notice.clear();
    // Clearing these lets autosave's once-only notices and refusals show again for a later
    // problem.
    files.autosave_refusals.clear();
}

void confirm_project_path(Session_Project_Files& files, std::string_view project_path) {
    if (trim_space(project_path).empty()) return;
    files.autosave_path = project_save_path(project_path);
    files.typed_path_noticed = false;
}

bool autosave_waits_for_path(const Session_Project_Files& files, std::string_view project_path) {
    // Autosave needs a target; while no file is the project's own yet, it also waits until the
    // field names that target. Once a file is owned, autosave keeps writing there whatever the
    // field holds.
    return files.autosave_path.empty() || (files.project_file.empty() && other_path_typed(files, project_path));
}

std::string save_project_session_with_message(std::string& project_path, const Comic_State& state, bool& is_dirty,
                                              double& last_autosave_at, double& last_save_at,
                                              std::string_view success_prefix, Session_Project_Files& files,
                                              Overwrite overwrite, bool* refused) {
    if (refused) *refused = false;
    // Normalised before any check, so even a refused save leaves the field ending in ".json".
    project_path = project_save_path(project_path);
    // Confirmed skips both the refusal check and the on-disk check.
    if (overwrite != Overwrite::Confirmed) {
        // A state that no save can write is refused before the file on disk
        // is read to tell whether it changed (a large file takes a while).
        if (const App_Error refused = project_save_refusal(project_path, state); !is_ok(refused)) {
            return refused.message;
        }
        const std::string reason = overwrite_reason(project_file_state(files, project_path), project_path);
        if (!reason.empty()) {
            // Only an on-disk conflict sets *refused; a state no save can write returns its
            // message with *refused false, so no overwrite prompt follows.
            if (refused) *refused = true;
            return std::string(NOT_SAVED) + reason;
        }
    }
    File_Stamp written;
    const App_Error err = save_project(project_path, state, write_all, &written);
    // A failed write leaves is_dirty, both times and the claims unchanged.
    if (!is_ok(err)) return err.message;
    is_dirty = false;
    const double now = gui_now();
    last_save_at = now;
    // Both clocks restart, so autosave waits a full interval after a manual save.
    last_autosave_at = now;
    claim_project_file(files, project_path, written);
    return std::string(success_prefix) + ": " + project_path;
}

std::string save_project_or_ask(std::string& project_path, const Comic_State& state, bool& is_dirty,
                                double& last_autosave_at, double& last_save_at, Session_Project_Files& files,
                                bool& show_confirm_overlay, bool& show_help_overlay,
                                Pending_Confirm_Action& pending_confirm_action) {
    bool refused = false;
    std::string text = save_project_session_with_message(project_path, state, is_dirty, last_autosave_at,
                                                         last_save_at, "Saved project", files,
                                                         Overwrite::Own_Files_Only, &refused);
    if (!refused) return text;
    return request_confirmation(show_confirm_overlay, show_help_overlay, pending_confirm_action,
                                Pending_Confirm_Action::Overwrite_Project,
                                "Confirm overwrite? " + text.substr(NOT_SAVED.size()));
}

std::string project_open_path(std::string_view typed) {
    const std::string trimmed(trim_space(typed));
    std::error_code ec;
    const fs::file_status st = fs::status(fs::path(trimmed), ec);
    // An existing file opens under exactly the typed name, even one not ending in ".json";
    // otherwise a missing "story.json" or "story" is looked for as "story.comic.json".
    if (!trimmed.empty() && fs::exists(st) && !fs::is_directory(st)) return trimmed;
    return comic_project_path(trimmed);
}

std::string open_project_session(App_Controller& controller, std::string& project_path, std::string& export_path,
                                 Export_Format export_format, bool& is_dirty, double& last_autosave_at,
                                 Session_Project_Files& files, bool* opened) {
    if (opened) *opened = false;
    const std::string path = project_open_path(project_path);
    File_Stamp read;
    Stored_Ids renamed;
    Result<Comic_State> loaded = load_project(path, &read, &renamed);
    if (!loaded.is_ok()) return loaded.error.message;  // both paths stay as typed
    dispose_state(controller.state);
    controller.state = std::move(loaded.value);
    // The screen follows the loaded workflow step.
    controller.active_screen = screen_from_workflow(controller.state.workflow.current_step);
    project_path = path;
    // The export field is rebuilt in the opened file's folder, replacing any export path typed
    // before.
    sync_export_path_to_project_dir(project_path, export_path, export_format);
    is_dirty = false;
    last_autosave_at = gui_now();
    // Forgetting before claiming leaves the opened file as the only owned one.
    forget_project_files(files);
    claim_project_file(files, project_path, read);
    if (opened) *opened = true;
    // The status line names the first ids the open renamed: a file of
    // hundreds would make a line no one reads.
    return "Opened project: " + project_path + " (export -> " + export_path + ")" +
           renamed_ids_notice(renamed, "; ", OPEN_NOTICE_LINES);
}

std::string reset_project_session(App_Controller& controller, bool& is_dirty, double& last_autosave_at,
                                  bool touch_time, Session_Project_Files& files) {
    dispose_state(controller.state);
    controller.state = new_initial_state();
    controller.active_screen = screen_from_workflow(controller.state.workflow.current_step);
    is_dirty = false;
    if (touch_time) last_autosave_at = gui_now();
    // With no owned file and no autosave target, autosave waits until a save or a confirmed path
    // gives it one.
    forget_project_files(files);
    return "Reset project";
}

std::string resolve_confirm_action_with_message(Pending_Confirm_Action action, App_Controller& controller,
                                                std::string& project_path, std::string& export_path,
                                                Export_Format export_format, bool& is_dirty,
                                                double& last_autosave_at, double& last_save_at,
                                                Session_Project_Files& files, bool* replaced) {
    if (replaced) *replaced = false;
    switch (action) {
        case Pending_Confirm_Action::Reset_Project:
            // A reset always replaces the state; an open reports through its opened flag, true
            // only when loading succeeded.
            if (replaced) *replaced = true;
            return reset_project_session(controller, is_dirty, last_autosave_at, true, files);
        case Pending_Confirm_Action::Open_Project:
            return open_project_session(controller, project_path, export_path, export_format, is_dirty,
                                        last_autosave_at, files, replaced);
        case Pending_Confirm_Action::Overwrite_Project:
            // The user has agreed, so Overwrite::Confirmed writes even over a changed or foreign
            // file.
            return save_project_session_with_message(project_path, controller.state, is_dirty, last_autosave_at,
                                                     last_save_at, "Saved project", files, Overwrite::Confirmed);
        // Leaving, dropping an edit and taking a new script in are the
        // window's to carry out (the frame loop stops; the panel editor
        // closes; the script job's end goes on).
        case Pending_Confirm_Action::Leave_Session:
        case Pending_Confirm_Action::Discard_Edit:
        case Pending_Confirm_Action::Replace_Script:
        case Pending_Confirm_Action::None: break;
    }
    return "No pending destructive action";
}

bool autosave_due(bool autosave_enabled, bool is_dirty, double last_autosave_at, double autosave_interval_s) {
    // Due once the elapsed time reaches the interval: with last_autosave_at 100 and an interval of
    // 20, it is due from 120 on, not at 119.9.
    return autosave_enabled && is_dirty && autosave_interval_s <= gui_now() - last_autosave_at;
}

namespace {

constexpr std::string_view AUTOSAVE_FAILED = "Autosave failed: ";

// The reason a message gives, without its numbers: a project that grew by
// a few bytes is refused for the same reason.
std::string refusal_reason(std::string_view message) {
    std::string reason;
    for (const char c : message) {
        // "size 1200 over 1000" becomes "size  over ", the same text for any sizes.
        if (c < '0' || c > '9') reason += c;
    }
    return reason;
}

// What autosave says of a failed save: each time for a failure a later
// attempt may mend; for a state that no save can write (a file too large to
// open again, a number that is not finite) once for each reason, not at
// every tick, until a save succeeds. The file on disk stays as it is.
std::string autosave_failure_text(const App_Error& err, Session_Project_Files& files) {
    const std::string text = std::string(AUTOSAVE_FAILED) + err.message;
    // Recoverable failures are reported at every attempt, and attempts come an interval apart.
    if (err.recoverable) return text;
    std::string reason = refusal_reason(err.message);
    std::vector<std::string>& said = files.autosave_refusals;
    // An empty return tells the window there is nothing new to show; claim_project_file empties
    // this list after a successful save.
    if (std::find(said.begin(), said.end(), reason) != said.end()) return "";
    said.push_back(std::move(reason));
    return text;
}

}  // namespace

std::string autosave_tick_with_message(std::string_view project_path, const Comic_State& state,
                                       bool autosave_enabled, bool& is_dirty, double& last_autosave_at,
                                       double& last_save_at, double autosave_interval_s,
                                       Session_Project_Files& files) {
    if (!autosave_due(autosave_enabled, is_dirty, last_autosave_at, autosave_interval_s) ||
        autosave_waits_for_path(files, project_path)) {
        return "";
    }
    const double now = gui_now();
    // The target comes from the session files, not from the field, which may hold a path still
    // being typed.
    const std::string path = files.autosave_path;
    // Set before any attempt, so a refused, paused or failed autosave is retried only after
    // another full interval, not every frame.
    last_autosave_at = now;
    // Refused before the file on disk is read to tell whether it changed.
    if (const App_Error refused = project_save_refusal(path, state); !is_ok(refused)) {
        return autosave_failure_text(refused, files);
    }
    const Project_File_State on_disk = project_file_state(files, path);
    if (on_disk == Project_File_State::Changed || on_disk == Project_File_State::Foreign) {
        // Another program's change, or another project's file, stays as it
        // is until the user saves there; said once.
        std::string notice = on_disk == Project_File_State::Changed
                                 ? "Autosave paused: " + path + " changed on disk; Save asks before overwriting it"
                                 : "Autosave waits for a save before it writes to " + path;
        // The same notice is not repeated each tick; is_dirty stays set, so the project still
        // counts as unsaved.
        if (files.autosave_notice == notice) return "";
        files.autosave_notice = notice;
        return notice;
    }
    File_Stamp written;
    const App_Error err = save_project(path, state, write_all, &written);
    if (!is_ok(err)) return autosave_failure_text(err, files);
    is_dirty = false;
    last_save_at = now;
    claim_project_file(files, path, written);
    // The longer text appears once; confirm_project_path clears typed_path_noticed so it can
    // appear again.
    if (!other_path_typed(files, project_path) || files.typed_path_noticed) return "Autosaved: " + path;
    files.typed_path_noticed = true;
    return "Autosaved: " + path + " (the project's file, while a new path is typed; Enter confirms it)";
}

std::string set_autosave_interval_text(std::string& dst, std::int64_t seconds) {
    // Out-of-range values are clamped, not refused, and the field shows the clamped number.
    const std::int64_t v = std::clamp(seconds, AUTOSAVE_MIN_SECONDS, AUTOSAVE_MAX_SECONDS);
    dst = std::to_string(v);
    return "Autosave interval: " + dst + "s";
}

std::string set_export_format_with_message(Export_Format& export_format, std::string& export_path,
                                           Export_Format next, bool& is_dirty) {
    export_format = next;
    // Swaps only a known suffix: "out.pdf" becomes "out.cbz" for CBZ.
    export_path = export_path_for_format(export_path, next);
    is_dirty = true;
    return std::string("Export format: ") + gui::export_format_name(next) + " (" + export_path + ")";
}

namespace {

// The screen's switch and the start of its status text; no flag on other screens.
struct Summary_Switch {
    // Null on screens without this switch; the callers test it before flipping.
    bool* flag = nullptr;
    const char* label = "";
};

Summary_Switch show_switch(App_Screen screen, Summary_View_Options& opts) {
    if (screen == App_Screen::Script) return {&opts.script_show_all, "Script summary show-all: "};
    if (screen == App_Screen::Layout) return {&opts.layout_show_all, "Layout summary show-all: "};
    return {};
}

Summary_Switch sort_switch(App_Screen screen, Summary_View_Options& opts) {
    if (screen == App_Screen::Script) return {&opts.script_desc, "Script summary sort: "};
    if (screen == App_Screen::Layout) return {&opts.layout_desc, "Layout summary sort: "};
    return {};
}

}  // namespace

std::string toggle_summary_show_if_supported(App_Screen active_screen, Summary_View_Options& opts) {
    const Summary_Switch sw = show_switch(active_screen, opts);
    // An empty text tells the wrappers below that this screen has no such switch.
    if (!sw.flag) return "";
    *sw.flag = !*sw.flag;
    return sw.label + yn(*sw.flag);
}

std::string toggle_summary_sort_if_supported(App_Screen active_screen, Summary_View_Options& opts) {
    const Summary_Switch sw = sort_switch(active_screen, opts);
    if (!sw.flag) return "";
    *sw.flag = !*sw.flag;
    return std::string(sw.label) + (*sw.flag ? "desc" : "asc");
}

std::string toggle_summary_show(App_Screen active_screen, Summary_View_Options& opts) {
    std::string text = toggle_summary_show_if_supported(active_screen, opts);
    return text.empty() ? "Summary show toggle unavailable on this screen" : text;
}

std::string toggle_summary_sort(App_Screen active_screen, Summary_View_Options& opts) {
    std::string text = toggle_summary_sort_if_supported(active_screen, opts);
    return text.empty() ? "Summary sort toggle unavailable on this screen" : text;
}

std::string open_project_name(const Session_Project_Files& files) {
    const std::string& file = files.project_file;
    if (file.empty()) return "the unsaved project";
    const std::string name = std::filesystem::path(file).filename().string();
    // A path with no file name part, such as one ending in a separator, is shown whole.
    return name.empty() ? file : name;
}

}  // namespace inkloom
