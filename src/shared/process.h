#pragma once
// Starts a child program the one way the system starts every child program:
// an argument vector, the program looked up on PATH, working folder and
// environment inherited (plus any variables the caller sets for it), standard output and standard error captured whole,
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

// One environment variable given to a child on top of the inherited ones.
struct Env_Setting {
    std::string name;
    std::string value;
};

// input, when given, is fed to the child's standard input, which is closed
// afterwards; otherwise the child reads an empty input. Each setting in env
// replaces (or adds) that variable in the child's environment only.
Process_Result run_process(const std::vector<std::string>& argv,
                           const std::optional<std::string>& input = std::nullopt,
                           const std::vector<Env_Setting>& env = {});

}  // namespace inkloom
