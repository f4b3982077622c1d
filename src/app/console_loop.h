#pragma once
// The interactive console: redraw the screen, read a line, run the command,
// print its answer; until quit, end of input or a read error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/console_input.h"
#include "app/console_types.h"
#include "ui/controller.h"
#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

// Where the console reads its lines and writes its text.
struct Console_Io {
    std::function<Line_Read()> read_line;
    std::function<void(std::string_view)> write;
    // On a terminal every pass clears the screen, which would wipe a command's
    // answer at once; with this set the last answer is printed again below the
    // redrawn screen.
    bool keep_answer_in_view = false;
    // Set when the lines come from a script (standard input is not a
    // terminal): the console then ends with an error when any command
    // failed, so that the program's exit status tells the script.
    bool report_failed_commands = false;
    // Runs one command; empty runs run_tui_command. Tests put a failing
    // command in its place.
    std::function<Console_Command_Result(App_Controller&, std::string_view, std::int64_t&)> run_command;
};

// Writes the clear-screen sequence (erase the display, cursor to the top left).
void clear_screen();

// Runs the console on standard input and output. The state moves into the
// console's controller and back into the same record whichever way the console
// ends. The output is always empty; the error is the read error, if any, or,
// when standard input is not a terminal and a command failed, an error that
// counts the failed commands ("1 console command failed"). SIGTERM or SIGINT
// stops the running command (its children end, its temporary folders and
// files go) and ends the console without running another; the caller then
// ends the program by that signal (end_by_termination_signal). A command
// that throws (it ran out of memory: a lossless comic's pages run to
// gigabytes) fails with "command failed: out of memory" (or what the
// exception says), as any failed command does, and the console goes on with
// its project, screen and jobs as they were before that command.
Result<std::string> run_tui_loop(Comic_State& state);

// The same with the given input and output.
Result<std::string> run_tui_loop_with(Comic_State& state, const Console_Io& io);

}  // namespace inkloom
