#pragma once
// Clicks, resolved after the frame's layout has been declared, by element id:
// the left button went down in this frame on the element, as the picture on
// screen showed it when the press was made (Frame_Input::click).

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/frame_input.h"
#include "gui/types.h"

namespace inkloom {

// The element (label, index) was clicked in this frame: the left button went
// down on it.
bool clicked(const Frame_Input& in, std::string_view label, std::uint32_t index = 0);

// For checks of the views against the dispatch: while a probe is set,
// clicked() first hands it every id it is asked about (clicked or not).
// An empty probe removes it.
using Click_Probe = std::function<void(std::string_view label, std::uint32_t index)>;
void set_click_probe(Click_Probe probe);

// fv carries the frame's readiness flags and values (can_layout, can_export,
// project_path_ok, export_path_ok, has_fal_key, pages_count, shift_down,
// autosave_secs).
void process_clicks(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);

}  // namespace inkloom
