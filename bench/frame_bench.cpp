// One whole desktop frame step (update and layout, no drawing) on an empty
// project: what the window spends per frame before it draws.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/runtime.h"
#include "layout_engine/layout_engine.h"

namespace {

using namespace inkloom;

clay::Dimensions measure(std::string_view text, const clay::Text_Config& config, void*) {
    return {static_cast<float>(text.size()) * config.font_size * 0.5f, static_cast<float>(config.font_size)};
}

void run_frames(benchmark::State& bench, std::FILE* trace) {
    std::vector<std::byte> memory(clay::min_memory_size());
    clay::initialize(memory, {1280, 800}, {});
    clay::set_measure_text_function(measure, nullptr);
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    Frame_Input in;
    in.screen_w = 1280;
    in.screen_h = 800;
    in.dt = 1.0f / 60.0f;
    for (auto _ : bench) {
        const Frame_Step step = frame_update(app, in, trace);
        benchmark::DoNotOptimize(step.commands.data());
    }
    clay::set_current_context(nullptr);
}

void BM_FrameStepEmptyProject(benchmark::State& bench) { run_frames(bench, nullptr); }
BENCHMARK(BM_FrameStepEmptyProject);

// The same with the per-frame layout trace line written, as the window does.
void BM_FrameStepWithTraceLine(benchmark::State& bench) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    run_frames(bench, sink);
    std::fclose(sink);
}
BENCHMARK(BM_FrameStepWithTraceLine);

}  // namespace
