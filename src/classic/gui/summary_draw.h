#pragma once
// Draws the summaries of inkloom-classic's window with raylib: the active
// screen's summary card, the readiness chips and progress bar of the status
// card, and the Script and Panels screens' detail cards.

#include <cstdint>
#include <string_view>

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
void draw_panels_detail_panel(const Panels_Detail& view, int x, int y, int w, int h);

}  // namespace inkloom::classic
