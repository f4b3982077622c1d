#pragma once
// Small helpers for the panel editor's tests: images from pixel lists and
// readable pixel comparisons.

#include <ostream>
#include <vector>

#include <raylib.h>

#include "editor/rgba_image.h"

inline bool operator==(const Color& a, const Color& b) { return inkloom::same_color(a, b); }
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

namespace inkloom::test {

inline Rgba_Image image_row(const std::vector<Color>& pixels) {
    Rgba_Image image;
    image.width = static_cast<int>(pixels.size());
    image.height = 1;
    image.pixels = pixels;
    return image;
}

// The pixels of one row of an image whose colour is c, as a string of
// '#' (c) and '.' (anything else): easy to read in a failing test.
inline std::string row_mask(const Rgba_Image& image, int y, Color c) {
    std::string out;
    for (int x = 0; x < image.width; ++x) out += same_color(image.at(x, y), c) ? '#' : '.';
    return out;
}

}  // namespace inkloom::test
