#pragma once
// The project a session starts from.

#include "core/types.h"

namespace inkloom {

// A fresh project with the default genre, audience and art style.
Comic_State new_initial_state();

}  // namespace inkloom
