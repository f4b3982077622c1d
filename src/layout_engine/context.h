#pragma once
// The inside of a layout context: fixed arrays carved once out of the
// caller's memory block, and the steps of end_layout. Used only by the
// engine's own files.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout_engine/layout_engine.h"

namespace inkloom::clay {

inline constexpr std::uint32_t no_index = UINT32_MAX;

// One element of the frame's tree. Elements are stored in declaration
// order, so a parent always comes before its children. Axis 0 is x, 1 is y.
struct Node {
    std::uint32_t parent = no_index;
    std::uint32_t first_child = no_index;
    std::uint32_t last_child = no_index;
    std::uint32_t next_sibling = no_index;
    std::uint32_t text = no_index;  // index into the text items for a text element
    std::uint32_t end = 0;            // one past the last element of its subtree
    std::uint32_t flow_children = 0;  // children that are not floating
    bool floating = false;
    float size[2] = {0, 0};
    float min_size[2] = {0, 0};
    float pos[2] = {0, 0};
    Bounding_Box visible;  // the part of the screen its clipping ancestors leave (x, y, right, bottom)
};

// A word of a measured text: its bytes, width and the blanks before it.
struct Text_Token {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t gap = 0;              // blank bytes (spaces, line feeds) right before the word
    std::uint32_t newlines_before = 0;  // line feeds among them
    std::uint32_t spaces_after_newline = 0;  // spaces after the last of those line feeds
    float width = 0;
};

// A cached measurement of one text, keyed by its bytes, font id, size and spacing.
struct Measured_Text {
    std::uint64_t key = 0;  // 0: empty slot
    std::uint32_t first_token = 0;
    std::uint32_t token_count = 0;
    float widest_line = 0;  // broken at line feeds only
    float widest_word = 0;
    float single_line = 0;  // line feeds counted as blanks
    float height = 0;
    float space_width = 0;
    bool has_newline = false;
};

struct Text_Item {
    std::string_view text;
    Text_Config config;
    std::uint32_t measured = no_index;  // cache entry; no_index: measured whole, not cached
    float whole_width = 0;              // for texts that could not be cached
    float measured_height = 0;
    float line_height = 0;
    std::uint32_t first_line = 0;
    std::uint32_t line_count = 0;  // lines stored
};

struct Text_Line {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    float width = 0;
};

struct Id_Slot {
    std::uint64_t id = 0;
    std::uint32_t node = 0;
    std::uint32_t generation = 0;  // valid only when equal to the context's generation
};

struct Scroll_State {
    std::uint64_t id = 0;
    std::uint32_t node = no_index;
    bool seen = false;  // declared in the frame being laid out
    bool horizontal = false;
    bool vertical = false;
    Vector2 position;
    Dimensions container;
    Dimensions content;
};

enum class Pointer_Phase : std::uint8_t { Released, Pressed_This_Frame, Pressed, Released_This_Frame };

struct Pointer_Hit {
    std::uint64_t id = 0;
    std::uint32_t layer = 0;  // 0: the topmost layer under the pointer
};

// An element whose children are being emitted.
struct Open_Entry {
    std::uint32_t node = 0;
    bool scissor = false;        // the clip in effect around the element comes from a scissor
    bool child_scissor = false;  // the clip in effect for its children does
    Bounding_Box clip;           // around the element: x, y, right, bottom
    Bounding_Box child_clip;     // for its children
};

struct Context {
    Limits limits;
    Error_Handler error_handler;
    Measure_Text_Function measure = nullptr;
    void* measure_user_data = nullptr;
    Dimensions layout_dimensions;

    // The frame's tree.
    Node* nodes = nullptr;
    Element_Declaration* declarations = nullptr;
    std::uint32_t node_count = 0;
    std::uint32_t* open_stack = nullptr;
    std::uint32_t open_depth = 0;
    std::uint32_t dropped_depth = 0;  // elements opened after the capacity ran out
    bool in_layout = false;
    bool has_layout = false;  // a finished layout is held
    std::uint32_t generation = 0;
    bool reported[8] = {};  // error kinds already reported in this frame (capacity errors)

    Id_Slot* ids = nullptr;
    std::uint32_t id_mask = 0;

    Text_Item* texts = nullptr;
    std::uint32_t text_count = 0;
    Text_Line* lines = nullptr;
    std::uint32_t line_capacity = 0;
    std::uint32_t line_count = 0;

    Measured_Text* measured = nullptr;
    std::uint32_t measured_mask = 0;
    std::uint32_t measured_count = 0;
    Text_Token* tokens = nullptr;
    std::uint32_t token_capacity = 0;
    std::uint32_t token_count = 0;

    std::uint32_t* scratch = nullptr;  // per-parent working list of the sizing passes
    float* scratch_limits = nullptr;   // the listed children's size limits
    std::uint32_t* roots = nullptr;    // main root, then floating roots by z-index
    std::uint32_t root_count = 0;
    Open_Entry* open_entries = nullptr;

    Render_Command* commands = nullptr;
    std::uint32_t command_capacity = 0;
    std::uint32_t command_count = 0;

    Scroll_State* scrolls = nullptr;
    std::uint32_t scroll_capacity = 0;
    std::uint32_t scroll_count = 0;
    std::uint64_t drag_id = 0;  // the scroll container being dragged
    Vector2 drag_pointer_origin;
    Vector2 drag_scroll_origin;

    Vector2 pointer;
    Pointer_Phase pointer_phase = Pointer_Phase::Released;
    Pointer_Hit* hits = nullptr;
    std::uint32_t hit_capacity = 0;
    std::uint32_t hit_count = 0;
};

Context*& current();

void report_error(Context& ctx, Error_Type type, std::string_view text);
// Reports a capacity error once per frame.
void report_error_once(Context& ctx, Error_Type type, std::string_view text);

std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed);

// Id table of the frame: returns false when the id is already taken.
bool insert_id(Context& ctx, std::uint64_t id, std::uint32_t node);
std::uint32_t find_id(const Context& ctx, std::uint64_t id);

// Text: measuring (cached) at declaration, wrapping at the final widths.
void measure_text_item(Context& ctx, Text_Item& item, Node& node);
void wrap_texts(Context& ctx);
void reset_text_cache_if_full(Context& ctx);

// The sizing and placing passes of end_layout, in order.
void close_sizes_x(Context& ctx, std::uint32_t node);
void size_and_place(Context& ctx);

void emit_render_commands(Context& ctx);

Scroll_State* find_scroll(Context& ctx, std::uint64_t id);
void declare_scroll_container(Context& ctx, std::uint32_t node);
void finish_scroll_containers(Context& ctx);

inline float clamp_size(float v, const Sizing_Axis& s) {
    if (v > s.max) v = s.max;
    if (v < s.min) v = s.min;
    return v;
}

inline const Sizing_Axis& axis_sizing(const Element_Declaration& d, int axis) {
    return axis == 0 ? d.layout.sizing.width : d.layout.sizing.height;
}

}  // namespace inkloom::clay
