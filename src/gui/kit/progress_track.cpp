/*
 * Declares a track element of the caller's sizing and colour and, inside it, a fill that takes
 * `pct` of the track's width and grows to its height. For example, 0.25 fills a quarter.
 */
#include "gui/kit/progress_track.h"

#include "gui/theme/theme.h"

namespace inkloom::gui {

void declare_progress_track(std::string_view id, std::string_view fill_id, clay::Sizing sizing, clay::Color track,
                            float pct) {
    clay::Element line({.id = clay::make_id(id),
                        .layout = {.sizing = sizing},
                        .background_color = track,
                        .corner_radius = clay::Corner_Radius::all(2)});
    // At 0 or below no fill is declared, so fill_id exists only while some fill shows.
    if (pct > 0) {
        clay::Element fill({.id = clay::make_id(fill_id),
                            .layout = {.sizing = {clay::percent(pct), clay::grow()}},
                            .background_color = CLAY_PROGRESS_FILL,
                            .corner_radius = clay::Corner_Radius::all(2)});
    }
}

}  // namespace inkloom::gui
