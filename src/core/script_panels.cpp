/*
 * Flattens a script's panels into one copied list in page-list order, or takes only the panels of
 * pages whose page_number matches. When several pages share that number, all of their panels are
 * included in list order.
 */
#include "core/script_panels.h"

namespace inkloom {

std::vector<Panel> collect_script_panels(const Comic_Script& script) {
    std::vector<Panel> panels;
    for (const Page& page : script.pages) panels.insert(panels.end(), page.panels.begin(), page.panels.end());
    return panels;
}

std::vector<Panel> collect_script_panels_for_page(const Comic_Script& script, std::int64_t page_number) {
    std::vector<Panel> panels;
    for (const Page& page : script.pages) {
        if (page.page_number == page_number) panels.insert(panels.end(), page.panels.begin(), page.panels.end());
    }
    return panels;
}

}  // namespace inkloom
