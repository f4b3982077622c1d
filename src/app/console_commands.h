#pragma once
// The console command set: one ordered chain of tests over the command text
// (the input line trimmed, aliases expanded).

#include <cstdint>
#include <string>
#include <string_view>

#include "app/console_types.h"
#include "ui/controller.h"

namespace inkloom {

// The console's help text, one line without a line feed.
std::string tui_help_text();

// Runs one command on the controller. last_job_id is the id of the job the
// console started last (0 for none): "start" sets it, "new" resets it, "done",
// "cancel" and "fail" read it. A failure has quit false and an empty output.
Console_Command_Result run_tui_command(App_Controller& controller, std::string_view input,
                                       std::int64_t& last_job_id);

}  // namespace inkloom
