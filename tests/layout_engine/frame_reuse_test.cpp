// A frame that follows another is laid out and drawn exactly as the same
// frame on a fresh context, whatever changed between the two (the engine
// keeps what still holds of the frame before), and its text commands point at
// its own texts.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "layout_engine/engine_fixture.h"

namespace inkloom::clay {
namespace {

using testing::Engine;
using testing::text_style;

// What a frame declares: a sidebar, a card with wrapped texts in rows, a
// scrolling list and a floating toast.
struct Scene {
    // These defaults describe the frame before; each Change copies them and alters one field for
    // the frame after.
    Dimensions area{800, 600};
    std::string title = "Panels of the lighthouse keeper";
    std::string body = "A keeper finds a message in a bottle and follows the storm out to sea";
    Color title_color{240, 240, 248, 255};
    Color card_color{22, 22, 34, 255};
    Color border_color{38, 38, 56, 255};
    float sidebar_width = 200;
    std::uint16_t padding = 12;
    std::uint16_t gap = 6;
    int rows = 4;
    Text_Wrap body_wrap = Text_Wrap::Words;
    std::uint16_t line_height = 0;
    float toast_y = 40;
    std::string list_label = "List";
    bool badge = true;
    bool nested_nav = false;  // the same elements in the same order, each entry inside the one before
};

// The texts of one frame, copied into memory of that frame, so that every
// frame's texts lie elsewhere.
struct Frame_Texts {
    // The vector keeps the strings alive, and the views handed to text() point into them, so the
    // strings must neither move nor die while the frame's commands are in use.
    std::vector<std::string> texts;
    std::string_view keep(const std::string& s) {
        texts.push_back(s);
        return texts.back();
    }
};

void declare(const Scene& s, Frame_Texts& t) {
    // The reserve keeps push_back from reallocating, which could move short strings and leave
    // earlier views dangling. One frame keeps at most 3 + 1 + 5 × 2 + 1 = 15 texts, and a
    // Frame_Texts filled by two frames holds 30, within 64.
    t.texts.reserve(64);
    Element root({.id = make_id("Root"), .layout = {.sizing = {grow(), grow()}}, .background_color = {10, 10, 15, 255}});
    {
        Element side({.id = make_id("Side"),
                      .layout = {.sizing = {fixed(s.sidebar_width), grow()}, .padding = Padding::all(s.padding),
                                 .child_gap = s.gap, .direction = Layout_Direction::Top_To_Bottom}});
        // Declares Nav 0 to 2. With nested_nav each entry is declared inside the scope of the one
        // before; otherwise it comes after that scope closes, as a sibling. Either way ids and
        // order stay the same and only the parents change.
        std::function<void(std::uint32_t)> nav = [&](std::uint32_t i) {
            if (i == 3) return;
            {
                Element entry({.id = make_id("Nav", i),
                               .layout = {.sizing = {grow(), fit(30)}, .direction = Layout_Direction::Top_To_Bottom}});
                text(t.keep("Nav entry"), text_style(14));
                if (s.nested_nav) nav(i + 1);
            }
            if (!s.nested_nav) nav(i + 1);
        };
        nav(0);
    }
    // Card, like root and the list, stays open to the end of the function, so the title, the list
    // and the toast are all declared inside it.
    Element card({.id = make_id("Card"),
                  .layout = {.sizing = {grow(), grow()}, .padding = Padding::all(s.padding), .child_gap = s.gap,
                             .direction = Layout_Direction::Top_To_Bottom},
                  .background_color = s.card_color,
                  .corner_radius = Corner_Radius::all(8),
                  .border = {s.border_color, Border_Width::outside(1)}});
    text(t.keep(s.title), {.color = s.title_color, .font_size = 20});
    // The list's id comes from list_label, so the "list id" change renames it. Its clip offset is
    // read from get_scroll_offset while it is being declared.
    Element list(make_id(s.list_label));
    list.configure({.layout = {.sizing = {grow(), grow()}, .child_gap = s.gap, .direction = Layout_Direction::Top_To_Bottom},
                    .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
    for (int i = 0; i < s.rows; ++i) {
        Element row({.id = make_id("Row", static_cast<std::uint32_t>(i)),
                     .layout = {.sizing = {grow(), fit()}, .padding = Padding::xy(s.padding, 4), .child_gap = s.gap},
                     .background_color = {18, 18, 30, 255}});
        Text_Config body = text_style(12, s.body_wrap);
        body.line_height = s.line_height;
        // The row index is appended, so each row's text differs and is copied on its own.
        text(t.keep(s.body + " " + std::to_string(i)), body);
        if (s.badge) {
            Element badge({.id = make_id("Badge", static_cast<std::uint32_t>(i)),
                           .layout = {.sizing = {fit(40), fixed(20)}, .padding = {6, 6, 2, 2}}});
            text(t.keep("ready"), text_style(10));
        }
    }
    {
        // The toast floats with its top right corner on the root's top right, moved 20 left and
        // toast_y down, and is drawn above the rest at z 10.
        Element toast({.id = make_id("Toast"),
                       .layout = {.sizing = {fixed(240), fit()}, .padding = Padding::all(8)},
                       .background_color = {30, 30, 46, 240},
                       .floating = {.offset = {-20, s.toast_y},
                                    .z_index = 10,
                                    .attach_points = {Attach_Point::Right_Top, Attach_Point::Right_Top},
                                    .attach_to = Attach_To::Root}});
        text(t.keep("Saved"), text_style(14));
    }
}

// %a prints the float in hexadecimal, so two descriptions are equal only when every value is bit
// for bit the same, not merely close.
std::string bits(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

std::string bits(const Bounding_Box& b) {
    return bits(b.x) + "," + bits(b.y) + "," + bits(b.width) + "," + bits(b.height);
}

std::string bits(const Color& c) { return bits(c.r) + "," + bits(c.g) + "," + bits(c.b) + "," + bits(c.a); }

// Every command as text with exact floats, then every element box.
std::vector<std::string> describe(std::span<const Render_Command> commands) {
    std::vector<std::string> out;
    for (const Render_Command& c : commands) {
        std::string line = std::to_string(static_cast<int>(c.type)) + " " + bits(c.bounding_box) + " z" +
                           std::to_string(c.z_index) + " id" + std::to_string(c.id);
        switch (c.type) {
            case Render_Command_Type::Rectangle: line += " " + bits(c.data.rectangle.background_color); break;
            case Render_Command_Type::Border:
                line += " " + bits(c.data.border.color) + " w" + std::to_string(c.data.border.width.left);
                break;
            case Render_Command_Type::Text:
                line += " '" + std::string(c.data.text.text) + "' " + bits(c.data.text.color) + " s" +
                        std::to_string(c.data.text.font_size) + " lh" + std::to_string(c.data.text.line_height);
                break;
            default: break;
        }
        out.push_back(line);
    }
    visit_element_ids(
        [](const Element_Id& id, void* user) {
            const Element_Data d = get_element_data(id);
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(id.label) + "#" +
                                                                     std::to_string(id.index) + " " +
                                                                     bits(d.bounding_box));
        },
        &out);
    return out;
}

// name labels the test instance; apply edits the copy of the scene used for the frame after.
struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

// Each entry changes one thing the engine could otherwise keep from the frame before: a text, a
// colour, a size, a count, the wrap rule, the parents, a floating offset, an id or the area.
const Change changes[] = {
    {"nothing", [](Scene&) {}},
    {"title text", [](Scene& s) { s.title = "Panels of the lighthouse keeper and the gull"; }},
    {"title colour", [](Scene& s) { s.title_color = {255, 0, 0, 255}; }},
    {"card colour", [](Scene& s) { s.card_color = {40, 40, 60, 255}; }},
    {"border colour", [](Scene& s) { s.border_color = {90, 90, 120, 255}; }},
    {"sidebar width", [](Scene& s) { s.sidebar_width = 260; }},
    {"padding", [](Scene& s) { s.padding = 16; }},
    {"gap", [](Scene& s) { s.gap = 9; }},
    {"one row more", [](Scene& s) { s.rows = 5; }},
    {"one row less", [](Scene& s) { s.rows = 3; }},
    {"no badges, same count of nodes elsewhere", [](Scene& s) { s.badge = false; }},
    {"body breaks at line feeds only", [](Scene& s) { s.body_wrap = Text_Wrap::Newlines; }},
    {"body line height", [](Scene& s) { s.line_height = 30; }},
    {"nodes under other parents", [](Scene& s) { s.nested_nav = true; }},
    {"toast offset", [](Scene& s) { s.toast_y = 80; }},
    {"list id", [](Scene& s) { s.list_label = "Other_List"; }},
    {"layout area", [](Scene& s) { s.area = {640, 600}; }},
};

class Frame_Reuse_Test : public ::testing::TestWithParam<Change> {};

// The followed context lays out before twice, then after once; a fresh context lays out after
// once. Both must describe the same commands and boxes exactly.
TEST_P(Frame_Reuse_Test, AFollowingFrameEqualsTheSameFrameOnAFreshContext) {
    Scene before;
    Scene after = before;
    GetParam().apply(after);

    std::vector<std::string> followed;
    std::vector<std::string> fresh;
    Frame_Texts texts_after_followed;
    {
        Engine engine(Limits{}, before.area);
        Frame_Texts first;
        engine.frame([&] { declare(before, first); });
        engine.frame([&] { declare(before, first); });  // laid out from what the first frame left
        // Here the area changes only through set_layout_dimensions; the fresh context gets
        // after.area in its constructor instead.
        set_layout_dimensions(after.area);
        const std::span<const Render_Command> followed_commands =
            engine.frame([&] { declare(after, texts_after_followed); });
        followed = describe(followed_commands);
        // No change may make the engine report an error.
        EXPECT_TRUE(engine.errors.empty());
        // The addresses of the third frame's texts, still alive in texts_after_followed while the
        // next frame runs.
        std::vector<const char*> texts_before;
        for (const Render_Command& c : followed_commands) {
            if (c.type == Render_Command_Type::Text) texts_before.push_back(c.data.text.text.data());
        }

        // The texts drawn are this frame's own copies, not the frame before's
        // (kept commands too): those are overwritten by the frame after.
        for (const Render_Command& c : engine.frame([&] { declare(after, texts_after_followed); })) {
            if (c.type != Render_Command_Type::Text) continue;
            // texts_after_followed keeps the third frame's strings and appends new ones, so a
            // pointer that matches an old address would draw the frame before's text.
            EXPECT_EQ(std::find(texts_before.begin(), texts_before.end(), c.data.text.text.data()), texts_before.end())
                << c.data.text.text;
        }
    }
    {
        Engine engine(Limits{}, after.area);
        Frame_Texts only;
        fresh = describe(engine.frame([&] { declare(after, only); }));
    }
    // Vector equality compares line by line, so an extra, missing or reordered command also fails.
    EXPECT_EQ(followed, fresh);
}

// Test names allow only letters, digits and underscores, so "one row more" becomes "one_row_more".
// The cast to unsigned char keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Changes, Frame_Reuse_Test, ::testing::ValuesIn(changes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// The lines of a text are kept per text and used again only at the same
// width under the same rule, also when one text is shown twice in a frame.
TEST(Frame_Reuse_Test, ATextIsBrokenAnewForAnotherWidthOrRule) {
    struct Shown {
        float width;
        Text_Wrap wrap;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> by_words{"aaaa", "bbbb", "cccc", "dddd"};
    const std::vector<std::string> by_line_feeds{"aaaa bbbb", "cccc dddd"};
    const std::vector<std::string> wide{"aaaa bbbb", "cccc dddd eeee"};
    // At size 20 every byte measures 10 wide. "aaaa bbbb" needs 90, more than 85, so breaking by
    // words gives each word its own line. At 145, "cccc dddd eeee" (140) fits after the line feed.
    // Breaking at line feeds only gives the two source lines at any width.
    const std::string text_bytes = "aaaa bbbb\ncccc dddd eeee";
    // Each frame changes width, rule or count from the one before. Frames 3 and 4 show the same
    // text twice under different widths or rules, so lines kept from an earlier layout would show.
    const std::vector<std::vector<Shown>> frames = {
        {{85, Text_Wrap::Words, {"aaaa", "bbbb", "cccc", "dddd", "eeee"}}},
        {{85, Text_Wrap::Newlines, {"aaaa bbbb", "cccc dddd eeee"}}},
        {{145, Text_Wrap::Words, wide}},
        {{85, Text_Wrap::Words, {"aaaa", "bbbb", "cccc", "dddd", "eeee"}}, {145, Text_Wrap::Words, wide}},
        {{145, Text_Wrap::Words, wide}, {85, Text_Wrap::Newlines, {"aaaa bbbb", "cccc dddd eeee"}}},
    };
    Engine engine;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::vector<std::string> expected;
        const auto commands = engine.frame([&] {
            Element column({.id = make_id("Column"), .layout = {.direction = Layout_Direction::Top_To_Bottom}});
            for (std::size_t k = 0; k < frames[f].size(); ++k) {
                Element box({.id = make_id("Box", static_cast<std::uint32_t>(k)),
                             .layout = {.sizing = {fixed(frames[f][k].width), fit()}}});
                text(text_bytes, text_style(20, frames[f][k].wrap));
            }
        });
        for (const Shown& shown : frames[f]) expected.insert(expected.end(), shown.lines.begin(), shown.lines.end());
        std::vector<std::string> lines;
        for (const Render_Command& c : commands) {
            if (c.type == Render_Command_Type::Text) lines.emplace_back(c.data.text.text);
        }
        EXPECT_EQ(lines, expected) << "frame " << f;
    }
}

// A frame repeated while the pointer moves keeps the hover looks of the
// frame it follows, and a wheel turn still moves the list.
TEST(Frame_Reuse_Test, HoverAndScrollingStillChangeARepeatedFrame) {
    // Rows are 30 high in a clipped list 100 high at the origin, so pointer y 15 lies on row 0 and
    // y 45 on row 1.
    Engine engine;
    auto declare_list = [] {
        Element list(make_id("List"));
        list.configure({.layout = {.sizing = {fixed(200), fixed(100)}, .direction = Layout_Direction::Top_To_Bottom},
                        .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
        for (std::uint32_t i = 0; i < 10; ++i) {
            Element row(make_id("Row", i));
            row.configure({.layout = {.sizing = {grow(), fixed(30)}},
                           .background_color = hovered() ? Color{90, 90, 90, 255} : Color{20, 20, 20, 255}});
        }
    };
    engine.frame(declare_list, {50, 15});
    engine.frame(declare_list, {50, 15});
    auto hovered_row_colour = [](std::span<const Render_Command> commands, std::uint32_t row) {
        for (const Render_Command& c : commands) {
            if (c.id == make_id("Row", row).value && c.type == Render_Command_Type::Rectangle) {
                return c.data.rectangle.background_color.r;
            }
        }
        // The lambda's two returns must share one type, so background_color.r is a float; -1 marks
        // a row with no rectangle.
        return -1.0f;
    };
    EXPECT_EQ(hovered_row_colour(engine.frame(declare_list, {50, 15}), 0), 90);
    const auto moved = engine.frame(declare_list, {50, 45});
    // Moving the pointer to y 45 moves the highlight from row 0 to row 1 even though the
    // declaration is unchanged.
    EXPECT_EQ(hovered_row_colour(moved, 0), 20);
    EXPECT_EQ(hovered_row_colour(moved, 1), 90);

    // A wheel delta of -40 over the list moves its content up by 40 once the following frame lays
    // out: Row 0 ends at -40 and Row 2 at 2 × 30 − 40 = 20.
    engine.frame(declare_list, {50, 45}, false, {0, -40});
    engine.frame(declare_list, {50, 45});
    EXPECT_EQ(engine.box("Row", 0).y, -40);
    EXPECT_EQ(engine.box("Row", 2).y, 20);
}

}  // namespace
}  // namespace inkloom::clay
