#pragma once
// What one console command gives back.

#include <string>
#include <vector>

#include "shared/errors.h"

namespace inkloom {

struct Console_Command_Result {
    bool quit = false;
    std::string output;  // empty when the command failed
    App_Error error;
    // The placeholder panel folders the command's local generations made,
    // whether it then succeeded or not (console_panel_folders.h).
    std::vector<std::string> panel_folders;
    // The command saved the project to a file.
    bool saved = false;
};

}  // namespace inkloom
