#pragma once
// Starts a child program the one way the system starts every child program:
// an argument vector, the program looked up on PATH, working folder and
// environment inherited (plus any variables the caller sets for it, less
// the Python settings or in another folder when the caller asks), standard
// output and standard error captured, the caller waiting for the exit. No
// shell is involved.
//
// Every child runs in a process group of its own and is killed when this
// program dies (also by SIGKILL), so nothing it started outlives it. A wait
// ends early, with the child's whole group killed, when the caller's limits
// are passed (captured output, deadline) or when the program is ending: a
// SIGTERM or SIGINT seen by the termination watch, or a close request of the
// window that the wait probe reports.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace inkloom {

// Why a wait ended before the child did.
enum class Process_Stop {
    None,           // the child ran to its end
    Output_Limit,   // standard output passed max_output_bytes
    Deadline,       // the deadline passed
    Cancelled,      // the program is ending (or was already when the child was due to start)
    Output_Failed,  // standard output could not be written to output_fd (output_error says why)
};

struct Process_Result {
    bool started = false;     // false when the program could not be started at all
    std::string start_error;  // why it could not start (for messages)
    int exit_code = -1;       // the exit status; -1 when ended by a signal
    int term_signal = 0;      // the signal that ended it, 0 otherwise
    std::string out;          // what was written to standard output (up to the limit; empty with output_fd)
    std::string err;          // what was written to standard error (up to the limit)
    Process_Stop stop = Process_Stop::None;
    std::string output_error;  // Output_Failed: why writing failed
    std::size_t output_bytes = 0;  // bytes of standard output read from the child

    bool succeeded() const { return started && exit_code == 0 && stop == Process_Stop::None; }
};

// One environment variable given to a child on top of the inherited ones.
struct Env_Setting {
    std::string name;
    std::string value;
};

struct Process_Options {
    // Fed to the child's standard input, which is closed afterwards;
    // without it the child reads an empty input.
    std::optional<std::string> input;
    // When 0 or more, the child's standard input is this descriptor instead
    // (input is then not used), so that the caller can hand the child its
    // input later, e.g. through a pipe it made. The descriptor stays the
    // caller's: it is neither closed nor read here. A pipe's writing end
    // should be close-on-exec, or children started meanwhile keep it open
    // and the child never sees the end of its input.
    int input_fd = -1;
    // Each setting replaces (or adds) that variable in the child's environment only.
    std::vector<Env_Setting> env;
    // Leaves every PYTHON* variable out of the child's environment, as
    // "python3 -E" ignores them: for a Python program started by its own
    // name (its interpreter is not ours to start with "-I"), so that no
    // PYTHONPATH (one with an empty entry names the working folder) brings
    // in code of its own.
    bool without_python_settings = false;
    // When not empty, the child starts in this folder instead of ours: for a
    // program that looks names up in its working folder (ImageMagick reads a
    // file called "xc:white" there instead of the white canvas), so that it
    // finds only what the folder given holds. Every path the child is given
    // must then be absolute. A folder that cannot be entered fails the start.
    std::string working_folder;
    // 0: no limit. Passing the output limit kills the child; standard error
    // beyond its limit is read and dropped.
    std::size_t max_output_bytes = 0;
    std::size_t max_error_bytes = 0;
    // When 0 or more, standard output is written to this descriptor instead
    // of being kept in memory (still counted against max_output_bytes).
    int output_fd = -1;
    // Zero: no deadline.
    std::chrono::milliseconds deadline{0};
};

Process_Result run_process(const std::vector<std::string>& argv, const Process_Options& options);

// The same with input and environment settings only, no limits.
Process_Result run_process(const std::vector<std::string>& argv,
                           const std::optional<std::string>& input = std::nullopt,
                           const std::vector<Env_Setting>& env = {});

// What a stop means, for messages ("stopped: the program is ending", ...);
// empty for Process_Stop::None.
std::string process_stop_text(const Process_Result& result);

// A check that a window installs while it is open: true when the window
// system asked the window to close. A wait on the installing thread that
// has run for half a second calls it, then about every 100 ms (it may pump
// that thread's window events); when it says yes, the running children of
// every thread are stopped as Cancelled. nullptr removes it.
using Wait_Probe = bool (*)();
void set_wait_probe(Wait_Probe probe);

// Stops the children that run now, on every thread, as a close request of
// the window does: their waits end as Cancelled. Children started later
// run as usual. For a window that closes while work of its own still waits.
void stop_running_children();

// Sleeps for ms milliseconds, or less when the program is ending (as above)
// or the calling thread's stop flag is raised. False when it woke early for
// that reason.
bool sleep_unless_ending(std::chrono::milliseconds ms);

// The stop flag of the work the calling thread does (nullptr: none). Once it
// is raised, every wait on a child that this thread runs ends as Cancelled
// (its child's group killed) within a tenth of a second, no new child
// starts, and sleep_unless_ending returns early, so that one piece of work
// can be stopped while the program and its other work go on. The flag must
// outlive the thread's use of it.
void set_thread_stop_flag(const std::atomic<bool>* flag);

// The calling thread's stop flag (nullptr: none), for work it hands to a
// thread of its own that is to stop along with it.
const std::atomic<bool>* thread_stop_flag();

// True once the program is ending (a watched signal) or the calling
// thread's stop flag is raised: a long piece of the program's own work (a
// file read in pieces) asks between pieces and stops, as a wait on a child
// does.
bool work_is_ending();

}  // namespace inkloom
