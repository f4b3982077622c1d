#pragma once
// Starts a child program the one way the system starts every child program:
// an argument vector, the program looked up on PATH, working folder and
// environment inherited, standard output and standard error captured whole,
// the caller waiting for the exit. No shell is involved and there is no time
// limit.

#include <optional>
#include <string>
#include <vector>

namespace inkloom {

struct Process_Result {
    bool started = false;     // false when the program could not be started at all
    std::string start_error;  // why it could not start (for messages)
    int exit_code = -1;       // the exit status; -1 when ended by a signal
    int term_signal = 0;      // the signal that ended it, 0 otherwise
    std::string out;          // everything written to standard output
    std::string err;          // everything written to standard error

    bool succeeded() const { return started && exit_code == 0; }
};

// input, when given, is fed to the child's standard input, which is closed
// afterwards; otherwise the child reads an empty input.
Process_Result run_process(const std::vector<std::string>& argv,
                           const std::optional<std::string>& input = std::nullopt);

}  // namespace inkloom
