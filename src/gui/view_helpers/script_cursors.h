#pragma once
// The Script and Panels screens' cursors: the page shown and the panel
// shown, stored as the buttons leave them and clamped by every reader. A
// panel's flat index counts the script's panels in reading order (pages in
// order, panels in page order) from 0. The panel cursor's clamp and the
// flat index lookup are the click dispatch's own (gui/list_cursors.h), so
// the views and the dispatch agree on the panel shown.

#include <cstdint>

#include "core/types.h"
#include "gui/list_cursors.h"

namespace inkloom {

// 0 when there are no pages or the cursor is negative; the last page when
// the cursor is beyond it; else the cursor.
std::int64_t clamp_script_cursor(std::int64_t page_count, std::int64_t cursor);

}  // namespace inkloom
