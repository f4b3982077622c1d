/*
 * Turns the process arguments into one command and runs it on the caller's project state.
 * parse_cli_command reads only the first word and, for save and load, the second as the path;
 * run_cli_command then dispatches on the kind. Demo and status lend the state to a short-lived
 * controller and take it back, save and load go through the storage adapter, and tui and gui hand
 * the same state to the console loop or to the program's procedures. Each result pairs output text
 * with an error.
 */
#include "app/cli.h"

#include <utility>

#include "adapters/storage.h"
#include "app/console_loop.h"
#include "core/dispose.h"
#include "program/program.h"
#include "shared/visible_controls.h"
#include "ui/controller.h"
#include "ui/dispose.h"
#include "ui/views.h"

namespace inkloom {

namespace {

Result<std::string> save_command(const std::string& path, const Comic_State& state) {
    const App_Error err = save_project(path, state);
    if (!is_ok(err)) return {"", err};
    return {"Saved project to " + visible_controls(path), ok()};
}

// The loaded project replaces the old one only when it was read completely.
// Ids that the open renamed are named, one line each.
Result<std::string> load_command(const std::string& path, Comic_State& state) {
    Stored_Ids renamed;
    Result<Comic_State> loaded = load_project(path, nullptr, &renamed);
    if (!loaded.is_ok()) return {"", loaded.error};
    // The old state is disposed only after the read succeeded, so a failed load leaves the current
    // project untouched.
    dispose_state(state);
    state = std::move(loaded.value);
    // The notice is empty when no id was renamed, so a clean load prints one line; otherwise each
    // renamed id follows after a line feed.
    return {"Loaded project from " + visible_controls(path) + renamed_ids_notice(renamed, "\n"), ok()};
}

// Moves the state into a controller for the length of one command and back
// again afterwards; only the controller's job list is released.
template <typename Work>
std::string with_controller(Comic_State& state, Work work) {
    // The output is rendered before the job list is released, and the state is moved back even for
    // read-only work such as status, since the controller owns it meanwhile.
    App_Controller controller = new_controller(std::move(state));
    std::string out = work(controller);
    dispose_job_manager(controller.jobs);
    state = std::move(controller.state);
    return out;
}

// A simulated script job, driven by hand through the job list.
std::string run_demo(App_Controller& controller) {
    const std::int64_t id = start_background_job(controller, Job_Type::Generate_Script, "Generating script");
    (void)mark_job_running(controller.jobs, id);
    // Progress is pushed to 35 before finishing, so the rendered view shows a job that has run;
    // the console's done command passes the same empty text.
    set_generation_progress(controller, 35.0f);
    (void)finish_background_job(controller, id, "");
    return render_app_to_string(controller);
}

}  // namespace

std::string usage_text() { return "Usage: inkloom [status|save <path>|load <path>|tui|gui|help]"; }

Parsed_CLI_Command parse_cli_command(const std::vector<std::string>& args) {
    if (args.empty()) return {CLI_Command_Kind::Demo, ""};
    const std::string& word = args[0];
    if (word == "status") return {CLI_Command_Kind::Status, ""};
    if (word == "save" || word == "load") {
        // A save or load without a path falls back to Help instead of failing; words after the
        // path are ignored.
        if (args.size() < 2) return {CLI_Command_Kind::Help, ""};
        return {word == "save" ? CLI_Command_Kind::Save : CLI_Command_Kind::Load, args[1]};
    }
    if (word == "tui") return {CLI_Command_Kind::Tui, ""};
    if (word == "gui") return {CLI_Command_Kind::Gui, ""};
    return {CLI_Command_Kind::Help, ""};
}

Result<std::string> run_cli_command(const Parsed_CLI_Command& cmd, Comic_State& state) {
    switch (cmd.kind) {
        case CLI_Command_Kind::Demo: return {with_controller(state, run_demo), ok()};
        case CLI_Command_Kind::Status:
            return {with_controller(state, [](App_Controller& c) { return render_app_to_string(c); }), ok()};
        case CLI_Command_Kind::Save:
            if (cmd.path.empty()) return {usage_text(), validation_error("missing save path")};
            return save_command(cmd.path, state);
        case CLI_Command_Kind::Load:
            if (cmd.path.empty()) return {usage_text(), validation_error("missing load path")};
            return load_command(cmd.path, state);
        case CLI_Command_Kind::Tui: return run_tui_loop(state);
        case CLI_Command_Kind::Gui: {
            const App_Error err = program_procedures().run_gui(state);
            if (!is_ok(err)) return {"", err};
            return {"GUI session ended", ok()};
        }
        case CLI_Command_Kind::Help: return {usage_text(), ok()};
    }
    // Reached only for a kind value outside the listed enumerators, which also gets the usage
    // text.
    return {usage_text(), ok()};
}

Result<std::string> run_cli_from_process_args(Comic_State& state, const std::vector<std::string>& args) {
    return run_cli_command(parse_cli_command(args), state);
}

}  // namespace inkloom
