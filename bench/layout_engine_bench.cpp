// The layout engine's frame: every desktop frame declares and lays out the
// whole interface, so a busy screen must stay far below a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "layout_engine/layout_engine.h"

namespace {

using namespace inkloom::clay;

// Like the desktop's measure: one table look-up per byte.
Dimensions measure(std::string_view text, const Text_Config& config, void*) {
    // The advance table is built once, on the first call, and each byte's advance is 12 plus twice
    // its value mod 7, so every advance lies between 12 and 24.
    static const std::array<float, 256> advance = [] {
        std::array<float, 256> a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = 12.0f + static_cast<float>(i % 7) * 2.0f;
        return a;
    }();
    float width = 0;
    // Reading each byte as unsigned char keeps bytes of 128 and above at indexes 128 to 255 rather
    // than negative ones. For example, "ab" sums 24 ('a' is 97, 97 mod 7 is 6) and 12 ('b' is 98,
    // mod 7 is 0), giving 36.
    for (unsigned char c : text) width += advance[c];
    // The advances are taken at a 32-pixel size, so a 14-pixel text is scaled by 0.4375. The 36 of
    // "ab" then becomes 15.75, before any letter spacing is added per byte.
    const float scale = static_cast<float>(config.font_size) / 32.0f;
    return {width * scale + static_cast<float>(text.size() * config.letter_spacing),
            static_cast<float>(config.font_size)};
}

// Holds the layout engine's arena for one benchmark. The vector is sized in the initialiser list,
// so it already exists when initialize runs on it in the constructor body.
struct Bench_Context {
    // The arena is sized from the same limits that are passed to initialize. A size taken from one
    // set of limits and an initialize call with another would not match.
    explicit Bench_Context(Limits limits = {}) : memory(min_memory_size(limits)) {
        initialize(memory, {1600, 1000}, {}, limits);
        set_measure_text_function(measure, nullptr);
    }
    // The current context is cleared in the destructor body, which runs before the member vector
    // is freed. This keeps the engine from pointing at released memory after the benchmark ends.
    ~Bench_Context() { set_current_context(nullptr); }
    std::vector<std::byte> memory;
};

const Text_Config body{.color = {240, 240, 248, 255}, .font_size = 14};
const Text_Config small{.color = {120, 120, 150, 255}, .font_size = 12};

// Labels formatted once, as a frame's scratch texts would be.
struct Labels {
    // Formats 64 titles and ids once, outside the timed loop, so a timed frame only passes
    // string_views into the engine. The 96-byte buffer holds the longest title with room to spare.
    Labels() {
        for (int i = 0; i < 64; ++i) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "P%d: A lighthouse keeper climbs the stairs", i + 1);
            titles.emplace_back(buf);
            std::snprintf(buf, sizeof buf, "btn_panel_%d", i);
            ids.emplace_back(buf);
        }
    }
    std::vector<std::string> titles;
    std::vector<std::string> ids;
};

// The element is opened with its id before it is configured, so that hovered() inside the
// configuration can ask about this button. Its label then becomes the button's child text.
void button(std::string_view id, std::string_view label) {
    Element b(make_id(id));
    b.configure({.layout = {.sizing = {fit(36, 160), fixed(24)}, .padding = {8, 8, 2, 2},
                            .child_alignment = {Align_X::Center, Align_Y::Center}},
                 .background_color = hovered() ? Color{44, 44, 62, 255} : Color{32, 32, 48, 255},
                 .corner_radius = Corner_Radius::all(6)});
    text(label, body);
}

// About 600 elements with 150 wrapped texts: sidebar, two bars, a card with
// a scrolling list of 48 entries and a detail card of wrapped paragraphs.
int declare_busy_screen(const Labels& labels) {
    // Holds a tally kept by hand beside the declarations and returned as the elements counter.
    // Adding or removing a declaration without changing the matching += leaves the counter wrong.
    int elements = 0;
    // Element closes when it leaves scope, so nesting follows the C++ blocks. The root and main
    // are never closed early, which means everything after them is their child. The sidebar closes
    // at the end of its block, before main opens.
    Element root({.id = make_id("Root"), .layout = {.sizing = {grow(), grow()}}, .background_color = {10, 10, 15, 255}});
    {
        Element sidebar({.id = make_id("Sidebar"),
                         .layout = {.sizing = {fixed(260), grow()}, .padding = Padding::all(10), .child_gap = 4,
                                    .direction = Layout_Direction::Top_To_Bottom},
                         .background_color = {14, 14, 22, 255}});
        for (std::uint32_t i = 0; i < 8; ++i) {
            Element nav(make_id("Nav", i));
            nav.configure({.layout = {.sizing = {grow(), fixed(34)}, .padding = {10, 10, 4, 4}, .child_gap = 8,
                                      .child_alignment = {Align_X::Left, Align_Y::Center}},
                           .background_color = {255, 255, 255, hovered() ? 8.0f : 0.0f},
                           .corner_radius = Corner_Radius::all(6)});
            {
                Element icon({.id = make_id("NavIcon", i), .layout = {.sizing = {fixed(24), fixed(24)}}});
                text("Sc", small);
            }
            text("Characters", body);
            elements += 4;
        }
    }
    Element main({.id = make_id("MainArea"),
                  .layout = {.sizing = {grow(), grow()}, .direction = Layout_Direction::Top_To_Bottom}});
    {
        Element bar({.id = make_id("PipelineBar"),
                     .layout = {.sizing = {grow(), fit(50, 56)}, .padding = {20, 20, 8, 8}, .child_gap = 16,
                                .child_alignment = {Align_X::Left, Align_Y::Center}},
                     .background_color = {16, 16, 24, 255},
                     .border = {{24, 24, 38, 255}, {0, 0, 0, 1, 0}}});
        text("Panels", body);
        for (std::uint32_t i = 0; i < 4; ++i) {
            Element step(make_id("PStep", i));
            step.configure({.layout = {.sizing = {fixed(72), fixed(32)}, .direction = Layout_Direction::Top_To_Bottom},
                            .background_color = {255, 255, 255, hovered() ? 8.0f : 0.0f}});
            text("Script", small);
            elements += 2;
        }
        { Element spacer({.id = make_id("PBarSpacer"), .layout = {.sizing = {grow(), grow()}}}); }
        elements += 3;
    }
    // The workspace stays open to the end of the function. The panels card and the detail card are
    // therefore its children, placed side by side.
    Element workspace({.id = make_id("Workspace"),
                       .layout = {.sizing = {grow(), grow()}, .padding = Padding::all(16), .child_gap = 12}});
    {
        // The card takes 55% of the workspace's width, and the detail card grows into the
        // remaining width.
        Element card({.id = make_id("PanelsCard"),
                      .layout = {.sizing = {percent(0.55f), grow()}, .padding = Padding::all(16), .child_gap = 8,
                                 .direction = Layout_Direction::Top_To_Bottom},
                      .background_color = {22, 22, 34, 255},
                      .corner_radius = Corner_Radius::all(14),
                      .border = {{38, 38, 56, 255}, Border_Width::outside(1)}});
        Element list(make_id("PanelList"));
        list.configure({.layout = {.sizing = {grow(), grow()}, .child_gap = 6, .direction = Layout_Direction::Top_To_Bottom},
                        .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
        for (std::uint32_t i = 0; i < 48; ++i) {
            Element row(make_id("panel_row", i));
            row.configure({.layout = {.sizing = {grow(), fit()}, .padding = Padding::xy(12, 8), .child_gap = 4,
                                      .direction = Layout_Direction::Top_To_Bottom},
                           .background_color = hovered() ? Color{30, 30, 46, 255} : Color{18, 18, 30, 255},
                           .corner_radius = Corner_Radius::all(10)});
            {
                Element head({.id = make_id("panel_head", i), .layout = {.sizing = {grow(), fit()}, .child_gap = 6}});
                // Only i below 48 reaches labels here, within the 64 titles and ids that Labels
                // formats.
                text(labels.titles[i], body);
                { Element gap({.id = make_id("panel_head_gap", i), .layout = {.sizing = {grow(), grow()}}}); }
                {
                    Element badge({.id = make_id("panel_status", i),
                                   .layout = {.sizing = {fit(60), fixed(22)}, .padding = {8, 8, 2, 2}},
                                   .background_color = {52, 211, 153, 80},
                                   .border = {{52, 211, 153, 255}, Border_Width::outside(1)}});
                    text("ready", small);
                }
                button(labels.ids[i], "Regen");
            }
            text("A lighthouse keeper finds a message in a bottle and follows the storm out to sea, "
                 "where the lamp of another tower answers.", small);
            text("Wide shot. The keeper, the gull and the old boat in the rain.", small);
            elements += 11;
        }
        elements += 2;
    }
    {
        Element detail({.id = make_id("DetailCard"),
                        .layout = {.sizing = {grow(), grow()}, .padding = Padding::all(16), .child_gap = 8,
                                   .direction = Layout_Direction::Top_To_Bottom},
                        .background_color = {22, 22, 34, 255}});
        for (int i = 0; i < 36; ++i) {
            text("Dialogue: \"Who lit the lamp on the far rock?\" The keeper asks the gull, which says nothing at all.",
                 body);
        }
        elements += 37;
    }
    return elements + 5;
}

// The pointer moves over the screen, as it does while the user works: hover
// looks change, the layout stays.
void BM_LayoutBusyScreen(benchmark::State& state) {
    Bench_Context ctx;
    const Labels labels;
    int elements = 0;
    // Three untimed frames first let the engine hold the element table, hover and scroll state of
    // a settled screen. The element count is taken from these frames.
    for (int warm = 0; warm < 3; ++warm) {
        begin_layout();
        elements = declare_busy_screen(labels);
        end_layout();
    }
    float y = 0;
    for (auto _ : state) {
        // The pointer moves down 7 pixels each frame with no button pressed. Hover looks therefore
        // change from frame to frame while sizes stay the same.
        set_pointer_state({400, y}, false);
        update_scroll_containers(true, {0, 0}, 1.0f / 60);
        begin_layout();
        declare_busy_screen(labels);
        // Passing the render commands' data to DoNotOptimize keeps the layout from being optimised
        // away.
        benchmark::DoNotOptimize(end_layout().data());
        // Once y passes 900 it restarts at 0, so the pointer cycles through 130 positions: 0, 7,
        // and so on up to 903, then 0 again.
        y = y > 900 ? 0 : y + 7;
    }
    state.counters["elements"] = elements;
    // Default limits are used both here and in Bench_Context, so this is the size of the arena the
    // benchmark ran on.
    state.counters["arena_bytes"] = static_cast<double>(min_memory_size());
}
BENCHMARK(BM_LayoutBusyScreen)->Unit(benchmark::kMicrosecond);

// The same while the layout area changes every frame (a resize, the sidebar's
// animation): every frame is laid out from scratch.
void BM_LayoutBusyScreenResizing(benchmark::State& state) {
    Bench_Context ctx;
    const Labels labels;
    for (int warm = 0; warm < 3; ++warm) {
        begin_layout();
        declare_busy_screen(labels);
        end_layout();
    }
    float y = 0;
    float width = 1600;
    for (auto _ : state) {
        // The width alternates between 1600 and 1599. No two consecutive frames share a layout
        // size, so nothing from the previous frame's sizes applies.
        width = width == 1600 ? 1599 : 1600;
        set_layout_dimensions({width, 1000});
        set_pointer_state({400, y}, false);
        update_scroll_containers(true, {0, 0}, 1.0f / 60);
        begin_layout();
        declare_busy_screen(labels);
        benchmark::DoNotOptimize(end_layout().data());
        y = y > 900 ? 0 : y + 7;
    }
}
BENCHMARK(BM_LayoutBusyScreenResizing)->Unit(benchmark::kMicrosecond);

// The whole default capacity: 8,191 elements below the root.
void declare_full_capacity() {
    // Root and list stay open to the end of the function, so the rows and the five extra elements
    // at the bottom are all children of the list.
    Element root({.id = make_id("Root"),
                  .layout = {.sizing = {grow(), grow()}, .direction = Layout_Direction::Top_To_Bottom}});
    Element list(make_id("List"));
    list.configure({.layout = {.sizing = {grow(), grow()}, .direction = Layout_Direction::Top_To_Bottom},
                    .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
    // 2 + 1023 rows of 8 elements (row, 3 cells with a text each, 1 spacer) = 8,186; 5 more.
    for (std::uint32_t i = 0; i < 1023; ++i) {
        Element row({.id = make_id("row", i),
                     .layout = {.sizing = {grow(), fit()}, .padding = Padding::xy(8, 4), .child_gap = 6},
                     .background_color = {22, 22, 34, 255}});
        for (std::uint32_t c = 0; c < 3; ++c) {
            // The cells, spacers and extras carry no id. Filling the capacity therefore does not
            // depend on declaring thousands of named ids.
            Element cell({.layout = {.sizing = {grow(), fit()}}, .border = {{38, 38, 56, 255}, Border_Width::outside(1)}});
            text(c == 1 ? "A keeper and a gull at the lamp" : "Panel", body);
        }
        Element spacer({.layout = {.sizing = {fixed(4), grow()}}});
    }
    for (int i = 0; i < 5; ++i) {
        Element extra({.layout = {.sizing = {fixed(10), fixed(10)}}});
    }
}

void BM_LayoutFullCapacity(benchmark::State& state) {
    int errors = 0;
    std::vector<std::byte> memory(min_memory_size());
    // The error handler receives the address of errors as its user data and adds one for each
    // error the engine reports, during the warm frames as well as the timed ones. A nonzero errors
    // counter means the declared tree did not fit within the default limits.
    initialize(memory, {1600, 1000}, {[](const Error_Data& e) { ++*static_cast<int*>(e.user_data); }, &errors});
    set_measure_text_function(measure, nullptr);
    for (int warm = 0; warm < 3; ++warm) {
        begin_layout();
        declare_full_capacity();
        end_layout();
    }
    for (auto _ : state) {
        set_pointer_state({400, 300}, false);
        update_scroll_containers(true, {0, 0}, 1.0f / 60);
        begin_layout();
        declare_full_capacity();
        benchmark::DoNotOptimize(end_layout().data());
    }
    state.counters["arena_bytes"] = static_cast<double>(memory.size());
    state.counters["errors"] = errors;
    // The context is cleared while memory is still alive, since that local vector is destroyed
    // only when the function returns.
    set_current_context(nullptr);
}
BENCHMARK(BM_LayoutFullCapacity)->Unit(benchmark::kMicrosecond);

}  // namespace
