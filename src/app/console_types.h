#pragma once
// What one console command gives back.

#include <string>

#include "shared/errors.h"

namespace inkloom {

struct Console_Command_Result {
    bool quit = false;
    std::string output;  // empty when the command failed
    App_Error error;
};

}  // namespace inkloom
