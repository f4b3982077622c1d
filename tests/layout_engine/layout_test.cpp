// Boxes of small trees: sizing, padding, gaps, alignment, wrapping,
// shrinking and floating elements.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "layout_engine/engine_fixture.h"

namespace inkloom::clay {
namespace {

using testing::Engine;
using testing::element;
using testing::text_style;

// Pairs an element's label with the box that engine.box(label) must return. The cases read
// Bounding_Box as {x, y, width, height}, so P's {0, 0, 75, 60} is a box 75 wide and 60 tall at the
// origin.
struct Expected_Box {
    const char* label;
    Bounding_Box box;
};

// One parameterised case. declare runs inside a single frame, and boxes lists only the labels that
// are checked; elements that are not listed are laid out but not compared.
struct Tree_Case {
    const char* name;
    void (*declare)();
    std::vector<Expected_Box> boxes;
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of a dump of the struct's bytes.
void PrintTo(const Tree_Case& c, std::ostream* os) { *os << c.name; }

// Children of the root are placed left to right from the area's top left
// corner (800 x 600); texts are 10 pixels per byte at size 20.
const Tree_Case tree_cases[] = {
    {"fixed", [] { Element a(element("A", {fixed(100), fixed(50)})); }, {{"A", {0, 0, 100, 50}}}},
    {"fit with padding and gap",
     [] {
         // P fits its children. Its width is 10 + 20 + 5 + 30 + 10 = 75 and its height is 10 +
         // max(10, 40) + 10 = 60. B starts at x 10 + 20 + 5 = 35. Each brace block closes one
         // child before the next sibling opens.
         Element p({.id = make_id("P"), .layout = {.padding = Padding::all(10), .child_gap = 5}});
         { Element a(element("A", {fixed(20), fixed(10)})); }
         { Element b(element("B", {fixed(30), fixed(40)})); }
     },
     {{"P", {0, 0, 75, 60}}, {"A", {10, 10, 20, 10}}, {"B", {35, 10, 30, 40}}}},
    {"grow shares the free room",
     [] {
         // The free room is 300 - 100 = 200, split evenly, so each grow child gets 100. Their
         // heights grow to R's 50, while F keeps its fixed 10.
         Element r(element("R", {fixed(300), fixed(50)}));
         { Element a(element("G1", {grow(), grow()})); }
         { Element f(element("F", {fixed(100), fixed(10)})); }
         { Element b(element("G2", {grow(), grow()})); }
     },
     {{"G1", {0, 0, 100, 50}}, {"F", {100, 0, 100, 10}}, {"G2", {200, 0, 100, 50}}}},
    {"grow widens the smallest first",
     [] {
         // G1 starts at 200 wide because of its child C, and G2 starts at 0. The 300 - 200 = 100
         // of free room all goes to the smaller G2. G2 has no children, so its fitted height is 0.
         Element r(element("R", {fixed(300), fixed(50)}));
         {
             Element a(element("G1", {grow(), fit()}));
             Element c(element("C", {fixed(200), fixed(10)}));
         }
         { Element b(element("G2", {grow(), fit()})); }
     },
     {{"G1", {0, 0, 200, 10}}, {"G2", {200, 0, 100, 0}}}},
    {"grow stops at its maximum",
     [] {
         // G1 stops at its maximum of 120, and the remaining 400 - 120 = 280 goes to G2.
         Element r(element("R", {fixed(400), fixed(50)}));
         { Element a(element("G1", {grow(0, 120), fixed(5)})); }
         { Element b(element("G2", {grow(), fixed(5)})); }
     },
     {{"G1", {0, 0, 120, 5}}, {"G2", {120, 0, 280, 5}}}},
    {"percent of the room after the gaps",
     [] {
         // Percentages apply to the room left after padding and gap: 420 - 10 - 10 - 20 = 380, and
         // half of that is 190. B starts at 10 + 190 + 20 = 220. A's height is 0.2 × 50 = 10.
         Element r({.id = make_id("R"), .layout = {.sizing = {fixed(420), fixed(50)}, .padding = {10, 10, 0, 0},
                                                    .child_gap = 20}});
         { Element a(element("A", {percent(0.5f), percent(0.2f)})); }
         { Element b(element("B", {percent(0.5f), fixed(5)})); }
     },
     {{"A", {10, 0, 190, 10}}, {"B", {220, 0, 190, 5}}}},
    {"percent across the direction",
     [] {
         // Across a Top_To_Bottom layout, a width percentage takes the whole width with no gap
         // subtracted: 0.25 × 400 = 100.
         Element r({.id = make_id("R"),
                    .layout = {.sizing = {fixed(400), fixed(100)}, .direction = Layout_Direction::Top_To_Bottom}});
         // A is declared while r is still alive, so A is a child of R.
         Element a(element("A", {percent(0.25f), fixed(10)}));
     },
     {{"A", {0, 0, 100, 10}}}},
    {"fit minimum and maximum",
     [] {
         { Element a(element("Min", {fit(50), fit(30)})); }
         {
             // fit(0, 40) caps Max at 40 even though its child C is 100 wide. Min has no children
             // and is raised to 50 × 30 by its minimums, which places Max at x 50.
             Element b(element("Max", {fit(0, 40), fit()}));
             Element c(element("C", {fixed(100), fixed(10)}));
         }
     },
     {{"Min", {0, 0, 50, 30}}, {"Max", {50, 0, 40, 10}}}},
    {"a minimum above the maximum keeps the minimum",
     [] {
         // A has a minimum of 36 and a maximum of 24, and its width stays at the minimum of 36. C,
         // which is 10 wide, is A's child.
         Element a(element("A", {fit(36, 24), fixed(24)}));
         Element c(element("C", {fixed(10), fixed(10)}));
     },
     {{"A", {0, 0, 36, 24}}}},
    {"children centred",
     [] {
         // Centred in both axes: x is (200 - 50) / 2 = 75 and y is (100 - 20) / 2 = 40.
         Element p({.id = make_id("P"),
                    .layout = {.sizing = {fixed(200), fixed(100)},
                               .child_alignment = {Align_X::Center, Align_Y::Center}}});
         Element c(element("C", {fixed(50), fixed(20)}));
     },
     {{"C", {75, 40, 50, 20}}}},
    {"children at the far end, top to bottom",
     [] {
         // The stack is 30 + 10 + 40 = 80 tall, so it starts at 100 - 80 = 20, and B sits at 20 +
         // 30 + 10 = 60. Each child is right-aligned on its own: A at 200 - 50 = 150 and B at 200
         // - 20 = 180.
         Element p({.id = make_id("P"),
                    .layout = {.sizing = {fixed(200), fixed(100)},
                               .child_gap = 10,
                               .child_alignment = {Align_X::Right, Align_Y::Bottom},
                               .direction = Layout_Direction::Top_To_Bottom}});
         { Element a(element("A", {fixed(50), fixed(30)})); }
         { Element b(element("B", {fixed(20), fixed(40)})); }
     },
     {{"A", {150, 20, 50, 30}}, {"B", {180, 60, 20, 40}}}},
    {"spacer pushes the rest to the end",
     [] {
         // The spacer takes 300 - 40 - 60 = 200, which pushes B to x 240. Row's fitted height is
         // 10, from its fixed children, and the spacer's grow height fills only that.
         Element r(element("Row", {fixed(300), fit()}));
         { Element a(element("A", {fixed(40), fixed(10)})); }
         { Element s(element("RowSpacer", {grow(), grow()})); }
         { Element b(element("B", {fixed(60), fixed(10)})); }
     },
     {{"RowSpacer", {40, 0, 200, 10}}, {"B", {240, 0, 60, 10}}}},
    {"text wraps at the final width",
     [] {
         // "aaaa bbbb" is 9 bytes, or 90 pixels, and fits within 100, so "cccc" goes to a second
         // line. Two lines of 20 give 40, so After sits at y 40 and P's height is 40 + 10 = 50.
         Element p({.id = make_id("P"),
                    .layout = {.sizing = {fixed(100), fit()}, .direction = Layout_Direction::Top_To_Bottom}});
         text("aaaa bbbb cccc", text_style());
         Element after(element("After", {fixed(10), fixed(10)}));
     },
     {{"P", {0, 0, 100, 50}}, {"After", {0, 40, 10, 10}}}},
    {"overflowing children shrink largest first, never below their longest word",
     [] {
         // A would be 90 and B 50, a total of 140 in a room of 130. Only A, the largest, gives up
         // the 10 and becomes 80. That is still above its longest word of 40, so A wraps to two
         // lines (height 40), while B stays on one line (height 20).
         Element r(element("R", {fixed(130), fit()}));
         {
             Element a(element("A", {fit(), fit()}));
             text("aaaa bbbb", text_style());
         }
         {
             Element b(element("B", {fit(), fit()}));
             text("cc dd", text_style());
         }
     },
     {{"A", {0, 0, 80, 40}}, {"B", {80, 0, 50, 20}}}},
    {"shrinking stops at the minimum",
     [] {
         // The children would be 90 + 90 in a room of 50. Each stops at its longest word of 40, so
         // together they are 80 and overflow R. Each wraps to two lines.
         Element r(element("R", {fixed(50), fit()}));
         {
             Element a(element("A", {fit(), fit()}));
             text("aaaa bbbb", text_style());
         }
         {
             Element b(element("B", {fit(), fit()}));
             text("cccc dddd", text_style());
         }
     },
     {{"A", {0, 0, 40, 40}}, {"B", {40, 0, 40, 40}}}},
    {"a grown column wraps its text",
     [] {
         // Col grows to R's 100 before its text wraps into "aaaa bbbb" and "cccc dddd". Its fitted
         // height is therefore 40, not R's 300.
         Element r(element("R", {fixed(100), fixed(300)}));
         Element c({.id = make_id("Col"),
                    .layout = {.sizing = {grow(), fit()}, .direction = Layout_Direction::Top_To_Bottom}});
         text("aaaa bbbb cccc dddd", text_style());
     },
     {{"Col", {0, 0, 100, 40}}}},
    {"floating elements leave the flow and attach to the root",
     [] {
         // Row fits only A and B, 40 + 60 = 100, so B stays at x 40. Card is 0.5 × 800 = 400 wide,
         // centred on the 800 × 600 root at ((800 - 400) / 2, (600 - 100) / 2) = (200, 250). Inner
         // fills Card. Toast sits at its offset from the root's corner, and Backdrop grows to the
         // whole root.
         Element r(element("Row", {fit(), fit()}));
         { Element a(element("A", {fixed(40), fixed(10)})); }
         {
             Element f({.id = make_id("Card"),
                        .layout = {.sizing = {percent(0.5f), fixed(100)}},
                        .floating = {.z_index = 10,
                                     .attach_points = {Attach_Point::Center_Center, Attach_Point::Center_Center},
                                     .attach_to = Attach_To::Root}});
             Element inner(element("Inner", {grow(), grow()}));
         }
         {
             Element t({.id = make_id("Toast"),
                        .layout = {.sizing = {fit(280), fixed(28)}},
                        .floating = {.offset = {228, 70}, .z_index = 30, .attach_to = Attach_To::Root}});
         }
         {
             Element g({.id = make_id("Backdrop"),
                        .layout = {.sizing = {grow(), grow()}},
                        .floating = {.z_index = 5, .attach_to = Attach_To::Root}});
         }
         { Element b(element("B", {fixed(60), fixed(10)})); }
     },
     {{"Row", {0, 0, 100, 10}},
      {"B", {40, 0, 60, 10}},
      {"Card", {200, 250, 400, 100}},
      {"Inner", {200, 250, 400, 100}},
      {"Toast", {228, 70, 280, 28}},
      {"Backdrop", {0, 0, 800, 600}}}},
};

class Tree_Test : public ::testing::TestWithParam<Tree_Case> {};

// Each case gets a fresh Engine, so no earlier case's state affects the boxes. Any error the
// engine recorded fails the case even when every box matches.
TEST_P(Tree_Test, BoxesAreLaidOutAsExpected) {
    Engine engine;
    engine.frame(GetParam().declare);
    for (const Expected_Box& e : GetParam().boxes) {
        EXPECT_EQ(engine.box(e.label), e.box) << e.label;
    }
    EXPECT_TRUE(engine.errors.empty());
}

// gtest test names accept only letters, digits and underscores, so every other byte becomes '_'.
// For example, "fit with padding and gap" becomes fit_with_padding_and_gap. The cast to unsigned
// char keeps std::isalnum's argument in its valid range.
INSTANTIATE_TEST_SUITE_P(Trees, Tree_Test, ::testing::ValuesIn(tree_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// Collects the strings of the text commands in the order they were emitted; all other command
// types are skipped.
std::vector<std::string> texts_of(std::span<const Render_Command> commands) {
    std::vector<std::string> texts;
    for (const Render_Command& c : commands) {
        if (c.type == Render_Command_Type::Text) texts.emplace_back(c.data.text.text);
    }
    return texts;
}

TEST(Text_Wrap_Test, OneCommandPerLineBreakingAtBlanksAndLineFeeds) {
    Engine engine;
    std::span<const Render_Command> commands = engine.frame([] {
        Element p({.id = make_id("P"),
                   .layout = {.sizing = {fixed(85), fit()}, .direction = Layout_Direction::Top_To_Bottom}});
        text("aaaa bbbb cccc", text_style());
        text("x\n\ny  z", text_style(20, Text_Wrap::Newlines));
        text("a much longerword", text_style(20, Text_Wrap::None));
    });
    EXPECT_EQ(texts_of(commands), (std::vector<std::string>{"aaaa", "bbbb", "cccc", "x", "y  z", "a much longerword"}));
    // 3 wrapped lines, 3 lines broken at line feeds (one empty), 1 unwrapped line.
    EXPECT_EQ(engine.box("P").height, 7 * 20);
    // The "bbbb" command sits on the second line: y 20, width 4 × 10 = 40.
    const Render_Command* second_line = nullptr;
    for (const Render_Command& c : commands) {
        if (c.type == Render_Command_Type::Text && c.data.text.text == "bbbb") second_line = &c;
    }
    ASSERT_NE(second_line, nullptr);
    EXPECT_EQ(second_line->bounding_box, (Bounding_Box{0, 20, 40, 20}));
}

// "abcdefgh" is 80 wide and exceeds P's 50, yet it stays in one command on its own line, with "ab"
// and "cd" on lines either side.
TEST(Text_Wrap_Test, LongWordStaysWholeOnItsOwnLine) {
    Engine engine;
    std::span<const Render_Command> commands = engine.frame([] {
        Element p(element("P", {fixed(50), fit()}));
        text("ab abcdefgh cd", text_style());
    });
    EXPECT_EQ(texts_of(commands), (std::vector<std::string>{"ab", "abcdefgh", "cd"}));
}

// A word many times wider than its font size (a pasted link, a run of
// letters) wraps in pieces inside its box; its neighbours keep their places.
TEST(Text_Wrap_Test, AVeryLongWordWrapsInsideItsBox) {
    // The 40-byte word is 400 wide. B's 200 out of 300 leaves 100 for A. The loop checks that no
    // piece is wider than A, and that the pieces joined together rebuild the line byte for byte,
    // blanks included. The first piece shows "ab" and the start of the word share a line.
    Engine engine;
    const std::string word(40, 'x');
    const std::string line = "ab " + word + " cd";
    std::span<const Render_Command> commands = engine.frame([&] {
        Element row(element("Row", {fixed(300), fit()}));
        {
            Element a(element("A", {grow(), fit()}));
            text(line, text_style());
        }
        Element b(element("B", {fixed(200), fixed(10)}));
    });
    EXPECT_EQ(engine.box("A").width, 100);
    EXPECT_EQ(engine.box("B").x, 100);
    std::string joined;
    for (const Render_Command& c : commands) {
        if (c.type != Render_Command_Type::Text) continue;
        EXPECT_LE(c.bounding_box.width, 100) << c.data.text.text;
        joined += c.data.text.text;
    }
    EXPECT_EQ(joined, "ab " + word + " cd");
    EXPECT_EQ(texts_of(commands).front(), "ab xxxx");
}

// Letter spacing adds 1 per byte: 3 × (10 + 1) = 33. The empty text is 0 wide but keeps one line
// of height 20, and B starts right after A at x 33.
TEST(Text_Wrap_Test, LetterSpacingCountsOncePerByteAndEmptyTextKeepsItsLine) {
    Engine engine;
    engine.frame([] {
        {
            Element a(element("A"));
            Text_Config spaced = text_style();
            spaced.letter_spacing = 1;
            text("abc", spaced);
        }
        {
            Element b(element("B"));
            text("", text_style());
        }
    });
    EXPECT_EQ(engine.box("A"), (Bounding_Box{0, 0, 33, 20}));
    EXPECT_EQ(engine.box("B"), (Bounding_Box{33, 0, 0, 20}));
}

// measure_calls counts the fixture's measuring. Comparing it before and after each frame shows
// whether a text was measured again.
TEST(Text_Measure_Test, MeasuresAreCachedByBytesNotByAddress) {
    Engine engine;
    std::string label = "abcd efgh";
    auto declare = [&] {
        Element p(element("P"));
        text(label, text_style());
    };
    engine.frame(declare);
    const int first = engine.measure_calls;
    EXPECT_GT(first, 0);
    std::string copy = label;  // same bytes elsewhere: no new measuring
    engine.frame([&] {
        Element p(element("P"));
        text(copy, text_style());
    });
    EXPECT_EQ(engine.measure_calls, first);
    label = "abcdefghijkl";  // new bytes, possibly at the same address
    engine.frame(declare);
    EXPECT_GT(engine.measure_calls, first);
    // The 12 new bytes at 10 pixels each give 120.
    EXPECT_EQ(engine.box("P").width, 120);
    // Another size is another measurement.
    const int before_size = engine.measure_calls;
    engine.frame([&] {
        Element p(element("P"));
        text(label, text_style(10));
    });
    EXPECT_GT(engine.measure_calls, before_size);
    // Size 10 is half of 20, so 5 pixels per byte: 12 × 5 = 60.
    EXPECT_EQ(engine.box("P").width, 60);
}

// A text declared where an element with an id stood in the previous frame:
// the frame's ids are only those it declared, and the text takes no pointer.
TEST(Layout_Queries_Test, ATextInTheSlotOfAnEarlierElementHasNoId) {
    // Collects the labels that visit_element_ids reports, passing the vector through the user
    // pointer. The expectations rely on the labels arriving in declaration order.
    Engine engine;
    const auto ids = [] {
        std::vector<std::string> seen;
        visit_element_ids([](const Element_Id& id, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(id.label));
        }, &seen);
        return seen;
    };
    engine.frame([] {
        Element root(element("Root", {grow(), grow()}));
        { Element a(element("First", {fixed(100), fixed(40)})); }
        { Element b(element("Second", {fixed(100), fixed(40)})); }
    });
    EXPECT_EQ(ids(), (std::vector<std::string>{"Root", "First", "Second"}));

    // The text takes First's place as Root's first child. Only declared elements report ids, so
    // Root and Second remain.
    engine.frame([] {
        Element root(element("Root", {grow(), grow()}));
        text("where First was", text_style());
        { Element b(element("Second", {fixed(100), fixed(40)})); }
    }, {10, 10});
    EXPECT_EQ(ids(), (std::vector<std::string>{"Root", "Second"}));
    // The same tree is declared once more before the pointer is queried. First, which is no longer
    // declared, is not under the pointer at (10, 10), while Root, grown over the whole area, is.
    engine.frame([] {
        Element root(element("Root", {grow(), grow()}));
        text("where First was", text_style());
        { Element b(element("Second", {fixed(100), fixed(40)})); }
    }, {10, 10});
    EXPECT_FALSE(pointer_over(make_id("First")));
    EXPECT_TRUE(pointer_over(make_id("Root")));
}

}  // namespace
}  // namespace inkloom::clay
