#pragma once
// The procedures that differ between the programs built from this tree.
// Each program links exactly one definition of program_procedures(), so the
// shared code calls one seam and never asks which program it is in.

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct Program_Procedures {
    // Runs the desktop window on the state; on return the state holds the
    // session's final project. A window that cannot open is an error.
    App_Error (*run_gui)(Comic_State& state);
};

const Program_Procedures& program_procedures();

}  // namespace inkloom
