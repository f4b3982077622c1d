#pragma once
// What inkloom-classic's window shows under its controls, worked out from
// the project without drawing: the active screen's summary lines and
// counters, the readiness chips, the Script screen's page detail card, the
// Panels screen's panel card with its list and generate button (and what a
// click on them asks for), and the two plain-text script listings the Script
// screen copies to the clipboard. Positions are window pixels.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/frame_input.h"
#include "gui/types.h"
#include "raylib.h"
#include "ui/controller.h"

namespace inkloom::classic {

enum class Line_Style { Line, Subline, Plain };  // summary line (18), subline (16), plain text (18)

struct View_Line {
    int x = 0;
    int y = 0;
    Line_Style style = Line_Style::Line;
    Color color{80, 80, 80, 255};
    std::string text;
};

struct Stat_Chip {
    int x = 0;
    int y = 0;
    std::string label;
    std::int64_t value = 0;
};

struct Readiness_Chip {
    std::string label;
    bool ok = false;
};

// The summary card of the active screen drawn at (x, y) with width w.
std::vector<View_Line> screen_summary_lines(const App_Controller& controller, std::string_view export_path, int x,
                                            int y, int w, const Summary_View_Options& opts);
// "Pages", "Panels" and "Layout" counters at the top right of the card
// (which starts 18 left of x), inside its right edge.
std::array<Stat_Chip, 3> screen_summary_chips(const Comic_State& state, int x, int y, int w);
// "Script", "Panels", "Layout", "Export" and whether each stage is ready.
std::array<Readiness_Chip, 4> readiness_chips(const Comic_State& state);
// The width of each of the four readiness chips in a row row_w wide (6
// pixels apart): 120, less when the row is narrower than 498.
int readiness_chip_width(int row_w);
// The most layout rows the Layout screen's summary lists (more would run
// out of its card).
inline constexpr std::int64_t MAX_LAYOUT_SUMMARY_ROWS = 5;

// The Script screen's page detail card at (x, y, w, h).
std::vector<View_Line> script_detail_lines(const Comic_State& state, int x, int y, int w, int h,
                                           std::int64_t cursor);

struct Panel_Row {
    Rectangle rect{};
    std::int64_t index = 0;  // flat panel index
    bool current = false;
    std::string text;
};

struct Panels_Detail {
    std::vector<View_Line> lines;
    bool has_button = false;  // a panel is shown: its generate button is there
    Rectangle retry_btn{};
    std::string button_label;  // "Regenerate" for a ready panel, else "Generate"
    std::vector<Panel_Row> rows;
};

// The Panels screen's panel card at (x, y, w, h) for the panel cursor.
Panels_Detail panels_detail_view(const Comic_State& state, int x, int y, int w, int h, std::int64_t cursor);

// The page at the cursor with each panel's shot, description, dialogue and
// caption; "No script pages available." without pages.
std::string build_script_page_detail_text(const Comic_State& state, std::int64_t cursor);
// The title, synopsis and counts, then every page's panels.
std::string build_full_script_text(const Comic_State& state);

}  // namespace inkloom::classic
