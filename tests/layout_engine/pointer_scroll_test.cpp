// The pointer set (from the previous frame's boxes, clipped, floating layers
// capturing) and scroll containers (offsets kept per id, clamped, wheel and
// drag).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "layout_engine/engine_fixture.h"

namespace inkloom::clay {
namespace {

using testing::Engine;
using testing::element;

TEST(Pointer_Test, HoverUsesThePreviousFramesBoxes) {
    Engine engine;
    bool second_declared = false;
    bool hovered_a = false;
    bool hovered_b = false;
    auto declare = [&] {
        Element a(element("A", {fixed(100), fixed(100)}));
        hovered_a = hovered();
        if (second_declared) {
            Element b(element("B", {fixed(50), fixed(50)}));
            hovered_b = hovered();
        }
    };
    engine.frame(declare, {20, 20});
    EXPECT_FALSE(hovered_a) << "no layout yet";
    engine.frame(declare, {20, 20});
    EXPECT_TRUE(hovered_a);
    EXPECT_TRUE(pointer_over(make_id("A")));
    second_declared = true;
    engine.frame(declare, {20, 20});
    EXPECT_FALSE(hovered_b) << "new in this frame";
    EXPECT_FALSE(pointer_over(make_id("B")));
    engine.frame(declare, {20, 20});
    EXPECT_TRUE(hovered_b);
    EXPECT_TRUE(hovered_a) << "a parent is under the pointer with its child";
    engine.frame(declare, {150, 20});
    EXPECT_FALSE(hovered_a);
    EXPECT_FALSE(pointer_over(make_id("A")));
}

TEST(Pointer_Test, FloatingLayerCapturesThePointerUnlessPassthrough) {
    Engine engine;
    Pointer_Capture capture = Pointer_Capture::Capture;
    auto declare = [&] {
        { Element button(element("btn_save", {fixed(100), fixed(40)})); }
        Element backdrop({.id = make_id("Backdrop"),
                          .layout = {.sizing = {grow(), grow()}},
                          .floating = {.z_index = 5, .pointer_capture = capture, .attach_to = Attach_To::Root}});
        Element card({.id = make_id("Card"),
                      .layout = {.sizing = {fixed(50), fixed(50)}},
                      .floating = {.offset = {300, 300}, .z_index = 10, .attach_to = Attach_To::Root}});
    };
    engine.frame(declare, {10, 10});
    engine.frame(declare, {10, 10});
    EXPECT_TRUE(pointer_over(make_id("Backdrop")));
    EXPECT_FALSE(pointer_over(make_id("btn_save")));
    engine.frame(declare, {310, 310});
    EXPECT_TRUE(pointer_over(make_id("Card")));
    EXPECT_FALSE(pointer_over(make_id("Backdrop"))) << "the card above captures";
    capture = Pointer_Capture::Passthrough;
    engine.frame(declare, {10, 10});
    engine.frame(declare, {10, 10});
    EXPECT_TRUE(pointer_over(make_id("Backdrop")));
    EXPECT_TRUE(pointer_over(make_id("btn_save")));
}

// "List": 100 x 100, scrolls vertically; five rows of 50 (content 250);
// "Chips" inside row 0 scrolls horizontally. Below it "Other".
struct Scroll_Tree {
    Vector2 list_offset;
    void operator()() {
        Element column({.id = make_id("Column"), .layout = {.direction = Layout_Direction::Top_To_Bottom}});
        {
            Element list(make_id("List"));
            list_offset = get_scroll_offset();
            list.configure({.layout = {.sizing = {fixed(100), fixed(100)}, .direction = Layout_Direction::Top_To_Bottom},
                            .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
            for (std::uint32_t i = 0; i < 5; ++i) {
                Element row({.id = make_id("Row", i), .layout = {.sizing = {grow(), fixed(50)}}});
                if (i == 0) {
                    Element chips(make_id("Chips"));
                    chips.configure({.layout = {.sizing = {grow(), fixed(20)}},
                                     .clip = {.horizontal = true, .child_offset = get_scroll_offset()}});
                    Element wide(element("Wide", {fixed(300), fixed(20)}));
                }
            }
        }
        Element other(element("Other", {fixed(100), fixed(100)}));
    }
};

TEST(Scroll_Test, WheelMovesTheContainerUnderThePointerKeepsAndClampsIt) {
    Engine engine;
    Scroll_Tree tree;
    auto declare = [&] { tree(); };
    engine.frame(declare, {50, 60});
    engine.frame(declare, {50, 60}, false, {0, -30});
    EXPECT_EQ(tree.list_offset, (Vector2{0, -30}));
    EXPECT_EQ(engine.box("Row", 1).y, 50 - 30);
    engine.frame(declare, {50, 60});
    EXPECT_EQ(tree.list_offset, (Vector2{0, -30})) << "kept across frames";
    engine.frame(declare, {50, 60}, false, {0, -1000});
    EXPECT_EQ(tree.list_offset, (Vector2{0, -150})) << "clamped to content 250 - container 100";
    engine.frame(declare, {50, 60}, false, {0, 1000});
    EXPECT_EQ(tree.list_offset, (Vector2{0, 0}));
    const Scroll_Container_Data data = get_scroll_container_data(make_id("List"));
    EXPECT_TRUE(data.found);
    EXPECT_EQ(data.content_dimensions, (Dimensions{100, 250}));
    // Over "Other" the wheel moves nothing.
    engine.frame(declare, {50, 150}, false, {0, -40});
    engine.frame(declare, {50, 150});
    EXPECT_EQ(tree.list_offset, (Vector2{0, 0}));
}

TEST(Scroll_Test, NestedContainersTakeTheWheelAlongTheirOwnAxis) {
    Engine engine;
    Scroll_Tree tree;
    auto declare = [&] { tree(); };
    engine.frame(declare, {50, 10});
    // Over the horizontal chip row inside the vertical list: a vertical delta
    // scrolls the list, a horizontal one the chips.
    engine.frame(declare, {50, 10}, false, {-500, 0});
    EXPECT_EQ(get_scroll_container_data(make_id("Chips")).scroll_position, (Vector2{-200, 0}));
    EXPECT_EQ(engine.box("Wide").x, -200);
    EXPECT_EQ(tree.list_offset.y, 0);
    engine.frame(declare, {50, 10}, false, {0, -20});
    EXPECT_EQ(tree.list_offset.y, -20);
    EXPECT_EQ(get_scroll_container_data(make_id("Chips")).scroll_position.x, -200);
}

// What lies under a point in a map, as a press records it: the pointer's
// set, then what a capturing layer hides there, said to lie beneath it;
// the containers' content moved as `moved` says.
std::vector<Element_Hit> hits_in(const Hit_Map& map, Vector2 p, std::span<const Scroll_Move> moved = {}) {
    std::vector<Element_Hit> out;
    visit_hit_map(
        map, p, moved, [](const Element_Hit& hit, void* user) { static_cast<std::vector<Element_Hit>*>(user)->push_back(hit); },
        &out);
    return out;
}

// The same in the latest finished layout.
std::vector<Element_Hit> hits_at(Vector2 p) {
    Hit_Map map;
    take_hit_map(map);
    return hits_in(map, p);
}

bool holds(const std::vector<Element_Hit>& hits, Element_Id id) {
    return std::any_of(hits.begin(), hits.end(), [&](const Element_Hit& h) { return h.id == id.value && !h.beneath; });
}

std::vector<std::uint64_t> ids_of(const std::vector<Element_Hit>& hits, bool beneath) {
    std::vector<std::uint64_t> out;
    for (const Element_Hit& h : hits) {
        if (h.beneath == beneath) out.push_back(h.id);
    }
    return out;
}

TEST(Pointer_Test, APointsElementsIncludeWhatACapturingLayerHides) {
    Engine engine;
    auto declare = [&] {
        { Element button(element("btn_save", {fixed(100), fixed(40)})); }
        Element backdrop({.id = make_id("Backdrop"),
                          .layout = {.sizing = {grow(), grow()}},
                          .floating = {.z_index = 5, .pointer_capture = Pointer_Capture::Capture, .attach_to = Attach_To::Root}});
    };
    engine.frame(declare, {10, 10});
    engine.frame(declare, {10, 10});
    const std::vector<Element_Hit> hits = hits_at({10, 10});
    EXPECT_EQ(ids_of(hits, false), (std::vector<std::uint64_t>{make_id("Backdrop").value}));
    const std::vector<std::uint64_t> beneath = ids_of(hits, true);
    EXPECT_NE(std::find(beneath.begin(), beneath.end(), make_id("btn_save").value), beneath.end());
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().floating);
    EXPECT_FALSE(hits.back().floating);
    // The pointer's own set is untouched by the look-up.
    EXPECT_TRUE(pointer_over(make_id("Backdrop")));
}

// One notch at its own place in a map scrolls the innermost container
// there and says by how much (clamped); a press read with that map is found
// anew inside that container as the content then lies, its other ids kept.
// The map stays as it was taken while later layouts are declared.
TEST(Scroll_Test, ANotchAtItsPlaceAndAPressFoundAnewInsideWhatItScrolled) {
    Engine engine;
    Scroll_Tree tree;
    auto declare = [&] { tree(); };
    engine.frame(declare, {50, 60});
    engine.frame(declare, {50, 60});
    Hit_Map map;
    take_hit_map(map);
    ASSERT_TRUE(holds(hits_in(map, {50, 60}), make_id("Row", 1)));

    const std::uint64_t list = scroll_container_at(map, {50, 30}, {}, {0, -40});
    EXPECT_EQ(list, make_id("List").value);
    const Vector2 moved = scroll_container_by(list, {0, -40});
    EXPECT_EQ(moved, (Vector2{0, -40}));
    const Scroll_Move moves[] = {{list, moved}};
    const std::vector<Element_Hit> found = hits_in(map, {50, 60}, moves);
    EXPECT_TRUE(holds(found, make_id("Row", 2))) << "row 2 came under it";
    EXPECT_FALSE(holds(found, make_id("Row", 1)));
    EXPECT_TRUE(holds(found, make_id("Column"))) << "outside it: kept";
    EXPECT_TRUE(holds(found, make_id("List")));
    engine.frame(declare, {50, 60});
    EXPECT_EQ(tree.list_offset, (Vector2{0, -40})) << "the next layout lays the list out scrolled";
    EXPECT_TRUE(holds(hits_in(map, {50, 60}), make_id("Row", 1))) << "the map kept what it was taken with";
    EXPECT_TRUE(holds(hits_at({50, 60}), make_id("Row", 2)));

    // Past the content's end the notch moves only what is left; over what
    // does not scroll, nothing.
    EXPECT_EQ(scroll_container_by(list, {0, -1000}), (Vector2{0, -110}));
    EXPECT_EQ(scroll_container_at(map, {50, 150}, {}, {0, -40}), 0u);
    EXPECT_EQ(scroll_container_by(make_id("Other").value, {0, -40}), (Vector2{0, 0}));
}

// A list inside a scrolling page: notches that move both in one picture
// find a press anew where the content then lies, the inner rows moved by
// both containers' moves; a later notch is aimed as the content then lies
// (over the inner list once the page brought it under the pointer).
TEST(Scroll_Test, NotchesThatMoveTwoNestedContainersFindAPressWhereBothMovedIt) {
    Engine engine{{}, {200, 200}};
    Vector2 page_offset;
    Vector2 list_offset;
    auto declare = [&] {
        Element page(make_id("Page"));
        page_offset = get_scroll_offset();
        page.configure({.layout = {.sizing = {fixed(200), fixed(200)}, .direction = Layout_Direction::Top_To_Bottom},
                        .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
        { Element top(element("Top", {fixed(200), fixed(100)})); }
        {
            Element list(make_id("Inner"));
            list_offset = get_scroll_offset();
            list.configure({.layout = {.sizing = {fixed(200), fixed(100)}, .direction = Layout_Direction::Top_To_Bottom},
                            .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
            for (std::uint32_t i = 0; i < 10; ++i) {
                Element row({.id = make_id("Item", i), .layout = {.sizing = {fixed(200), fixed(20)}}});
            }
        }
        { Element bottom(element("Bottom", {fixed(200), fixed(200)})); }
    };
    engine.frame(declare, {0, 0});
    engine.frame(declare, {0, 0});
    Hit_Map map;
    take_hit_map(map);
    // The inner list lies from y 100 to 200; a press at y 150 is on item 2.
    ASSERT_TRUE(holds(hits_in(map, {50, 150}), make_id("Item", 2)));

    // A notch over the top part scrolls the page by 40: the list from 60 on.
    std::vector<Scroll_Move> moves;
    const std::uint64_t page = scroll_container_at(map, {50, 50}, moves, {0, -40});
    ASSERT_EQ(page, make_id("Page").value);
    moves.push_back({page, scroll_container_by(page, {0, -40})});
    // A notch at y 90 now lies over the list (it lay over the top part in
    // the picture): it scrolls the list by 40.
    const std::uint64_t inner = scroll_container_at(map, {50, 90}, moves, {0, -40});
    ASSERT_EQ(inner, make_id("Inner").value);
    moves.push_back({inner, scroll_container_by(inner, {0, -40})});
    // The press at y 150: 90 into the list's box, 130 into its content: item 6.
    const std::vector<Element_Hit> found = hits_in(map, {50, 150}, moves);
    EXPECT_TRUE(holds(found, make_id("Item", 6)));
    for (std::uint32_t i = 0; i < 10; ++i) {
        if (i != 6) {
            EXPECT_FALSE(holds(found, make_id("Item", i))) << i;
        }
    }
    // What the next layout lays out agrees.
    engine.frame(declare, {50, 150});
    EXPECT_EQ(page_offset, (Vector2{0, -40}));
    EXPECT_EQ(list_offset, (Vector2{0, -40}));
    EXPECT_TRUE(holds(hits_at({50, 150}), make_id("Item", 6)));
    // Past the list's box (y 60 to 160 now) the press meets the page's bottom part.
    EXPECT_TRUE(holds(hits_in(map, {50, 170}, moves), make_id("Bottom")));
}

TEST(Scroll_Test, DraggingMovesContentWithThePointer) {
    Engine engine;
    Scroll_Tree tree;
    auto declare = [&] { tree(); };
    engine.frame(declare, {50, 80});
    engine.frame(declare, {50, 80}, true);  // press
    engine.frame(declare, {50, 40}, true);  // drag up by 40
    EXPECT_EQ(tree.list_offset.y, -40);
    engine.frame(declare, {50, 40});  // release
    engine.frame(declare, {50, 0});
    EXPECT_EQ(tree.list_offset.y, -40) << "moving without the button changes nothing";
}

TEST(Scroll_Test, ClippedPartsAreNotUnderThePointerAndEmitNestedScissors) {
    Engine engine;
    Scroll_Tree tree;
    auto declare = [&] { tree(); };
    engine.frame(declare, {50, 120});
    engine.frame(declare, {50, 120});
    // Row 2 lies at y 100..150, outside the list's clip (0..100), over "Other".
    EXPECT_FALSE(pointer_over(make_id("Row", 2)));
    EXPECT_TRUE(pointer_over(make_id("Other")));

    std::span<const Render_Command> commands = engine.frame(declare);
    std::vector<std::pair<Render_Command_Type, Bounding_Box>> scissors;
    for (const Render_Command& c : commands) {
        if (c.type == Render_Command_Type::Scissor_Start || c.type == Render_Command_Type::Scissor_End) {
            scissors.emplace_back(c.type, c.bounding_box);
        }
    }
    // List opens, chips open (inside the list), chips close, the list's clip
    // comes back, list closes.
    ASSERT_EQ(scissors.size(), 5u);
    EXPECT_EQ(scissors[0].first, Render_Command_Type::Scissor_Start);
    EXPECT_EQ(scissors[0].second, (Bounding_Box{0, 0, 100, 100}));
    EXPECT_EQ(scissors[1].second, (Bounding_Box{0, 0, 100, 20}));
    EXPECT_EQ(scissors[2].first, Render_Command_Type::Scissor_End);
    EXPECT_EQ(scissors[3].first, Render_Command_Type::Scissor_Start);
    EXPECT_EQ(scissors[3].second, (Bounding_Box{0, 0, 100, 100}));
    EXPECT_EQ(scissors[4].first, Render_Command_Type::Scissor_End);
}

TEST(Scroll_Test, OffsetIsDroppedWhenTheContainerIsGone) {
    Engine engine;
    Scroll_Tree tree;
    bool show = true;
    auto declare = [&] {
        if (show) tree();
    };
    engine.frame(declare, {50, 60});
    engine.frame(declare, {50, 60}, false, {0, -30});
    show = false;
    engine.frame(declare);
    EXPECT_FALSE(get_scroll_container_data(make_id("List")).found);
    show = true;
    engine.frame(declare);
    EXPECT_EQ(tree.list_offset, (Vector2{0, 0}));
}

}  // namespace
}  // namespace inkloom::clay
