#pragma once
// The Layout screen's detail card and the window of page rows it lists.

#include <cstdint>

#include "gui/types.h"

namespace inkloom {

// The card of the current page: its pattern and panel count, "Regen", the
// validation badges, the slot of the page wireframe, the selected cell's
// panel, and the page rows around the current page.
void declare_layout_detail(const GUI_App_State& app);

// The page rows listed around the current page: at most six consecutive
// pages, the current one in the middle where the list's ends allow.
struct Page_Row_Window {
    std::int64_t start = 0;  // first page index shown
    std::int64_t end = 0;    // one past the last
};
Page_Row_Window page_row_window(std::int64_t page_count, std::int64_t current);

}  // namespace inkloom
