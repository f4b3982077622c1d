#pragma once
// Draws the summaries of inkloom-classic's window with raylib: the active
// screen's summary card, the readiness chips and progress bar of the status
// card, and the Script and Panels screens' detail cards.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "classic/gui/summary_views.h"
#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom::classic {

// The four readiness chips in a row w wide.
void draw_readiness_row(const Comic_State& state, int x, int y, int w);
// A track w wide, filled to progress (0 to 1).
void draw_progress_bar(int x, int y, int w, float progress);
void draw_screen_summary(const App_Controller& controller, std::string_view export_path, int x, int y, int w,
                         const Summary_View_Options& opts);
void draw_script_detail_panel(const Comic_State& state, int x, int y, int w, int h, std::int64_t cursor);
// The panel card with its lines; `controls` paints its button and list rows
// inside the card's clip.
void draw_panels_detail_panel(const std::vector<View_Line>& lines, int x, int y, int w, int h,
                              const std::function<void()>& controls);

}  // namespace inkloom::classic
