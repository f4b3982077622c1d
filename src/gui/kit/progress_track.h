#pragma once
// A thin track filled from its left end to the fraction `pct` (0 to 1); the
// fill element exists only while pct is above 0.

#include <string_view>

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

void declare_progress_track(std::string_view id, std::string_view fill_id, clay::Sizing sizing, clay::Color track,
                            float pct);

}  // namespace inkloom::gui
