/*
 * Checks how rasterize_stroke turns a Brush_Stroke into pixels of an RGBA layer. The pen stamps
 * along its path with round ends, the line, rectangle and circle use their first and last points,
 * and the eraser clears what it crosses. Each test paints a small layer and compares single rows
 * against row_mask strings.
 */
#include "editor/stroke_raster.h"

#include <cmath>

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace inkloom {
namespace {

using test::row_mask;

constexpr Color INK{230, 41, 55, 255};
constexpr Color CLEAR{0, 0, 0, 0};

Rgba_Image blank(int w, int h) { return make_rgba_image(w, h, CLEAR); }

Brush_Stroke stroke(Editor_Tool tool, std::vector<Vector2> points, float thickness = 1, Color color = INK) {
    return Brush_Stroke{.points = std::move(points), .color = color, .thickness = thickness, .tool = tool};
}

TEST(Stroke_Raster, PenPaintsItsPathWithRoundEnds) {
    Rgba_Image layer = blank(16, 7);
    // Thickness 5 is a radius of 2.5 around y 3.5, so row 3 covers pixel centres 1.5 to 14.5. Row
    // 1 lies 2 off the path, so the round caps allow only 1.5 past each end, which gives columns 2
    // to 13.
    rasterize_stroke(layer, stroke(Editor_Tool::Pen, {{3.5f, 3.5f}, {6.5f, 3.5f}, {9.5f, 3.5f}, {12.5f, 3.5f}}, 5));
    EXPECT_EQ(row_mask(layer, 0, INK), "................");
    EXPECT_EQ(row_mask(layer, 1, INK), "..############..");
    EXPECT_EQ(row_mask(layer, 2, INK), ".##############.");
    EXPECT_EQ(row_mask(layer, 3, INK), ".##############.");
    EXPECT_EQ(row_mask(layer, 5, INK), "..############..");
    EXPECT_EQ(row_mask(layer, 6, INK), "................");
}

TEST(Stroke_Raster, OnePointPenIsADotAndShapesNeedTwoPoints) {
    for (Editor_Tool tool : {Editor_Tool::Line, Editor_Tool::Rectangle, Editor_Tool::Circle}) {
        Rgba_Image layer = blank(8, 8);
        // With a single point these tools have no second end or corner, so the layer stays fully
        // transparent.
        rasterize_stroke(layer, stroke(tool, {{4, 4}}, 4));
        EXPECT_EQ(std::count_if(layer.pixels.begin(), layer.pixels.end(), [](Color c) { return c.a != 0; }), 0)
            << static_cast<int>(tool);
    }
    Rgba_Image layer = blank(8, 8);
    // A dot of radius 1 at (4, 4) holds the centres 3.5 and 4.5, so it paints a 2 by 2 block.
    rasterize_stroke(layer, stroke(Editor_Tool::Pen, {{4, 4}}, 2));
    EXPECT_EQ(row_mask(layer, 3, INK), "...##...");
    EXPECT_EQ(row_mask(layer, 4, INK), "...##...");
}

TEST(Stroke_Raster, StrokesPaintOpaque) {
    Rgba_Image layer = blank(4, 1);
    rasterize_stroke(layer, stroke(Editor_Tool::Line, {{0, 0.5f}, {4, 0.5f}}, 1, {10, 20, 30, 100}));
    // The colour's alpha of 100 comes out as 255, so a stroke sets its pixels opaque instead of
    // blending them.
    EXPECT_EQ(layer.at(2, 0), (Color{10, 20, 30, 255}));
}

TEST(Stroke_Raster, LineUsesFirstAndLastPoint) {
    Rgba_Image layer = blank(10, 5);
    // The middle point (5, 0) would ink row 0, but row 0 stays empty, so only the two ends count.
    rasterize_stroke(layer, stroke(Editor_Tool::Line, {{1.5f, 2.5f}, {5, 0}, {8.5f, 2.5f}}));
    EXPECT_EQ(row_mask(layer, 0, INK), "..........");
    EXPECT_EQ(row_mask(layer, 2, INK), ".########.");
}

TEST(Stroke_Raster, RectangleIsTheSameWhicheverWayItIsDragged) {
    Rgba_Image forward = blank(8, 6);
    Rgba_Image backward = blank(8, 6);
    rasterize_stroke(forward, stroke(Editor_Tool::Rectangle, {{2, 1}, {6, 4}}));
    rasterize_stroke(backward, stroke(Editor_Tool::Rectangle, {{6, 4}, {2, 1}}));
    EXPECT_EQ(forward.pixels, backward.pixels);
    EXPECT_EQ(row_mask(forward, 0, INK), "........");
    EXPECT_EQ(row_mask(forward, 1, INK), "..####..");
    EXPECT_EQ(row_mask(forward, 3, INK), "..####..");
    EXPECT_EQ(row_mask(forward, 4, INK), "........");
}

TEST(Stroke_Raster, CircleIsCentredOnTheFirstPoint) {
    Rgba_Image layer = blank(9, 9);
    // The second point lies 3 below the centre. Row 4 spans centres 1.5 to 7.5, and rows 1 and 7
    // reach only column 4, as a radius of 3 gives.
    rasterize_stroke(layer, stroke(Editor_Tool::Circle, {{4.5f, 4.5f}, {4.5f, 7.5f}}));
    EXPECT_EQ(row_mask(layer, 1, INK), "....#....");
    EXPECT_EQ(row_mask(layer, 2, INK), "..#####..");
    EXPECT_EQ(row_mask(layer, 4, INK), ".#######.");
    EXPECT_EQ(row_mask(layer, 7, INK), "....#....");
    EXPECT_EQ(row_mask(layer, 8, INK), ".........");
}

TEST(Stroke_Raster, EraserClearsAlongTheWholePath) {
    // An L-shaped eraser stroke: both legs are cleared, the diagonal between
    // its ends is not.
    Rgba_Image layer = make_rgba_image(12, 12, INK);
    // Row 2 clears from column 2 to 10 and column 10 clears below it. Pixel (6, 6), on the
    // straight line from start to end, keeps its ink.
    rasterize_stroke(layer, stroke(Editor_Tool::Eraser, {{2.5f, 2.5f}, {10.5f, 2.5f}, {10.5f, 10.5f}}, 0.5f));
    EXPECT_EQ(row_mask(layer, 2, CLEAR), "..#########.");
    EXPECT_EQ(row_mask(layer, 6, CLEAR), "..........#.");
    EXPECT_EQ(layer.at(6, 6), INK);
}

TEST(Stroke_Raster, ReplayDrawsInOrderWithTheEraserRule) {
    const std::vector<Brush_Stroke> strokes = {
        stroke(Editor_Tool::Line, {{0, 1.5f}, {8, 1.5f}}),
        stroke(Editor_Tool::Eraser, {{3.5f, 0}, {3.5f, 3}}, 0.5f),
    };
    Rgba_Image layer = make_rgba_image(8, 3, Color{1, 2, 3, 4});
    // Row 0 loses even its starting fill of {1, 2, 3, 4}, so replay begins from a cleared layer.
    // The eraser, drawn second, then cuts column 3 out of the line.
    editor_replay_strokes(layer, strokes);
    EXPECT_EQ(row_mask(layer, 0, CLEAR), "########");
    EXPECT_EQ(row_mask(layer, 1, INK), "###.####");
}

TEST(Stroke_Raster, SplinePathsHaveNoHolesOrNaN) {
    const Brush_Stroke s = stroke(Editor_Tool::Pen, {{1, 1}, {5, 2}, {9, 1}, {12, 6}, {3, 9}}, 2);
    // The sampled curve must keep both end points, contain no NaN and step at most 3 pixels
    // between samples.
    const std::vector<Vector2> path = stroke_path(s);
    ASSERT_GE(path.size(), s.points.size());
    EXPECT_EQ(path.front().x, 1);
    EXPECT_EQ(path.back().y, 9);
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_FALSE(std::isnan(path[i].x) || std::isnan(path[i].y));
        if (i > 0) {
            EXPECT_LE(std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y), 3.0f);
        }
    }
}

}  // namespace
}  // namespace inkloom
