// The pointer: which elements lie under it (against the latest finished
// layout), and the scroll containers it moves with the wheel or by dragging.

#include <algorithm>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

bool inside(Vector2 p, const Bounding_Box& box) {
    return p.x >= box.x && p.y >= box.y && p.x < box.x + box.width && p.y < box.y + box.height;
}

// `visible` is stored as x, y, right, bottom.
bool inside_edges(Vector2 p, const Bounding_Box& edges) {
    return p.x >= edges.x && p.y >= edges.y && p.x < edges.width && p.y < edges.height;
}

bool node_under(const Node& n, Vector2 p) {
    return inside(p, {n.pos[0], n.pos[1], n.size[0], n.size[1]}) && inside_edges(p, n.visible);
}

// Collects the ids under the point in one layer (a root and its subtree
// without floating subtrees), parents before children: elements are stored
// in declaration order.
template <typename Visit>
void hit_layer(const Context& ctx, Vector2 p, std::uint32_t root, std::uint32_t layer, Visit visit) {
    for (std::uint32_t i = root; i < ctx.nodes[root].end;) {
        const Node& n = ctx.nodes[i];
        if (i != root && n.floating) {
            i = n.end;
            continue;
        }
        if (n.text == no_index) {
            const std::uint64_t id = ctx.declarations[i].id.value;
            if (id != 0 && node_under(n, p)) visit(id, layer);
        }
        ++i;
    }
}

// Every layer under the point from the top (floating roots by falling
// z-index, the main tree last). A floating root that captures the pointer
// there hides the layers below it: their ids are visited as beneath it.
template <typename Visit>
void hit_layers(const Context& ctx, Vector2 p, Visit visit) {
    bool beneath = false;
    for (std::uint32_t r = ctx.root_count; r-- > 0;) {
        const std::uint32_t root = ctx.roots[r];
        hit_layer(ctx, p, root, ctx.root_count - 1 - r,
                  [&](std::uint64_t id, std::uint32_t layer) { visit(id, layer, beneath); });
        const Node& n = ctx.nodes[root];
        if (n.floating && ctx.declarations[root].floating.pointer_capture == Pointer_Capture::Capture &&
            node_under(n, p)) {
            beneath = true;
        }
    }
}

void clamp_scroll(Scroll_State& s) {
    const float low_x = std::min(0.0f, s.container.width - s.content.width);
    const float low_y = std::min(0.0f, s.container.height - s.content.height);
    s.position.x = s.horizontal ? std::clamp(s.position.x, low_x, 0.0f) : 0;
    s.position.y = s.vertical ? std::clamp(s.position.y, low_y, 0.0f) : 0;
}

// The innermost scroll container under the pointer in the topmost layer
// that has one, among those accepted by `wanted`.
template <typename Wanted>
Scroll_State* scroll_under_pointer(Context& ctx, Wanted wanted) {
    Scroll_State* best = nullptr;
    std::uint32_t best_layer = UINT32_MAX;
    for (std::uint32_t i = 0; i < ctx.hit_count; ++i) {
        if (ctx.hits[i].layer > best_layer) break;
        Scroll_State* s = find_scroll(ctx, ctx.hits[i].id);
        if (s != nullptr && wanted(*s)) {
            best = s;
            best_layer = ctx.hits[i].layer;
        }
    }
    return best;
}

}  // namespace

Scroll_State* find_scroll(Context& ctx, std::uint64_t id) {
    if (id == 0) return nullptr;
    for (std::uint32_t i = 0; i < ctx.scroll_count; ++i) {
        if (ctx.scrolls[i].id == id) return &ctx.scrolls[i];
    }
    return nullptr;
}

void declare_scroll_container(Context& ctx, std::uint32_t node) {
    const Element_Declaration& d = ctx.declarations[node];
    Scroll_State* s = find_scroll(ctx, d.id.value);
    if (s == nullptr) {
        if (ctx.scroll_count >= ctx.scroll_capacity) return;  // clips, but keeps no offset
        s = &ctx.scrolls[ctx.scroll_count++];
        *s = Scroll_State{};
        s->id = d.id.value;
    }
    s->node = node;
    s->seen = true;
    s->horizontal = d.clip.horizontal;
    s->vertical = d.clip.vertical;
}

void finish_scroll_containers(Context& ctx) {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < ctx.scroll_count; ++i) {
        if (!ctx.scrolls[i].seen) continue;
        clamp_scroll(ctx.scrolls[i]);
        ctx.scrolls[kept++] = ctx.scrolls[i];
    }
    ctx.scroll_count = kept;
}

void set_pointer_state(Vector2 position, bool pointer_down) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    const bool was_down =
        ctx->pointer_phase == Pointer_Phase::Pressed || ctx->pointer_phase == Pointer_Phase::Pressed_This_Frame;
    ctx->pointer_phase = pointer_down ? (was_down ? Pointer_Phase::Pressed : Pointer_Phase::Pressed_This_Frame)
                                      : (was_down ? Pointer_Phase::Released_This_Frame : Pointer_Phase::Released);
    ctx->pointer = position;
    ctx->hit_count = 0;
    if (!ctx->has_layout) return;
    hit_layers(*ctx, position, [ctx](std::uint64_t id, std::uint32_t layer, bool beneath) {
        if (!beneath && ctx->hit_count < ctx->hit_capacity) ctx->hits[ctx->hit_count++] = {id, layer};
    });
}

void visit_elements_at(Vector2 point, void (*visit)(const Element_Hit& hit, void* user), void* user) {
    const Context* ctx = current();
    if (ctx == nullptr || !ctx->has_layout || ctx->in_layout) return;
    const std::uint32_t main_layer = ctx->root_count - 1;  // the main tree is the bottom layer
    hit_layers(*ctx, point, [&](std::uint64_t id, std::uint32_t layer, bool beneath) {
        visit(Element_Hit{id, layer != main_layer, beneath}, user);
    });
}

Scroll_Move scroll_at(Vector2 point, Vector2 delta) {
    Context* ctx = current();
    if (ctx == nullptr || !ctx->has_layout || ctx->in_layout || (delta.x == 0 && delta.y == 0)) return {};
    // The innermost container that scrolls along a moved axis, in the
    // topmost layer that has one.
    Scroll_State* best = nullptr;
    std::uint32_t best_layer = UINT32_MAX;
    hit_layers(*ctx, point, [&](std::uint64_t id, std::uint32_t layer, bool beneath) {
        if (beneath || layer > best_layer) return;
        Scroll_State* s = find_scroll(*ctx, id);
        if (s != nullptr && ((s->vertical && delta.y != 0) || (s->horizontal && delta.x != 0))) {
            best = s;
            best_layer = layer;
        }
    });
    if (best == nullptr) return {};
    const Vector2 before = best->position;
    best->position.x += delta.x;
    best->position.y += delta.y;
    clamp_scroll(*best);
    return {best->id, {best->position.x - before.x, best->position.y - before.y}};
}

void visit_elements_at_scrolled(std::span<const Element_Hit> under, std::uint64_t container, Vector2 point,
                                Vector2 moved, void (*visit)(const Element_Hit& hit, void* user), void* user) {
    const Context* ctx = current();
    if (ctx == nullptr || !ctx->has_layout || ctx->in_layout) return;
    const std::uint32_t c = find_id(*ctx, container);
    const bool known = c != no_index && std::any_of(under.begin(), under.end(),
                                                    [&](const Element_Hit& h) { return h.id == container; });
    const auto inside_container = [&](std::uint64_t id) {
        const std::uint32_t i = find_id(*ctx, id);
        return known && i != no_index && i > c && i < ctx->nodes[c].end;
    };
    // What moved with the content: the point, seen from the content as it
    // lay, and the clipping boxes between the container and an element.
    const Vector2 q{point.x - moved.x, point.y - moved.y};
    const auto under_moved = [&](std::uint32_t i) {
        for (std::uint32_t a = i; a != c && a != no_index; a = ctx->nodes[a].parent) {
            const Node& n = ctx->nodes[a];
            if (n.floating) return false;  // a layer of its own
            const bool clips = ctx->declarations[a].clip.horizontal || ctx->declarations[a].clip.vertical;
            if ((a == i || clips) && !inside(q, {n.pos[0], n.pos[1], n.size[0], n.size[1]})) return false;
        }
        return true;
    };
    for (const Element_Hit& hit : under) {
        if (inside_container(hit.id)) continue;
        visit(hit, user);
        if (!known || hit.id != container) continue;
        for (std::uint32_t i = c + 1; i < ctx->nodes[c].end; ++i) {
            if (ctx->nodes[i].text != no_index) continue;
            const std::uint64_t inner = ctx->declarations[i].id.value;
            if (inner != 0 && under_moved(i)) visit(Element_Hit{inner, hit.floating, hit.beneath}, user);
        }
    }
}

void update_scroll_containers(bool enable_drag_scrolling, Vector2 scroll_delta, float /*delta_time*/) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    if (scroll_delta.x != 0 || scroll_delta.y != 0) {
        Scroll_State* s = scroll_under_pointer(*ctx, [&](const Scroll_State& c) {
            return (c.vertical && scroll_delta.y != 0) || (c.horizontal && scroll_delta.x != 0);
        });
        if (s != nullptr) {
            s->position.x += scroll_delta.x;
            s->position.y += scroll_delta.y;
            clamp_scroll(*s);
        }
    }
    if (!enable_drag_scrolling) {
        ctx->drag_id = 0;
        return;
    }
    if (ctx->pointer_phase == Pointer_Phase::Pressed_This_Frame) {
        ctx->drag_id = 0;
        if (Scroll_State* s = scroll_under_pointer(*ctx, [](const Scroll_State&) { return true; })) {
            ctx->drag_id = s->id;
            ctx->drag_pointer_origin = ctx->pointer;
            ctx->drag_scroll_origin = s->position;
        }
    } else if (Scroll_State* s = find_scroll(*ctx, ctx->drag_id);
               s != nullptr && ctx->pointer_phase == Pointer_Phase::Pressed) {
        s->position.x = ctx->drag_scroll_origin.x + (ctx->pointer.x - ctx->drag_pointer_origin.x);
        s->position.y = ctx->drag_scroll_origin.y + (ctx->pointer.y - ctx->drag_pointer_origin.y);
        clamp_scroll(*s);
    } else {
        ctx->drag_id = 0;
    }
}

bool pointer_over(Element_Id id) {
    const Context* ctx = current();
    if (ctx == nullptr || id.value == 0) return false;
    for (std::uint32_t i = 0; i < ctx->hit_count; ++i) {
        if (ctx->hits[i].id == id.value) return true;
    }
    return false;
}

Scroll_Container_Data get_scroll_container_data(Element_Id id) {
    Context* ctx = current();
    if (ctx == nullptr) return {};
    const Scroll_State* s = find_scroll(*ctx, id.value);
    if (s == nullptr) return {};
    return {s->position, s->container, s->content, true};
}

void set_scroll_position(Element_Id id, Vector2 position) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    Scroll_State* s = find_scroll(*ctx, id.value);
    if (s == nullptr) return;
    s->position.x = s->horizontal ? std::min(0.0f, position.x) : 0;
    s->position.y = s->vertical ? std::min(0.0f, position.y) : 0;
}

}  // namespace inkloom::clay

