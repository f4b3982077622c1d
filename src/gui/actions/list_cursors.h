#pragma once
// The list cursors of the screens are stored as the buttons leave them and
// clamped by every reader, so that the views and the click dispatch agree
// on the item a cursor points at.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

// 0 when the count is 0 or less or the cursor is negative; the cursor when
// it is below the count; else count - 1.
std::int64_t clamp_layout_cursor(std::int64_t layout_count, std::int64_t cursor);
std::int64_t clamp_bubble_cursor(std::int64_t count, std::int64_t cursor);
std::int64_t clamp_panel_cursor(std::int64_t panel_count, std::int64_t cursor);
std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor);

// The clamped cursor moved by delta (+1 or -1), wrapping at both ends;
// the cursor unchanged when the count is 0 or less.
std::int64_t step_cursor(std::int64_t count, std::int64_t cursor, std::int64_t delta);

// The length of the panel's bubble list; 0 when the map has no entry.
std::int64_t count_bubbles_for_panel(const Panel_Map<std::vector<Speech_Bubble>>& bubbles,
                                     std::string_view panel_id);

struct Flat_Panel {
    const Panel* panel = nullptr;  // nullptr when the index is out of range
    std::int64_t page_number = 0;
};

// The panel at that position counting through the pages in order and the
// panels of each page in order, with its page's number.
Flat_Panel panel_by_flat_index(const Comic_Script& script, std::int64_t panel_idx);

}  // namespace inkloom
