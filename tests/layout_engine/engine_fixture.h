/*
 * Engine owns one layout context per test: the constructor sizes a byte buffer for the given
 * limits and hands it to initialize, together with its own address for error reports and text
 * measuring. frame() then sets the pointer, advances scrolling, runs the declaration and ends the
 * layout, in that order. Errors land in a list that error_count tallies by type, and box() looks
 * elements up in the last layout.
 */
#pragma once
// A layout context for tests: memory of its own, a measure function of
// fixed-width glyphs (half the font size per byte, plus the letter spacing)
// and a record of the errors reported.

#include <cstddef>
#include <functional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "layout_engine/layout_engine.h"

namespace inkloom::clay::testing {

struct Engine {
    explicit Engine(Limits limits = {}, Dimensions area = {800, 600}) : memory(min_memory_size(limits)) {
        initialize(memory, area, {record_error, this}, limits);
        set_measure_text_function(measure, this);
    }
    // Clears the current context, so no later call reaches this object's buffer after it is
    // destroyed.
    ~Engine() { set_current_context(nullptr); }
    // Copying or moving would leave both callbacks holding the old object's address.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One whole frame: input, declaration, layout.
    std::span<const Render_Command> frame(const std::function<void()>& declare, Vector2 pointer = {-1, -1},
                                          bool down = false, Vector2 wheel = {}) {
        set_pointer_state(pointer, down);
        // Scroll containers advance by a fixed 1/60 s step, so results never depend on real time.
        update_scroll_containers(true, wheel, 1.0f / 60);
        begin_layout();
        declare();
        return end_layout();
    }

    Bounding_Box box(std::string_view label, std::uint32_t index = 0) const {
        const Element_Data data = get_element_data(make_id(label, index));
        // An element that is not found gives a box of -1 on every side.
        return data.found ? data.bounding_box : Bounding_Box{-1, -1, -1, -1};
    }

    int error_count(Error_Type type) const {
        int n = 0;
        for (Error_Type e : errors) n += e == type;
        return n;
    }

    static void record_error(const Error_Data& error) {
        static_cast<Engine*>(error.user_data)->errors.push_back(error.type);
    }

    static Dimensions measure(std::string_view text, const Text_Config& config, void* user_data) {
        static_cast<Engine*>(user_data)->measure_calls++;
        const auto n = static_cast<float>(text.size());
        // For "ready" at size 10 with no letter spacing: 5 bytes × 10 × 0.5 = 25 wide and 10 high.
        // measure_calls counts every call.
        return {n * config.font_size * 0.5f + n * config.letter_spacing, static_cast<float>(config.font_size)};
    }

    std::vector<std::byte> memory;
    std::vector<Error_Type> errors;
    int measure_calls = 0;
};

// Shorthands for declaring trees in tests.
inline Element_Declaration element(std::string_view label, Sizing sizing = {}) {
    return {.id = make_id(label), .layout = {.sizing = sizing}};
}

inline Text_Config text_style(std::uint16_t size = 20, Text_Wrap wrap = Text_Wrap::Words) {
    return {.color = {255, 255, 255, 255}, .font_size = size, .wrap = wrap};
}

}  // namespace inkloom::clay::testing

namespace inkloom::clay {
inline void PrintTo(const Bounding_Box& b, std::ostream* os) {
    *os << "{" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}
}  // namespace inkloom::clay
