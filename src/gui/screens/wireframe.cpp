// The page wireframe: the Layout screen's current page drawn over the slot
// the layout detail card leaves for it, each cell with its panel image or a
// placeholder, its number, an error mark and the selection outline. inkloom-
// lite draws a plain diagram of the cells instead.

#include "gui/screens/wireframe.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/actions/list_cursors.h"
#include "gui/images/texture_cache.h"
#include "gui/screens/wireframe_geometry.h"
#include "gui/views.h"
#include "layout_engine/layout_engine.h"
#include "shared/profile.h"

namespace inkloom {

namespace {

// The fourth value is alpha. The placeholders, halo, badge and outlines are partly transparent, so
// what is underneath shows through them.
constexpr Color SLOT_BACKDROP{12, 12, 20, 255};
constexpr Color PAGE_FILL{16, 16, 24, 255};
constexpr Color CELL_BASE{8, 8, 14, 255};
constexpr Color PLACEHOLDER{28, 28, 44, 220};
constexpr Color PLACEHOLDER_ERROR{50, 25, 25, 220};
constexpr Color PLACEHOLDER_TEXT{100, 100, 130, 180};
constexpr Color OUTLINE{55, 65, 100, 200};
constexpr Color OUTLINE_ERROR{180, 70, 70, 200};
constexpr Color OUTLINE_SELECTED{99, 102, 241, 255};
constexpr Color SELECTION_HALO{99, 102, 241, 60};
constexpr Color BADGE{0, 0, 0, 170};
constexpr Color BADGE_TEXT{220, 220, 240, 230};
constexpr Color ERROR_MARK{248, 113, 113, 230};
// In raylib, roundness is a fraction of the rectangle's shorter side, and the segment count is per
// corner.
constexpr float CELL_ROUNDNESS = 0.03f;
constexpr int CELL_SEGMENTS = 4;
constexpr int SMALL_TEXT = 10;

// Lite cells alternate between these two colour pairs by the panel's index in the page: even or
// odd.
constexpr Color LITE_EVEN_FILL{60, 60, 80, 160};
constexpr Color LITE_EVEN_LINE{120, 140, 200, 200};
constexpr Color LITE_ODD_FILL{80, 60, 60, 160};
constexpr Color LITE_ODD_LINE{200, 140, 120, 200};

// raylib's integer calls take truncated coordinates.
int whole(float v) { return static_cast<int>(v); }

// The panel's texture for a box of this size, loaded on first sight; a zero
// id when there is none.
Texture2D cell_texture(GUI_App_State& app, const std::string& panel_id, Vector2 box) {
    // Looked up by panel id. A panel with no entry in panel_images returns a zero texture, which
    // means no picture.
    const auto image = app.controller.state.panel_images.find(panel_id);
    if (image == app.controller.state.panel_images.end()) return {};
    // The texture cache is asked for a texture sized to the box. A null result also becomes a zero
    // texture.
    const Texture2D* texture = panel_texture_for_box(app.panel_textures, panel_id, image->second.url, {box.x, box.y});
    return texture != nullptr ? *texture : Texture2D{};
}

// Draws in layers, each covering the one before: base, then picture or placeholder, then selection
// halo, outline and number badge.
void draw_cell(GUI_App_State& app, const Page_Layout_Panel& panel, Rectangle page_rect, bool selected) {
    const Rectangle cell = wireframe_cell_rect(page_rect, panel.layout_cell);
    const bool has_error = app.controller.state.panel_errors.contains(panel.panel_id);
    const float cx = cell.x;
    const float cy = cell.y;
    const float cw = cell.width;
    const float ch = cell.height;
    DrawRectangleRounded(cell, CELL_ROUNDNESS, CELL_SEGMENTS, CELL_BASE);

    // The box is the whole cell, including any part past the page, so the texture is made for the
    // size the picture is fitted to.
    const Texture2D texture = cell_texture(app, panel.panel_id, wireframe_picture_box(page_rect, panel.layout_cell));
    // Fitted and centred in the whole cell, its aspect ratio kept; the
    // part past the page is cut off.
    const Wireframe_Picture picture =
        texture.id != 0 ? wireframe_picture(page_rect, panel.layout_cell, static_cast<float>(texture.width),
                                            static_cast<float>(texture.height))
                        : Wireframe_Picture{};
    // A zero-id texture yields an empty Wireframe_Picture, and so does a picture with no part on
    // the page. Either way the cell falls back to the placeholder.
    const bool image_drawn = picture.dest.width > 0 && picture.dest.height > 0;
    if (image_drawn) {
        DrawTexturePro(texture, picture.source, picture.dest, Vector2{0, 0}, 0, WHITE);
    } else {
        DrawRectangleRounded(cell, CELL_ROUNDNESS, CELL_SEGMENTS, has_error ? PLACEHOLDER_ERROR : PLACEHOLDER);
        // The placeholder text is drawn only in cells larger than 40 by 30. It is centred assuming
        // a width of about 52 pixels: a cell 200 wide at x 100 starts its text at 174.
        if (cw > 40 && ch > 30) {
            // A web image still downloading says so instead of "No image".
            const char* text = has_error                                             ? "Error"
                               : panel_image_loading(app.panel_textures, panel.panel_id) ? "Loading"
                                                                                         : "No image";
            // The text sits 6 pixels above the vertical middle, which is about half of the
            // 10-pixel font.
            DrawText(text, whole(cx + (cw - 52) * 0.5f), whole(cy + ch * 0.5f - 6), SMALL_TEXT, PLACEHOLDER_TEXT);
        }
    }

    // The halo is one pixel outside the cell on every side. It is drawn before the outline so the
    // outline stays on top.
    if (selected) {
        DrawRectangleRoundedLines(Rectangle{cx - 1, cy - 1, cw + 2, ch + 2}, CELL_ROUNDNESS, CELL_SEGMENTS,
                                  SELECTION_HALO);
    }
    // Selection wins over error, and error wins over the plain outline.
    DrawRectangleRoundedLines(cell, CELL_ROUNDNESS, CELL_SEGMENTS,
                              selected ? OUTLINE_SELECTED : has_error ? OUTLINE_ERROR : OUTLINE);

    // The number badge needs a cell larger than 20 by 14. The badge is 18 wide for one digit and
    // 24 wide from 10 up.
    if (cw > 20 && ch > 14) {
        char number[24];
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(panel.panel_number));
        DrawRectangle(whole(cx + 2), whole(cy + 2), panel.panel_number >= 10 ? 24 : 18, 14, BADGE);
        DrawText(number, whole(cx + 4), whole(cy + 3), SMALL_TEXT, BADGE_TEXT);
        // The error mark sits in the top-right corner, 10 pixels in from the cell's right edge.
        if (has_error) DrawText("!", whole(cx + cw - 10), whole(cy + 2), SMALL_TEXT, ERROR_MARK);
    }
}

// The backdrop fills the whole slot and the page sits inside it. Cells are drawn in panel order,
// so a later cell covers an earlier one where they overlap.
void draw_page(GUI_App_State& app, const Page_Layout& page, Rectangle slot) {
    const Rectangle page_rect = wireframe_page_rect(page, slot);
    DrawRectangleRounded(slot, CELL_ROUNDNESS, 6, SLOT_BACKDROP);
    DrawRectangleRounded(page_rect, 0.02f, 4, PAGE_FILL);
    for (std::size_t i = 0; i < page.panels.size(); ++i) {
        const Page_Layout_Panel& panel = page.panels[i];
        if (!wireframe_cell_drawn(panel.layout_cell)) continue;
        // The selection is matched by index in page.panels. Cells that are skipped still count, so
        // index i here is the same i recorded for clicks.
        const bool selected = static_cast<std::int64_t>(i) == app.layout_selected_panel;
        draw_cell(app, panel, page_rect, selected);
    }
}

// The lite diagram places cells on the whole slot, not on a fitted page rectangle. It has no
// textures, badges or selection.
void draw_lite_page(const Page_Layout& page, Rectangle slot) {
    for (std::size_t i = 0; i < page.panels.size(); ++i) {
        const Page_Layout_Panel& panel = page.panels[i];
        if (!wireframe_cell_drawn(panel.layout_cell)) continue;
        const Rectangle cell = lite_wireframe_cell_rect(slot, panel.layout_cell);
        const bool even = i % 2 == 0;
        DrawRectangleRec(cell, even ? LITE_EVEN_FILL : LITE_ODD_FILL);
        DrawRectangleLinesEx(cell, 1, even ? LITE_EVEN_LINE : LITE_ODD_LINE);
        // The number is shown only in cells wider than 30 and taller than 20.
        if (cell.height > 20 && cell.width > 30) {
            char number[24];
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(panel.panel_number));
            DrawText(number, whole(cell.x + 4), whole(cell.y + 2), 14, WHITE);
        }
    }
}

}  // namespace

// An early return for another screen or no layouts leaves the recorded cells untouched. An overlay
// also zeroes the count, so the next frame's clicks find no cell.
Wireframe_Target record_layout_wireframe(GUI_App_State& app) {
    const Comic_State& state = app.controller.state;
    if (app.controller.active_screen != App_Screen::Layout || state.page_layouts.empty()) return {};
    if (overlay_on_screen(app)) {
        app.wireframe_cell_count = 0;
        return {};
    }
    // The slot is the box Clay computed for "LayoutWireframe" in this frame's layout. It is
    // missing or empty when the Layout screen did not declare it.
    const clay::Element_Data slot_data = clay::get_element_data(clay::make_id("LayoutWireframe"));
    const clay::Bounding_Box& box = slot_data.bounding_box;
    if (!slot_data.found || box.width <= 0 || box.height <= 0) return {};
    const auto count = static_cast<std::int64_t>(state.page_layouts.size());
    // The page is chosen with the same clamped layout cursor the screen uses.
    const Page_Layout& page =
        state.page_layouts[static_cast<std::size_t>(clamp_layout_cursor(count, app.summary_opts.layout_page_cursor))];
    const Rectangle slot{box.x, box.y, box.width, box.height};
    // The lite diagram has no cell selection.
    if (build_profile().desktop_look == Desktop_Look::Lite) return {&page, slot};

    const Rectangle page_rect = wireframe_page_rect(page, slot);
    // The count is reset and then raised cell by cell, so entries past it from an earlier, longer
    // page are ignored. Only the first WIREFRAME_CELL_CAPACITY panels are recorded, in panel
    // order.
    app.wireframe_cell_count = 0;
    for (std::size_t i = 0; i < page.panels.size() && i < WIREFRAME_CELL_CAPACITY; ++i) {
        // Every recorded rectangle is computed the same way draw_cell computes the drawn cell, so
        // a click lands on what is shown.
        app.wireframe_cell_rects[i] = wireframe_cell_rect(page_rect, page.panels[i].layout_cell);
        app.wireframe_cell_count = static_cast<std::int64_t>(i + 1);
    }
    return {&page, slot};
}

// Calls record_layout_wireframe first, so this frame's hit rectangles and its drawing share the
// same page and slot.
void draw_layout_wireframe(GUI_App_State& app) {
    const Wireframe_Target target = record_layout_wireframe(app);
    if (target.page == nullptr) return;
    if (build_profile().desktop_look == Desktop_Look::Lite) {
        draw_lite_page(*target.page, target.slot);
    } else {
        draw_page(app, *target.page, target.slot);
    }
}

}  // namespace inkloom
