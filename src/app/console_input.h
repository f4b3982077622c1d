#pragma once
// Reading console lines from standard input and expanding the one-character
// aliases and screen digits.

#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

struct Line_Read {
    std::string line;  // without the line feed; carriage returns removed
    bool found = false;  // false at end of input with nothing read, or on a read error
    App_Error error;
};

// Reads one line from the file descriptor, one byte per read call, so that no
// byte of the next line is consumed. A carriage return is dropped wherever it
// stands; a last line without a line feed still counts; end of input with
// nothing read gives found false; a read error gives the Config error
// "stdin read error" (recoverable). Once the program is asked to end
// (SIGTERM or SIGINT under the termination watch), it gives found false
// at once, also while it waits for input.
Line_Read read_line_from_fd(int fd);

// read_line_from_fd on standard input.
Line_Read read_stdin_line();

// The command text to run for an input line: the line trimmed by white space,
// with a whole-line alias ("h", "s", "?", "r", "n", "p", "x", "d", "c", "q",
// "1".."8") expanded.
std::string normalize_tui_command(std::string_view line);

}  // namespace inkloom
