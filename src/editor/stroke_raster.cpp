/*
 * Turns brush strokes into pixels on an Rgba_Image. stroke_path reduces a stroke's captured points
 * to a polyline, smoothing pen strokes with a Bezier or Catmull-Rom curve. fill_polyline then
 * sweeps a round-ended capsule along each segment, while rectangles and circles are tested
 * directly. Every shape goes through fill_where, which checks each pixel centre in a bounding box
 * clipped to the layer and overwrites matching pixels without blending. editor_replay_strokes
 * rebuilds a layer by clearing it and drawing the list in order, so later strokes cover earlier
 * ones.
 */
#include "editor/stroke_raster.h"

#include <algorithm>
#include <cmath>

namespace inkloom {

namespace {

float distance(Vector2 a, Vector2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// One sample per 2 pixels of length, rounded up and kept within 1..most: length 9 gives ceil(4.5)
// = 5 steps, length 0 gives 1, and length 100 with most 16 gives 16.
int segment_steps(float length, int most) {
    return std::clamp(static_cast<int>(std::ceil(length / 2.0f)), 1, most);
}

// Uniform Catmull-Rom with tension 0.5: t = 0 yields p1 and t = 1 yields p2, so each piece runs
// exactly between its two middle points.
Vector2 catmull_rom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

// Needs at least one point, for p.front(). The ends reuse themselves as the missing outer
// controls, and each segment's last sample is the exact next point, so the curve passes through
// every captured point.
std::vector<Vector2> spline_through(const std::vector<Vector2>& p) {
    std::vector<Vector2> out{p.front()};
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector2 p0 = p[i == 0 ? 0 : i - 1];
        const Vector2 p3 = p[std::min(i + 2, n - 1)];
        const int steps = segment_steps(distance(p[i], p[i + 1]), 16);
        for (int k = 1; k <= steps; ++k) {
            out.push_back(k == steps ? p[i + 1] : catmull_rom(p0, p[i], p[i + 1], p3, static_cast<float>(k) / steps));
        }
    }
    return out;
}

std::vector<Vector2> quadratic_bezier(Vector2 a, Vector2 c, Vector2 b) {
    // The control polygon's length bounds the curve's length, so the sample spacing stays at or
    // under about 2 pixels until the cap of 32.
    const int steps = segment_steps(distance(a, c) + distance(c, b), 32);
    std::vector<Vector2> out{a};
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / steps;
        const float u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    return out;
}

// The pixels whose centres satisfy inside(cx, cy) within the bounds.
template <typename Inside>
void fill_where(Rgba_Image& layer, float x0, float y0, float x1, float y1, Color color, Inside inside) {
    // Floor and ceil widen the box to whole pixels before clipping to the layer; a shape wholly
    // off the layer leaves ix0 > ix1 or iy0 > iy1, and the loops then do nothing.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(layer.width - 1, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(layer.height - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            if (inside(x + 0.5f, y + 0.5f)) layer.at(x, y) = color;
        }
    }
}

void fill_capsule(Rgba_Image& layer, Vector2 a, Vector2 b, float radius, Color color) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float r2 = radius * radius;
    fill_where(layer, std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
               std::max(a.y, b.y) + radius, color, [&](float px, float py) {
                   // Projects the pixel centre onto the segment, with t clamped to [0, 1] so the
                   // ends become round caps; a zero-length segment (len2 0) uses t = 0 and becomes
                   // a disc of the radius.
                   float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
                   t = std::clamp(t, 0.0f, 1.0f);
                   const float ex = a.x + t * dx - px;
                   const float ey = a.y + t * dy - py;
                   return ex * ex + ey * ey <= r2;
               });
}

void fill_polyline(Rgba_Image& layer, const std::vector<Vector2>& path, float width, Color color) {
    // Widths below 1 are raised to 1, so the radius is at least 0.5. A single point is drawn as a
    // dot because the loop below draws nothing for it.
    const float radius = std::max(width, 1.0f) / 2.0f;
    if (path.size() == 1) fill_capsule(layer, path[0], path[0], radius, color);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) fill_capsule(layer, path[i], path[i + 1], radius, color);
}

}  // namespace

std::vector<Vector2> stroke_path(const Brush_Stroke& stroke) {
    const auto& p = stroke.points;
    if (p.empty()) return {};
    switch (stroke.tool) {
        case Editor_Tool::Pen:
            if (p.size() <= 2) return p;
            if (p.size() == 3) return quadratic_bezier(p[0], p[1], p[2]);
            return spline_through(p);
        case Editor_Tool::Eraser:
            return p;
        case Editor_Tool::Line:
            // One point gives an empty path, so a line stroke draws nothing until it has two.
            return p.size() < 2 ? std::vector<Vector2>{} : std::vector<Vector2>{p.front(), p.back()};
        default:
            return {};
    }
}

float stroke_draw_width(const Brush_Stroke& stroke) {
    return stroke.tool == Editor_Tool::Eraser ? 2 * stroke.thickness : stroke.thickness;
}

Rectangle rect_from_corners(Vector2 a, Vector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void rasterize_stroke(Rgba_Image& layer, const Brush_Stroke& stroke) {
    const auto& p = stroke.points;
    if (p.empty() || layer.empty()) return;
    // The paint's alpha is forced to 255 whatever the stroke colour holds; the eraser writes alpha
    // 0 instead.
    const Color paint = stroke.tool == Editor_Tool::Eraser ? Color{0, 0, 0, 0}
                                                           : Color{stroke.color.r, stroke.color.g, stroke.color.b, 255};
    switch (stroke.tool) {
        case Editor_Tool::Pen:
        case Editor_Tool::Eraser:
        case Editor_Tool::Line:
            fill_polyline(layer, stroke_path(stroke), stroke_draw_width(stroke), paint);
            return;
        case Editor_Tool::Rectangle: {
            if (p.size() < 2) return;
            const Rectangle r = rect_from_corners(p.front(), p.back());
            fill_where(layer, r.x, r.y, r.x + r.width, r.y + r.height, paint, [&](float px, float py) {
                // A half-open test: two corners sharing an x or a y give a rectangle of zero width
                // or height, which covers no pixel.
                return px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height;
            });
            return;
        }
        case Editor_Tool::Circle: {
            if (p.size() < 2) return;
            const Vector2 c = p.front();
            const float radius = distance(c, p.back());
            fill_where(layer, c.x - radius, c.y - radius, c.x + radius, c.y + radius, paint, [&](float px, float py) {
                return (px - c.x) * (px - c.x) + (py - c.y) * (py - c.y) <= radius * radius;
            });
            return;
        }
        // Picking a colour changes no pixels.
        case Editor_Tool::Color_Pick:
            return;
    }
}

void editor_replay_strokes(Rgba_Image& layer, const std::vector<Brush_Stroke>& strokes) {
    // Clearing first leaves the layer holding exactly the listed strokes, with nothing from
    // earlier drawing.
    std::fill(layer.pixels.begin(), layer.pixels.end(), Color{0, 0, 0, 0});
    for (const Brush_Stroke& s : strokes) rasterize_stroke(layer, s);
}

}  // namespace inkloom
