#include "gui/view_helpers/script_cursors.h"

namespace inkloom {

namespace {

std::int64_t clamp_cursor(std::int64_t count, std::int64_t cursor) {
    if (count <= 0 || cursor < 0) return 0;
    return cursor < count ? cursor : count - 1;
}

}  // namespace

std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor) {
    return clamp_cursor(page_count, cursor);
}

std::int64_t clamp_panel_cursor(std::int64_t panel_count, std::int64_t cursor) {
    return clamp_cursor(panel_count, cursor);
}

Flat_Panel panel_by_flat_index(const Comic_Script& script, std::int64_t panel_idx) {
    if (panel_idx < 0) return {};
    std::int64_t remaining = panel_idx;
    for (const Page& page : script.pages) {
        const auto count = static_cast<std::int64_t>(page.panels.size());
        if (remaining < count) return {&page.panels[static_cast<std::size_t>(remaining)], page.page_number};
        remaining -= count;
    }
    return {};
}

}  // namespace inkloom
