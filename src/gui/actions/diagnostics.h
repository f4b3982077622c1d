#pragma once
// A compact picture of the running desktop session: a one-line diagnostics
// text, a text snapshot of the action log, and a session report holding
// both. Each can be written to a file beside the project file or copied to
// the clipboard; every outcome is a status text. Service keys are masked
// in every text that leaves here.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom {

inline constexpr std::string_view DIAGNOSTICS_FILE_NAME = "gui_diagnostics.txt";
inline constexpr std::string_view SESSION_REPORT_FILE_NAME = "gui_session_report.txt";

// What the diagnostics texts are built from; it refers to the caller's
// state and lives for one action. next_hint is the build's next-step label.
struct Diagnostics_Action_Context {
    const App_Controller* controller = nullptr;
    const Action_Log* action_log = nullptr;
    bool is_dirty = false;
    bool autosave_enabled = false;
    bool project_ok = false;
    bool export_ok = false;
    std::int64_t autosave_secs = 0;
    std::string_view project_path;
    std::string_view export_path;
    std::int32_t log_show_lines = 0;
    bool log_oldest_first = false;
    std::string_view next_hint;
};

Diagnostics_Action_Context make_diagnostics_action_context(const App_Controller& controller,
                                                           const Action_Log& action_log, bool is_dirty,
                                                           bool autosave_enabled, bool project_ok, bool export_ok,
                                                           std::int64_t autosave_secs, std::string_view project_path,
                                                           std::string_view export_path,
                                                           std::int32_t log_show_lines, bool log_oldest_first,
                                                           std::string_view next_hint);

// "screen=... workflow=... next=... dirty=... autosave=...(Ns) content=...
// paths=P:..,E:.. project=... export=... log=N,order uptime=N.Ns", one line.
std::string build_diagnostics_snapshot(const Diagnostics_Action_Context& ctx);
// The log, newest first, one "[%2.0fs] text" line per entry with its age;
// "(action log empty)" for an empty log.
std::string build_action_log_snapshot(const Action_Log& log);
// "# inkloom gui session report" with [meta], [diagnostics] and [action_log].
std::string build_session_report(const Diagnostics_Action_Context& ctx);

// The file beside the project file ("./" when the path has no folder).
std::string diagnostics_path_for_project(std::string_view project_path);
std::string session_report_path_for_project(std::string_view project_path);

// Write the text (replacing an earlier file whole; no folder is made):
// "Wrote diagnostics file: <path>" or "Failed writing diagnostics file",
// "Wrote session report: <path>" or "Failed writing session report".
std::string write_diagnostics_file(std::string_view project_path, std::string_view diag);
std::string write_session_report_file(std::string_view project_path, std::string_view report);

std::string write_diagnostics_with_message(const Diagnostics_Action_Context& ctx);
std::string write_session_report_with_message(const Diagnostics_Action_Context& ctx);
// "Copied diagnostics snapshot", "Copied action log snapshot".
std::string copy_diagnostics_with_message(const Diagnostics_Action_Context& ctx);
std::string copy_action_log_snapshot_with_message(const Diagnostics_Action_Context& ctx);
// Puts the text on the clipboard and returns status unchanged.
std::string copy_text_with_status(std::string_view text, std::string_view status);

}  // namespace inkloom
