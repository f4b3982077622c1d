#pragma once
// The Script and Panels screens' cursors: the page shown and the panel
// shown, stored as the buttons leave them and clamped by every reader. A
// panel's flat index counts the script's panels in reading order (pages in
// order, panels in page order) from 0.

#include <cstdint>

#include "core/types.h"

namespace inkloom {

// 0 when there are no pages or the cursor is negative; the last page when
// the cursor is beyond it; else the cursor.
std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor);
// The same over the script's panels.
std::int64_t clamp_panel_cursor(std::int64_t panel_count, std::int64_t cursor);

struct Flat_Panel {
    const Panel* panel = nullptr;  // inside the script; nullptr when the index names no panel
    std::int64_t page_number = 0;  // the page_number of the page holding it (0 when none)
};

// The panel at this flat index and its page's number.
Flat_Panel panel_by_flat_index(const Comic_Script& script, std::int64_t panel_idx);

}  // namespace inkloom
