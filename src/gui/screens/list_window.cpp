#include "gui/screens/list_window.h"

#include <algorithm>
#include <cmath>

namespace inkloom::gui {

namespace {

// Rows declared beyond each edge of the view: a scroll within a frame or
// two never shows a missing row.
constexpr std::int64_t MARGIN_ROWS = 8;
// The view's height taken before the container has a box, and the most a
// container is taken to show (a container as tall as its content would
// otherwise ask for every row).
constexpr float TALLEST_VIEW = 4320.0f;

// An empty element as tall as `rows` rows with the gaps between them.
void declare_stand_in(const List_Rows& rows, std::int64_t left_out) {
    if (left_out <= 0) return;
    const float height = static_cast<float>(left_out) * (rows.row + rows.gap) - rows.gap;
    clay::Element stand_in({.layout = {.sizing = {clay::grow(), clay::fixed(height)}}});
}

Row_Window rows_in_view(clay::Element_Id list, const List_Rows& rows) {
    const float pitch = rows.row + rows.gap;
    if (rows.count <= 0 || pitch <= 0) return {0, std::max<std::int64_t>(rows.count, 0)};
    const clay::Scroll_Container_Data data = clay::get_scroll_container_data(list);
    const float offset = data.found ? -data.scroll_position.y : 0.0f;
    const float view = data.found ? std::min(data.container_dimensions.height, TALLEST_VIEW) : TALLEST_VIEW;
    const auto row_at = [&](float y) { return static_cast<std::int64_t>(std::floor((y - rows.lead) / pitch)); };
    const std::int64_t first = std::clamp<std::int64_t>(row_at(offset) - MARGIN_ROWS, 0, rows.count);
    const std::int64_t end = std::clamp<std::int64_t>(row_at(offset + view) + 1 + MARGIN_ROWS, first, rows.count);
    return {first, end};
}

}  // namespace

Row_Window begin_rows(clay::Element_Id list, const List_Rows& rows) {
    const Row_Window window = rows_in_view(list, rows);
    declare_stand_in(rows, window.first);
    return window;
}

void end_rows(const List_Rows& rows, const Row_Window& window) { declare_stand_in(rows, rows.count - window.end); }

}  // namespace inkloom::gui
