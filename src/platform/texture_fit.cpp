/*
 * Computes the size a panel texture is made at for an image fitted into a box, enlarged by the
 * margin but never past the image.
 */
#include "platform/texture_fit.h"

#include <algorithm>
#include <cmath>

namespace inkloom {

Texture_Size panel_texture_size(int image_width, int image_height, Texture_Box box) {
    if (image_width <= 0 || image_height <= 0) return {1, 1};
    const float fit = std::min({1.0f, std::max(box.width, 0.0f) / static_cast<float>(image_width),
                                std::max(box.height, 0.0f) / static_cast<float>(image_height)});
    // Example: a 2000 x 1000 image in a 400 x 400 box fits at 0.2, times 1.25 gives 0.25, so the
    // texture is 500 x 250.
    const float scale = std::min(1.0f, fit * PANEL_TEXTURE_MARGIN);
    const auto side = [scale](int image) {
        return std::clamp(static_cast<int>(std::ceil(static_cast<float>(image) * scale)), 1, image);
    };
    return {side(image_width), side(image_height)};
}

}  // namespace inkloom
