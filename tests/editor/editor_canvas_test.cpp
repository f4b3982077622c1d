#include "editor/editor_canvas.h"

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "editor/pen_input.h"
#include "editor/stroke_raster.h"
#include "editor_test_support.h"

namespace inkloom {
namespace {

using test::row_mask;

constexpr Color INK{230, 41, 55, 255};
constexpr Color CLEAR{0, 0, 0, 0};

// An open editor on a w x h white image shown at scale 1: the canvas is the
// image's size at (100, 100).
Panel_Editor_State open_editor(int w, int h) {
    Panel_Editor_State ed;
    ed.active = true;
    ed.panel_id = "p1";
    ed.base_image = make_rgba_image(w, h, WHITE);
    ed.base_image_valid = true;
    ed.drawing_layer = make_rgba_image(w, h, CLEAR);
    ed.canvas_rect = {100, 100, static_cast<float>(w), static_cast<float>(h)};
    ed.brush_size = 1;
    ed.brush_color = INK;
    return ed;
}

// The window's frames of a drag with the left button along the points
// (window pixels): pressed at the first, each later point the pointer's way
// in a frame of its own, let go at the last in the frame after. With the
// pen's eraser button (the middle one) held from a frame before on.
struct Mouse_Script {
    Panel_Editor_State& ed;
    Pen_Tablet_State pen{};

    void frame(const Frame_Input& in) { test::editor_window_frame(ed, pen, in, test::canvas_only()); }
    void drag(const std::vector<Vector2>& points, bool middle = false) {
        if (middle) frame(test::window_frame(points[0], {.middle = true}));
        frame(test::window_frame(points[0], {.left = true, .middle = middle}, {test::press(points[0])}));
        for (std::size_t i = 1; i < points.size(); ++i) {
            Frame_Input in = test::window_frame(points[i], {.left = true, .middle = middle});
            test::add_way(in, {points[i]});
            frame(in);
        }
        frame(test::window_frame(points.back(), {.middle = middle}, {test::release(points.back())}));
    }
};

TEST(Editor_Canvas, ADragPaintsAndUndoRestores) {
    Panel_Editor_State ed = open_editor(16, 6);
    Mouse_Script mouse{ed};
    mouse.drag({{102.5f, 103.5f}, {102.5f, 103.5f}, {106.5f, 103.5f}, {106.5f, 103.5f}, {111.5f, 103.5f}});

    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    EXPECT_FALSE(ed.is_drawing);
    EXPECT_TRUE(ed.needs_redraw);
    // Repeated positions (the press frame, a mouse at rest) are dropped.
    EXPECT_EQ(ed.committed_strokes[0].points.size(), 3u);
    EXPECT_EQ(row_mask(ed.drawing_layer, 3, INK), "..##########....");
    EXPECT_EQ(row_mask(ed.drawing_layer, 2, INK), "................");
    EXPECT_EQ(ed.undo_stack.size(), 1u);

    editor_undo(ed);
    EXPECT_TRUE(ed.committed_strokes.empty());
    EXPECT_TRUE(ed.undo_stack.empty());
    EXPECT_EQ(row_mask(ed.drawing_layer, 3, CLEAR), "################");
    editor_undo(ed);  // nothing left: nothing happens
    EXPECT_TRUE(ed.committed_strokes.empty());
}

TEST(Editor_Canvas, CaptureDropsRepeatedPoints) {
    Brush_Stroke pen;
    for (Vector2 p : std::vector<Vector2>{{1, 1}, {1, 1}, {2, 1}, {2, 1}, {1, 1}}) {
        stroke_capture_point(pen, Editor_Tool::Pen, p);
    }
    ASSERT_EQ(pen.points.size(), 3u);
    EXPECT_EQ(pen.points[2].x, 1);

    // Line, rectangle and circle keep the start and the current point; back
    // on the start there is no second point (and no zero-length segment).
    Brush_Stroke line;
    stroke_capture_point(line, Editor_Tool::Line, {1, 1});
    stroke_capture_point(line, Editor_Tool::Line, {1, 1});
    EXPECT_EQ(line.points.size(), 1u);
    stroke_capture_point(line, Editor_Tool::Line, {4, 2});
    stroke_capture_point(line, Editor_Tool::Line, {6, 3});
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1].x, 6);
    stroke_capture_point(line, Editor_Tool::Line, {1, 1});
    EXPECT_EQ(line.points.size(), 1u);
}

TEST(Editor_Canvas, PenHeldStillLeavesADot) {
    Panel_Editor_State ed = open_editor(8, 8);
    ed.brush_size = 2;
    Mouse_Script mouse{ed};
    mouse.drag({{104, 104}, {104, 104}, {104, 104}});
    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    EXPECT_EQ(ed.committed_strokes[0].points.size(), 1u);
    EXPECT_EQ(row_mask(ed.drawing_layer, 3, INK), "...##...");
}

TEST(Editor_Canvas, EraserAcrossAPenStrokeAndUndoBringsItBack) {
    Panel_Editor_State ed = open_editor(12, 12);
    Mouse_Script mouse{ed};
    ed.brush_size = 3;
    mouse.drag({{100, 105.5f}, {106, 105.5f}, {112, 105.5f}});
    const Rgba_Image painted = ed.drawing_layer;
    EXPECT_EQ(row_mask(painted, 5, INK), "############");

    ed.current_tool = Editor_Tool::Eraser;
    ed.brush_size = 0.5f;  // erases 2 px wide
    mouse.drag({{103.5f, 100}, {103.5f, 106}, {108.5f, 106}, {108.5f, 112}});
    ASSERT_EQ(ed.committed_strokes.size(), 2u);
    EXPECT_EQ(ed.committed_strokes[1].tool, Editor_Tool::Eraser);
    EXPECT_EQ(row_mask(ed.drawing_layer, 5, INK), "##.......###");

    editor_undo(ed);
    EXPECT_EQ(ed.drawing_layer.pixels, painted.pixels);
}

TEST(Editor_Canvas, PenEraserButtonErases) {
    Panel_Editor_State ed = open_editor(8, 4);
    ed.drawing_layer = make_rgba_image(8, 4, INK);
    ed.brush_size = 0.5f;
    Mouse_Script mouse{ed};
    mouse.drag({{100, 101.5f}, {108, 101.5f}}, /*middle=*/true);
    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    EXPECT_EQ(ed.committed_strokes[0].tool, Editor_Tool::Eraser);
    EXPECT_EQ(row_mask(ed.drawing_layer, 1, CLEAR), "########");
    EXPECT_EQ(ed.current_tool, Editor_Tool::Pen);
}

TEST(Editor_Canvas, ShapesCommitTwoPoints) {
    Panel_Editor_State ed = open_editor(10, 10);
    ed.current_tool = Editor_Tool::Rectangle;
    Mouse_Script mouse{ed};
    mouse.drag({{108, 108}, {106, 105}, {104, 103}, {102, 101}});
    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    ASSERT_EQ(ed.committed_strokes[0].points.size(), 2u);
    EXPECT_EQ(ed.committed_strokes[0].points[0].x, 8);
    EXPECT_EQ(ed.committed_strokes[0].points[1].y, 1);
    EXPECT_EQ(row_mask(ed.drawing_layer, 1, INK), "..######..");
    EXPECT_EQ(row_mask(ed.drawing_layer, 8, INK), "..........");
}

TEST(Editor_Canvas, DragLeavingTheCanvasStillCommits) {
    Panel_Editor_State ed = open_editor(10, 10);
    Mouse_Script mouse{ed};
    mouse.drag({{105, 105}, {108, 105}, {140, 105}, {160, 40}});
    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    EXPECT_EQ(ed.committed_strokes[0].points.size(), 2u);  // only the points over the canvas
    EXPECT_FALSE(ed.is_drawing);
}

// A stroke starts where the button went down and ends where it came up,
// and keeps every corner the pointer passed in one slow frame; points off
// the canvas are never taken. Canvas (100, 100) at scale 1.
TEST(Editor_Canvas, StrokesRunFromThePressToTheRelease) {
    // A frame of a drag as the window reads it: a press, the way the
    // pointer took with the button held, a release.
    struct Drag_Frame {
        std::optional<Vector2> press;
        std::vector<Vector2> way;
        std::optional<Vector2> release;
    };
    struct Case {
        const char* name;
        Editor_Tool tool;
        std::vector<Drag_Frame> frames;
        std::vector<Vector2> points;  // the committed stroke, image pixels
    };
    const Case cases[] = {
        {"release frame moved on",
         Editor_Tool::Pen,
         {{Vector2{102, 103}, {}, {}}, {{}, {{106, 103}}, {}}, {{}, {}, Vector2{111, 103}}},
         {{2, 3}, {6, 3}, {11, 3}}},
        {"press noticed after the pointer moved on",
         Editor_Tool::Line,
         {{Vector2{102, 103}, {{130, 103}}, {}}, {{}, {{136, 103}, {140, 103}}, Vector2{140, 103}}},
         {{2, 3}, {40, 3}}},
        {"a fast drag at 10 frames per second keeps its corners",
         Editor_Tool::Pen,
         {{Vector2{102, 102}, {{120, 102}, {140, 102}, {140, 115}, {140, 130}}, {}},
          {{}, {{125, 130}, {110, 130}}, Vector2{110, 130}}},
         {{2, 2}, {20, 2}, {40, 2}, {40, 15}, {40, 30}, {25, 30}, {10, 30}}},
        {"released off the canvas",
         Editor_Tool::Pen,
         {{Vector2{105, 105}, {{110, 110}}, {}}, {{}, {{145, 110}, {160, 110}}, Vector2{160, 110}}},
         {{5, 5}, {10, 10}, {45, 10}}},
    };
    for (const Case& tc : cases) {
        Panel_Editor_State ed = open_editor(50, 40);
        ed.current_tool = tc.tool;
        Pen_Tablet_State pen;
        for (const Drag_Frame& f : tc.frames) {
            const Vector2 last = f.release ? *f.release : !f.way.empty() ? f.way.back() : *f.press;
            Frame_Input in = test::window_frame(last, {.left = !f.release});
            if (f.press) in.add_event(test::press(*f.press));
            for (const Vector2 p : f.way) test::add_way(in, {p});
            if (f.release) test::add_after_way(in, test::release(*f.release));
            test::editor_window_frame(ed, pen, in, test::canvas_only());
        }
        ASSERT_EQ(ed.committed_strokes.size(), 1u) << tc.name;
        const std::vector<Vector2>& got = ed.committed_strokes[0].points;
        ASSERT_EQ(got.size(), tc.points.size()) << tc.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, tc.points[i].x) << tc.name << " point " << i;
            EXPECT_EQ(got[i].y, tc.points[i].y) << tc.name << " point " << i;
        }
    }
}

TEST(Editor_Canvas, ThirtyUndoSteps) {
    Panel_Editor_State ed = open_editor(40, 4);
    Mouse_Script mouse{ed};
    for (int i = 0; i < 31; ++i) mouse.drag({{100.5f + i, 101}, {100.5f + i, 103}});
    EXPECT_EQ(ed.committed_strokes.size(), 31u);
    EXPECT_EQ(ed.undo_stack.size(), EDITOR_UNDO_MAX);
    for (int i = 0; i < 30; ++i) editor_undo(ed);
    ASSERT_EQ(ed.committed_strokes.size(), 1u);
    EXPECT_EQ(ed.committed_strokes[0].points[0].x, 0.5f);
    editor_undo(ed);
    EXPECT_EQ(ed.committed_strokes.size(), 1u);
}

TEST(Editor_Canvas, UndoAfterThreeStrokesLeavesTheFirstTwo) {
    Panel_Editor_State ed = open_editor(12, 12);
    Mouse_Script mouse{ed};
    mouse.drag({{101, 101}, {111, 101}});
    mouse.drag({{101, 105}, {111, 109}, {103, 111}});
    const Rgba_Image after_two = ed.drawing_layer;
    mouse.drag({{100, 100}, {112, 112}});
    editor_undo(ed);
    EXPECT_EQ(ed.committed_strokes.size(), 2u);
    EXPECT_EQ(ed.drawing_layer.pixels, after_two.pixels);
}

TEST(Editor_Canvas, ScreenToImageInvertsThePlacement) {
    Panel_Editor_State ed = open_editor(100, 100);
    ed.canvas_rect = {0, 0, 200, 100};
    ed.zoom = 2;
    ed.pan_offset = {5, -5};
    const Rectangle r = editor_image_rect(ed);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, -60);
    const Vector2 p = editor_screen_to_canvas(ed, {100, 50});
    EXPECT_FLOAT_EQ(p.x, 45);
    EXPECT_FLOAT_EQ(p.y, 55);

    // A narrow canvas: the image is fitted to the width and centred.
    ed.canvas_rect = {0, 0, 50, 100};
    ed.zoom = 1;
    ed.pan_offset = {0, 0};
    EXPECT_FLOAT_EQ(editor_image_rect(ed).y, 25);
}

TEST(Editor_Canvas, WheelZoomsOrSizesTheBrushAndPanFollowsTheMouse) {
    Panel_Editor_State ed = open_editor(100, 50);
    ed.canvas_rect = {0, 0, 200, 100};  // fit scale 2
    Pen_Tablet_State pen;
    ed.zoom = 8;
    ed.brush_size = 4;
    const auto notch = [&](Vector2 at, float notches, bool shift) {
        editor_wheel_input(ed, test::window_frame(at, {.shift = shift}, {wheel_event(0.0f, notches, at.x, at.y, shift)}),
                           no_editor_controls);
    };
    notch({50, 50}, 1, true);
    EXPECT_EQ(ed.zoom, 8);
    EXPECT_EQ(ed.brush_size, 6);
    notch({50, 50}, 50, true);
    EXPECT_EQ(ed.brush_size, 80);
    notch({50, 50}, -100, false);
    EXPECT_EQ(ed.zoom, 0.25f);
    // Outside the canvas.
    notch({500, 50}, 1, false);
    EXPECT_EQ(ed.zoom, 0.25f);

    ed.zoom = 1;
    const float x0 = editor_image_rect(ed).x;
    const auto frame = [&](const Frame_Input& in) { test::editor_window_frame(ed, pen, in, test::canvas_only()); };
    // The image follows the pointer's way while the right button is held,
    // and the release ends the pan where the button came up.
    frame(test::window_frame({50, 50}, {.right = true}, {test::press({50, 50}, MOUSE_BUTTON_RIGHT)}));
    Frame_Input moved = test::window_frame({70, 50}, {.right = true});
    test::add_way(moved, {{60, 50}, {70, 50}});
    frame(moved);
    EXPECT_FLOAT_EQ(ed.pan_offset.x, 10);  // 20 screen pixels at scale 2
    EXPECT_FLOAT_EQ(editor_image_rect(ed).x, x0 + 20);
    frame(test::window_frame({90, 50}, {}, {test::release({90, 50}, MOUSE_BUTTON_RIGHT)}));
    EXPECT_FALSE(ed.is_panning);
    EXPECT_FLOAT_EQ(ed.pan_offset.x, 20);
    // Held still with the button up, nothing moves it any more.
    frame(test::window_frame({120, 50}));
    EXPECT_FLOAT_EQ(ed.pan_offset.x, 20);
}

TEST(Editor_Canvas, ColorPickReadsTheBaseImage) {
    Panel_Editor_State ed = open_editor(4, 4);
    ed.base_image.at(2, 1) = Color{12, 34, 56, 255};
    ed.drawing_layer = make_rgba_image(4, 4, INK);  // strokes over it do not count
    ed.current_tool = Editor_Tool::Color_Pick;
    Mouse_Script mouse{ed};
    mouse.drag({{102.5f, 101.5f}});
    EXPECT_EQ(ed.brush_color, (Color{12, 34, 56, 255}));
    EXPECT_TRUE(ed.committed_strokes.empty());
    EXPECT_EQ(ed.current_tool, Editor_Tool::Color_Pick);
}

// A press on the editor's toolbar, which lies over the canvas there, is
// the toolbar's.
TEST(Editor_Canvas, ControlsKeepThePressFromTheCanvas) {
    Panel_Editor_State ed = open_editor(10, 10);
    Pen_Tablet_State pen;
    test::editor_window_frame(ed, pen, test::window_frame({105, 105}, {.left = true}, {test::press({105, 105})}),
                              test::canvas_only({100, 100, 10, 10}));
    EXPECT_FALSE(ed.is_drawing);
    EXPECT_TRUE(ed.committed_strokes.empty());
}

TEST(Pen_Tablet, EmulatedPressureAndEraser) {
    Pen_Tablet_State pen;
    pen_tablet_init(pen);
    EXPECT_EQ(pen.pressure, 1);
    pen_tablet_poll(pen, test::window_frame({}, {.left = true}));
    EXPECT_TRUE(pen.stylus_down);
    EXPECT_NEAR(pen.pressure, 0.1f, 1e-6);
    for (int i = 0; i < 17; ++i) pen_tablet_poll(pen, test::window_frame({}, {.left = true}));
    EXPECT_LT(pen.pressure, 1);
    pen_tablet_poll(pen, test::window_frame({}, {.left = true, .middle = true}));  // 19th frame held
    EXPECT_FLOAT_EQ(pen.pressure, 1);
    EXPECT_TRUE(pen.eraser);
    pen_tablet_poll(pen, test::window_frame({}));
    EXPECT_FALSE(pen.stylus_down);
    EXPECT_FALSE(pen.eraser);
    EXPECT_EQ(pen.pressure, 1);

    // Only a real device weighs the brush by pressure.
    pen.pressure = 0.5f;
    EXPECT_EQ(stroke_thickness(10, pen), 10);
    pen.available = true;
    EXPECT_EQ(stroke_thickness(10, pen), 5);
    pen.device_name = "tablet";
    pen_tablet_cleanup(pen);
    EXPECT_FALSE(pen.available);
    EXPECT_TRUE(pen.device_name.empty());
}

}  // namespace
}  // namespace inkloom
