// The frame owns what its render commands point to: texts and id labels are
// copied as they are declared, so the declaring code may change or free its
// strings at once (a click resolved after the layout, a typed character).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout_engine/engine_fixture.h"

namespace inkloom::clay {
namespace {

using testing::Engine;
using testing::text_style;

std::vector<std::string> texts_of(std::span<const Render_Command> commands) {
    std::vector<std::string> out;
    for (const Render_Command& c : commands) {
        if (c.type == Render_Command_Type::Text) out.emplace_back(c.data.text.text);
    }
    return out;
}

std::vector<std::string> labels_of_the_frame() {
    std::vector<std::string> out;
    visit_element_ids([](const Element_Id& id, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(id.label); },
                      &out);
    return out;
}

// The strings are freed right after the layout, as a frame's clicks may do;
// the commands and labels still read what was declared. A frame that
// declares the same again keeps the frame before's commands, which then
// point at its own copies.
TEST(Text_Ownership_Test, TextsAndLabelsAreTheFramesOwnCopies) {
    Engine engine;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        auto status = std::make_unique<std::string>("Opened project gui_project.comic.json");
        auto label = std::make_unique<std::string>("status_line_of_the_window");
        std::span<const Render_Command> commands = engine.frame([&] {
            Element line({.id = make_id(*label), .layout = {.sizing = {grow(), fit()}}});
            text(*status, text_style(10, Text_Wrap::None));
        });
        status->assign(200, 'x');
        status.reset();
        label.reset();
        EXPECT_EQ(texts_of(commands), std::vector<std::string>{"Opened project gui_project.comic.json"});
        EXPECT_EQ(labels_of_the_frame(), std::vector<std::string>{"status_line_of_the_window"});
    }
    EXPECT_TRUE(engine.errors.empty());
}

// A frame that declares more text than the context's store holds keeps what
// fits, cut between characters, and says so once.
TEST(Text_Ownership_Test, TextBeyondTheStoreIsCutBetweenCharacters) {
    Engine engine(Limits{.max_elements = 16}, {100000, 600});
    const std::size_t store = 16 * 64;
    const std::string long_text = std::string(store - 1, 'a') + "\xC3\xA9";  // "é" would end one byte past it
    std::span<const Render_Command> commands = engine.frame([&] {
        text(long_text, text_style(10, Text_Wrap::None));
        text("more", text_style(10, Text_Wrap::None));
    });
    // The "é" that does not fit whole is left out; the next text gets the
    // one byte left.
    EXPECT_EQ(texts_of(commands), (std::vector<std::string>{std::string(store - 1, 'a'), "m"}));
    EXPECT_EQ(engine.error_count(Error_Type::Arena_Capacity_Exceeded), 1);
    // The next frame has the whole store again.
    commands = engine.frame([] { text("more", text_style(10, Text_Wrap::None)); });
    EXPECT_EQ(texts_of(commands), std::vector<std::string>{"more"});
    EXPECT_EQ(engine.error_count(Error_Type::Arena_Capacity_Exceeded), 1);
}

}  // namespace
}  // namespace inkloom::clay
