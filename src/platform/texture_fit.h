#pragma once
// The size a panel texture is made at: the box a view draws the image into
// (fitted, keeping its aspect ratio), with a margin, never above the image.

#include <cfloat>

namespace inkloom {

// A texture is made this much larger than the box asks for, so that a box
// that grows a little (a window made larger) is still drawn without
// enlarging the texture or loading it again.
inline constexpr float PANEL_TEXTURE_MARGIN = 1.25f;

// The largest box, in window pixels, a view draws a panel image into;
// FLT_MAX for no bound on a side.
struct Texture_Box {
    float width = FLT_MAX;
    float height = FLT_MAX;
};

struct Texture_Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Texture_Size&, const Texture_Size&) = default;
};

// The texture size for an image of image_width x image_height drawn fitted
// into box: the fitted size times the margin, rounded up, at most the image's
// own size and at least 1 x 1.
Texture_Size panel_texture_size(int image_width, int image_height, Texture_Box box);

}  // namespace inkloom
