// Sizing and placing: widths first (fit from the content, then grow and
// shrink top-down, breaking texts into lines at their final widths), then
// heights the same way together with the positions.

#include <algorithm>
#include <cmath>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

// Tolerance for comparing float sizes, so rounding does not leave endless tiny grow or shrink
// steps.
constexpr float epsilon = 0.01f;

// Axis 0 is x and axis 1 is y. The result is true when the axis runs along the element's layout
// direction; for example, a top-to-bottom element has axis 1 as its main axis.
bool main_axis(const Element_Declaration& d, int axis) {
    return (axis == 0) == (d.layout.direction == Layout_Direction::Left_To_Right);
}

float padding_start(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }
float padding_end(const Padding& p, int axis) { return axis == 0 ? p.right : p.bottom; }
float padding_sum(const Padding& p, int axis) { return padding_start(p, axis) + padding_end(p, axis); }

bool clips(const Element_Declaration& d, int axis) { return axis == 0 ? d.clip.horizontal : d.clip.vertical; }

// The size of an element from its content, along one axis (children done).
void fit_from_children(Context& ctx, std::uint32_t index, int axis) {
    Node& node = ctx.nodes[index];
    if (node.text != no_index) return;  // texts are sized when measured and wrapped
    const Element_Declaration& d = ctx.declarations[index];
    const Sizing_Axis& s = axis_sizing(d, axis);
    const bool along = main_axis(d, axis);
    float content = 0;
    float min_content = 0;
    std::uint32_t count = 0;
    for (std::uint32_t c = node.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        const Node& child = ctx.nodes[c];
        if (child.floating) continue;
        ++count;
        if (along) {
            content += child.size[axis];
            min_content += child.min_size[axis];
        } else {
            content = std::max(content, child.size[axis]);
            min_content = std::max(min_content, child.min_size[axis]);
        }
    }
    // Recorded here and relied on by distribute, place_children and the render pass. The height
    // pass recomputes the same count.
    node.flow_children = count;
    if (along && count > 1) {
        const float gaps = static_cast<float>(d.layout.child_gap) * static_cast<float>(count - 1);
        content += gaps;
        min_content += gaps;
    }
    const float pad = padding_sum(d.layout.padding, axis);
    content += pad;
    min_content = clips(d, axis) ? pad : min_content + pad;  // a scroll container may shrink past its content
    // Fixed uses s.min as both size and minimum. Percent starts at zero because only the parent's
    // distribute pass knows its share. Fit and Grow take their content, clamped to their limits.
    switch (s.type) {
        case Sizing_Type::Fixed: node.size[axis] = node.min_size[axis] = s.min; break;
        case Sizing_Type::Percent: node.size[axis] = node.min_size[axis] = 0; break;
        case Sizing_Type::Fit:
        case Sizing_Type::Grow:
            node.size[axis] = clamp_size(content, s);
            node.min_size[axis] = clamp_size(min_content, s);
            break;
    }
}

// Texts have no declaration of their own sizing and behave as Fit on both axes.
Sizing_Axis child_sizing(const Context& ctx, std::uint32_t index, int axis) {
    if (ctx.nodes[index].text != no_index) return fit();
    return axis_sizing(ctx.declarations[index], axis);
}

// Moves the listed children's sizes by `amount` in all, towards their
// limits: `direction` +1 widens the smallest first up to each limit, -1
// narrows the largest first down to it. Children at one size move together,
// so sizes even out.
void even_out(Context& ctx, std::uint32_t* list, float* limit, std::uint32_t count, int axis, float amount,
              float direction) {
    // In "key" space (size times direction) both ways widen the smallest key.
    const auto key = [&](std::uint32_t i) { return ctx.nodes[list[i]].size[axis] * direction; };
    // Each round finds the smallest key and the next distinct one, then raises every child at the
    // smallest by the lesser of the gap to that next key and an equal share of what is left. With
    // sizes 10 and 30, 30 free and high limits, round one makes them 30 and 30 (10 left), and
    // round two makes them 35 and 35.
    while (amount > epsilon && count > 0) {
        float smallest = INFINITY;
        float second = INFINITY;
        for (std::uint32_t i = 0; i < count; ++i) {
            const float v = key(i);
            // Keys within epsilon of the smallest count as equal to it, so near-equal sizes move
            // as one group.
            if (v < smallest - epsilon) {
                second = smallest;
                smallest = v;
            } else if (v > smallest + epsilon && v < second) {
                second = v;
            }
        }
        std::uint32_t at_smallest = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (std::fabs(key(i) - smallest) <= epsilon) ++at_smallest;
        }
        // When every remaining key is equal, `second` stays infinite and the whole amount is
        // shared out.
        const float step = std::min(second - smallest, amount / static_cast<float>(at_smallest));
        for (std::uint32_t i = 0; i < count;) {
            if (std::fabs(key(i) - smallest) > epsilon) {
                ++i;
                continue;
            }
            float& size = ctx.nodes[list[i]].size[axis];
            const float before = size;
            // Adding in key space and taking min with the keyed limit works both ways. For
            // direction -1 it gives size = max(size - step, limit).
            size = std::min(key(i) + step, limit[i] * direction) * direction;
            amount -= (size - before) * direction;
            // A child that reached its limit is swapped out with the last entry. `i` is not
            // advanced, because the swapped-in entry still has to be checked.
            if ((limit[i] - size) * direction <= epsilon) {
                --count;
                list[i] = list[count];
                limit[i] = limit[count];
            } else {
                ++i;
            }
        }
    }
}

// Widens the smallest growing children first until the room is used up.
void grow_children(Context& ctx, std::uint32_t parent, int axis, float free) {
    // Uses the context's shared scratch buffers, which shrink_children also uses; the two never
    // run together.
    std::uint32_t* list = ctx.scratch;
    float* limit = ctx.scratch_limits;
    std::uint32_t count = 0;
    for (std::uint32_t c = ctx.nodes[parent].first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        const Node& child = ctx.nodes[c];
        if (child.floating || child.text != no_index) continue;
        const Sizing_Axis& s = axis_sizing(ctx.declarations[c], axis);
        // The limit is max(max, min), so a max set below the min cannot cap a child under its
        // minimum.
        if (s.type == Sizing_Type::Grow && child.size[axis] < std::max(s.max, s.min)) {
            limit[count] = std::max(s.max, s.min);
            list[count++] = c;
        }
    }
    even_out(ctx, list, limit, count, axis, free, 1);
}

// Narrows the largest shrinkable children first until nothing overflows or
// every child is at its minimum.
void shrink_children(Context& ctx, std::uint32_t parent, int axis, float overflow) {
    std::uint32_t* list = ctx.scratch;
    float* limit = ctx.scratch_limits;
    std::uint32_t count = 0;
    for (std::uint32_t c = ctx.nodes[parent].first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        const Node& child = ctx.nodes[c];
        if (child.floating) continue;
        const Sizing_Type type = child_sizing(ctx, c, axis).type;
        // Fixed and Percent children never shrink. Texts count as Fit here, so they may narrow
        // down to their widest word.
        if ((type == Sizing_Type::Fit || type == Sizing_Type::Grow) && child.size[axis] > child.min_size[axis] + epsilon) {
            limit[count] = child.min_size[axis];
            list[count++] = c;
        }
    }
    even_out(ctx, list, limit, count, axis, overflow, -1);
}

// A floating element is sized against the whole layout area.
void size_floating(Context& ctx, std::uint32_t index, int axis) {
    Node& node = ctx.nodes[index];
    const Sizing_Axis& s = axis_sizing(ctx.declarations[index], axis);
    // Grow fills the layout area and Percent is a share of it. Fit and Fixed keep the sizes from
    // fit_from_children.
    const float area = axis == 0 ? ctx.layout_dimensions.width : ctx.layout_dimensions.height;
    switch (s.type) {
        case Sizing_Type::Grow: node.size[axis] = clamp_size(area, s); break;
        case Sizing_Type::Percent: node.size[axis] = clamp_size(area * s.percent, s); break;
        case Sizing_Type::Fit:
        case Sizing_Type::Fixed: break;
    }
}

// Gives the children of `parent` their final sizes along one axis.
void distribute(Context& ctx, std::uint32_t parent, int axis) {
    const Node& p = ctx.nodes[parent];
    if (p.first_child == no_index || p.text != no_index) return;
    const Element_Declaration& d = ctx.declarations[parent];
    // The room inside the padding; it can be negative when the padding exceeds the size.
    const float inner = p.size[axis] - padding_sum(d.layout.padding, axis);
    if (main_axis(d, axis)) {
        const float gaps =
            p.flow_children > 1 ? static_cast<float>(d.layout.child_gap) * static_cast<float>(p.flow_children - 1) : 0;
        float total = gaps;
        for (std::uint32_t c = p.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
            Node& child = ctx.nodes[c];
            if (child.floating) {
                size_floating(ctx, c, axis);
                continue;
            }
            const Sizing_Axis s = child_sizing(ctx, c, axis);
            if (s.type == Sizing_Type::Percent) {
                // The share comes from the room after gaps; with inner 200, gap 10 and three
                // children, 50% gives 90. Setting min_size as well keeps the share fixed.
                child.size[axis] = child.min_size[axis] = clamp_size((inner - gaps) * s.percent, s);
            }
            total += child.size[axis];
        }
        // Positive free room is handed to Grow children and negative room is taken from Fit and
        // Grow children. Within epsilon, sizes are left as they are.
        const float free = inner - total;
        if (free > epsilon) {
            grow_children(ctx, parent, axis, free);
        } else if (free < -epsilon) {
            shrink_children(ctx, parent, axis, -free);
        }
        return;
    }
    // Across the flow, each child is sized against the whole inner room independently.
    for (std::uint32_t c = p.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        Node& child = ctx.nodes[c];
        if (child.floating) {
            size_floating(ctx, c, axis);
            continue;
        }
        const Sizing_Axis s = child_sizing(ctx, c, axis);
        switch (s.type) {
            case Sizing_Type::Percent: child.size[axis] = clamp_size(inner * s.percent, s); break;
            // Grows to fill the room but never below the content's minimum, so the child may still
            // overflow.
            case Sizing_Type::Grow: child.size[axis] = std::max(clamp_size(inner, s), child.min_size[axis]); break;
            case Sizing_Type::Fit:
                // A Fit child narrows only when it overflows, and not below its minimum.
                if (child.size[axis] > inner) child.size[axis] = std::max(child.min_size[axis], inner);
                break;
            case Sizing_Type::Fixed: break;
        }
    }
}

float attach_x(Attach_Point p, float width) {
    switch (p) {
        case Attach_Point::Left_Top:
        case Attach_Point::Left_Center:
        case Attach_Point::Left_Bottom: return 0;
        case Attach_Point::Center_Top:
        case Attach_Point::Center_Center:
        case Attach_Point::Center_Bottom: return width * 0.5f;
        // Every remaining point is on the right, giving the full width.
        default: return width;
    }
}

float attach_y(Attach_Point p, float height) {
    switch (p) {
        case Attach_Point::Left_Top:
        case Attach_Point::Center_Top:
        case Attach_Point::Right_Top: return 0;
        case Attach_Point::Left_Center:
        case Attach_Point::Center_Center:
        case Attach_Point::Right_Center: return height * 0.5f;
        // Every remaining point is at the bottom, giving the full height.
        default: return height;
    }
}

void place_floating(Context& ctx, std::uint32_t index) {
    Node& node = ctx.nodes[index];
    const Floating_Config& f = ctx.declarations[index].floating;
    // Attach points are taken on the whole layout area, not on the declared parent. With both
    // points Center_Center, an area 800 wide and an element 200 wide, x is 400 - 100 = 300 plus
    // the offset.
    node.pos[0] = attach_x(f.attach_points.parent, ctx.layout_dimensions.width) -
                  attach_x(f.attach_points.element, node.size[0]) + f.offset.x;
    node.pos[1] = attach_y(f.attach_points.parent, ctx.layout_dimensions.height) -
                  attach_y(f.attach_points.element, node.size[1]) + f.offset.y;
}

float align_offset(float free, int axis, const Child_Alignment& a) {
    // When the content overflows, it starts at the padding edge whatever the alignment.
    if (free <= 0) return 0;
    if (axis == 0) return a.x == Align_X::Left ? 0 : a.x == Align_X::Center ? free * 0.5f : free;
    return a.y == Align_Y::Top ? 0 : a.y == Align_Y::Center ? free * 0.5f : free;
}

// Places the children of `parent` and records its content size when it scrolls.
void place_children(Context& ctx, std::uint32_t parent) {
    const Node& p = ctx.nodes[parent];
    if (p.first_child == no_index || p.text != no_index) return;
    const Element_Declaration& d = ctx.declarations[parent];
    const int main = d.layout.direction == Layout_Direction::Left_To_Right ? 0 : 1;
    const int cross = 1 - main;
    const float gap = d.layout.child_gap;
    float total = 0;
    float widest = 0;
    for (std::uint32_t c = p.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        const Node& child = ctx.nodes[c];
        if (child.floating) continue;
        total += child.size[main];
        widest = std::max(widest, child.size[cross]);
    }
    // Gaps are counted between flow children only, matching fit_from_children.
    if (p.flow_children > 1) total += gap * static_cast<float>(p.flow_children - 1);
    const float inner_main = p.size[main] - padding_sum(d.layout.padding, main);
    const float inner_cross = p.size[cross] - padding_sum(d.layout.padding, cross);
    // The clip's child offset shifts all flow children, for example by a scroll position.
    const float offset[2] = {d.clip.child_offset.x, d.clip.child_offset.y};
    float cursor = p.pos[main] + padding_start(d.layout.padding, main) +
                   align_offset(inner_main - total, main, d.layout.child_alignment) + offset[main];
    const float cross_start = p.pos[cross] + padding_start(d.layout.padding, cross) + offset[cross];
    for (std::uint32_t c = p.first_child; c != no_index; c = ctx.nodes[c].next_sibling) {
        Node& child = ctx.nodes[c];
        if (child.floating) {
            place_floating(ctx, c);
            continue;
        }
        child.pos[main] = cursor;
        cursor += child.size[main] + gap;
        // Each child is aligned on its own across the flow, using its own leftover room.
        child.pos[cross] = cross_start + align_offset(inner_cross - child.size[cross], cross, d.layout.child_alignment);
    }
    // Scroll state is recorded only for clipping elements with a non-zero id. Content size
    // includes padding but not the child offset.
    if ((d.clip.horizontal || d.clip.vertical) && d.id.value != 0) {
        if (Scroll_State* s = find_scroll(ctx, d.id.value)) {
            float content[2];
            content[main] = total + padding_sum(d.layout.padding, main);
            content[cross] = widest + padding_sum(d.layout.padding, cross);
            s->content = {content[0], content[1]};
            s->container = {p.size[0], p.size[1]};
        }
    }
}

}  // namespace

void size_and_place(Context& ctx) {
    const std::uint32_t n = ctx.node_count;
    // Node 0 is read below, so an empty tree must stop here.
    if (n == 0) return;
    // Children come after their parents: from the last node back, every
    // node's children are sized before it.
    for (std::uint32_t i = n; i-- > 0;) fit_from_children(ctx, i, 0);
    // Parents come before their children, so a node's own width is final
    // when the loop reaches it: a text is broken into lines there.
    for (std::uint32_t i = 0; i < n; ++i) {
        Node& node = ctx.nodes[i];
        if (node.text != no_index) {
            // Wrapping sets the text's height and minimum height before the height fit pass, which
            // reads them as children's sizes.
            wrap_text(ctx, node);
        } else {
            distribute(ctx, i, 0);
        }
    }
    // This runs after wrapping because text heights depend on how many lines each text was broken
    // into.
    for (std::uint32_t i = n; i-- > 0;) fit_from_children(ctx, i, 1);
    // Heights, then positions: a node's size and place are final when the
    // loop reaches it, and its children's once it has distributed its height.
    ctx.nodes[0].pos[0] = ctx.nodes[0].pos[1] = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // A node's position was set by its parent's place_children earlier in this loop, so its
        // children can be placed right after its height is distributed.
        distribute(ctx, i, 1);
        place_children(ctx, i);
    }
}

}  // namespace inkloom::clay
