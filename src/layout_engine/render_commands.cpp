// Render commands: the main tree in declaration order, then the floating
// layers by z-index. Clipping elements emit a scissor pair around their
// children; after a nested scissor ends, the enclosing one is opened again
// (a renderer's scissor is a single rectangle, not a stack). Commands that
// lie wholly outside the area their clipping ancestors leave are dropped.

#include <algorithm>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

// Boxes below are x, y, width, height; clip areas x, y, right, bottom.
Bounding_Box box_of(const Node& n) { return {n.pos[0], n.pos[1], n.size[0], n.size[1]}; }

// The box is x, y, width, height but the clip is x, y, right, bottom, so the box's far edges are
// compared against clip.width and clip.height as right and bottom. The tests are strict, so a box
// that only touches an edge is dropped. For example, box {90, 0, 20, 10} against clip {0, 0, 100,
// 100} overlaps because 90 < 100 and 110 > 0.
bool overlaps(const Bounding_Box& box, const Bounding_Box& clip) {
    return box.x < clip.width && box.y < clip.height && box.x + box.width > clip.x && box.y + box.height > clip.y;
}

// Turns a clip area back into a box for a scissor command. When nested clips do not meet, right
// can be less than left; the size is then clamped to zero instead of going negative. For example,
// clip {10, 20, 50, 80} becomes {10, 20, 40, 60}.
Bounding_Box clip_to_box(const Bounding_Box& clip) {
    return {clip.x, clip.y, std::max(0.0f, clip.width - clip.x), std::max(0.0f, clip.height - clip.y)};
}

// Returns null once the command buffer is full, so every caller that fills in `data` must check
// the pointer first. Scissor and overlay-end pushes carry no data and ignore the result.
Render_Command* push(Context& ctx, Render_Command_Type type, const Bounding_Box& box, std::uint64_t id,
                     std::int16_t z, void* user_data) {
    if (ctx.command_count >= ctx.command_capacity) {
        report_error_once(ctx, Error_Type::Arena_Capacity_Exceeded,
                          "More render commands were made than the context holds; the rest are not drawn.");
        return nullptr;
    }
    // The slot is only claimed after the capacity check, so command_count never passes
    // command_capacity.
    Render_Command& c = ctx.commands[ctx.command_count++];
    c.bounding_box = box;
    c.type = type;
    c.id = id;
    c.z_index = z;
    c.user_data = user_data;
    return &c;
}

void emit_text_lines(Context& ctx, const Node& node, std::int16_t z, const Bounding_Box& clip) {
    const Text_Item& item = ctx.texts[node.text];
    for (std::uint32_t i = 0; i < item.line_count; ++i) {
        const Text_Line& line = ctx.lines[item.first_line + i];
        if (line.length == 0) continue;
        const Bounding_Box box{node.pos[0],
                               node.pos[1] + static_cast<float>(i) * item.line_height +
                                   (item.line_height - item.measured_height) * 0.5f,
                               line.width, item.measured_height};
        if (!overlaps(box, clip)) continue;
        if (Render_Command* c = push(ctx, Render_Command_Type::Text, box, 0, z, item.config.user_data)) {
            c->data.text = Text_Data{item.text.substr(line.start, line.length), item.config.color,
                                     item.config.font_id,  item.config.font_size,
                                     item.config.letter_spacing, item.config.line_height};
            // Links the command just pushed (index command_count - 1) back to its text slot and
            // the byte where its line starts.
            ctx.text_commands[ctx.text_command_count++] = {ctx.command_count - 1, node.text, line.start};
        }
    }
}

// Draws a bar of the between-children border width centred in each gap between consecutive flow
// children. Along a row, a child ending at x = 100 with gap 10 and width 2 gets a bar at x = 104.
// The bar spans the parent's inner size across the flow axis.
void emit_between_children(Context& ctx, std::uint32_t index, std::int16_t z, const Bounding_Box& clip) {
    const Node& node = ctx.nodes[index];
    const Element_Declaration& d = ctx.declarations[index];
    const float w = d.border.width.between_children;
    const float gap = d.layout.child_gap;
    const Padding& pad = d.layout.padding;
    std::uint32_t seen = 0;
    for (std::uint32_t c = node.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        const Node& child = ctx.nodes[c];
        if (child.floating) continue;
        // Stops once the last flow child is reached, so no bar follows it. Three flow children
        // give two bars.
        if (++seen == node.flow_children) break;
        Bounding_Box bar;
        if (d.layout.direction == Layout_Direction::Left_To_Right) {
            bar = {child.pos[0] + child.size[0] + (gap - w) * 0.5f, node.pos[1] + pad.top, w,
                   node.size[1] - pad.top - pad.bottom};
        } else {
            bar = {node.pos[0] + pad.left, child.pos[1] + child.size[1] + (gap - w) * 0.5f,
                   node.size[0] - pad.left - pad.right, w};
        }
        if (!overlaps(bar, clip)) continue;
        if (Render_Command* r = push(ctx, Render_Command_Type::Rectangle, bar, d.id.value, z, d.user_data)) {
            r->data.rectangle = Rectangle_Data{d.border.color, {}};
        }
    }
}

// Emits what comes before an element's children; returns whether it has
// children to wait for (texts have none).
bool open_node(Context& ctx, Open_Entry& e, std::int16_t z) {
    Node& node = ctx.nodes[e.node];
    // Records on the node the clip area that applied while its layer was emitted.
    node.visible = e.clip;
    if (node.text != no_index) {
        emit_text_lines(ctx, node, z, e.clip);
        return false;
    }
    // Children inherit this element's clip and scissor state unless it clips, which overrides both
    // below.
    e.child_clip = e.clip;
    e.child_scissor = e.scissor;
    // An element with nothing to draw emits nothing, but it is still opened so its children are
    // visited.
    if (node.draws == 0) return true;
    const Bounding_Box box = box_of(node);
    const Element_Declaration& d = ctx.declarations[e.node];
    const std::uint64_t id = d.id.value;
    // Visibility only gates the image and background. The overlay start is pushed regardless so
    // that it always pairs with the overlay end in close_node.
    const bool seen = overlaps(box, e.clip);
    if (d.overlay_color.a > 0) {
        if (Render_Command* c = push(ctx, Render_Command_Type::Overlay_Color_Start, box, id, z, d.user_data)) {
            c->data.overlay = Overlay_Data{d.overlay_color};
        }
    }
    // An image takes the place of the background rectangle; the background colour travels inside
    // the image data instead.
    if (seen && d.image.image_data != nullptr) {
        if (Render_Command* c = push(ctx, Render_Command_Type::Image, box, id, z, d.user_data)) {
            c->data.image = Image_Data{d.background_color, d.corner_radius, d.image.image_data};
        }
    } else if (seen && d.background_color.a > 0) {
        if (Render_Command* c = push(ctx, Render_Command_Type::Rectangle, box, id, z, d.user_data)) {
            c->data.rectangle = Rectangle_Data{d.background_color, d.corner_radius};
        }
    }
    if (d.clip.horizontal || d.clip.vertical) {
        // The scissor is the element's box (within the enclosing clip) on
        // both axes, whichever axis scrolls.
        e.child_clip.x = std::max(e.clip.x, box.x);
        // Clipped to the enclosing area. When the two do not meet, right can fall below left,
        // which clip_to_box turns into an empty scissor.
        e.child_clip.width = std::min(e.clip.width, box.x + box.width);
        e.child_clip.y = std::max(e.clip.y, box.y);
        e.child_clip.height = std::min(e.clip.height, box.y + box.height);
        e.child_scissor = true;
        // Pushed even when the element is outside the enclosing clip, so it always pairs with the
        // Scissor_End in close_node.
        push(ctx, Render_Command_Type::Scissor_Start, clip_to_box(e.child_clip), id, z, d.user_data);
    }
    return true;
}

// Runs after all children are emitted. Border, bars and overlay end are pushed after the scissor
// is closed, so they draw over the children and are not cut by the element's own scissor.
void close_node(Context& ctx, const Open_Entry& e, std::int16_t z) {
    const Node& node = ctx.nodes[e.node];
    if (node.draws == 0) return;
    const Element_Declaration& d = ctx.declarations[e.node];
    const std::uint64_t id = d.id.value;
    const Bounding_Box box = box_of(node);
    if (d.clip.horizontal || d.clip.vertical) {
        push(ctx, Render_Command_Type::Scissor_End, box, id, z, d.user_data);
        // A renderer holds only one scissor, so the enclosing one (this element's own clip) is
        // started again. This only happens when one was active when the element opened.
        if (e.scissor) push(ctx, Render_Command_Type::Scissor_Start, clip_to_box(e.clip), id, z, d.user_data);
    }
    const Border_Width& w = d.border.width;
    // The widths are OR-ed only to test whether any side is non-zero.
    if ((w.left | w.right | w.top | w.bottom) != 0 && overlaps(box, e.clip)) {
        if (Render_Command* c = push(ctx, Render_Command_Type::Border, box, id, z, d.user_data)) {
            c->data.border = Border_Data{d.border.color, d.corner_radius, w};
        }
    }
    // At least two flow children are needed for there to be a gap between them.
    if (w.between_children > 0 && node.flow_children > 1) emit_between_children(ctx, e.node, z, e.clip);
    if (d.overlay_color.a > 0) push(ctx, Render_Command_Type::Overlay_Color_End, box, id, z, d.user_data);
}

// One layer: the root's subtree in declaration order (elements are stored
// in that order), leaving out floating subtrees, which are layers of their own.
void emit_layer(Context& ctx, std::uint32_t root, std::int16_t z, const Bounding_Box& area) {
    Open_Entry* open = ctx.open_entries;
    std::uint32_t depth = 0;
    // `end` is one past the last node of a subtree, because nodes are stored in declaration order.
    for (std::uint32_t i = root; i < ctx.nodes[root].end;) {
        const Node& node = ctx.nodes[i];
        // A floating descendant and its whole subtree are skipped here; they are emitted later as
        // a layer of their own.
        if (i != root && node.floating) {
            i = node.end;
            continue;
        }
        while (depth > 0 && open[depth - 1].node != node.parent) close_node(ctx, open[--depth], z);
        Open_Entry& e = open[depth];
        e.node = i;
        // A layer's root is clipped only by the layout area, so a floating layer ignores the clips
        // of its declared ancestors.
        e.clip = depth > 0 ? open[depth - 1].child_clip : area;
        e.scissor = depth > 0 && open[depth - 1].child_scissor;
        // Text nodes return false and are never pushed, since they have no children to close.
        if (open_node(ctx, e, z)) ++depth;
        ++i;
    }
    while (depth > 0) close_node(ctx, open[--depth], z);
}

}  // namespace

// Resets both counts each frame, then builds the layer order in `roots`: slot 0 is the main tree,
// followed by floating elements by insertion sort.
void emit_render_commands(Context& ctx) {
    ctx.command_count = 0;
    ctx.text_command_count = 0;
    // Roots: the main tree, then floating elements by z-index (stable).
    ctx.root_count = 0;
    ctx.roots[ctx.root_count++] = 0;
    for (std::uint32_t i = 1; i < ctx.node_count; ++i) {
        if (!ctx.nodes[i].floating) continue;
        const std::int16_t z = ctx.declarations[i].floating.z_index;
        std::uint32_t at = ctx.root_count++;
        // `at > 1` keeps the main tree first whatever its z-index. The strict `>` keeps equal
        // z-indexes in declaration order. For example, floating nodes 3, 7 and 9 with z 5, 2 and 5
        // give roots [0, 7, 3, 9].
        while (at > 1 && ctx.declarations[ctx.roots[at - 1]].floating.z_index > z) {
            ctx.roots[at] = ctx.roots[at - 1];
            --at;
        }
        ctx.roots[at] = i;
    }
    // In clip form, so the width and height act as right and bottom.
    const Bounding_Box area{0, 0, ctx.layout_dimensions.width, ctx.layout_dimensions.height};
    for (std::uint32_t r = 0; r < ctx.root_count; ++r) {
        const std::uint32_t root = ctx.roots[r];
        const std::int16_t z = r == 0 ? 0 : ctx.declarations[root].floating.z_index;
        emit_layer(ctx, root, z, area);
    }
}

}  // namespace inkloom::clay
