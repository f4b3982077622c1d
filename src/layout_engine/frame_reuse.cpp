// What a frame can keep of the frame before. Sizing and placing read, of
// each node, only its parent, its kind, its id, its layout, floating and clip
// settings and, of a text, its bytes, font and line rules; drawing reads the
// rest of the declarations and the texts' colours. When the tree, the layout
// area and all of the former are byte for byte the frame before's, the sizes,
// positions and text lines still hold and the sizing passes are left out
// (a hover look does not lay the frame out again); when the latter are the
// same too, so are the render commands, which then only point at this
// frame's texts.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

constexpr std::size_t layout_part_size = sizeof(Floating_Config) + sizeof(Clip_Config);
constexpr std::size_t look_part_size =
    offsetof(Element_Declaration, floating) - offsetof(Element_Declaration, background_color);
constexpr std::size_t trailing_look_size =
    offsetof(Element_Declaration, user_data) + sizeof(void*) - offsetof(Element_Declaration, border);
static_assert(offsetof(Element_Declaration, clip) == offsetof(Element_Declaration, floating) + sizeof(Floating_Config));
static_assert(offsetof(Element_Declaration, background_color) ==
              offsetof(Element_Declaration, layout) + sizeof(Layout_Config));

bool same_bytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

void point_text_commands_at_this_frame(Context& ctx) {
    for (std::uint32_t k = 0; k < ctx.text_command_count; ++k) {
        const Text_Command& t = ctx.text_commands[k];
        std::string_view& text = ctx.commands[t.command].data.text.text;
        text = std::string_view(ctx.texts[t.item].text.data() + t.start, text.size());
    }
}

}  // namespace

void note_node(Context& ctx, const Node& before, std::uint32_t parent, bool text) {
    if (ctx.layout_same && (before.parent != parent || (before.text != no_index) != text)) ctx.layout_same = false;
}

void note_element(Context& ctx, std::uint32_t index) {
    if (!ctx.layout_same) return;
    const Element_Declaration& now = ctx.declarations[index];
    const Element_Declaration& before = ctx.previous_declarations[index];
    if (now.id.value != before.id.value || !same_bytes(&now.layout, &before.layout, sizeof now.layout) ||
        !same_bytes(&now.floating, &before.floating, layout_part_size)) {
        ctx.layout_same = false;
        return;
    }
    if (ctx.looks_same && (!same_bytes(&now.background_color, &before.background_color, look_part_size) ||
                           !same_bytes(&now.border, &before.border, trailing_look_size))) {
        ctx.looks_same = false;
    }
}

void note_text(Context& ctx, const Text_Config& before, const Text_Config& now, bool same_text_bytes) {
    if (!ctx.layout_same) return;
    // The same bytes in the same font, so the same measurement.
    if (!same_text_bytes || now.wrap != before.wrap || now.line_height != before.line_height) {
        ctx.layout_same = false;
        return;
    }
    if (ctx.looks_same && (!same_bytes(&now.color, &before.color, sizeof now.color) || now.user_data != before.user_data)) {
        ctx.looks_same = false;
    }
}

void finish_layout(Context& ctx) {
    const bool same_tree = ctx.layout_same && ctx.sizes_kept && ctx.sized_node_count == ctx.node_count &&
                           same_bytes(&ctx.sized_dimensions, &ctx.layout_dimensions, sizeof ctx.layout_dimensions);
    if (!same_tree) size_and_place(ctx);
    // A frame whose lines did not all fit reports that again when laid out.
    ctx.sizes_kept = !ctx.reported[static_cast<std::size_t>(Error_Type::Text_Measurement_Capacity_Exceeded)];
    ctx.sized_node_count = ctx.node_count;
    ctx.sized_dimensions = ctx.layout_dimensions;
    if (same_tree && ctx.looks_same && ctx.commands_kept) {
        ctx.command_count = ctx.kept_command_count;
        point_text_commands_at_this_frame(ctx);
        return;
    }
    emit_render_commands(ctx);
    // So does a frame whose commands did not all fit.
    ctx.commands_kept = !ctx.reported[static_cast<std::size_t>(Error_Type::Arena_Capacity_Exceeded)];
    ctx.kept_command_count = ctx.command_count;
}

}  // namespace inkloom::clay
