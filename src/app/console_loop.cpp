#include "app/console_loop.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <utility>

#include "adapters/project_image_urls.h"
#include "app/console_commands.h"
#include "app/console_panel_folders.h"
#include "shared/visible_controls.h"
#include "shared/termination.h"
#include "ui/controller.h"
#include "ui/dispose.h"
#include "ui/views.h"

namespace inkloom {

namespace {

constexpr std::string_view CLEAR_SCREEN = "\033[2J\033[H";

void write_stdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void draw_screen(const Console_Io& io, const App_Controller& controller, const std::string& last_answer) {
    std::string text(CLEAR_SCREEN);
    text += "inkloom interactive tui\n";
    text += "screens: [1]Story [2]Script [3]Characters [4]Panels [5]Layout [6]Bubbles [7]Export [8]Community\n";
    text += "shortcuts: h help | s status | ? doctor | r ready | n next | p plan | x auto | d done | c cancel | q quit\n";
    text += "\n";
    text += render_app_to_string(controller);
    text += "\n";
    if (io.keep_answer_in_view && !last_answer.empty()) text += last_answer + "\n";
    text += "\ntui> ";
    io.write(text);
}

// Runs one command; what it throws is its failure, so that the session
// and its unsaved project outlive it, and, as after any failed command, the
// project, the screen and the jobs are then as they were before it: a copy
// of them is kept while it runs, with what loads remembered of the image
// URLs (an open that throws after its load must not leave the new
// project's texts beside the old project, which a save would then miss).
// When even that copy cannot be made, the command fails without running.
Console_Command_Result run_command(const Console_Io& io, App_Controller& controller, std::string_view command,
                                   std::int64_t& last_job_id) {
    const auto failure = [] {
        Console_Command_Result failed;
        failed.error = new_error(App_Error_Code::Validation, "command failed: " + current_exception_text(), true);
        return failed;
    };
    std::optional<App_Controller> before;
    std::optional<Remembered_Urls> urls_before;
    try {
        before.emplace(controller);
        urls_before.emplace(remembered_project_image_urls());
    } catch (...) {
        return failure();
    }
    const std::int64_t job_before = last_job_id;
    try {
        return io.run_command ? io.run_command(controller, command, last_job_id)
                              : run_tui_command(controller, command, last_job_id);
    } catch (...) {
        Console_Command_Result failed = failure();
        controller = std::move(*before);
        restore_project_image_urls(std::move(*urls_before));
        last_job_id = job_before;
        return failed;
    }
}

}  // namespace

void clear_screen() { write_stdout(CLEAR_SCREEN); }

Result<std::string> run_tui_loop_with(Comic_State& state, const Console_Io& io) {
    App_Controller controller = new_controller(std::move(state));
    std::int64_t last_job_id = 0;
    std::string last_answer;
    App_Error read_error = ok();
    std::int64_t failed_commands = 0;
    App_Error first_failure = ok();
    Console_Panel_Folders panel_folders;

    while (true) {
        draw_screen(io, controller, last_answer);
        const Line_Read read = io.read_line();
        if (termination_requested()) break;
        if (!is_ok(read.error)) {
            read_error = read.error;
            break;
        }
        if (!read.found) break;
        const std::string command = normalize_tui_command(read.line);
        if (command.empty()) continue;

        const Console_Command_Result result = run_command(io, controller, command, last_job_id);
        // The placeholder panels that the project no longer names go; as
        // a command's, a failure here (out of memory) ends nothing.
        try {
            tidy_console_panel_folders(panel_folders, result, controller.state);
        } catch (...) {
        }
        if (!is_ok(result.error)) {
            // A message may quote a path, a URL or a service's reply.
            last_answer = "error: " + visible_controls(result.error.message);
            if (failed_commands++ == 0) first_failure = result.error;
        } else {
            last_answer = result.output;
        }
        if (!last_answer.empty()) io.write(last_answer + "\n");
        if (is_ok(result.error) && result.quit) break;
        // The command was stopped (its children ended, its temporary files
        // removed): no further command runs.
        if (termination_requested()) break;
    }

    dispose_job_manager(controller.jobs);
    state = std::move(controller.state);
    if (is_ok(read_error) && io.report_failed_commands && failed_commands > 0) {
        const std::string count = std::to_string(failed_commands);
        return {"", new_error(first_failure.code,
                              count + (failed_commands == 1 ? " console command failed" : " console commands failed"),
                              first_failure.recoverable)};
    }
    return {"", read_error};
}

Result<std::string> run_tui_loop(Comic_State& state) {
    // SIGTERM and SIGINT stop the running command's children and end the
    // console after it has cleaned up, instead of killing it mid-way.
    install_termination_watch();
    Console_Io io;
    io.read_line = read_stdin_line;
    io.write = write_stdout;
    io.keep_answer_in_view = ::isatty(STDOUT_FILENO) == 1;
    io.report_failed_commands = ::isatty(STDIN_FILENO) != 1;
    return run_tui_loop_with(state, io);
}

}  // namespace inkloom
