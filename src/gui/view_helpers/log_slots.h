#pragma once
// Where the action log keeps message n: slot n mod 8, a negative remainder
// wrapped into 0..7; and which message the status line and the toast show.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gui/types.h"

namespace inkloom {

inline std::size_t action_log_slot(std::int64_t n) {
    const std::int64_t slots = static_cast<std::int64_t>(ACTION_LOG_CAPACITY);
    const std::int64_t slot = n % slots;
    return static_cast<std::size_t>(slot < 0 ? slot + slots : slot);
}

// The slot of the newest message that is not held back (logged while an
// error held the status line), or nothing: an empty log, or only held back
// messages within the ring.
inline std::optional<std::size_t> newest_shown_log_slot(const Action_Log& log) {
    const std::int64_t kept = std::min<std::int64_t>(log.count, static_cast<std::int64_t>(ACTION_LOG_CAPACITY));
    for (std::int64_t k = 0; k < kept; ++k) {
        const std::size_t slot = action_log_slot(log.count - 1 - k);
        if (!log.held_back[slot]) return slot;
    }
    return std::nullopt;
}

}  // namespace inkloom
