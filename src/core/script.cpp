/*
 * Fills the missing fields of a script and applies the minimal usability test. normalize_script
 * numbers characters, pages and panels by their 1-based place in their lists, leaving every value
 * that is already present untouched.
 */
#include "core/script.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/character_prompt.h"

namespace inkloom {

namespace {

// "%03d"-style numbering; wider numbers print in full.
std::string padded3(std::int64_t n) {
    char buf[32];
    // n 7 gives "007" and n 1234 gives "1234"; 32 bytes hold any 64-bit value.
    std::snprintf(buf, sizeof buf, "%03" PRId64, n);
    return buf;
}

}  // namespace

Comic_Script normalize_script(Comic_Script script) {
    if (script.title.empty()) script.title = "Untitled Comic";
    if (script.synopsis.empty()) script.synopsis = "Generated comic synopsis";

    for (std::size_t i = 0; i < script.characters.size(); ++i) {
        Character& c = script.characters[i];
        const auto n = static_cast<std::int64_t>(i) + 1;
        if (c.id.empty()) c.id = "char_" + padded3(n);
        if (c.name.empty()) c.name = "Character " + std::to_string(n);
        // The seed is derived after the name is filled, so an unnamed character's seed comes from
        // "Character n".
        if (c.seed == 0) c.seed = derive_seed_from_string(c.name);
    }

    for (std::size_t p = 0; p < script.pages.size(); ++p) {
        Page& page = script.pages[p];
        const auto page_pos = static_cast<std::int64_t>(p) + 1;
        // A page numbered 5 that stands second in the list keeps 5, yet its first panel's id is
        // "panel_002_001".
        if (page.page_number <= 0) page.page_number = page_pos;
        for (std::size_t j = 0; j < page.panels.size(); ++j) {
            Panel& panel = page.panels[j];
            const auto panel_pos = static_cast<std::int64_t>(j) + 1;
            // The id follows the page's place in the list, not its number.
            if (panel.panel_id.empty()) panel.panel_id = "panel_" + padded3(page_pos) + "_" + padded3(panel_pos);
            if (panel.panel_number <= 0) panel.panel_number = panel_pos;
        }
    }
    return script;
}

bool script_is_valid_minimal(const Comic_Script& script) {
    return !script.title.empty() && !script.synopsis.empty() && !script.pages.empty();
}

}  // namespace inkloom
