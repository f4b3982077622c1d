// The layout context: its memory, the frame's calls and the declaration of
// elements and texts.

#include <memory>
#include <new>
#include <utility>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

// Returns the smallest power of two that is at least 16 and at least n; for example, n = 40 gives
// 64. The tables sized by it index with size - 1 as a mask.
std::uint32_t power_of_two_at_least(std::uint32_t n) {
    std::uint32_t p = 16;
    while (p < n) p *= 2;
    return p;
}

// Carves the context and its arrays out of `base` (or only counts the bytes
// when `base` is null). Returns the bytes used.
struct Carver {
    std::byte* base = nullptr;
    std::size_t used = 0;

    template <typename T>
    T* take(std::size_t count) {
        // Rounds used up to T's alignment; for example, 13 bytes with alignof 4 becomes 16. Both
        // the counting pass and the carving pass therefore put every array at the same offset,
        // provided base is aligned to max_align_t.
        used = (used + alignof(T) - 1) / alignof(T) * alignof(T);
        T* p = nullptr;
        if (base != nullptr) {
            p = reinterpret_cast<T*>(base + used);
            // Constructs the objects in place so their lifetimes begin before use; whatever the
            // bytes held before does not matter.
            std::uninitialized_default_construct_n(p, count);
        }
        used += sizeof(T) * count;
        return p;
    }
};

// Lays out every array the context needs for these limits, in one fixed order. With a null ctx,
// the pointers go into a throwaway Context and only the byte count remains, so both passes must
// make the same take calls in the same order.
std::size_t carve(Carver& c, Context* ctx, const Limits& limits) {
    // This matches initialize, which raises max_elements below 2 to 2 as well, so counting and
    // carving agree.
    const std::uint32_t e = limits.max_elements < 2 ? 2 : limits.max_elements;
    // The id table gets at least twice as many slots as elements; for example, 100 elements give
    // 256 slots and a mask of 255.
    const std::uint32_t id_slots = power_of_two_at_least(e * 2);
    const std::uint32_t measured_slots = power_of_two_at_least(e * 2);
    // For example, 100 elements allow 100 / 8 + 8 = 20 scroll states.
    const std::uint32_t scroll_capacity = e / 8 + 8;
    const std::uint32_t hit_capacity = 256;
    Context scratch_ctx;
    Context& x = ctx != nullptr ? *ctx : scratch_ctx;
    x.nodes = c.take<Node>(e);
    x.declarations = c.take<Element_Declaration>(e);
    x.previous_declarations = c.take<Element_Declaration>(e);
    x.open_stack = c.take<std::uint32_t>(e + 1);
    x.ids = c.take<Id_Slot>(id_slots);
    x.id_mask = id_slots - 1;
    x.texts = c.take<Text_Item>(e);
    x.line_capacity = e * 2;
    x.lines = c.take<Text_Line>(x.line_capacity);
    x.measured = c.take<Measured_Text>(measured_slots);
    x.measured_mask = measured_slots - 1;
    x.token_capacity = e * 4;
    x.tokens = c.take<Text_Token>(x.token_capacity);
    x.text_memos = c.take<Text_Memo>(e);
    // There are two stores of 64 bytes per element each; for example, 6400 bytes each for 100
    // elements.
    x.text_store_capacity = e * 64;
    x.text_stores[0] = c.take<char>(x.text_store_capacity);
    x.text_stores[1] = c.take<char>(x.text_store_capacity);
    x.wrap_line_capacity = e * 2;
    x.wrap_lines = c.take<Text_Line>(x.wrap_line_capacity);
    x.scratch = c.take<std::uint32_t>(e);
    x.scratch_limits = c.take<float>(e);
    x.roots = c.take<std::uint32_t>(e);
    x.open_entries = c.take<Open_Entry>(e + 1);
    x.command_capacity = e * 5;
    x.commands = c.take<Render_Command>(x.command_capacity);
    x.text_commands = c.take<Text_Command>(x.command_capacity);
    x.scroll_capacity = scroll_capacity;
    x.scrolls = c.take<Scroll_State>(scroll_capacity);
    x.hit_capacity = hit_capacity;
    x.hits = c.take<Pointer_Hit>(hit_capacity);
    return c.used;
}

constexpr std::string_view capacity_text =
    "More elements were declared than the context holds; the rest of the frame is left out.";

// Adds a node (a text or an element) under the open element; no_index when
// the capacity is used up.
std::uint32_t add_node(Context& ctx, bool text) {
    // Once any element is dropped, every node beneath it is refused too, so a refused element's
    // children never attach to its parent. The error is reported once per frame, because
    // begin_layout clears the flags.
    if (ctx.node_count >= ctx.limits.max_elements || ctx.dropped_depth > 0) {
        report_error_once(ctx, Error_Type::Elements_Capacity_Exceeded, capacity_text);
        return no_index;
    }
    const std::uint32_t index = ctx.node_count++;
    // The sizes and positions stay: they are either computed anew for this
    // frame or, when nothing that decides them changed, still hold.
    Node& node = ctx.nodes[index];
    // The root has no parent; every other node hangs under the top of the open stack.
    const std::uint32_t parent_index = ctx.open_depth > 0 ? ctx.open_stack[ctx.open_depth - 1] : no_index;
    // note_node is called before the links below are reset, so it receives this slot as the
    // previous frame left it.
    note_node(ctx, node, parent_index, text);
    node.parent = parent_index;
    node.first_child = no_index;
    node.last_child = no_index;
    node.next_sibling = no_index;
    node.text = no_index;
    node.end = 0;
    node.floating = false;
    node.draws = 0;
    // Children are appended at the tail through last_child, so siblings keep declaration order
    // without walking the list.
    if (parent_index != no_index) {
        Node& parent = ctx.nodes[parent_index];
        if (parent.last_child == no_index) {
            parent.first_child = index;
        } else {
            ctx.nodes[parent.last_child].next_sibling = index;
        }
        parent.last_child = index;
    }
    return index;
}

// Returns the element that calls such as hovered and get_scroll_offset act on. It is no_index
// outside a layout, inside a dropped element, or while nothing is open.
std::uint32_t open_node(const Context& ctx) {
    if (!ctx.in_layout || ctx.dropped_depth > 0 || ctx.open_depth == 0) return no_index;
    return ctx.open_stack[ctx.open_depth - 1];
}

}  // namespace

// One context is current for the whole program. The functions below that take no context act on
// it, and do nothing or return an empty value when it is null.
Context*& current() {
    static Context* context = nullptr;
    return context;
}

// Without a handler, errors are dropped without notice.
void report_error(Context& ctx, Error_Type type, std::string_view text) {
    if (ctx.error_handler.function != nullptr) {
        ctx.error_handler.function(Error_Data{type, text, ctx.error_handler.user_data});
    }
}

void report_error_once(Context& ctx, Error_Type type, std::string_view text) {
    // Each error type has a flag chosen by the lowest three bits of its value. begin_layout clears
    // the flags, so each type is reported at most once per frame.
    auto& done = ctx.reported[static_cast<std::size_t>(type) & 7];
    if (done) return;
    done = true;
    report_error(ctx, type, text);
}

// Counts the Context and all its arrays, then adds alignof(max_align_t). That covers the at most
// alignof - 1 bytes that initialize may skip to align the start.
std::size_t min_memory_size(const Limits& limits) {
    Carver c;
    c.take<Context>(1);
    return carve(c, nullptr, limits) + alignof(std::max_align_t);
}

Context* initialize(std::span<std::byte> memory, Dimensions layout_dimensions, Error_Handler error_handler,
                    const Limits& limits) {
    // The check uses the caller's limits. carve applies the same minimum of 2 elements, so the
    // required size matches what is carved.
    if (memory.size() < min_memory_size(limits)) {
        if (error_handler.function != nullptr) {
            error_handler.function(Error_Data{Error_Type::Arena_Capacity_Exceeded,
                                              "The memory given to the layout context is smaller than it needs.",
                                              error_handler.user_data});
        }
        return nullptr;
    }
    auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    // Computes the bytes to the next max_align_t boundary. With 16-byte alignment, an address 8
    // past a boundary skips (16 - 8) % 16 = 8, and an aligned address skips (16 - 0) % 16 = 0.
    const std::size_t skip = (alignof(std::max_align_t) - address % alignof(std::max_align_t)) % alignof(std::max_align_t);
    Carver c{memory.data() + skip, 0};
    Context* ctx = c.take<Context>(1);
    ctx->limits = limits;
    if (ctx->limits.max_elements < 2) ctx->limits.max_elements = 2;
    ctx->error_handler = error_handler;
    ctx->layout_dimensions = layout_dimensions;
    // The arrays follow the Context in the same order that min_memory_size counted them.
    carve(c, ctx, limits);
    // A new context becomes current at once; set_current_context switches between several.
    current() = ctx;
    return ctx;
}

void set_current_context(Context* context) { current() = context; }
Context* current_context() { return current(); }

void set_measure_text_function(Measure_Text_Function function, void* user_data) {
    if (Context* ctx = current()) {
        ctx->measure = function;
        ctx->measure_user_data = user_data;
    }
}

void set_layout_dimensions(Dimensions dimensions) {
    if (Context* ctx = current()) ctx->layout_dimensions = dimensions;
}

Dimensions layout_dimensions() {
    const Context* ctx = current();
    return ctx != nullptr ? ctx->layout_dimensions : Dimensions{};
}

Dimensions measure_text(std::string_view text, const Text_Config& config) {
    const Context* ctx = current();
    if (ctx == nullptr || ctx->measure == nullptr) return {};
    return ctx->measure(text, config, ctx->measure_user_data);
}

void begin_layout() {
    Context* ctx = current();
    if (ctx == nullptr) return;
    ctx->generation++;
    // Only the array pointers swap, so the previous frame's declarations stay readable while this
    // frame writes into the other array, with no copy.
    std::swap(ctx->declarations, ctx->previous_declarations);
    ctx->in_layout = true;
    ctx->has_layout = false;
    ctx->node_count = 0;
    ctx->open_depth = 0;
    ctx->dropped_depth = 0;
    ctx->text_count = 0;
    ctx->line_count = 0;
    ctx->command_count = 0;
    ctx->layout_same = true;
    ctx->looks_same = true;
    // Clearing the flags lets each error type be reported once again in this frame.
    for (bool& r : ctx->reported) r = false;
    for (std::uint32_t i = 0; i < ctx->scroll_count; ++i) ctx->scrolls[i].seen = false;
    begin_text_frame(*ctx);

    // The root: the whole layout area.
    const std::uint32_t root = add_node(*ctx, false);
    // add_node cannot refuse here: node_count and dropped_depth were just reset and max_elements
    // is at least 2, so the root is always index 0.
    Element_Declaration& decl = ctx->declarations[root];
    decl = Element_Declaration{};
    decl.layout.sizing = {fixed(ctx->layout_dimensions.width), fixed(ctx->layout_dimensions.height)};
    // The root stays at the bottom of the open stack all frame, which is why close_element refuses
    // to pop at depth 1.
    ctx->open_stack[ctx->open_depth++] = root;
}

std::span<const Render_Command> end_layout() {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->in_layout) return {};
    // Anything other than the root alone being open, or a dropped element still open, means a
    // close_element call was missed.
    if (ctx->open_depth != 1 || ctx->dropped_depth != 0) {
        report_error(*ctx, Error_Type::Internal_Error,
                     "An element was opened and never closed; it is closed at the end of the layout.");
        // Dropped levels have no stack entries, so they are forgotten before the real entries are
        // closed.
        ctx->dropped_depth = 0;
        while (ctx->open_depth > 1) close_element();
    }
    // The root's range covers every node of the frame; other elements get their end in
    // close_element.
    ctx->nodes[0].end = ctx->node_count;
    ctx->open_depth = 0;
    ctx->in_layout = false;
    finish_layout(*ctx);
    finish_scroll_containers(*ctx);
    ctx->has_layout = true;
    // The span points into the context's own command array, which the next frame's layout writes
    // over.
    return {ctx->commands, ctx->command_count};
}

namespace {

// Opens an element and gives it `declaration` (with `id` as its id).
void open_declared(Context& ctx, Element_Id id, const Element_Declaration& declaration) {
    const std::uint32_t index = add_node(ctx, false);
    // A refused element only deepens dropped_depth, so its children are refused too, and its
    // close_element just undoes this.
    if (index == no_index) {
        ctx.dropped_depth++;
        return;
    }
    Element_Declaration& decl = ctx.declarations[index];
    decl = declaration;
    decl.id = id;
    // An id whose value is 0 means no id: its label is not kept and it is not entered in the id
    // table.
    if (id.value != 0) decl.id.label = keep_text(ctx, id.label);
    // A failed insert is reported as a duplicate, but the element is still opened and laid out.
    if (id.value != 0 && !insert_id(ctx, id.value, index)) {
        report_error(ctx, Error_Type::Duplicate_Id, "Two elements of this frame were declared with the same id.");
    }
    ctx.open_stack[ctx.open_depth++] = index;
}

// What a configuration implies beyond its fields.
void apply_configuration(Context& ctx, std::uint32_t index) {
    const Element_Declaration& decl = ctx.declarations[index];
    const Sizing& s = decl.layout.sizing;
    // Percent sizes are expected in 0 to 1. A larger one is reported, but the declaration is kept
    // as given.
    if ((s.width.type == Sizing_Type::Percent && s.width.percent > 1) ||
        (s.height.type == Sizing_Type::Percent && s.height.percent > 1)) {
        report_error(ctx, Error_Type::Percentage_Over_1, "A percentage size above 1 was declared.");
    }
    Node& node = ctx.nodes[index];
    node.floating = decl.floating.attach_to != Attach_To::None;
    const Border_Width& w = decl.border.width;
    // Sets one bit per part with something to draw: a colour with nonzero alpha, an image,
    // clipping, any nonzero border side, or a line between children. For example, a fully
    // transparent background sets no background bit.
    node.draws = static_cast<std::uint8_t>((decl.overlay_color.a > 0 ? draws_overlay : 0) |
                                           (decl.image.image_data != nullptr ? draws_image : 0) |
                                           (decl.background_color.a > 0 ? draws_background : 0) |
                                           (decl.clip.horizontal || decl.clip.vertical ? draws_clip : 0) |
                                           ((w.left | w.right | w.top | w.bottom) != 0 ? draws_border : 0) |
                                           (w.between_children > 0 ? draws_between_children : 0));
    // Only a clipping element with an id becomes a scroll container, because its scroll state is
    // found again by the id's value.
    if ((decl.clip.horizontal || decl.clip.vertical) && decl.id.value != 0) declare_scroll_container(ctx, index);
}

}  // namespace

void open_element(Element_Id id) {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->in_layout) return;
    // open_declared copies this declaration, so the shared static is never changed.
    static const Element_Declaration empty{};
    open_declared(*ctx, id, empty);
}

void configure_open_element(const Element_Declaration& declaration) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    const std::uint32_t index = open_node(*ctx);
    // Index 0 is the root, whose fixed size begin_layout set; a dropped element gives no_index.
    // Neither is configured.
    if (index == no_index || index == 0) return;
    Element_Declaration& decl = ctx->declarations[index];
    // The id given at open_element stays; the configuration's own id is ignored.
    const Element_Id id = decl.id;
    decl = declaration;
    decl.id = id;
    apply_configuration(*ctx, index);
}

void open_element(const Element_Declaration& declaration) {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->in_layout) return;
    open_declared(*ctx, declaration.id, declaration);
    const std::uint32_t index = open_node(*ctx);
    // This is skipped when the element was dropped, because open_node then returns no_index.
    if (index != no_index) apply_configuration(*ctx, index);
}

void close_element() {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->in_layout) return;
    // A dropped element has no stack entry; closing it only unwinds the drop count.
    if (ctx->dropped_depth > 0) {
        ctx->dropped_depth--;
        return;
    }
    // Depth 1 is the root alone, which only end_layout closes.
    if (ctx->open_depth <= 1) {
        report_error(*ctx, Error_Type::Internal_Error, "An element was closed that was never opened.");
        return;
    }
    const std::uint32_t index = ctx->open_stack[--ctx->open_depth];
    // end is one past the element's last descendant, because nodes are numbered in declaration
    // order. For example, an element at 3 with two children ends at 6.
    ctx->nodes[index].end = ctx->node_count;
    note_element(*ctx, index);
}

void text(std::string_view text, const Text_Config& config) {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->in_layout) return;
    const std::uint32_t index = add_node(*ctx, true);
    if (index == no_index) return;
    // A text has no declaration of its own: only the id is read of a text's
    // slot, and it is cleared, so that no element this slot held in an
    // earlier frame is found under its id.
    ctx->declarations[index].id = Element_Id{};
    Node& node = ctx->nodes[index];
    // A text has no children, so its range is itself alone.
    node.end = index + 1;
    node.flow_children = 0;
    node.text = ctx->text_count++;
    Text_Item& item = ctx->texts[node.text];
    // The lines stay with the slot, for a layout that still holds.
    const Text_Config before = item.config;
    const std::uint32_t first_line = item.first_line;
    const std::uint32_t line_count = item.line_count;
    item = Text_Item{};
    item.text = keep_text(*ctx, text);
    item.config = config;
    item.first_line = first_line;
    item.line_count = line_count;
    const bool same_bytes = measure_text_item(*ctx, item, node);
    note_text(*ctx, before, config, same_bytes);
}

// Asks pointer_over about the open element's id. Returns false outside a layout, while inside a
// dropped element, or with no context.
bool hovered() {
    Context* ctx = current();
    if (ctx == nullptr) return false;
    const std::uint32_t index = open_node(*ctx);
    if (index == no_index) return false;
    return pointer_over(ctx->declarations[index].id);
}

Vector2 get_scroll_offset() {
    Context* ctx = current();
    if (ctx == nullptr) return {};
    const std::uint32_t index = open_node(*ctx);
    if (index == no_index) return {};
    // Returns the open element's scroll position, or zero when no scroll state is found for its
    // id, for example when it has no id or does not clip.
    const Scroll_State* s = find_scroll(*ctx, ctx->declarations[index].id.value);
    return s != nullptr ? s->position : Vector2{};
}

Element_Data get_element_data(Element_Id id) {
    Context* ctx = current();
    // Reads the last finished layout. has_layout is false from begin_layout until end_layout, so
    // lookups made during a frame find nothing.
    if (ctx == nullptr || !ctx->has_layout) return {};
    const std::uint32_t index = find_id(*ctx, id.value);
    if (index == no_index) return {};
    const Node& n = ctx->nodes[index];
    // The second field marks the element as found; the {} returns above give the default value
    // instead.
    return {{n.pos[0], n.pos[1], n.size[0], n.size[1]}, true};
}

void visit_element_ids(void (*visit)(const Element_Id& id, void* user), void* user) {
    Context* ctx = current();
    // Runs only between frames, over every node whose id is nonzero. text() clears the id of each
    // text slot, so texts are skipped.
    if (ctx == nullptr || !ctx->has_layout || ctx->in_layout) return;
    for (std::uint32_t i = 0; i < ctx->node_count; ++i) {
        const Element_Id& id = ctx->declarations[i].id;
        if (id.value != 0) visit(id, user);
    }
}

}  // namespace inkloom::clay
