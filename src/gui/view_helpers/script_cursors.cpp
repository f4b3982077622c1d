#include "gui/view_helpers/script_cursors.h"

namespace inkloom {

// Every list cursor is clamped the same way.
std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor) {
    return clamp_panel_cursor(page_count, cursor);
}

}  // namespace inkloom
