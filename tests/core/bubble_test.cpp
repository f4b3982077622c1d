/*
 * Pins the bubble geometry rules bit for bit: clampf, calculate_bubble_size from byte count and
 * style, auto_place_bubble placing one bubble by type around a speaker point, and
 * auto_place_panel_bubbles turning a panel's dialogue lines and caption into placed, numbered
 * bubbles. Sizes feed placement, so each placement case repeats the size its text length gives.
 * expect_bubbles compares each produced bubble field by field against a table. A speaker point
 * passed as (0, 0) is replaced by a point inside the panel, and the expected tails show which
 * point that is.
 */
#include "core/bubble.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace inkloom {
namespace {

// Expected values are the float results of the placement rules evaluated
// one rounded operation at a time; they are compared bit for bit.

TEST(Clampf, MinimumIsTestedFirst) {
    EXPECT_EQ(clampf(5.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_EQ(clampf(25.0f, 10.0f, 20.0f), 20.0f);
    EXPECT_EQ(clampf(15.0f, 10.0f, 20.0f), 15.0f);
    // Inverted bounds: below the minimum gives the minimum, anything else the maximum.
    EXPECT_EQ(clampf(5.0f, 20.0f, -30.0f), 20.0f);
    // 20 is not below the minimum 20, so the maximum -30 is returned even though it is the smaller
    // bound.
    EXPECT_EQ(clampf(20.0f, 20.0f, -30.0f), -30.0f);
    EXPECT_EQ(clampf(100.0f, 20.0f, -30.0f), -30.0f);
}

struct Size_Case {
    std::size_t length;
    Speech_Bubble_Style style;
    Size expected;
};

TEST(BubbleSize, GrowsWithShortTextsAndWrapsAt25Bytes) {
    // Here 15 x 30 + 2 x 4 = 458, which exceeds the 300 cap that the last case checks.
    Speech_Bubble_Style big = DEFAULT_BUBBLE_STYLE;
    big.font_size = 30;
    big.padding = 4;
    // From the default cases, each byte adds 8.4 to a 24-pixel base (10 bytes: 24 + 84 = 108), and
    // widths under 100 are raised to 100. From 25 bytes on, the text counts as length / 25 lines,
    // each line beyond the first adding 19.6 to the height: 80 bytes is 3.2 lines, so 63.6 + 2.2 x
    // 19.6 = 106.72.
    const std::vector<Size_Case> cases = {
        {0, DEFAULT_BUBBLE_STYLE, {100.0f, 63.5999985f}},   // one line, 24 raised to 100
        {10, DEFAULT_BUBBLE_STYLE, {108.000008f, 63.5999985f}},
        {24, DEFAULT_BUBBLE_STYLE, {225.600006f, 63.5999985f}},
        {25, DEFAULT_BUBBLE_STYLE, {234.000015f, 63.5999985f}},  // 15 x font + 2 x padding from here on
        {50, DEFAULT_BUBBLE_STYLE, {234.000015f, 83.1999969f}},  // two lines
        {80, DEFAULT_BUBBLE_STYLE, {234.000015f, 106.720001f}},  // 3.2 lines, not rounded
        // length x char_width is divided by lines: other orders round these widths differently.
        {35, DEFAULT_BUBBLE_STYLE, {234.000031f, 71.4400024f}},
        {36, DEFAULT_BUBBLE_STYLE, {234.000015f, 72.223999f}},
        {43, DEFAULT_BUBBLE_STYLE, {234.0f, 77.7120056f}},
        {25, big, {300.0f, 70.0f}},                              // 458 capped at 300
    };
    for (const auto& c : cases) {
        // Texts made only of 'x' bytes make the result depend on the length alone.
        const Size s = calculate_bubble_size(std::string(c.length, 'x'), c.style);
        EXPECT_EQ(s.width, c.expected.width) << c.length;
        EXPECT_EQ(s.height, c.expected.height) << c.length;
    }
}

TEST(BubbleSize, CountsBytesNotCharacters) {
    // Five two-byte characters measure like ten bytes.
    EXPECT_EQ(calculate_bubble_size("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", DEFAULT_BUBBLE_STYLE),
              calculate_bubble_size("0123456789", DEFAULT_BUBBLE_STYLE));
}

struct Place_Case {
    Bubble_Type type;
    std::size_t length;
    float panel_w;
    float panel_h;
    Position speaker;
    Size size;
    Position position;
    std::optional<Position> tail;  // nullopt: left as it was
    std::string tail_direction;
};

// Normal and Whisper centre the bubble on the speaker x and put its top at speaker y - height - 30
// (210 - 63.6 - 30 = 116.4), with the tail 20 above the speaker. Thought sits 10 higher. Shout
// scales the size by 1.1 (100 becomes 110) and puts its tail 10 above. Narration spans 0.8 of the
// width at (40, 20). Sound_Effect starts 20 right of the speaker, sits 50 above it and aims its
// tail at speaker + (30, -30).
TEST(AutoPlaceBubble, SizeAndPositionByType) {
    const std::vector<Place_Case> cases = {
        // Speaker (0, 0) in a 400 x 300 panel stands for (200, 210).
        {Bubble_Type::Normal, 0, 400, 300, {0, 0}, {100.0f, 63.5999985f}, {150.0f, 116.399994f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Normal, 10, 400, 300, {0, 0}, {108.000008f, 63.5999985f}, {146.0f, 116.399994f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Normal, 50, 400, 300, {0, 0}, {234.000015f, 83.1999969f}, {82.9999924f, 96.8000031f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Whisper, 10, 400, 300, {0, 0}, {108.000008f, 63.5999985f}, {146.0f, 116.399994f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Thought, 10, 400, 300, {0, 0}, {108.000008f, 63.5999985f}, {146.0f, 106.399994f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Thought, 50, 400, 300, {0, 0}, {234.000015f, 83.1999969f}, {82.9999924f, 86.8000031f}, Position{200.0f, 190.0f}, "bottom"},
        {Bubble_Type::Shout, 0, 400, 300, {0, 0}, {110.0f, 69.9599991f}, {145.0f, 110.040009f}, Position{200.0f, 200.0f}, "bottom"},
        {Bubble_Type::Shout, 10, 400, 300, {0, 0}, {118.800011f, 69.9599991f}, {140.599991f, 110.040009f}, Position{200.0f, 200.0f}, "bottom"},
        {Bubble_Type::Shout, 50, 400, 300, {0, 0}, {257.400024f, 91.5199966f}, {71.2999878f, 88.4800034f}, Position{200.0f, 200.0f}, "bottom"},
        {Bubble_Type::Narration, 10, 400, 300, {0, 0}, {320.0f, 63.5999985f}, {40.0f, 20.0f}, std::nullopt, "bottom"},
        {Bubble_Type::Narration, 50, 400, 300, {0, 0}, {320.0f, 83.1999969f}, {40.0f, 20.0f}, std::nullopt, "bottom"},
        {Bubble_Type::Sound_Effect, 10, 400, 300, {0, 0}, {108.000008f, 63.5999985f}, {220.0f, 96.3999939f}, Position{230.0f, 180.0f}, "bottom-left"},
        {Bubble_Type::Sound_Effect, 50, 400, 300, {0, 0}, {234.000015f, 83.1999969f}, {155.999985f, 76.8000031f}, Position{230.0f, 180.0f}, "bottom-left"},
        // Speakers near the edges: held inside the type's margins.
        {Bubble_Type::Normal, 10, 400, 300, {30, 250}, {108.000008f, 63.5999985f}, {20.0f, 156.399994f}, Position{30.0f, 230.0f}, "bottom"},
        {Bubble_Type::Shout, 50, 400, 300, {390, 20}, {257.400024f, 91.5199966f}, {132.599976f, 10.0f}, Position{390.0f, 10.0f}, "bottom"},
        {Bubble_Type::Sound_Effect, 10, 400, 300, {390, 20}, {108.000008f, 63.5999985f}, {282.0f, 10.0f}, Position{420.0f, -10.0f}, "bottom-left"},
        // A bubble wider than the panel: the minimum wins (tested first).
        {Bubble_Type::Thought, 80, 200, 150, {0, 0}, {234.000015f, 106.720001f}, {20.0f, 20.0f}, Position{100.0f, 85.0f}, "bottom"},
        {Bubble_Type::Normal, 10, 100, 80, {0, 0}, {108.000008f, 63.5999985f}, {20.0f, 20.0f}, Position{50.0f, 36.0f}, "bottom"},
    };
    // In the edge rows Normal is held 20 from the panel edges (30 - 54 = -24 becomes 20), while
    // Shout and Sound_Effect are held 10 from them (Shout's 390 - 128.7 exceeds 400 - 257.4 - 10 =
    // 132.6). Sound_Effect's tail at (420, -10) is not held at all.
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)) + ", " + std::to_string(c.length) +
                     " bytes, panel " + std::to_string(c.panel_w) + " x " + std::to_string(c.panel_h));
        // Every input field holds a value placement would not produce, so a field
        // auto_place_bubble overwrites can be told from one it keeps.
        const Speech_Bubble in{.id = "b1", .panel_id = "p1", .type = c.type, .text = std::string(c.length, 'x'),
                               .position = {-1.0f, -2.0f}, .size = {1.0f, 2.0f}, .tail_direction = "left",
                               .tail_target = {7.0f, 9.0f}, .style = DEFAULT_BUBBLE_STYLE, .speaker_id = "hero"};
        const Speech_Bubble out = auto_place_bubble(in, c.panel_w, c.panel_h, c.speaker);
        EXPECT_EQ(out.size.width, c.size.width);
        EXPECT_EQ(out.size.height, c.size.height);
        EXPECT_EQ(out.position.x, c.position.x);
        EXPECT_EQ(out.position.y, c.position.y);
        EXPECT_EQ(out.tail_target, c.tail.value_or(in.tail_target));
        EXPECT_EQ(out.tail_direction, c.tail_direction);
        // Everything else is the bubble's own.
        Speech_Bubble rest = out;
        rest.size = in.size;
        rest.position = in.position;
        rest.tail_target = in.tail_target;
        rest.tail_direction = in.tail_direction;
        EXPECT_EQ(rest, in);
    }
}

TEST(AutoPlaceBubble, UnknownTypeOnlyGetsItsSize) {
    // A type value outside the enumeration gets the size its 10 bytes give, but keeps its
    // position, tail and direction.
    const Speech_Bubble in{.id = "b1", .type = static_cast<Bubble_Type>(9), .text = "0123456789",
                           .position = {3.0f, 4.0f}, .size = {1.0f, 2.0f}, .tail_direction = "left",
                           .tail_target = {7.0f, 9.0f}, .style = DEFAULT_BUBBLE_STYLE};
    Speech_Bubble expected = in;
    expected.size = {108.000008f, 63.5999985f};
    EXPECT_EQ(auto_place_bubble(in, 400, 300, {0, 0}), expected);
}

Dialogue line(std::string speaker, Bubble_Type type, std::string text) {
    return Dialogue{.speaker_id = std::move(speaker), .text = std::move(text), .bubble_type = type};
}

struct Expected_Bubble {
    std::string id;
    Bubble_Type type;
    std::string speaker_id;
    Size size;
    Position position;
    Position tail;
    std::string tail_direction;
};

// Every bubble is expected to carry the panel's id. The ASSERT on the count stops the loop before
// it indexes past a shorter result.
void expect_bubbles(const std::vector<Speech_Bubble>& got, const std::vector<Expected_Bubble>& want,
                    const std::string& panel_id) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].panel_id, panel_id);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].speaker_id, want[i].speaker_id);
        EXPECT_EQ(got[i].size.width, want[i].size.width);
        EXPECT_EQ(got[i].size.height, want[i].size.height);
        EXPECT_EQ(got[i].position.x, want[i].position.x);
        EXPECT_EQ(got[i].position.y, want[i].position.y);
        EXPECT_EQ(got[i].tail_target, want[i].tail);
        EXPECT_EQ(got[i].tail_direction, want[i].tail_direction);
    }
}

// The caption bubble, with id caption_ followed by the panel id, comes after every dialogue line:
// 0.8 x 400 = 320 wide and 40 high, at ((400 - 320) / 2, 20), with its tail at (200, 60).
TEST(AutoPlacePanelBubbles, SpeakersSpreadLeftToRightAndCaptionComesLast) {
    const Panel panel{.panel_id = "panel_001_001",
                      .characters_present = {"a", "b", "c"},
                      .dialogue = {line("c", Bubble_Type::Normal, "0123456789"),
                                   line("stranger", Bubble_Type::Normal, "0123456789"),
                                   line("b", Bubble_Type::Shout, "0123456789"),
                                   line("a", Bubble_Type::Narration, "0123456789")},
                      .caption = "Meanwhile"};
    // With three present speakers the speaker x is 400 / 4 x (index + 1) and y is 0.75 x 300 =
    // 225, so c's bubble top is 225 - 63.6 - 30 = 131.4. Each later line is lifted another 10 (the
    // Shout at index 2 gives 125.04 - 20 = 105.04), while the tails stay at the speaker point.
    const std::vector<Speech_Bubble> got = auto_place_panel_bubbles(panel, 400, 300);
    expect_bubbles(got,
                   {
                       // The third of three speakers stands at 3/4 of the width.
                       {"bubble_panel_001_001_0", Bubble_Type::Normal, "c", {108.000008f, 63.5999985f},
                        {246.0f, 131.399994f}, {300.0f, 205.0f}, "bottom"},
                       // A speaker not present counts as the first; lifted 10 pixels.
                       {"bubble_panel_001_001_1", Bubble_Type::Normal, "stranger", {108.000008f, 63.5999985f},
                        {45.9999962f, 121.399994f}, {100.0f, 205.0f}, "bottom"},
                       {"bubble_panel_001_001_2", Bubble_Type::Shout, "b", {118.800011f, 69.9599991f},
                        {140.599991f, 105.040009f}, {200.0f, 215.0f}, "bottom"},
                       // Narration keeps the speaker point as its tail; 20 - 30 held at the 10-pixel margin.
                       {"bubble_panel_001_001_3", Bubble_Type::Narration, "a", {320.0f, 63.5999985f},
                        {40.0f, 10.0f}, {100.0f, 225.0f}, "bottom"},
                       {"caption_panel_001_001", Bubble_Type::Narration, "", {320.0f, 40.0f}, {40.0f, 20.0f},
                        {200.0f, 60.0f}, "bottom"},
                   },
                   "panel_001_001");
    // Text and style are not in the table: spoken lines keep DEFAULT_BUBBLE_STYLE, and the caption
    // gets CAPTION_BUBBLE_STYLE with its own colours.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].text, "0123456789");
    EXPECT_EQ(got[0].style, DEFAULT_BUBBLE_STYLE);
    EXPECT_EQ(got[4].text, "Meanwhile");
    EXPECT_EQ(got[4].style, CAPTION_BUBBLE_STYLE);
    EXPECT_EQ(got[4].style.background_color, "#f5f5f5");
    EXPECT_EQ(got[4].style.border_color, "#999999");
}

// Here c is the third of four speakers, so x = 501 / 5 x 3, and the bubble's left edge is
// 300.599976 - 54 = 246.599976.
TEST(AutoPlacePanelBubbles, SpeakerPointDividesTheWidthFirst) {
    // panel_w / (count + 1) x (index + 1): 501 / 5 x 3 rounds to 300.599976,
    // where 501 x 3 / 5 would give 300.600006.
    const Panel panel{.panel_id = "p",
                      .characters_present = {"a", "b", "c", "d"},
                      .dialogue = {line("c", Bubble_Type::Normal, "0123456789")}};
    expect_bubbles(auto_place_panel_bubbles(panel, 501, 300),
                   {{"bubble_p_0", Bubble_Type::Normal, "c", {108.000008f, 63.5999985f}, {246.599976f, 131.399994f},
                     {300.599976f, 205.0f}, "bottom"}},
                   "p");
}

TEST(AutoPlacePanelBubbles, LaterLinesAreLiftedUntilTheMargin) {
    const Dialogue d = line("a", Bubble_Type::Normal, "0123456789");
    // One speaker (or none): every line starts from the middle of the panel.
    const Panel roomy{.panel_id = "p", .characters_present = {"a"}, .dialogue = {d, d, d, d}};
    // Four lines for one speaker lift 131.4 by 10 each (121.4, 111.4, 101.4) and never reach the
    // margin.
    expect_bubbles(auto_place_panel_bubbles(roomy, 400, 300),
                   {
                       {"bubble_p_0", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {146.0f, 131.399994f},
                        {200.0f, 205.0f}, "bottom"},
                       {"bubble_p_1", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {146.0f, 121.399994f},
                        {200.0f, 205.0f}, "bottom"},
                       {"bubble_p_2", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {146.0f, 111.399994f},
                        {200.0f, 205.0f}, "bottom"},
                       {"bubble_p_3", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {146.0f, 101.399994f},
                        {200.0f, 205.0f}, "bottom"},
                   },
                   "p");
    // With no one present every line starts from the middle, at 160 / 2 = 80 and 0.75 x 120 = 90.
    // The top 90 - 63.6 - 30 = -3.6 is first held at 20, and the lifted values 20 - 10 = 10 and 20
    // - 20 = 0 are then held at 10. The lift therefore comes after the first clamp.
    const Panel tight{.panel_id = "q", .dialogue = {d, d, d}};
    expect_bubbles(auto_place_panel_bubbles(tight, 160, 120),
                   {
                       {"bubble_q_0", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {25.9999962f, 20.0f},
                        {80.0f, 70.0f}, "bottom"},
                       {"bubble_q_1", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {25.9999962f, 10.0f},
                        {80.0f, 70.0f}, "bottom"},
                       {"bubble_q_2", Bubble_Type::Normal, "a", {108.000008f, 63.5999985f}, {25.9999962f, 10.0f},
                        {80.0f, 70.0f}, "bottom"},
                   },
                   "q");
}

TEST(AutoPlacePanelBubbles, CaptionAloneAndEmptyPanel) {
    // A panel that has characters but no dialogue and no caption gives no bubbles.
    EXPECT_TRUE(auto_place_panel_bubbles(Panel{.panel_id = "p", .characters_present = {"a"}}, 400, 300).empty());
    // A caption alone is sized from the 500 width: 0.8 x 500 = 400, x = 50, and the tail at 250.
    const auto only = auto_place_panel_bubbles(Panel{.panel_id = "p9", .caption = "Later."}, 500, 200);
    expect_bubbles(only,
                   {{"caption_p9", Bubble_Type::Narration, "", {400.0f, 40.0f}, {50.0f, 20.0f}, {250.0f, 60.0f},
                     "bottom"}},
                   "p9");
}

}  // namespace
}  // namespace inkloom
