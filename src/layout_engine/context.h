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
    std::uint8_t draws = 0;  // Draw_Part bits: what the element's declaration draws
    float size[2] = {0, 0};
    float min_size[2] = {0, 0};
    float pos[2] = {0, 0};
    Bounding_Box visible;  // the part of the screen its clipping ancestors leave (x, y, right, bottom)
};

// What an element's declaration gives the render commands, kept in its node
// so that the commands of elements that draw nothing are passed over
// without reading their declarations.
enum Draw_Part : std::uint8_t {
    draws_overlay = 1,
    draws_image = 2,
    draws_background = 4,
    draws_clip = 8,
    draws_border = 16,
    draws_between_children = 32,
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
    // The lines of the latest break into several lines, kept in the context's
    // wrap store: a text shown at the same width again is not broken anew.
    std::uint32_t wrap_generation = 0;  // the lines are valid while equal to the context's
    bool wrap_words = false;
    float wrap_width = 0;
    std::uint32_t wrap_first_line = 0;
    std::uint32_t wrap_line_count = 0;
};

// What a slot of the text items held in the frame before, where its bytes
// lie in that frame's text store: a slot that shows the same bytes in the
// same font again finds its measurement without hashing them.
struct Text_Memo {
    std::uint32_t frame = 0;  // the context's generation that wrote it
    std::uint32_t offset = 0;  // into that frame's text store
    std::uint32_t length = 0;
    std::uint32_t measured = no_index;
    std::uint32_t measure_generation = 0;
    std::uint64_t seed = 0;  // font id, size and spacing
};

struct Text_Item {
    std::string_view text;  // the frame's copy, in the text store
    Text_Config config;
    std::uint32_t measured = no_index;  // cache entry; no_index: measured whole, not cached
    float whole_width = 0;              // for texts that could not be cached
    float measured_height = 0;
    float line_height = 0;
    std::uint32_t first_line = 0;
    std::uint32_t line_count = 0;  // lines stored
};

// A text command's source, so that commands kept from the frame before can
// point at this frame's bytes of the same text.
struct Text_Command {
    std::uint32_t command = 0;
    std::uint32_t item = 0;
    std::uint32_t start = 0;  // of the line in the text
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

    // The frame before's declarations (the two arrays change places every
    // frame), and what this frame shares with it so far (frame_reuse.cpp).
    Element_Declaration* previous_declarations = nullptr;
    bool layout_same = false;   // every node declared so far is laid out as in the frame before
    bool looks_same = false;    // ... and draws as in the frame before
    bool sizes_kept = false;    // the nodes hold a finished layout of sized_node_count nodes
    std::uint32_t sized_node_count = 0;
    Dimensions sized_dimensions;
    bool commands_kept = false;  // the command array holds that layout's commands, kept_command_count of them
    std::uint32_t kept_command_count = 0;
    Text_Command* text_commands = nullptr;
    std::uint32_t text_command_count = 0;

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
    std::uint32_t measure_generation = 1;  // raised whenever the measurements are dropped
    Text_Memo* text_memos = nullptr;        // per slot of the text items
    // This frame's copies of its texts and labels, and the frame before's, in turn.
    char* text_stores[2] = {nullptr, nullptr};
    std::uint32_t text_store_capacity = 0;
    std::uint32_t text_store_used = 0;
    std::uint32_t text_store_current = 0;
    Text_Line* wrap_lines = nullptr;  // lines of the measured texts' latest breaks
    std::uint32_t wrap_line_capacity = 0;
    std::uint32_t wrap_line_count = 0;
    std::uint32_t wrap_generation = 1;  // raised whenever the wrap store is emptied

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

// Text: measuring (cached) at declaration, wrapping at the final width (the
// text node's height follows from its lines).
// Returns whether the text's bytes and font are those its slot held in the
// frame before.
bool measure_text_item(Context& ctx, Text_Item& item, Node& node);
// The frame's own copy of a text (or label) in the current text store (kept
// through the next frame too, for its memo comparisons). A text that does not fit is cut
// between characters to what does, and Arena_Capacity_Exceeded reported.
std::string_view keep_text(Context& ctx, std::string_view text);
void wrap_text(Context& ctx, Node& node);
// At the start of a frame: drops the measurements when their store is half
// full and turns to the other text store.
void begin_text_frame(Context& ctx);

// Sizing and placing: every size and position of the frame's tree.
void size_and_place(Context& ctx);

// What the frame shares with the frame before (frame_reuse.cpp): a node
// added (its parent and kind), an element once it is closed, a text once it
// is measured (`same_bytes`: its bytes and font are the frame before's).
void note_node(Context& ctx, const Node& before, std::uint32_t parent, bool text);
void note_element(Context& ctx, std::uint32_t index);
void note_text(Context& ctx, const Text_Config& before, const Text_Config& now, bool same_bytes);
// Lays the frame out and makes its commands, or keeps what the frame before
// made where that still holds.
void finish_layout(Context& ctx);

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
