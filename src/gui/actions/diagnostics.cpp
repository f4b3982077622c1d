/*
 * Builds the session's one-line diagnostics text, action-log snapshot and combined session report
 * from a Diagnostics_Action_Context. Each can then be written beside the project file or put on
 * the clipboard, and the caller gets back a status text. The context only points at the caller's
 * controller and log, so it must not outlive them. Every text is masked for service keys before it
 * leaves: the builders mask their own results, and the file and clipboard paths mask again
 * whatever they are handed.
 */
#include "gui/actions/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/actions/session_helpers.h"
#include "platform/platform.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/replacing_writes.h"
#include "ui/screens.h"
#include "ui/views.h"

namespace inkloom {

namespace {

// The text is formatted into a fixed 64-byte buffer, so a longer result is cut short but still
// terminated; format must take exactly one double.
std::string format_seconds(const char* format, double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, seconds);
    return buf;
}

// The file name in the project file's folder, or beside it in "./".
std::string path_beside_project(std::string_view project_path, std::string_view name) {
    // When the project path has no folder part, the directory comes back empty and "./" is used
    // instead.
    std::string dir = path_directory(project_path);
    if (dir.empty()) dir = "./";
    Result<std::string> joined = join_paths(dir, name);
    // If joining fails, the file is still placed in the working folder instead of the call
    // returning an error.
    if (!joined.is_ok()) return "./" + std::string(name);
    return std::move(joined.value);
}

std::string write_beside_project(std::string_view project_path, std::string_view name, std::string_view text,
                                 std::string_view success_prefix, std::string_view failure) {
    const std::string path = path_beside_project(project_path, name);
    // write_into reports failure as a non-empty text; that wording is dropped and the caller's
    // fixed failure text is returned instead.
    if (!write_into(walk_to_file(path), mask_service_keys(std::string(text))).empty()) return std::string(failure);
    return std::string(success_prefix) + path;
}

}  // namespace

Diagnostics_Action_Context make_diagnostics_action_context(const App_Controller& controller,
                                                           const Action_Log& action_log, bool is_dirty,
                                                           bool autosave_enabled, bool project_ok, bool export_ok,
                                                           std::int64_t autosave_secs, std::string_view project_path,
                                                           std::string_view export_path,
                                                           std::int32_t log_show_lines, bool log_oldest_first,
                                                           std::string_view next_hint) {
    // Only the addresses of controller and action_log and views of the strings are stored, so all
    // of them must outlive the returned context.
    return Diagnostics_Action_Context{&controller,    &action_log,  is_dirty,    autosave_enabled,
                                      project_ok,     export_ok,    autosave_secs, project_path,
                                      export_path,    log_show_lines, log_oldest_first, next_hint};
}

std::string build_diagnostics_snapshot(const Diagnostics_Action_Context& ctx) {
    // ctx.controller must be set, which make_diagnostics_action_context always does.
    const App_Controller& controller = *ctx.controller;
    const Comic_State& state = controller.state;
    std::string line;
    line += "screen=" + screen_name(controller.active_screen);
    line += " workflow=" + step_name(state.workflow.current_step);
    line += " next=" + std::string(ctx.next_hint);
    line += " dirty=" + yn(ctx.is_dirty);
    // The interval is shown even while autosave is off.
    line += " autosave=" + yn(ctx.autosave_enabled) + "(" + std::to_string(ctx.autosave_secs) + "s)";
    line += " content=pages:" + std::to_string(state.script.pages.size()) +
            ",panels:" + std::to_string(state.panel_images.size()) +
            ",layouts:" + std::to_string(state.page_layouts.size()) +
            ",chars:" + std::to_string(state.characters.size());
    line += " paths=P:" + yn(ctx.project_ok) + ",E:" + yn(ctx.export_ok);
    line += " project=" + std::string(ctx.project_path);
    line += " export=" + std::string(ctx.export_path);
    line += " log=" + std::to_string(ctx.log_show_lines) + "," + (ctx.log_oldest_first ? "oldest" : "newest");
    // gui_now() is formatted to one decimal place: for example, 12.34 becomes "12.3s".
    line += " uptime=" + format_seconds("%.1fs", gui_now());
    return mask_service_keys(std::move(line));
}

std::string build_action_log_snapshot(const Action_Log& log) {
    // count can exceed the capacity; only the last ACTION_LOG_CAPACITY entries are still held, and
    // a count of zero or below gives the placeholder.
    if (log.count <= 0) return "(action log empty)";
    const double now = gui_now();
    const std::int64_t n = std::min<std::int64_t>(log.count, ACTION_LOG_CAPACITY);
    std::string text;
    for (std::int64_t k = 0; k < n; ++k) {
        // Walks back from the newest entry through the ring. If the capacity were 8 and count were
        // 10, k=0 reads slot 1, k=1 reads slot 0, k=2 reads slot 7, and the walk ends at slot 2,
        // the oldest entry still held.
        const auto slot = static_cast<std::size_t>((log.count - k - 1) % ACTION_LOG_CAPACITY);
        if (k > 0) text += "\n";
        // The age is rounded and padded to width two: an entry logged 3.6 seconds ago gives "[ 4s]
        // ".
        text += format_seconds("[%2.0fs] ", now - log.entry_times[slot]) + log.entries[slot];
    }
    return mask_service_keys(std::move(text));
}

std::string build_session_report(const Diagnostics_Action_Context& ctx) {
    // Both parts are built and masked separately, and the report reads its own uptime slightly
    // after the diagnostics line reads its own.
    const std::string diagnostics = build_diagnostics_snapshot(ctx);
    const std::string log = build_action_log_snapshot(*ctx.action_log);
    return "# inkloom gui session report\n\n[meta]\ngenerated_uptime=" + format_seconds("%.1fs", gui_now()) +
           "\n\n[diagnostics]\n" + diagnostics + "\n\n[action_log]\n" + log + "\n";
}

// This is the same path the write functions use.
std::string diagnostics_path_for_project(std::string_view project_path) {
    return path_beside_project(project_path, DIAGNOSTICS_FILE_NAME);
}

std::string session_report_path_for_project(std::string_view project_path) {
    return path_beside_project(project_path, SESSION_REPORT_FILE_NAME);
}

std::string write_diagnostics_file(std::string_view project_path, std::string_view diag) {
    return write_beside_project(project_path, DIAGNOSTICS_FILE_NAME, diag, "Wrote diagnostics file: ",
                                "Failed writing diagnostics file");
}

std::string write_session_report_file(std::string_view project_path, std::string_view report) {
    return write_beside_project(project_path, SESSION_REPORT_FILE_NAME, report, "Wrote session report: ",
                                "Failed writing session report");
}

// A fresh snapshot is built at call time.
std::string write_diagnostics_with_message(const Diagnostics_Action_Context& ctx) {
    return write_diagnostics_file(ctx.project_path, build_diagnostics_snapshot(ctx));
}

std::string write_session_report_with_message(const Diagnostics_Action_Context& ctx) {
    return write_session_report_file(ctx.project_path, build_session_report(ctx));
}

std::string copy_diagnostics_with_message(const Diagnostics_Action_Context& ctx) {
    return copy_text_with_status(build_diagnostics_snapshot(ctx), "Copied diagnostics snapshot");
}

std::string copy_action_log_snapshot_with_message(const Diagnostics_Action_Context& ctx) {
    return copy_text_with_status(build_action_log_snapshot(*ctx.action_log), "Copied action log snapshot");
}

std::string copy_text_with_status(std::string_view text, std::string_view status) {
    // The status is returned unchanged whatever the clipboard call does.
    desktop_platform().set_clipboard_text(mask_service_keys(std::string(text)));
    return std::string(status);
}

}  // namespace inkloom
