/*
 * Turns a page layout's cells, which are fractions of the page, into window-pixel rectangles for
 * the wireframe. wireframe_page_rect fits the page into the slot. The cell rectangle functions
 * first hold each cell to its page with cell_on_page and then scale it into the page or slot.
 * wireframe_picture fits a texture to the whole, unheld cell in double precision and cuts the
 * result to the on-page cell rectangle, while wireframe_picture_box gives the size such a texture
 * is made for. wireframe_cell_drawn decides whether a cell appears at all.
 */
#include "gui/screens/wireframe_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/layout.h"

namespace inkloom {

namespace {
constexpr float SLOT_PADDING = 8;
constexpr float CELL_GAP = 2;
constexpr float DEFAULT_ASPECT = 0.707f;  // about A4 upright
}  // namespace

// Example: a slot of 400x300 with the default aspect 0.707 leaves 384x284. Since 384/284 ≈ 1.35 >
// 0.707, height limits: 284 tall and ≈200.8 wide, placed ≈91.6 in from the padded left edge.
Rectangle wireframe_page_rect(const Page_Layout& page, Rectangle slot) {
    const float avail_w = slot.width - 2 * SLOT_PADDING;
    const float avail_h = slot.height - 2 * SLOT_PADDING;
    // A page with a zero or negative width or height falls back to the default aspect.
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

// Example: with a page rectangle at x 100 and 200 wide, a cell with x 0.5 and w 0.5 gives x = 100
// + 100 + 2 = 202 and width 100 − 4 = 96.
Rectangle wireframe_cell_rect(Rectangle page_rect, const Layout_Cell& stored) {
    const Layout_Cell cell = cell_on_page(stored);
    return Rectangle{page_rect.x + cell.x * page_rect.width + CELL_GAP,
                     page_rect.y + cell.y * page_rect.height + CELL_GAP, cell.w * page_rect.width - 2 * CELL_GAP,
                     cell.h * page_rect.height - 2 * CELL_GAP};
}

Rectangle lite_wireframe_cell_rect(Rectangle slot, const Layout_Cell& stored) {
    const Layout_Cell cell = cell_on_page(stored);
    // Casting to int truncates toward zero, so edges land on whole pixels.
    const auto whole = [](float v) { return static_cast<float>(static_cast<int>(v)); };
    return Rectangle{whole(slot.x + cell.x * slot.width), whole(slot.y + cell.y * slot.height),
                     whole(cell.w * slot.width), whole(cell.h * slot.height)};
}

namespace {

// The whole cell in window pixels, in double precision (a cell many pages
// wide is far larger than a float keeps exactly).
struct Whole_Cell {
    double x = 0, y = 0, w = 0, h = 0;
};

// This is the same arithmetic as wireframe_cell_rect, but on the cell as stored (not held to the
// page) and in doubles.
Whole_Cell whole_cell(Rectangle page_rect, const Layout_Cell& cell) {
    return {page_rect.x + static_cast<double>(cell.x) * page_rect.width + CELL_GAP,
            page_rect.y + static_cast<double>(cell.y) * page_rect.height + CELL_GAP,
            static_cast<double>(cell.w) * page_rect.width - 2 * CELL_GAP,
            static_cast<double>(cell.h) * page_rect.height - 2 * CELL_GAP};
}

constexpr double MIN_PICTURE_SIDE = 4;   // a cell this small or smaller shows no picture
constexpr double MAX_PICTURE_BOX = 65536;  // the largest box a texture is made for

}  // namespace

Wireframe_Picture wireframe_picture(Rectangle page_rect, const Layout_Cell& cell, float texture_width,
                                    float texture_height) {
    const Whole_Cell c = whole_cell(page_rect, cell);
    // Non-finite coordinates, a whole cell of 4 pixels or less on a side, or a texture with no
    // size all give an empty picture.
    const bool usable = std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.w) && std::isfinite(c.h) &&
                        c.w > MIN_PICTURE_SIDE && c.h > MIN_PICTURE_SIDE && texture_width > 0 && texture_height > 0;
    if (!usable || !wireframe_cell_drawn(cell)) return {};
    // The smaller ratio fits the picture inside the cell. Example: a 96x60 cell and a 200x100
    // texture give min(0.48, 0.6) = 0.48, so a 96x48 picture centred 6 pixels down.
    const double scale = std::min(c.w / texture_width, c.h / texture_height);
    const double pic_w = texture_width * scale;
    const double pic_h = texture_height * scale;
    const double pic_x = c.x + (c.w - pic_w) * 0.5;
    const double pic_y = c.y + (c.h - pic_h) * 0.5;
    const Rectangle shown = wireframe_cell_rect(page_rect, cell);
    // The picture is intersected with the on-page cell rectangle. Only the overlap is drawn, and
    // no overlap gives an empty result.
    const double left = std::max(pic_x, static_cast<double>(shown.x));
    const double top = std::max(pic_y, static_cast<double>(shown.y));
    const double right = std::min(pic_x + pic_w, static_cast<double>(shown.x) + shown.width);
    const double bottom = std::min(pic_y + pic_h, static_cast<double>(shown.y) + shown.height);
    if (right <= left || bottom <= top) return {};
    Wireframe_Picture picture;
    picture.dest = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                    static_cast<float>(bottom - top)};
    // Offsets from the picture's origin are divided by scale to map the kept part back into
    // texture pixels.
    picture.source = {static_cast<float>((left - pic_x) / scale), static_cast<float>((top - pic_y) / scale),
                      static_cast<float>((right - left) / scale), static_cast<float>((bottom - top) / scale)};
    return picture;
}

Vector2 wireframe_picture_box(Rectangle page_rect, const Layout_Cell& cell) {
    const Whole_Cell c = whole_cell(page_rect, cell);
    // Non-finite sizes become 0, and finite ones are clamped to 0…65536, so the cache is never
    // asked for a huge or negative texture.
    const auto held = [](double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, MAX_PICTURE_BOX)) : 0.0f; };
    return {held(c.w), held(c.h)};
}

// A cell is drawn only if its part held to the page has positive width and height.
bool wireframe_cell_drawn(const Layout_Cell& cell) {
    const Layout_Cell part = cell_on_page(cell);
    return part.w > 0 && part.h > 0;
}

}  // namespace inkloom
