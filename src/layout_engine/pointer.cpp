// The pointer: which elements lie under it (against the latest finished
// layout), and the scroll containers it moves with the wheel or by dragging.

#include <algorithm>
#include <vector>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

// Finds which elements lie under a pointer position in the latest finished layout, and moves
// scroll containers by wheel deltas or by dragging. set_pointer_state records the press phase and
// fills ctx->hits one layer at a time, topmost first, and leaves out elements beneath a floating
// root that captures the pointer there; update_scroll_containers and pointer_over read those hits,
// so they depend on it being called first. During a layout, declare_scroll_container marks
// containers, and finish_scroll_containers then drops unmarked entries and clamps the rest.
// take_hit_map copies the layout into a Hit_Map, so visit_hit_map and scroll_container_at can run
// hit tests later, with containers shifted by the given Scroll_Moves.
bool inside(Vector2 p, const Bounding_Box& box) {
    // The box is half-open: with x=10 and width=5, it covers 10 <= p.x < 15.
    return p.x >= box.x && p.y >= box.y && p.x < box.x + box.width && p.y < box.y + box.height;
}

// `visible` is stored as x, y, right, bottom.
bool inside_edges(Vector2 p, const Bounding_Box& edges) {
    // Half-open like inside, so a point exactly on the right or bottom edge is outside.
    return p.x >= edges.x && p.y >= edges.y && p.x < edges.width && p.y < edges.height;
}

bool node_under(const Node& n, Vector2 p) {
    // A node counts only if p is in both its own box and its visible rectangle, which a clipping
    // ancestor can make smaller than the box.
    return inside(p, {n.pos[0], n.pos[1], n.size[0], n.size[1]}) && inside_edges(p, n.visible);
}

// Collects the ids under the point in one layer (a root and its subtree
// without floating subtrees), parents before children: elements are stored
// in declaration order.
template <typename Visit>
void hit_layer(const Context& ctx, Vector2 p, std::uint32_t root, std::uint32_t layer, Visit visit) {
    // end is one past the last node of a subtree, so a subtree occupies a contiguous index range.
    for (std::uint32_t i = root; i < ctx.nodes[root].end;) {
        const Node& n = ctx.nodes[i];
        if (i != root && n.floating) {
            // A floating descendant's whole subtree is skipped, because it is tested as its own
            // layer.
            i = n.end;
            continue;
        }
        // Text nodes never report hits, and only elements with a nonzero id are visited.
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
    // Counting down makes the last root layer 0: with root_count 3, roots[2] is layer 0 and
    // roots[0] is layer 2.
    for (std::uint32_t r = ctx.root_count; r-- > 0;) {
        const std::uint32_t root = ctx.roots[r];
        hit_layer(ctx, p, root, ctx.root_count - 1 - r,
                  [&](std::uint64_t id, std::uint32_t layer) { visit(id, layer, beneath); });
        // beneath is set only after this layer's own hits are visited, so the capturing layer's
        // own elements are still reported as not beneath.
        const Node& n = ctx.nodes[root];
        if (n.floating && ctx.declarations[root].floating.pointer_capture == Pointer_Capture::Capture &&
            node_under(n, p)) {
            beneath = true;
        }
    }
}

void clamp_scroll(Scroll_State& s) {
    // Offsets are zero or negative. With container height 100 and content 250, low_y is -150 and y
    // stays in [-150, 0]. Content of 80 gives min(0, 20) = 0, which pins y at 0.
    const float low_x = std::min(0.0f, s.container.width - s.content.width);
    const float low_y = std::min(0.0f, s.container.height - s.content.height);
    // An axis that does not scroll is reset to 0.
    s.position.x = s.horizontal ? std::clamp(s.position.x, low_x, 0.0f) : 0;
    s.position.y = s.vertical ? std::clamp(s.position.y, low_y, 0.0f) : 0;
}

// The innermost scroll container under the pointer in the topmost layer
// that has one, among those accepted by `wanted`.
template <typename Wanted>
Scroll_State* scroll_under_pointer(Context& ctx, Wanted wanted) {
    Scroll_State* best = nullptr;
    std::uint32_t best_layer = UINT32_MAX;
    // Hits are stored by rising layer and, within a layer, parents before children, so the last
    // accepted hit in the first matching layer is the innermost one.
    for (std::uint32_t i = 0; i < ctx.hit_count; ++i) {
        // best_layer starts at UINT32_MAX, so nothing breaks until a match fixes the layer.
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
    // An id of 0 never has scroll state, so unnamed elements cannot scroll.
    if (id == 0) return nullptr;
    for (std::uint32_t i = 0; i < ctx.scroll_count; ++i) {
        if (ctx.scrolls[i].id == id) return &ctx.scrolls[i];
    }
    return nullptr;
}

void declare_scroll_container(Context& ctx, std::uint32_t node) {
    const Element_Declaration& d = ctx.declarations[node];
    // State is looked up by id, so the offset carries over from earlier layouts. Only a new id
    // gets a zeroed entry.
    Scroll_State* s = find_scroll(ctx, d.id.value);
    if (s == nullptr) {
        if (ctx.scroll_count >= ctx.scroll_capacity) return;  // clips, but keeps no offset
        s = &ctx.scrolls[ctx.scroll_count++];
        *s = Scroll_State{};
        s->id = d.id.value;
    }
    // node is refreshed on every declaration, so it holds this layout's index even when the id's
    // index changed.
    s->node = node;
    s->seen = true;
    s->horizontal = d.clip.horizontal;
    s->vertical = d.clip.vertical;
}

void finish_scroll_containers(Context& ctx) {
    std::uint32_t kept = 0;
    // Compacts in place and keeps order. Entries not marked seen are removed along with their
    // offsets.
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
    // Down after down gives Pressed, down after up gives Pressed_This_Frame, up after down gives
    // Released_This_Frame, and up after up gives Released.
    ctx->pointer_phase = pointer_down ? (was_down ? Pointer_Phase::Pressed : Pointer_Phase::Pressed_This_Frame)
                                      : (was_down ? Pointer_Phase::Released_This_Frame : Pointer_Phase::Released);
    ctx->pointer = position;
    // Hits are cleared even when there is no layout, so pointer_over reports false until a layout
    // exists.
    ctx->hit_count = 0;
    if (!ctx->has_layout) return;
    hit_layers(*ctx, position, [ctx](std::uint64_t id, std::uint32_t layer, bool beneath) {
        // Hits beneath a capturing layer are left out, and hits past hit_capacity are dropped
        // without notice.
        if (!beneath && ctx->hit_count < ctx->hit_capacity) ctx->hits[ctx->hit_count++] = {id, layer};
    });
}

void take_hit_map(Hit_Map& out) {
    // The output is cleared first, so an early return leaves an empty map, which the visit
    // functions treat as no hits.
    out.nodes.clear();
    out.roots.clear();
    Context* ctx = current();
    if (ctx == nullptr || !ctx->has_layout || ctx->in_layout) return;
    out.nodes.reserve(ctx->node_count);
    for (std::uint32_t i = 0; i < ctx->node_count; ++i) {
        const Node& n = ctx->nodes[i];
        const Element_Declaration& d = ctx->declarations[i];
        const bool clips = d.clip.horizontal || d.clip.vertical;
        // Text nodes get id 0 and never clip or scroll. The scroll flags also need a nonzero id,
        // because moves name containers by id.
        out.nodes.push_back({.id = n.text == no_index ? d.id.value : 0,
                             .box = {n.pos[0], n.pos[1], n.size[0], n.size[1]},
                             .visible = n.visible,
                             .end = n.end,
                             .parent = n.parent,
                             .floating = n.floating,
                             .captures = n.floating && d.floating.pointer_capture == Pointer_Capture::Capture,
                             .clips = clips && n.text == no_index,
                             .scrolls_x = d.clip.horizontal && d.id.value != 0 && n.text == no_index,
                             .scrolls_y = d.clip.vertical && d.id.value != 0 && n.text == no_index,
                             .text = n.text != no_index});
        // The current offset is copied only for a clipping element that has scroll state.
        if (const Scroll_State* scroll = find_scroll(*ctx, d.id.value);
            scroll != nullptr && n.text == no_index && clips) {
            out.nodes.back().scroll = scroll->position;
        }
    }
    out.roots.assign(ctx->roots, ctx->roots + ctx->root_count);
}

namespace {

using Map_Node = Hit_Map::Node;

bool map_node_under(const Map_Node& n, Vector2 p) { return inside(p, n.box) && inside_edges(p, n.visible); }

// Where the map's nodes lie once containers moved: per node, how far its
// box moved (the moves of the moved containers above it in its own layer)
// and whether it is inside such a container.
struct Moved_Nodes {
    std::vector<Vector2> offset;
    std::vector<bool> inside;
};

Moved_Nodes moved_nodes(const Hit_Map& map, std::span<const Scroll_Move> moved) {
    Moved_Nodes out;
    // With no moves the vectors stay empty, and moved_node_under reads that as nothing moved.
    if (moved.empty()) return out;
    const std::size_t count = map.nodes.size();
    out.offset.assign(count, Vector2{0, 0});
    out.inside.assign(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const Map_Node& n = map.nodes[i];
        // Parents precede children, so out.offset[n.parent] is final when read. If A moves by
        // (0,-30), its child B gets (0,-30). If B also moves by (0,-10), B's child gets (0,-40).
        if (n.floating || n.parent >= count) continue;  // a layer's root lies where its layer put it
        Vector2 off = out.offset[n.parent];
        bool in = out.inside[n.parent];
        const Map_Node& parent = map.nodes[n.parent];
        for (const Scroll_Move& m : moved) {
            // A move counts only if it names this parent and the parent scrolls on some axis.
            // Several moves for one container add up.
            if (parent.id == 0 || m.container != parent.id || !(parent.scrolls_x || parent.scrolls_y)) continue;
            off.x += m.moved.x;
            off.y += m.moved.y;
            in = true;
        }
        out.offset[i] = off;
        out.inside[i] = in;
    }
    return out;
}

// Whether node i of the map lies under p, its content moved as `m` says:
// its own box where it then lies, inside every clip above it in its layer
// (each where it then lies) and the clip around the layer's root.
bool moved_node_under(const Hit_Map& map, const Moved_Nodes& m, std::uint32_t i, Vector2 p) {
    // Unmoved nodes are tested against the box and visible rectangle recorded in the map.
    if (m.inside.empty() || !m.inside[i]) return map_node_under(map.nodes[i], p);
    // Shifting p back by a node's offset tests against the box as it was recorded.
    const auto at = [&](std::uint32_t a) { return Vector2{p.x - m.offset[a].x, p.y - m.offset[a].y}; };
    if (!inside(at(i), map.nodes[i].box)) return false;
    std::uint32_t a = i;
    // Walks up to the layer root, which is floating or has no parent in range, and tests each
    // clipping ancestor at its own offset.
    while (!map.nodes[a].floating && map.nodes[a].parent < map.nodes.size()) {
        a = map.nodes[a].parent;
        if (map.nodes[a].clips && !inside(at(a), map.nodes[a].box)) return false;
    }
    // The layer root never moves, so its visible rectangle is tested at the unshifted p.
    return inside_edges(p, map.nodes[a].visible);
}

// As hit_layers, on a map whose containers moved.
template <typename Visit>
void map_layers(const Hit_Map& map, const Moved_Nodes& m, Vector2 p, Visit visit) {
    bool beneath = false;
    const auto layers = static_cast<std::uint32_t>(map.roots.size());
    for (std::uint32_t r = layers; r-- > 0;) {
        const std::uint32_t root = map.roots[r];
        // An out-of-range root is skipped but still uses up its layer number.
        if (root >= map.nodes.size()) continue;
        const std::uint32_t layer = layers - 1 - r;
        for (std::uint32_t i = root; i < map.nodes[root].end && i < map.nodes.size();) {
            const Map_Node& n = map.nodes[i];
            if (i != root && n.floating) {
                i = n.end;
                continue;
            }
            if (!n.text && n.id != 0 && moved_node_under(map, m, i, p)) visit(n, layer, beneath);
            ++i;
        }
        const Map_Node& n = map.nodes[root];
        if (n.captures && map_node_under(n, p)) beneath = true;
    }
}

}  // namespace

void visit_hit_map(const Hit_Map& map, Vector2 point, std::span<const Scroll_Move> moved,
                   void (*visit)(const Element_Hit& hit, void* user), void* user) {
    if (map.roots.empty()) return;
    const Moved_Nodes m = moved_nodes(map, moved);
    // The second field of each hit is true for any layer other than the main tree.
    const auto main_layer = static_cast<std::uint32_t>(map.roots.size() - 1);  // the main tree is the bottom layer
    map_layers(map, m, point, [&](const Map_Node& n, std::uint32_t layer, bool beneath) {
        visit(Element_Hit{n.id, layer != main_layer, beneath}, user);
    });
}

std::uint64_t scroll_container_at(const Hit_Map& map, Vector2 point, std::span<const Scroll_Move> moved,
                                  Vector2 delta) {
    // A zero delta moves nothing, so 0 is returned, meaning no container.
    if (map.roots.empty() || (delta.x == 0 && delta.y == 0)) return 0;
    const Moved_Nodes m = moved_nodes(map, moved);
    std::uint64_t best = 0;
    std::uint32_t best_layer = UINT32_MAX;
    map_layers(map, m, point, [&](const Map_Node& n, std::uint32_t layer, bool beneath) {
        // Once a layer has a match, lower layers are ignored. Later matches in the same layer
        // overwrite, which selects the innermost container.
        if (beneath || layer > best_layer) return;
        // The container must scroll along an axis the delta actually moves.
        if ((n.scrolls_y && delta.y != 0) || (n.scrolls_x && delta.x != 0)) {
            best = n.id;
            best_layer = layer;
        }
    });
    return best;
}

Vector2 scroll_container_by(std::uint64_t container, Vector2 delta) {
    Context* ctx = current();
    if (ctx == nullptr) return {};
    Scroll_State* s = find_scroll(*ctx, container);
    if (s == nullptr) return {};
    // Returns the move that was applied after clamping. From y=-140 with limit -150, a delta of
    // -30 gives -170, clamped to -150, so (0,-10) is returned.
    const Vector2 before = s->position;
    s->position.x += delta.x;
    s->position.y += delta.y;
    clamp_scroll(*s);
    return {s->position.x - before.x, s->position.y - before.y};
}

void update_scroll_containers(bool enable_drag_scrolling, Vector2 scroll_delta, float /*delta_time*/) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    if (scroll_delta.x != 0 || scroll_delta.y != 0) {
        // Uses the hits from the last set_pointer_state.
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
        // Turning drag scrolling off ends any drag in progress.
        ctx->drag_id = 0;
        return;
    }
    if (ctx->pointer_phase == Pointer_Phase::Pressed_This_Frame) {
        ctx->drag_id = 0;
        // A new press grabs the innermost scroll container under the pointer, whatever its axes,
        // and records both origins.
        if (Scroll_State* s = scroll_under_pointer(*ctx, [](const Scroll_State&) { return true; })) {
            ctx->drag_id = s->id;
            ctx->drag_pointer_origin = ctx->pointer;
            ctx->drag_scroll_origin = s->position;
        }
    } else if (Scroll_State* s = find_scroll(*ctx, ctx->drag_id);
               s != nullptr && ctx->pointer_phase == Pointer_Phase::Pressed) {
        // The position is absolute, not incremental. Scroll origin -50 with the pointer moving
        // from y=200 to y=170 gives -80 before clamping.
        s->position.x = ctx->drag_scroll_origin.x + (ctx->pointer.x - ctx->drag_pointer_origin.x);
        s->position.y = ctx->drag_scroll_origin.y + (ctx->pointer.y - ctx->drag_pointer_origin.y);
        clamp_scroll(*s);
    } else {
        // A release, or a dragged container that no longer exists, ends the drag.
        ctx->drag_id = 0;
    }
}

bool pointer_over(Element_Id id) {
    const Context* ctx = current();
    if (ctx == nullptr || id.value == 0) return false;
    // Reads the hits from the last set_pointer_state, so an element beneath a capturing layer
    // reports false.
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
    // The last field is true only when state was found; otherwise the default value is returned.
    return {s->position, s->container, s->content, true};
}

void set_scroll_position(Element_Id id, Vector2 position) {
    Context* ctx = current();
    if (ctx == nullptr) return;
    Scroll_State* s = find_scroll(*ctx, id.value);
    if (s == nullptr) return;
    // Only the upper limit 0 is applied here. The lower limit is enforced when clamp_scroll next
    // runs on this entry.
    s->position.x = s->horizontal ? std::min(0.0f, position.x) : 0;
    s->position.y = s->vertical ? std::min(0.0f, position.y) : 0;
}

}  // namespace inkloom::clay

