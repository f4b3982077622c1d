#pragma once
// Long lists declare only the rows their scroll container shows, plus a few
// on either side: the rows left out are stood in for by two empty elements
// of their height, so the list keeps its full height, scrolls as far as it
// would with every row, and each row keeps its place and its id (which
// carries the row's index in the whole list). The number of elements a list
// declares thus does not grow with the list.

#include <cstdint>

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// The list's geometry, in layout pixels; every row has the same height.
struct List_Rows {
    std::int64_t count = 0;  // rows in the whole list
    float lead = 0;          // what comes before the first row, with the gap after it
    float row = 0;           // one row's height
    float gap = 0;           // the container's child gap
};

// The rows to declare, [first, end).
struct Row_Window {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// Called where the rows begin: declares the stand-in of the rows left out
// before the window and returns the window: the rows that the list's scroll
// container (by its id) showed in the last layout, widened by a margin
// (before the container has been laid out, as many as a tall window shows
// from the top).
Row_Window begin_rows(clay::Element_Id list, const List_Rows& rows);
// Called after the window's rows: the stand-in of the rows left out after it.
void end_rows(const List_Rows& rows, const Row_Window& window);

}  // namespace inkloom::gui
