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

// The rows that the list's scroll container (by its id) showed in the last
// layout, widened by a margin; before the container has been laid out, as
// many as a tall window shows from the top.
Row_Window rows_in_view(clay::Element_Id list, const List_Rows& rows);

// Declares the stand-ins of the rows left out before and after the window;
// call the first before the window's rows and the second after them.
void declare_rows_before(const List_Rows& rows, const Row_Window& window);
void declare_rows_after(const List_Rows& rows, const Row_Window& window);

}  // namespace inkloom::gui
