#pragma once
// Page sizes, the eight page layout patterns and the automatic page layout
// that spreads a script's panels over pages. This is the only table of page
// sizes: everything that needs a page's pixel size asks get_page_size.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

struct Page_Size {
    std::string name;
    std::int64_t width = 0;   // pixels
    std::int64_t height = 0;  // pixels
    std::int64_t dpi = 0;
    friend bool operator==(const Page_Size&, const Page_Size&) = default;
};

struct Layout_Pattern {
    std::string id;
    std::string name;  // display name
    std::string description;
    std::vector<std::string> genres;  // always empty: affinity is pattern_matches_genre's
    std::int64_t max_panels = 0;
    // The pattern's shared cell table (one of the *_CELLS constants below);
    // it holds exactly max_panels cells.
    std::span<const Layout_Cell> cells;
};

// Cell tables: (x, y, w, h) as fractions of the page, in reading order.
inline constexpr std::array<Layout_Cell, 4> GRID_2X2_CELLS{{
    {0.02f, 0.02f, 0.47f, 0.47f},
    {0.51f, 0.02f, 0.47f, 0.47f},
    {0.02f, 0.51f, 0.47f, 0.47f},
    {0.51f, 0.51f, 0.47f, 0.47f},
}};
inline constexpr std::array<Layout_Cell, 6> MANGA_3_TIER_CELLS{{
    {0.02f, 0.02f, 0.30f, 0.30f},
    {0.35f, 0.02f, 0.30f, 0.30f},
    {0.68f, 0.02f, 0.30f, 0.30f},
    {0.02f, 0.35f, 0.47f, 0.30f},
    {0.51f, 0.35f, 0.47f, 0.30f},
    {0.02f, 0.68f, 0.96f, 0.30f},
}};
inline constexpr std::array<Layout_Cell, 5> ACTION_DYNAMIC_CELLS{{
    {0.02f, 0.02f, 0.60f, 0.35f},
    {0.64f, 0.02f, 0.34f, 0.35f},
    {0.02f, 0.40f, 0.34f, 0.28f},
    {0.38f, 0.40f, 0.60f, 0.28f},
    {0.02f, 0.71f, 0.96f, 0.27f},
}};
inline constexpr std::array<Layout_Cell, 1> SPLASH_CELLS{{
    {0.02f, 0.02f, 0.96f, 0.96f},
}};
inline constexpr std::array<Layout_Cell, 3> WEBTOON_CELLS{{
    {0.02f, 0.01f, 0.96f, 0.32f},
    {0.02f, 0.34f, 0.96f, 0.32f},
    {0.02f, 0.67f, 0.96f, 0.32f},
}};
inline constexpr std::array<Layout_Cell, 9> WESTERN_3X3_CELLS{{
    {0.02f, 0.02f, 0.30f, 0.29f},
    {0.35f, 0.02f, 0.30f, 0.29f},
    {0.68f, 0.02f, 0.30f, 0.29f},
    {0.02f, 0.35f, 0.30f, 0.29f},
    {0.35f, 0.35f, 0.30f, 0.29f},
    {0.68f, 0.35f, 0.30f, 0.29f},
    {0.02f, 0.68f, 0.30f, 0.29f},
    {0.35f, 0.68f, 0.30f, 0.29f},
    {0.68f, 0.68f, 0.30f, 0.29f},
}};
inline constexpr std::array<Layout_Cell, 8> DIALOGUE_HEAVY_CELLS{{
    {0.02f, 0.02f, 0.47f, 0.22f},
    {0.51f, 0.02f, 0.47f, 0.22f},
    {0.02f, 0.26f, 0.47f, 0.22f},
    {0.51f, 0.26f, 0.47f, 0.22f},
    {0.02f, 0.50f, 0.47f, 0.22f},
    {0.51f, 0.50f, 0.47f, 0.22f},
    {0.02f, 0.74f, 0.47f, 0.22f},
    {0.51f, 0.74f, 0.47f, 0.22f},
}};
inline constexpr std::array<Layout_Cell, 4> CINEMATIC_CELLS{{
    {0.02f, 0.02f, 0.96f, 0.22f},
    {0.02f, 0.26f, 0.96f, 0.22f},
    {0.02f, 0.50f, 0.96f, 0.22f},
    {0.02f, 0.74f, 0.96f, 0.22f},
}};

// The part of the cell that lies on its page (the unit square): its edges
// held to 0 and 1. A cell wholly off the page, of no width or height, or
// with a value that is not finite has no part there: the result is a cell
// of no size (w and h 0) at the clamped corner. Whatever turns a cell into
// pixels takes this part, so a cell many times the page's size costs what
// a full-page cell costs.
Layout_Cell cell_on_page(const Layout_Cell& cell);

// The page's name and pixel size; a value outside the enumeration gives A4.
Page_Size get_page_size(Page_Size_Name name);

// The ids of the eight patterns, in the table's order.
std::array<std::string_view, 8> layout_pattern_ids();

// The pattern's panel capacity; 4 for an id that names no pattern.
std::int64_t pattern_max_panels(std::string_view id);

// The pattern of that id; any other id gives "grid-2x2".
Layout_Pattern get_layout_pattern_by_id(std::string_view id);

// Whether the pattern suits the genre word. The genre is compared whole and
// case-sensitively; the empty genre suits every pattern, and so does every
// genre an id that names no pattern.
bool pattern_matches_genre(std::string_view id, std::string_view genre);

// The preferred pattern when it holds panel_count panels; else the smallest
// pattern that holds them and suits the genre, else the smallest that holds
// them, else "grid-2x2". Equal capacities go to the earlier pattern.
Layout_Pattern select_best_pattern(std::int64_t panel_count, std::string_view genre, std::string_view preference);

// Spreads the panels (all pages' panels in reading order) over pages,
// choosing each page's pattern afresh for the panels still to place.
// Pages are numbered 1, 2, 3, ... and carry the page size in pixels.
std::vector<Page_Layout> auto_layout_pages(const std::vector<Panel>& panels, Page_Size_Name page_size,
                                           std::string_view genre, std::string_view pattern_preference);

}  // namespace inkloom
