// Program entry: banner, one command, its result, release of the state.

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/dispose.h"
#include "core/state.h"
#include "program/program.h"
#include "shared/config.h"
#include "shared/termination.h"
#include "shared/visible_controls.h"

int main(int argc, char** argv) {
    using namespace inkloom;
    const Config config = program_procedures().load_config();
    Comic_State state = new_initial_state();

    std::printf("inkloom: phase6 cli runtime\n");
    std::printf("DeepSeek configured: %s\n", config.deepseek_api_key.empty() ? "false" : "true");
    std::fflush(stdout);

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Result<std::string> result = run_cli_from_process_args(state, args);
    // A console ended by SIGTERM or SIGINT has stopped its children and
    // removed its temporary files: the program now ends by that signal, so
    // its parent sees the status it expects.
    if (parse_cli_command(args).kind == CLI_Command_Kind::Tui) {
        std::fflush(stdout);
        end_by_termination_signal();
    }
    if (!is_ok(result.error)) {
        // A window that cannot open is reported on standard error, once:
        // standard output keeps the banner.
        const bool window = parse_cli_command(args).kind == CLI_Command_Kind::Gui;
        // The message may quote a path, a URL or a service's reply.
        std::fprintf(window ? stderr : stdout, "Error: %s\n", visible_controls(result.error.message).c_str());
        if (!result.value.empty()) std::printf("%s\n", result.value.c_str());
    } else {
        std::printf("%s\n", result.value.c_str());
    }
    std::fflush(stdout);

    dispose_state(state);
    // A failed command is a failure for the caller too (scripts check the status).
    return is_ok(result.error) ? 0 : 1;
}
