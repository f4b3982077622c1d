#include "gui/view_helpers/layout_validation.h"

namespace inkloom {

namespace {
// A cell may end a little past the page's edge (the fractions are rounded)
// and still count as on its page; one that ends exactly there does too.
constexpr float PAGE_EDGE = 1.001f;
}  // namespace

Layout_Validation_Result validate_layout_page(const Page_Layout& page, const Panel_Map<Panel_Image>& panel_images) {
    Layout_Validation_Result result;
    result.total_panels = static_cast<std::int64_t>(page.panels.size());
    const auto page_w = static_cast<float>(page.width);
    const auto page_h = static_cast<float>(page.height);
    const float page_area = page_w * page_h;
    float covered = 0;
    for (const Page_Layout_Panel& panel : page.panels) {
        const Layout_Cell& c = panel.layout_cell;
        covered += (c.w * page_w) * (c.h * page_h);
        if (!panel_images.contains(panel.panel_id)) ++result.missing_bindings;
        if (c.x < 0 || c.y < 0 || c.x + c.w > PAGE_EDGE || c.y + c.h > PAGE_EDGE) ++result.bounds_violations;
    }
    if (page_area > 0) result.coverage_pct = covered / page_area * 100.0f;
    return result;
}

bool coverage_ok(float coverage_pct) { return coverage_pct >= 80.0f && coverage_pct <= 105.0f; }

bool bindings_ok(const Layout_Validation_Result& result) { return result.missing_bindings == 0; }

bool bounds_ok(const Layout_Validation_Result& result) { return result.bounds_violations == 0; }

}  // namespace inkloom
