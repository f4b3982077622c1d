#pragma once
// How far the project has come through the pipeline, as the sidebar, the
// pipeline bar and the Export screen show it.

#include <cstdint>
#include <string_view>

#include "core/types.h"
#include "ui/controller.h"

namespace inkloom {

struct Stage_Count {
    std::int64_t ready = 0;  // 0 to 4
    std::int64_t total = 4;
};

// The four stages and when each is ready: script (a page), panels (an image),
// layout (a page layout), export (panels and layout).
bool script_stage_ready(const Comic_State& state);
bool panels_stage_ready(const Comic_State& state);
bool layout_stage_ready(const Comic_State& state);
bool export_stage_ready(const Comic_State& state);

Stage_Count ready_stage_count(const App_Controller& controller);
// ready / total within 0..1 (0 when total is 0): the fill of a progress line.
float stage_progress(Stage_Count count);

// Why the comic cannot be exported yet: "need panels + layout", "need panels",
// "need layout", or "" when it can.
std::string_view export_block_reason(const Comic_State& state);

}  // namespace inkloom
