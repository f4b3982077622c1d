/*
 * Checks the editor's screen layout and what a press on each control does. editor_layout turns the
 * window size, the sidebar width, whether the adjustment panel shows and, optionally, the top bar
 * height and the room kept below into an Editor_Layout of rectangles. The tests compare exact
 * positions, check that the panel's controls stay inside the panel and that Adjust never overlaps
 * the right-hand buttons. Presses go through test::click_editor_at, or through a whole window
 * frame with a layout callback, and the editor state is then read back. A control lying over the
 * canvas takes the press before the canvas can.
 */
#include "editor/editor_controls.h"

#include <functional>

#include <gtest/gtest.h>

#include "editor/color_adjust.h"
#include "editor_test_support.h"

namespace inkloom {
namespace {

// Clicks land at a rectangle's midpoint, so they fall inside the control whatever its size.
Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The canvas rectangle and the tool fields keep their defaults; the palette case relies on the
// brush colour staying at its default of opaque black.
Panel_Editor_State open_editor() {
    Panel_Editor_State ed;
    ed.active = true;
    ed.base_image = make_rgba_image(40, 30, Color{255, 255, 255, 255});
    ed.base_image_valid = true;
    ed.drawing_layer = make_rgba_image(40, 30, Color{0, 0, 0, 0});
    return ed;
}

TEST(Editor_Controls, LayoutFollowsTheWindowAndTheAdjustmentPanel) {
    // With a 260-wide sidebar, the canvas starts at 264, runs to 1276 (1012 wide), and reaches
    // from 136 down to 752 (616 high), which leaves 48 below it.
    const Editor_Layout l = editor_layout(1280, 800, 260, false);
    EXPECT_FLOAT_EQ(l.canvas.x, 264);
    EXPECT_FLOAT_EQ(l.canvas.y, 136);
    EXPECT_FLOAT_EQ(l.canvas.width, 1012);
    EXPECT_FLOAT_EQ(l.canvas.height, 616);
    // Commit sits 150 left of the canvas's right edge. Tool buttons are 52 apart, starting 8 past
    // the canvas's left edge, so the sixth starts at 264 + 8 + 260 = 532.
    EXPECT_FLOAT_EQ(l.commit_button.x, 264 + 1012 - 150);
    EXPECT_FLOAT_EQ(l.tool_buttons[5].x, 264 + 8 + 52 * 5);

    const Editor_Layout with_panel = editor_layout(1280, 800, 260, true);
    // Showing the panel takes 224 from the canvas width; the panel's area starts at 1280 - 224 =
    // 1056, level with the canvas top, and Apply falls 352 below that top.
    EXPECT_FLOAT_EQ(with_panel.canvas.width, 1012 - 224);
    EXPECT_FLOAT_EQ(with_panel.adjust_panel.x, 1280 - 224);
    EXPECT_FLOAT_EQ(with_panel.adjust_panel.y, 136);
    EXPECT_FLOAT_EQ(with_panel.adjust_panel.height, 616);
    EXPECT_FLOAT_EQ(with_panel.apply_button.y, 136 + 352);
}

// Touching edges count as inside.
bool inside(Rectangle inner, Rectangle outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The adjustment panel is as high as the canvas and ends above the room
// left for the bottom bar (taller in two rows), so the bar's buttons stay
// in view; every control and each slider's end labels lie inside it, with
// closer rows in a low window.
TEST(Editor_Controls, TheAdjustmentPanelKeepsItsControlsInsideAndClearOfTheBottomBar) {
    // top and bottom_room go to editor_layout as the top bar's height and the room kept below the
    // canvas. full_rows says whether the panel has the height for full row spacing, seen as Apply
    // sitting 352 below the panel top.
    struct Case {
        const char* name;
        int w, h, sidebar;
        float top, bottom_room;
        bool full_rows;
    };
    const Case cases[] = {
        {"1280 x 800", 1280, 800, 260, EDITOR_TOP_BAR_H, EDITOR_BOTTOM_ROOM, true},
        {"1280 x 800, a bar of 52", 1280, 800, 260, 96, 56, true},
        {"800 x 600", 800, 600, 52, EDITOR_TOP_BAR_H, EDITOR_BOTTOM_ROOM, true},
        {"800 x 600, both bars in two rows", 800, 600, 52, 134, 104, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Editor_Layout l = editor_layout(c.w, c.h, c.sidebar, true, c.top, c.bottom_room);
        const Rectangle p = l.adjust_panel;
        EXPECT_FLOAT_EQ(p.y, l.canvas.y);
        // The panel ends at the window height less bottom_room, for example 800 - 56 = 744 in the
        // second case, and the canvas ends on the same line.
        EXPECT_FLOAT_EQ(p.y + p.height, static_cast<float>(c.h) - c.bottom_room);
        EXPECT_FLOAT_EQ(l.canvas.y + l.canvas.height, p.y + p.height);
        EXPECT_FLOAT_EQ(p.x + p.width, static_cast<float>(c.w) - EDITOR_GAP);
        // Only the 600-high window with both bars in two rows lacks full spacing, so only there
        // does Apply land somewhere other than 352 below the top.
        EXPECT_EQ(l.apply_button.y - p.y == 352, c.full_rows);
        // Each slider is widened by EDITOR_SLIDER_LABEL_ROOM on both sides, where its end labels
        // are drawn, before the check that it fits inside the panel.
        for (const Rectangle& s : l.sliders) {
            const Rectangle with_labels{s.x - EDITOR_SLIDER_LABEL_ROOM, s.y, s.width + 2 * EDITOR_SLIDER_LABEL_ROOM,
                                        s.height};
            EXPECT_TRUE(inside(with_labels, p));
        }
        for (const Rectangle& r : l.tint_swatches) EXPECT_TRUE(inside(r, p));
        for (const Rectangle& r : l.preset_buttons) EXPECT_TRUE(inside(r, p));
        EXPECT_TRUE(inside(l.apply_button, p));
        EXPECT_TRUE(inside(l.reset_button, p));
        // Each row lies below the one before, with room for its name above it.
        float below = p.y + 20;  // the panel's title
        // Each of the four sliders, the tint row and the preset row must start at least 14 below
        // the previous bottom, which leaves room for its name; below then moves down to that row's
        // bottom.
        for (const Rectangle& r : {l.sliders[0], l.sliders[1], l.sliders[2], l.sliders[3], l.tint_swatches[0],
                                   l.preset_buttons[0]}) {
            EXPECT_GE(r.y - 14, below);
            below = r.y + r.height;
        }
        // Apply must not rise into the fifth preset button.
        EXPECT_GE(l.apply_button.y, l.preset_buttons[4].y + l.preset_buttons[4].height);
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool overlap(Rectangle a, Rectangle b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Adjust keeps its own place where the bar holds it, and in a narrower bar
// moves left to stand clear of Undo, Commit and Cancel, into the readouts'
// room; the window's right edge holds Cancel whole.
TEST(Editor_Controls, AdjustStandsClearOfTheRightHandButtonsInANarrowWindow) {
    struct Case {
        const char* name;
        int w, h, sidebar;
        bool packed;
    };
    // The sidebar of 52 plus 8 is added to the toolbar widths. A bar just wide enough for the
    // whole toolbar stays unpacked, and the narrowest case, at the minimum width, is packed, so
    // these two cases mark both ends of the range.
    const Case cases[] = {
        {"1280 x 800, wide sidebar", 1280, 800, 260, false},
        {"just wide enough", static_cast<int>(EDITOR_TOOLBAR_WHOLE_W) + 52 + 8, 600, 52, false},
        {"1024 x 768, wide sidebar", 1024, 768, 260, true},
        {"800 x 600", 800, 600, 52, true},
        {"the narrowest", static_cast<int>(EDITOR_TOOLBAR_MIN_W) + 52 + 8, 600, 52, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each window is checked with the panel hidden and shown; packing and clearance must hold
        // either way.
        for (const bool panel : {false, true}) {
            const Editor_Layout l = editor_layout(c.w, c.h, c.sidebar, panel);
            EXPECT_EQ(l.readouts_packed, c.packed);
            if (!c.packed) {
                // Unpacked, Adjust keeps its own place, 628 right of the bar's x.
                EXPECT_FLOAT_EQ(l.adjust_button.x, l.bx + 628);
            }
            for (const Rectangle& r : {l.undo_button, l.commit_button, l.cancel_button}) {
                EXPECT_FALSE(overlap(l.adjust_button, r));
                EXPECT_LE(r.x + r.width, static_cast<float>(c.w));
            }
            EXPECT_FALSE(overlap(l.adjust_button, l.color_swatch));
            // The readouts lie between the colour swatch and Adjust, and they must end before
            // Adjust even when packed.
            EXPECT_LE(l.readouts_end, l.adjust_button.x);
            EXPECT_GE(l.readouts_x, l.color_swatch.x + l.color_swatch.width);
        }
    }
    // A press on Adjust at 800 x 600 opens the panel and nothing else.
    const Editor_Layout l = editor_layout(800, 600, 52, false);
    Panel_Editor_State ed = open_editor();
    test::click_editor_at(ed, l, centre(l.adjust_button));
    EXPECT_TRUE(ed.show_adjust_panel);
    EXPECT_EQ(ed.pending_request, Editor_Request::None);
}

TEST(Editor_Controls, EachControlDoesItsPart) {
    // One layout, with the panel shown, serves every case, so the panel controls always have
    // positions. Whether they respond depends on show_adjust_panel in the state, which is why the
    // last case, with the panel hidden, requests nothing.
    const Editor_Layout l = editor_layout(1280, 800, 260, true);
    struct Case {
        const char* name;
        std::function<void(Panel_Editor_State&)> before;
        Vector2 at;
        std::function<void(const Panel_Editor_State&)> check;
    };
    // nothing leaves the editor as open_editor built it; adjust_open shows the panel so that
    // presses on its controls count.
    auto nothing = [](Panel_Editor_State&) {};
    auto adjust_open = [](Panel_Editor_State& ed) { ed.show_adjust_panel = true; };
    const Case cases[] = {
        {"circle tool", nothing, centre(l.tool_buttons[4]),
         [](const auto& ed) { EXPECT_EQ(ed.current_tool, Editor_Tool::Circle); }},
        {"pick tool", nothing, centre(l.tool_buttons[5]),
         [](const auto& ed) { EXPECT_EQ(ed.current_tool, Editor_Tool::Color_Pick); }},
        {"swatch opens the popup", nothing, centre(l.color_swatch),
         [](const auto& ed) { EXPECT_TRUE(ed.show_color_panel); }},
        {"palette colour closes the popup", [](auto& ed) { ed.show_color_panel = true; }, centre(l.palette_swatches[2]),
         [](const auto& ed) {
             // Palette swatch 2 gives this red, and choosing it also hides the popup.
             EXPECT_EQ(ed.brush_color, (Color{230, 41, 55, 255}));
             EXPECT_FALSE(ed.show_color_panel);
         }},
        {"palette is inert while closed", nothing, centre(l.palette_swatches[2]),
         [](const auto& ed) { EXPECT_EQ(ed.brush_color, (Color{0, 0, 0, 255})); }},
        {"adjust toggles", adjust_open, centre(l.adjust_button),
         [](const auto& ed) { EXPECT_FALSE(ed.show_adjust_panel); }},
        {"undo", [](auto& ed) { ed.undo_stack.push_back({}); ed.committed_strokes.push_back({}); },
         centre(l.undo_button),
         [](const auto& ed) {
             // One press of Undo removes an entry from both the undo stack and the committed
             // strokes.
             EXPECT_TRUE(ed.undo_stack.empty());
             EXPECT_TRUE(ed.committed_strokes.empty());
         }},
        {"commit is requested", nothing, centre(l.commit_button),
         [](const auto& ed) { EXPECT_EQ(ed.pending_request, Editor_Request::Commit); }},
        {"cancel is requested", nothing, centre(l.cancel_button),
         [](const auto& ed) { EXPECT_EQ(ed.pending_request, Editor_Request::Cancel); }},
        {"Noir preset", adjust_open, centre(l.preset_buttons[2]),
         [](const auto& ed) {
             // Noir sets the filter and its saturation of -1, and marks the adjustments dirty.
             EXPECT_EQ(ed.adjustments.filter, Color_Filter::Noir);
             EXPECT_FLOAT_EQ(ed.adjustments.saturation, -1);
             EXPECT_TRUE(ed.adjustments_dirty);
         }},
        {"tint swatch", adjust_open, centre(l.tint_swatches[2]),
         [](const auto& ed) {
             // Tint swatch 2 sets only tint_color; the amount is not checked here.
             EXPECT_EQ(ed.adjustments.tint_color, (Color{180, 200, 255, 255}));
             EXPECT_TRUE(ed.adjustments_dirty);
         }},
        {"reset", [](auto& ed) { ed.show_adjust_panel = true; ed.adjustments.contrast = 0.7f; }, centre(l.reset_button),
         [](const auto& ed) {
             // Reset brings the contrast back from 0.7 to the default of 0.
             EXPECT_EQ(ed.adjustments.contrast, 0);
             EXPECT_TRUE(ed.adjustments_dirty);
         }},
        {"apply is a commit", adjust_open, centre(l.apply_button),
         [](const auto& ed) { EXPECT_EQ(ed.pending_request, Editor_Request::Commit); }},
        {"panel buttons are inert while hidden", nothing, centre(l.apply_button),
         [](const auto& ed) { EXPECT_EQ(ed.pending_request, Editor_Request::None); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh editor: before prepares it, a single click lands at the given
        // point, and check reads the result.
        Panel_Editor_State ed = open_editor();
        c.before(ed);
        test::click_editor_at(ed, l, c.at);
        c.check(ed);
    }
}

TEST(Editor_Controls, PopupOverTheCanvasKeepsThePress) {
    Panel_Editor_State ed = open_editor();
    ed.show_color_panel = true;
    const Editor_Layout l = editor_layout(1280, 800, 260, false);
    // Palette swatch 20 lies over the canvas, as the assert confirms, so the press could reach
    // either. With the popup open, the swatch takes it: the brush turns gold, the popup closes and
    // no stroke starts.
    const Vector2 swatch = centre(l.palette_swatches[20]);
    ASSERT_TRUE(editor_point_in(l.canvas, swatch));
    Pen_Tablet_State pen;
    // The layout is worked out from the state on each frame, so it follows show_adjust_panel as
    // the controls change it.
    const Editor_Layout_Of layout_of = [](const Panel_Editor_State& now) {
        return editor_layout(1280, 800, 260, now.show_adjust_panel);
    };
    const auto click = [&] {
        test::editor_window_frame(ed, pen, test::window_frame(swatch, {.left = true}, {test::press(swatch)}), layout_of);
    };
    click();
    EXPECT_FALSE(ed.is_drawing);
    EXPECT_EQ(ed.brush_color, (Color{255, 215, 0, 255}));
    EXPECT_FALSE(ed.show_color_panel);

    // With the popup closed the same press starts a stroke.
    test::editor_window_frame(ed, pen, test::window_frame(swatch, {}, {test::release(swatch)}), layout_of);
    // The release frame before this ends the first press, so this click is a new press rather than
    // a held button.
    click();
    EXPECT_TRUE(ed.is_drawing);
}

}  // namespace
}  // namespace inkloom
