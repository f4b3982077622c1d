#pragma once
// Where the page wireframe puts a page and its cells inside its slot, in
// window pixels. Pure arithmetic: the drawing, the recorded hit rectangles
// and the tests all take their rectangles from here.

#include "core/types.h"
#include "raylib.h"

namespace inkloom {

// inkloom: the page in its aspect ratio (0.707 when the page has no size),
// as large as fits the slot less 8 pixels on every side, centred in it.
Rectangle wireframe_page_rect(const Page_Layout& page, Rectangle slot);

// Every cell is first held to its page (cell_on_page): a cell that reaches
// past the page is drawn only where it lies on it.

// inkloom: a cell of the page, 2 pixels inside its share of the page rectangle.
Rectangle wireframe_cell_rect(Rectangle page_rect, const Layout_Cell& cell);

// inkloom-lite: the cell's share of the whole slot, truncated to whole pixels.
Rectangle lite_wireframe_cell_rect(Rectangle slot, const Layout_Cell& cell);

// Where a cell's picture (a texture of texture_width x texture_height) is
// drawn: fitted into the whole cell (2 pixels inside its share of the page,
// also where that reaches past the page), centred, its aspect ratio kept,
// and cut to the cell's rectangle on the page (wireframe_cell_rect), so a
// cell that reaches past the page shows the part of its picture that lies
// on the page, not the whole picture made smaller. source is the part of
// the texture drawn (texture pixels), dest where it goes (window pixels);
// dest has no size when nothing is drawn (no part inside, a whole cell of
// 4 pixels or less on a side, or a texture of no size).
struct Wireframe_Picture {
    Rectangle source{};
    Rectangle dest{};
};
Wireframe_Picture wireframe_picture(Rectangle page_rect, const Layout_Cell& cell, float texture_width,
                                    float texture_height);

// The whole cell's size in window pixels, held to a finite bound: the box a
// texture is made for.
Vector2 wireframe_picture_box(Rectangle page_rect, const Layout_Cell& cell);

// Whether any part of the cell lies on its page; a cell of no size, or one
// wholly off the page, is not drawn (its recorded rectangle has no size
// and takes no click).
bool wireframe_cell_drawn(const Layout_Cell& cell);

}  // namespace inkloom
