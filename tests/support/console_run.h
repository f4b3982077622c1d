#pragma once
// Running a built program's console through a pipe, and the checks the
// console tests share.

#include <string>
#include <utility>
#include <vector>

#include "shared/process.h"

namespace inkloom::test {

// The program's console ("tui") in cwd with both service keys unset, TMPDIR
// set to tmpdir, then the extra variables set; the commands, then "quit",
// on its standard input.
Process_Result run_console(const std::string& program, const std::string& cwd, const std::string& tmpdir,
                           const std::vector<std::string>& commands,
                           const std::vector<std::pair<std::string, std::string>>& extra_env = {});

// Every answer appears as a console answer line ("> answer"), no command
// failed and the console ended with status 0.
void expect_console_answers(const Process_Result& r, const std::vector<std::string>& answers);

// Runs a checking tool (qpdf, unzip ...), expects it to succeed and returns
// its standard output.
std::string tool_output(const std::vector<std::string>& argv);

}  // namespace inkloom::test
