/*
 * Linear searches over the script's pages and the project's characters, plus the export format's
 * display name.
 */
#include "gui/actions/local_helpers.h"

namespace inkloom {

std::int64_t count_script_panels(const Comic_Script& script) {
    std::int64_t count = 0;
    // A script without pages, or with only empty pages, counts 0.
    for (const Page& page : script.pages) count += static_cast<std::int64_t>(page.panels.size());
    return count;
}

Panel* find_script_panel(Comic_Script& script, std::string_view panel_id) {
    for (Page& page : script.pages) {
        for (Panel& panel : page.panels) {
            if (panel.panel_id == panel_id) return &panel;
        }
    }
    return nullptr;
}

const Panel* find_script_panel(const Comic_Script& script, std::string_view panel_id) {
    // The const overload reuses the non-const search through const_cast. The search only reads,
    // and its result is handed back as const.
    return find_script_panel(const_cast<Comic_Script&>(script), panel_id);
}

const Character* find_character(const Comic_State& state, std::string_view id) {
    for (const Character& c : state.characters) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

namespace gui {

const char* export_format_name(Export_Format format) {
    switch (format) {
        case Export_Format::CBZ: return "CBZ";
        case Export_Format::PNG: return "PNG";
        // PDF breaks out of the switch, so PDF and any value outside the enum both reach the "PDF"
        // return below.
        case Export_Format::PDF: break;
    }
    return "PDF";
}

}  // namespace gui
}  // namespace inkloom
