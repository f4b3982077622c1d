#pragma once
// Drawing brush strokes into the editor's drawing layer on the CPU. Every
// stroke paints opaque pixels of its colour without blending (an eraser
// stroke writes transparent pixels), with hard edges: a pixel is covered when
// its centre lies inside the stroke's shape. The same shapes are used for
// the on-screen preview, so a committed stroke lands where it was previewed.

#include <vector>

#include <raylib.h>

#include "editor/editor_types.h"
#include "editor/rgba_image.h"

namespace inkloom {

// The line a pen, eraser or line stroke follows, as a polyline in image
// pixels. Pen: its point (one), a segment (two), a quadratic Bezier with the
// middle point as control (three), or a Catmull-Rom spline through every
// point (four or more). Eraser: every captured point joined by straight
// segments. Line: the first and the last point. Empty for other tools.
std::vector<Vector2> stroke_path(const Brush_Stroke& stroke);

// The width a stroke's path is drawn with: the thickness, twice that for
// the eraser.
float stroke_draw_width(const Brush_Stroke& stroke);

// The axis-aligned rectangle spanned by two corners, whatever their order.
Rectangle rect_from_corners(Vector2 a, Vector2 b);

// Drawing one stroke into the layer: pen, eraser and line as their path
// with round ends and joins, rectangle and circle (centred on the first point,
// through the last) filled; a rectangle or circle needs two points.
void rasterize_stroke(Rgba_Image& layer, const Brush_Stroke& stroke);

// Clears the layer to transparent and draws every stroke in order.
void editor_replay_strokes(Rgba_Image& layer, const std::vector<Brush_Stroke>& strokes);

}  // namespace inkloom
