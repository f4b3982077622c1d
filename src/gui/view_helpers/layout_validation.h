#pragma once
// The three checks of a laid-out page that the layout detail card shows as
// badges: how much of the page its cells cover, how many of its panels have
// no image yet, and how many cells leave the page.

#include <cstdint>

#include "core/types.h"

namespace inkloom {

struct Layout_Validation_Result {
    float coverage_pct = 0;                 // cell area as a percentage of the page area; 0 without area
    std::int64_t missing_bindings = 0;      // panels without an entry in the panel images
    std::int64_t bounds_violations = 0;     // cells that leave the unit square
    std::int64_t total_panels = 0;
};

// Overlapping cells count twice, so the coverage may exceed 100. A cell
// leaves the page when x < 0, y < 0, x + w > 1.001 or y + h > 1.001.
Layout_Validation_Result validate_layout_page(const Page_Layout& page, const Panel_Map<Panel_Image>& panel_images);

// The badges' verdicts: coverage from 80 to 105 inclusive; no missing
// image; no cell off the page.
bool coverage_ok(float coverage_pct);
bool bindings_ok(const Layout_Validation_Result& result);
bool bounds_ok(const Layout_Validation_Result& result);

}  // namespace inkloom
