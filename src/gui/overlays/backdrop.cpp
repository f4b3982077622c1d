/*
 * Declares a floating element attached top-left to the root that grows over the whole window,
 * drawn black and stacked at z_index. Its alpha is the caller's alpha times
 * look().overlays.backdrop_alpha, so 0.5 gives half the look's full darkness.
 */
#include "gui/overlays/backdrop.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_backdrop(std::string_view id, std::int16_t z_index, float alpha) {
    clay::Element backdrop({.id = clay::make_id(id),
                            .layout = {.sizing = {clay::grow(), clay::grow()}},
                            .background_color = with_alpha(OPAQUE_BLACK, alpha * look().overlays.backdrop_alpha),
                            .floating = {.z_index = z_index,
                                         .attach_points = {clay::Attach_Point::Left_Top, clay::Attach_Point::Left_Top},
                                         .attach_to = clay::Attach_To::Root}});
}

}  // namespace inkloom::gui
