/*
 * Builds the floating configs that pin overlay layers to the window root, and declares a
 * full-window black backdrop whose opacity is the caller's alpha scaled by the look's backdrop
 * alpha.
 */
#include "gui/overlays/overlay_layers.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

clay::Floating_Config window_layer(std::int16_t z_index, clay::Attach_Point point, clay::Vector2 offset,
                                   clay::Pointer_Capture capture) {
    return {.offset = offset,
            .z_index = z_index,
            .attach_points = {point, point},
            .pointer_capture = capture,
            .attach_to = clay::Attach_To::Root};
}

void declare_backdrop(std::string_view id, std::int16_t z_index, float alpha, clay::Pointer_Capture capture) {
    // Growing on both axes inside a root layer pinned at Left_Top makes the backdrop cover the
    // whole window; for example, alpha 0.5 with a look alpha of 0.6 draws black at 0.3.
    clay::Element backdrop({.id = clay::make_id(id),
                            .layout = {.sizing = {clay::grow(), clay::grow()}},
                            .background_color = with_alpha(OPAQUE_BLACK, alpha * look().overlays.backdrop_alpha),
                            .floating = window_layer(z_index, clay::Attach_Point::Left_Top, {}, capture)});
}

}  // namespace inkloom::gui
