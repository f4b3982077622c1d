/*
 * Clamps and steps the screens' list cursors and turns a flat panel index into the panel and its
 * page number. All four clamps share one rule, so every reader lands on the same item for a stored
 * cursor.
 */
#include "gui/actions/list_cursors.h"

#include <string>

namespace inkloom {

namespace {

std::int64_t clamp_cursor(std::int64_t count, std::int64_t cursor) {
    if (count <= 0 || cursor < 0) return 0;
    // For a count of 3 and a cursor of 7 this gives 2.
    return cursor < count ? cursor : count - 1;
}

}  // namespace

std::int64_t clamp_layout_cursor(std::int64_t layout_count, std::int64_t cursor) {
    return clamp_cursor(layout_count, cursor);
}

std::int64_t clamp_bubble_cursor(std::int64_t count, std::int64_t cursor) { return clamp_cursor(count, cursor); }

std::int64_t clamp_panel_cursor(std::int64_t panel_count, std::int64_t cursor) {
    return clamp_cursor(panel_count, cursor);
}

std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor) {
    return clamp_cursor(page_count, cursor);
}

std::int64_t step_cursor(std::int64_t count, std::int64_t cursor, std::int64_t delta) {
    if (count <= 0) return cursor;
    // Clamping first makes an out-of-range stored cursor step from the nearest valid item. For a
    // count of 3, cursor 2 and delta +1 give 3, which wraps to 0; cursor 0 and delta -1 give -1,
    // which wraps to 2.
    const std::int64_t next = clamp_cursor(count, cursor) + delta;
    if (next < 0) return count - 1;
    if (next >= count) return 0;
    return next;
}

std::int64_t count_bubbles_for_panel(const Panel_Map<std::vector<Speech_Bubble>>& bubbles,
                                     std::string_view panel_id) {
    const auto it = bubbles.find(std::string(panel_id));
    return it == bubbles.end() ? 0 : static_cast<std::int64_t>(it->second.size());
}

Flat_Panel panel_by_flat_index(const Comic_Script& script, std::int64_t panel_idx) {
    if (panel_idx < 0) return {};
    for (const Page& page : script.pages) {
        const auto n = static_cast<std::int64_t>(page.panels.size());
        // For pages holding 2 and 3 panels, index 3 drops to 1 after the first page and gives the
        // second page's second panel. The pointer points into the script, so it holds only while
        // the script's pages and panels stay unchanged.
        if (panel_idx < n) return {&page.panels[static_cast<std::size_t>(panel_idx)], page.page_number};
        panel_idx -= n;
    }
    return {};
}

}  // namespace inkloom
