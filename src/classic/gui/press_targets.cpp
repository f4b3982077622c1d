#include "classic/gui/press_targets.h"

#include <vector>

#include "classic/gui/frame_shows.h"

namespace inkloom::classic {

void classic_under_point(const Shown_Frame& shown, std::int32_t scroll, Vector2 p, Under_Point& under) {
    if (!shown.valid) return;
    const std::vector<Shown_Part>& parts = shown.parts;
    // What scrolls lies where the column has moved it since it was painted.
    const float moved = static_cast<float>(shown.scroll - scroll);
    const auto on = [&](const Shown_Part& part) {
        Rectangle r = part.rect;
        if (part.scrolls) r.y += moved;
        return CheckCollisionPointRec(p, r);
    };
    // The topmost covering part under p hides everything painted before it.
    std::size_t from = 0;
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i].covers && on(parts[i])) {
            from = i;
            break;
        }
    }
    std::vector<bool> hit(parts.size(), false);
    for (std::size_t i = from; i < parts.size(); ++i) {
        const Shown_Part& part = parts[i];
        const bool in_area = part.inside < 0 || hit[static_cast<std::size_t>(part.inside)];
        if (!in_area || !on(part)) continue;
        hit[i] = true;
        under.add(part.id());
    }
}

void place_event(const Classic_Window& win, const Input_Event& e, Under_Point& under) {
    const Shown_Frame* shown = win.shown.of(e.seen);
    if (shown == nullptr) return;
    const Classic_Notch_Moves& m = win.notch_moves;
    const bool moved = m.frame == e.seen;
    // The column where it lies now, once a notch of the picture scrolled it.
    const std::int32_t scroll = moved && m.column ? win.main_scroll : shown->scroll;
    const Vector2 p{e.x, e.y};
    if (!moved || !m.card) {
        classic_under_point(*shown, scroll, p, under);
        return;
    }
    // The card's list as the notches stepped it: around the cursor now.
    classic_under_point(with_panel_cursor(*shown, win.controller.state, win.summary_opts.panel_cursor), scroll, p,
                        under);
}

bool pressed_on(const Frame_Input& in, Classic_Part part, std::int64_t index) {
    return in.left_press_on(part_id(part, index));
}

std::optional<std::int64_t> pressed_index(const Frame_Input& in, Classic_Part part) {
    if (!in.left_pressed) return std::nullopt;
    const std::uint64_t kind = part_id(part, 0);
    const Under_Point& under = in.click.under;
    for (std::uint8_t i = 0; i < under.count; ++i) {
        if ((under.ids[i] & ~0xFFFF'FFFFull) == kind) return static_cast<std::int64_t>(under.ids[i] & 0xFFFF'FFFFull);
    }
    return std::nullopt;
}

}  // namespace inkloom::classic
