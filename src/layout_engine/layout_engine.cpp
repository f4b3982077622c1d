// Placeholder bodies so that code declaring against the engine links; the
// layout itself follows.

#include "layout_engine/layout_engine.h"

namespace inkloom::clay {

// Each label byte is xored in and multiplied, then the index the same way; | 1 sets the low bit so
// the value is never 0 (no id).
Element_Id make_id(std::string_view label, std::uint32_t index) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : label) h = (h ^ c) * 1099511628211ull;
    h = (h ^ index) * 1099511628211ull;
    return {h | 1, index, label};
}
// Every type gets the same name here.
std::string_view error_type_name(Error_Type) { return "Internal_Error"; }
// The size asked for is 1 byte whatever the limits.
std::size_t min_memory_size(const Limits&) { return 1; }
// No context is built, so the calls below have none to work on and the queries answer nullptr,
// false, empty or not found.
Context* initialize(std::span<std::byte>, Dimensions, Error_Handler, const Limits&) { return nullptr; }
void set_current_context(Context*) {}
Context* current_context() { return nullptr; }
void set_measure_text_function(Measure_Text_Function, void*) {}
void set_layout_dimensions(Dimensions) {}
void set_pointer_state(Vector2, bool) {}
void update_scroll_containers(bool, Vector2, float) {}
void begin_layout() {}
// The span is empty, so a frame yields no render commands.
std::span<const Render_Command> end_layout() { return {}; }
void open_element(Element_Id) {}
void configure_open_element(const Element_Declaration&) {}
void open_element(const Element_Declaration&) {}
void close_element() {}
void text(std::string_view, const Text_Config&) {}
bool hovered() { return false; }
Vector2 get_scroll_offset() { return {}; }
bool pointer_over(Element_Id) { return false; }
Element_Data get_element_data(Element_Id) { return {}; }
Scroll_Container_Data get_scroll_container_data(Element_Id) { return {}; }

}  // namespace inkloom::clay
