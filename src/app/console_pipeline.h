#pragma once
// The console's pipeline commands: generate script and panels (online and
// local), layout auto, export, quick local, quick local all, auto and auto all.

#include <optional>
#include <string_view>

#include "app/console_types.h"

namespace inkloom {

struct App_Controller;

// Runs the command when the line is one of the pipeline commands (a parser
// that claims the line with an error answers with that error); nothing when
// the line is not a pipeline command, so that the command chain goes on.
std::optional<Console_Command_Result> run_pipeline_command(App_Controller& controller, std::string_view line);

}  // namespace inkloom
