/*
 * Holds the eight-row pattern table and the page-size table, and builds page layouts from them.
 * select_best_pattern chooses a pattern for a panel count through find_pattern and
 * smallest_sufficient. auto_layout_pages calls it once per page with the count of panels not yet
 * placed, so each page's pattern depends on what is left. Returned patterns share the cell tables
 * through a span into namespace-scope constants that live for the whole program. cell_on_page
 * clips a single cell to the unit square and does not use the pattern table.
 */
#include "core/layout.h"

#include <algorithm>
#include <cmath>

namespace inkloom {

namespace {

// One table row; its string views refer to string literals, and cells spans one of the *_CELLS
// tables.
struct Pattern_Entry {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    std::span<const Layout_Cell> cells;
    bool any_genre;                                // suits every genre
    std::array<std::string_view, 3> genres;          // else the genre words it suits ("" unused)
};

// The eight patterns in candidate order: the selection walks them in this
// order and keeps the first of equal capacity.
const std::array<Pattern_Entry, 8> PATTERNS{{
    {"grid-2x2", "Classic Grid", "2x2 equal panels", GRID_2X2_CELLS, true, {}},
    {"manga-3-tier", "Manga 3-Tier", "Three horizontal tiers", MANGA_3_TIER_CELLS, false, {"manga", "action"}},
    {"action-dynamic", "Action Dynamic", "Varied action panels", ACTION_DYNAMIC_CELLS, false,
     {"action", "superhero"}},
    {"splash-page", "Splash Page", "Single full-page panel", SPLASH_CELLS, true, {}},
    {"webtoon-scroll", "Webtoon Scroll", "Vertical mobile panels", WEBTOON_CELLS, false,
     {"webtoon", "slice-of-life"}},
    {"western-3x3", "Western 3x3", "Classic 3x3", WESTERN_3X3_CELLS, false, {"western-comic"}},
    {"dialogue-heavy", "Dialogue Heavy", "Conversation-focused", DIALOGUE_HEAVY_CELLS, false,
     {"drama", "slice-of-life", "romance"}},
    {"cinematic-widescreen", "Cinematic Widescreen", "Wide cinematic panels", CINEMATIC_CELLS, false,
     {"action", "scifi", "noir"}},
}};

// A linear, exact and case-sensitive match on id. On nullptr each caller applies its own fallback:
// a capacity of 4, the grid-2x2 pattern, or suiting every genre.
const Pattern_Entry* find_pattern(std::string_view id) {
    for (const Pattern_Entry& p : PATTERNS) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// max_panels is taken from the cell table's size, so the two always agree.
Layout_Pattern to_pattern(const Pattern_Entry& p) {
    return Layout_Pattern{
        .id = std::string(p.id),
        .name = std::string(p.name),
        .description = std::string(p.description),
        .genres = {},
        .max_panels = static_cast<std::int64_t>(p.cells.size()),
        .cells = p.cells,
    };
}

// The smallest pattern holding panel_count panels (the earlier one on ties),
// optionally only among those suiting the genre; nullptr when none holds them.
const Pattern_Entry* smallest_sufficient(std::int64_t panel_count, const std::string_view* genre) {
    const Pattern_Entry* best = nullptr;
    // Starting far above any capacity lets the first sufficient pattern be taken. The strict <
    // below keeps the earlier of equal capacities.
    std::int64_t best_max = std::int64_t{1} << 30;
    for (const Pattern_Entry& p : PATTERNS) {
        const auto max_panels = static_cast<std::int64_t>(p.cells.size());
        // A count of 0 or less makes every pattern sufficient, so splash-page, of capacity 1, is
        // chosen.
        if (max_panels < panel_count) continue;
        // For 5 panels and genre "action": grid-2x2 (4) is too small, manga-3-tier (6) suits and
        // is kept, and action-dynamic (5) suits and replaces it. The remaining patterns are too
        // small or do not suit, so action-dynamic is returned.
        if (genre != nullptr && !pattern_matches_genre(p.id, *genre)) continue;
        if (max_panels < best_max) {
            best = &p;
            best_max = max_panels;
        }
    }
    return best;
}

}  // namespace

Layout_Cell cell_on_page(const Layout_Cell& cell) {
    // NaN becomes 0, and infinities clamp to 0 or 1.
    const auto held = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    const bool finite = std::isfinite(cell.x) && std::isfinite(cell.y) && std::isfinite(cell.w) && std::isfinite(cell.h);
    // {0.5, NaN, 0.3, 0.2} gives {0.5, 0, 0, 0}.
    if (!finite || cell.w <= 0 || cell.h <= 0) return Layout_Cell{held(cell.x), held(cell.y), 0.0f, 0.0f};
    // An axis that lies within the page (as the float sum says) is kept as
    // it is, to the bit, so a cell on its page is drawn exactly as stored.
    const auto clip = [](float& start, float& size) {
        if (start >= 0 && start + size <= 1.0f) return;
        // The end is summed in double before clamping. Start -0.5 with size 1 gives start 0 and
        // size 0.5. Start 1.2 with size 0.3 gives start 1 and size 0.
        const double from = std::clamp(static_cast<double>(start), 0.0, 1.0);
        const double to = std::clamp(static_cast<double>(start) + static_cast<double>(size), 0.0, 1.0);
        start = static_cast<float>(from);
        size = static_cast<float>(std::max(to - from, 0.0));
    };
    Layout_Cell part = cell;
    clip(part.x, part.w);
    clip(part.y, part.h);
    // Reached when clipping leaves an axis empty, for example x of 1.5, which keeps the clipped
    // corner.
    if (part.w <= 0 || part.h <= 0) return Layout_Cell{part.x, part.y, 0.0f, 0.0f};
    return part;
}

Page_Size get_page_size(Page_Size_Name name) {
    switch (name) {
        // A4 breaks to the shared return below, so a value outside the enumeration also gives A4.
        case Page_Size_Name::A4: break;
        case Page_Size_Name::Letter: return Page_Size{"US Letter", 2550, 3300, 300};
        case Page_Size_Name::Manga: return Page_Size{"B5 Manga", 2158, 3035, 300};
        case Page_Size_Name::Webtoon: return Page_Size{"Webtoon", 800, 1280, 72};
        case Page_Size_Name::Square: return Page_Size{"Square", 1080, 1080, 72};
    }
    return Page_Size{"A4", 2480, 3508, 300};
}

std::array<std::string_view, 8> layout_pattern_ids() {
    std::array<std::string_view, 8> ids;
    for (std::size_t i = 0; i < PATTERNS.size(); ++i) ids[i] = PATTERNS[i].id;
    return ids;
}

std::int64_t pattern_max_panels(std::string_view id) {
    const Pattern_Entry* p = find_pattern(id);
    // The fallback capacity of 4 matches grid-2x2, the pattern that get_layout_pattern_by_id falls
    // back to.
    return p != nullptr ? static_cast<std::int64_t>(p->cells.size()) : 4;
}

Layout_Pattern get_layout_pattern_by_id(std::string_view id) {
    const Pattern_Entry* p = find_pattern(id);
    return to_pattern(p != nullptr ? *p : PATTERNS[0]);
}

bool pattern_matches_genre(std::string_view id, std::string_view genre) {
    if (genre.empty()) return true;
    const Pattern_Entry* p = find_pattern(id);
    if (p == nullptr || p->any_genre) return true;
    // The "" slots never match, because an empty genre has already returned true.
    return std::find(p->genres.begin(), p->genres.end(), genre) != p->genres.end();
}

Layout_Pattern select_best_pattern(std::int64_t panel_count, std::string_view genre, std::string_view preference) {
    // A preference is honoured whatever the genre. An unknown preference counts as capacity 4, so
    // with 4 panels or fewer it yields grid-2x2.
    if (!preference.empty() && pattern_max_panels(preference) >= panel_count) {
        return get_layout_pattern_by_id(preference);
    }
    if (const Pattern_Entry* p = smallest_sufficient(panel_count, &genre)) return to_pattern(*p);
    if (const Pattern_Entry* p = smallest_sufficient(panel_count, nullptr)) return to_pattern(*p);
    // Reached only when panel_count exceeds the largest capacity, 9.
    return to_pattern(PATTERNS[0]);
}

std::vector<Page_Layout> auto_layout_pages(const std::vector<Panel>& panels, Page_Size_Name page_size,
                                           std::string_view genre, std::string_view pattern_preference) {
    std::vector<Page_Layout> pages;
    // An empty panel list yields no pages and never reads the page size.
    if (panels.empty()) return pages;
    const Page_Size size = get_page_size(page_size);
    std::size_t index = 0;
    std::int64_t page_number = 1;
    while (index < panels.size()) {
        const auto remaining = static_cast<std::int64_t>(panels.size() - index);
        const Layout_Pattern pattern = select_best_pattern(remaining, genre, pattern_preference);
        // Every pattern holds at least one cell, so each page places at least one panel and the
        // loop ends. With 11 panels and no genre or preference, page 1 is grid-2x2 taking 4, and
        // page 2 is dialogue-heavy (8) taking the last 7.
        const std::int64_t take = std::min(pattern.max_panels, remaining);
        Page_Layout page{.page_number = page_number, .pattern_id = pattern.id, .panels = {},
                         .width = size.width, .height = size.height};
        page.panels.reserve(static_cast<std::size_t>(take));
        for (std::int64_t i = 0; i < take; ++i) {
            const Panel& panel = panels[index + static_cast<std::size_t>(i)];
            page.panels.push_back(Page_Layout_Panel{.panel_id = panel.panel_id,
                                                    .panel_number = panel.panel_number,
                                                    .layout_cell = pattern.cells[static_cast<std::size_t>(i)]});
        }
        pages.push_back(std::move(page));
        index += static_cast<std::size_t>(take);
        ++page_number;
    }
    return pages;
}

}  // namespace inkloom
