// The selected field's text edit on scripted input: typing at the cursor,
// the editing keys, Control or Alt with an editing key, fields that the layout
// does not show, and texts longer than any box.

#include "gui/runtime/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "layout_engine/engine_fixture.h"
#include "support/held_modifiers.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Text_Fields : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    clay::testing::Engine engine;

    void SetUp() override {
        Offline_Folder_Test::SetUp();
        show({"field_idea", "field_export"});
    }

    // A layout that holds the elements of these fields.
    void show(std::initializer_list<std::string_view> ids) {
        engine.frame([&] {
            for (const std::string_view id : ids) clay::Element e(clay::testing::element(id, {clay::fixed(200), clay::fixed(30)}));
        });
    }

    // One frame of typing and keys; the modifiers are held during it.
    // Typed text as code points, as the window reports it.
    bool edit(const std::u32string& typed, std::initializer_list<int> keys = {}, std::initializer_list<int> held = {}) {
        Frame_Input in;
        for (const char32_t c : typed) in.add_event(text_event(static_cast<std::int32_t>(c)));
        for (int k : held) in.keys_down.set(static_cast<std::size_t>(k));
        for (int k : keys) {
            in.keys_down.set(static_cast<std::size_t>(k));
            test::press_with_held_modifiers(in, k);
        }
        return edit_selected_field(app, in);
    }
    std::string& idea() { return app.controller.state.story_idea; }
};

TEST_F(Text_Fields, IdsAndTexts) {
    const char* ids[] = {"field_idea",     "field_genre",    "field_audience",    "field_export",    "field_pages",
                         "field_project",  "field_autosave", "field_bubble_text", "field_char_desc", "field_panel_prompt"};
    std::string* texts[] = {&app.controller.state.story_idea, &app.controller.state.story_genre,
                            &app.controller.state.target_audience, &app.export_path, &app.local_script_pages,
                            &app.project_path, &app.autosave_interval_text, &app.bubble_edit_text,
                            &app.char_edit_text, &app.panel_edit_text};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(field_id_for_index(i), ids[i]);
        EXPECT_EQ(field_ptr_for_index(app, i), texts[i]);
    }
    EXPECT_EQ(field_id_for_index(10), "");
    EXPECT_EQ(field_id_for_index(-1), "");
    EXPECT_EQ(field_ptr_for_index(app, 10), nullptr);
}

TEST_F(Text_Fields, TypingAndEditingKeysActAtTheCursor) {
    EXPECT_TRUE(edit(U"Helo"));
    EXPECT_EQ(idea(), "Helo");
    EXPECT_TRUE(app.is_dirty);
    edit(U"", {KEY_LEFT});
    edit(U"l");
    EXPECT_EQ(idea(), "Hello");
    edit(U"", {KEY_HOME});
    edit(U"> ");
    edit(U"", {KEY_END});
    edit(U" w\u00e9");  // a two-byte character goes in and out whole
    EXPECT_EQ(idea(), "> Hello w\xc3\xa9");
    edit(U"", {KEY_BACKSPACE});
    EXPECT_EQ(idea(), "> Hello w");
    edit(U"", {KEY_HOME});
    edit(U"", {KEY_DELETE});
    EXPECT_EQ(idea(), " Hello w");
    // Held keys repeat as the system repeats them.
    Frame_Input repeat;
    repeat.add_event(key_event(KEY_DELETE, false, false, false, true));
    edit_selected_field(app, repeat);
    EXPECT_EQ(idea(), "Hello w");
}

TEST_F(Text_Fields, EmptyingMarksDirtyAtTheFirstRemovedCharacter) {
    idea() = "ab";
    edit(U"", {KEY_BACKSPACE});
    EXPECT_TRUE(app.is_dirty);
    EXPECT_EQ(idea(), "a");
    edit(U"", {KEY_BACKSPACE});
    edit(U"", {KEY_BACKSPACE});
    EXPECT_EQ(idea(), "");
}

// A modifier belongs to its key: the editing keys pressed with Control or
// Left Alt down edit nothing, while the characters of the frame (a
// shortcut's own text never reaches the snapshot) are typed, Control held or
// not. Right Alt is AltGr, no shortcut modifier: with it Backspace edits.
TEST_F(Text_Fields, EditingKeysWithControlOrAltEditNothingAndTheFramesTypingIsKept) {
    idea() = "ab";
    for (const int modifier : {KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL, KEY_LEFT_ALT}) {
        for (const int key : {KEY_BACKSPACE, KEY_DELETE, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END}) {
            edit(U"", {key}, {modifier});
        }
    }
    EXPECT_EQ(idea(), "ab");
    EXPECT_FALSE(app.is_dirty);
    edit(U"eo", {KEY_S}, {KEY_LEFT_CONTROL});  // "eo" typed, then Ctrl+S, in one frame
    EXPECT_EQ(idea(), "abeo");
    EXPECT_TRUE(app.is_dirty);
    edit(U"", {KEY_BACKSPACE});
    EXPECT_EQ(idea(), "abe");
    edit(U"", {KEY_BACKSPACE}, {KEY_RIGHT_ALT});
    EXPECT_EQ(idea(), "ab");
}

TEST_F(Text_Fields, AFieldTheLayoutDoesNotShowTakesNothing) {
    app.selected_field = 1;
    EXPECT_FALSE(edit(U"abc"));
    EXPECT_EQ(app.controller.state.story_genre, "action");
    EXPECT_FALSE(app.is_dirty);
}

TEST_F(Text_Fields, EachFieldKeepsItsOwnText) {
    edit(U"idea");
    app.selected_field = 3;
    edit(U".cbz");
    EXPECT_EQ(app.export_path, "./gui_export.pdf.cbz");
    EXPECT_EQ(idea(), "idea");
    app.selected_field = 0;
    edit(U"!");
    EXPECT_EQ(idea(), "idea!");
}

TEST_F(Text_Fields, LongTextsAreNeverCut) {
    idea() = std::string(3000, 'x');
    edit(U"y");
    EXPECT_EQ(idea().size(), 3001u);
    EXPECT_EQ(idea().back(), 'y');
    edit(U"", {KEY_HOME});
    edit(U"", {KEY_DELETE});
    EXPECT_EQ(idea().size(), 3000u);
}

TEST_F(Text_Fields, APathRefusesTypingPastItsLimit) {
    app.selected_field = 3;
    app.export_path = std::string(PATH_FIELD_MAX_BYTES - 1, 'a');
    edit(U"bc");
    EXPECT_EQ(app.export_path.size(), PATH_FIELD_MAX_BYTES);
    EXPECT_EQ(app.export_path.back(), 'b');
    EXPECT_EQ(app.status_msg, "Typing refused: the export path holds at most 4095 bytes");
    // The story idea has no limit.
    app.selected_field = 0;
    idea() = std::string(PATH_FIELD_MAX_BYTES, 'x');
    edit(U"y");
    EXPECT_EQ(idea().size(), PATH_FIELD_MAX_BYTES + 1);
}

// A text replaced from elsewhere (an opened project, a new edit) is typed on
// at its end, not where the cursor stood in the old text.
TEST_F(Text_Fields, TheCursorGoesToTheEndOfATextReplacedElsewhere) {
    idea() = "abc";
    edit(U"", {KEY_HOME});
    edit(U">");
    EXPECT_EQ(idea(), ">abc");
    idea() = "an opened idea";
    edit(U"!");
    EXPECT_EQ(idea(), "an opened idea!");
}

// Characters of 10 pixels in a box of 50: the text starts at the box's left
// edge while the cursor fits, else the cursor stands at the right edge; the
// box shows what fills it after the cursor.
TEST(Visible_Text, TheCursorStaysInViewAndOnlyItsNeighboursAreMeasured) {
    struct Case {
        std::string text;
        std::size_t cursor;
        Visible_Text shown;
    };
    const std::string e_acute = "\xc3\xa9";
    const Case cases[] = {
        {"abc", 3, {0, 3, 30}},
        {"abcdefghij", 10, {5, 10, 50}},
        {"abcdefghij", 2, {0, 5, 20}},
        {"abcdefghij", 7, {2, 7, 50}},
        {e_acute + e_acute + "abcdef", 4, {0, 7, 20}},
        {"abcdefg" + e_acute + e_acute, 11, {4, 11, 50}},
        {"", 0, {0, 0, 0}},
    };
    int measured = 0;
    const Char_Advance ten = [&](std::string_view) {
        ++measured;
        return 10.0f;
    };
    for (const Case& c : cases) {
        const Visible_Text v = visible_text(c.text, c.cursor, 50, ten);
        EXPECT_EQ(v.begin, c.shown.begin) << c.text << " " << c.cursor;
        EXPECT_EQ(v.end, c.shown.end) << c.text << " " << c.cursor;
        EXPECT_EQ(v.cursor_x, c.shown.cursor_x) << c.text << " " << c.cursor;
    }
    // A 2 MB text costs what a short one does, wherever the cursor is.
    const std::string big(2 * 1024 * 1024, 'x');
    for (const std::size_t cursor : {std::size_t{0}, big.size() / 2, big.size()}) {
        measured = 0;
        const Visible_Text v = visible_text(big, cursor, 50, ten);
        EXPECT_LE(measured, 20) << cursor;
        EXPECT_LE(v.end - v.begin, 6u) << cursor;
    }
}

// The element's box within the clipping of the commands around it.
TEST(Visible_Box, TheElementsBoxAsItsClippingLeavesIt) {
    const clay::Element_Id field = clay::make_id("field_idea");
    const auto rect = [](std::uint64_t id, clay::Bounding_Box box) {
        clay::Render_Command c;
        c.type = clay::Render_Command_Type::Rectangle;
        c.id = id;
        c.bounding_box = box;
        return c;
    };
    const auto scissor = [](clay::Render_Command_Type type, clay::Bounding_Box box) {
        clay::Render_Command c;
        c.type = type;
        c.bounding_box = box;
        return c;
    };
    using clay::Render_Command_Type::Scissor_Start;
    using clay::Render_Command_Type::Scissor_End;
    const std::vector<clay::Render_Command> unclipped{rect(field.value, {10, 20, 200, 80})};
    EXPECT_EQ(visible_box_of(unclipped, field), (clay::Bounding_Box{10, 20, 200, 80}));
    // Scrolled half under the bar above the workspace.
    const std::vector<clay::Render_Command> scrolled{scissor(Scissor_Start, {0, 60, 800, 500}),
                                                     rect(field.value, {10, 20, 200, 80}),
                                                     scissor(Scissor_End, {0, 60, 800, 500})};
    EXPECT_EQ(visible_box_of(scrolled, field), (clay::Bounding_Box{10, 60, 200, 40}));
    // After its container's clipping has ended, and not drawn at all.
    const std::vector<clay::Render_Command> after{scissor(Scissor_Start, {0, 60, 800, 10}),
                                                  scissor(Scissor_End, {0, 60, 800, 10}),
                                                  rect(field.value, {10, 20, 200, 80})};
    EXPECT_EQ(visible_box_of(after, field), (clay::Bounding_Box{10, 20, 200, 80}));
    const std::vector<clay::Render_Command> other{rect(clay::make_id("field_export").value, {10, 20, 200, 80})};
    EXPECT_EQ(visible_box_of(other, field), std::nullopt);
}

}  // namespace
}  // namespace inkloom
