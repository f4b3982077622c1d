#pragma once
// Clicks, resolved after the frame's layout has been declared, by element id:
// the pointer is over the element (this frame's mouse against the previous
// frame's boxes) and the left button went down in this frame.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/frame_input.h"
#include "gui/types.h"

namespace inkloom {

// The element (label, index) was clicked in this frame: the left button went
// down and the layout engine has the pointer over it.
bool clicked(const Frame_Input& in, std::string_view label, std::uint32_t index = 0);

// A press made while an earlier layout showed (a frame left it to the
// next) clicks only an element that lay under it in that layout: while a
// limit is set, clicked() and click_allowed() accept only the ids it holds
// (clay::Element_Id values). nullptr lifts the limit; the list must outlive it.
void limit_clicks_to(const std::vector<std::uint64_t>* ids);
bool click_allowed(std::string_view label, std::uint32_t index = 0);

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
