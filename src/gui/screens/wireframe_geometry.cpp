#include "gui/screens/wireframe_geometry.h"

#include "core/layout.h"

namespace inkloom {

namespace {
constexpr float SLOT_PADDING = 8;
constexpr float CELL_GAP = 2;
constexpr float DEFAULT_ASPECT = 0.707f;  // about A4 upright
}  // namespace

Rectangle wireframe_page_rect(const Page_Layout& page, Rectangle slot) {
    const float avail_w = slot.width - 2 * SLOT_PADDING;
    const float avail_h = slot.height - 2 * SLOT_PADDING;
    const float aspect = page.width > 0 && page.height > 0
                             ? static_cast<float>(page.width) / static_cast<float>(page.height)
                             : DEFAULT_ASPECT;
    float inner_w = avail_w;
    float inner_h = avail_w / aspect;
    if (avail_w / avail_h > aspect) {  // limited by the height
        inner_h = avail_h;
        inner_w = avail_h * aspect;
    }
    return Rectangle{slot.x + SLOT_PADDING + (avail_w - inner_w) * 0.5f,
                     slot.y + SLOT_PADDING + (avail_h - inner_h) * 0.5f, inner_w, inner_h};
}

Rectangle wireframe_cell_rect(Rectangle page_rect, const Layout_Cell& stored) {
    const Layout_Cell cell = cell_on_page(stored);
    return Rectangle{page_rect.x + cell.x * page_rect.width + CELL_GAP,
                     page_rect.y + cell.y * page_rect.height + CELL_GAP, cell.w * page_rect.width - 2 * CELL_GAP,
                     cell.h * page_rect.height - 2 * CELL_GAP};
}

Rectangle lite_wireframe_cell_rect(Rectangle slot, const Layout_Cell& stored) {
    const Layout_Cell cell = cell_on_page(stored);
    const auto whole = [](float v) { return static_cast<float>(static_cast<int>(v)); };
    return Rectangle{whole(slot.x + cell.x * slot.width), whole(slot.y + cell.y * slot.height),
                     whole(cell.w * slot.width), whole(cell.h * slot.height)};
}

bool wireframe_cell_drawn(const Layout_Cell& cell) {
    const Layout_Cell part = cell_on_page(cell);
    return part.w > 0 && part.h > 0;
}

}  // namespace inkloom
