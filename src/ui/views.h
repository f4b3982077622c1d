#pragma once
// The console's plain-text screen: a header line, the active screen's body
// and a status line, joined by blank lines.

#include <string>

#include "core/types.h"
#include "ui/controller.h"

namespace inkloom {

// The step's member name as the console texts print it, e.g. "Story_Input".
std::string step_name(Workflow_Step step);

std::string render_header(const App_Controller& controller);
std::string render_screen_body(const App_Controller& controller);
std::string render_status_bar(const App_Controller& controller);
std::string render_app_to_string(const App_Controller& controller);

// "idle", or "generating 35%" while the workflow is generating.
std::string render_progress(const Comic_State& state);
std::string render_story_view(const Comic_State& state);
std::string render_script_view(const Comic_State& state);
std::string render_characters_view(const Comic_State& state);
std::string render_panels_view(const Comic_State& state);
std::string render_layout_view(const Comic_State& state);
std::string render_bubbles_view(const Comic_State& state);
std::string render_export_view(const Comic_State& state);

}  // namespace inkloom
