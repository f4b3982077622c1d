// Reading project documents and service replies: the lenient reader runs on
// every load and every script reply, so it should stay close to plain JSON speed.

#include <benchmark/benchmark.h>

#include <string>

#include "shared/json5.h"

namespace {

std::string sample_document(int panels) {
    std::string text = "{\n  // a project\n  schemaVersion: 1,\n  'pages': [\n";
    for (int i = 0; i < panels; ++i) {
        text += "    {panel_id: 'panel_" + std::to_string(i) +
                "', description: \"A hero stands on a roof at night\", seed: 0x1F, scale: .5, tags: ['a', 'b',],},\n";
    }
    text += "  ],\n}";
    return text;
}

void BM_ParseJson5Document(benchmark::State& state) {
    const std::string text = sample_document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(inkloom::parse_json5(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseJson5Document)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
