#include "app/console_pipeline.h"

namespace inkloom {

std::optional<Console_Command_Result> run_pipeline_command(App_Controller& controller, std::string_view line) {
    (void)controller;
    (void)line;
    return std::nullopt;
}

}  // namespace inkloom
