#pragma once
// Where the action log keeps message n: slot n mod 8, a negative remainder
// wrapped into 0..7.

#include <cstddef>
#include <cstdint>

#include "gui/types.h"

namespace inkloom {

inline std::size_t action_log_slot(std::int64_t n) {
    const std::int64_t slots = static_cast<std::int64_t>(ACTION_LOG_CAPACITY);
    const std::int64_t slot = n % slots;
    return static_cast<std::size_t>(slot < 0 ? slot + slots : slot);
}

}  // namespace inkloom
