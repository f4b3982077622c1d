#pragma once
// The command line: one command per start of the program.

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

enum class CLI_Command_Kind : std::int64_t { Demo = 0, Status = 1, Save = 2, Load = 3, Tui = 4, Gui = 5, Help = 6 };

struct Parsed_CLI_Command {
    CLI_Command_Kind kind = CLI_Command_Kind::Demo;
    std::string path;  // set for Save and Load only
    friend bool operator==(const Parsed_CLI_Command&, const Parsed_CLI_Command&) = default;
};

std::string usage_text();

// Arguments without the program name. Never fails: unknown words give Help.
Parsed_CLI_Command parse_cli_command(const std::vector<std::string>& args);

Result<std::string> run_cli_command(const Parsed_CLI_Command& cmd, Comic_State& state);

// args are the process arguments after the program name; none runs the demonstration.
Result<std::string> run_cli_from_process_args(Comic_State& state, const std::vector<std::string>& args);

}  // namespace inkloom
