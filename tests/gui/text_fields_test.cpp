// The selected field's text edit on scripted input: typing at the cursor,
// the editing keys, Control or Alt held while typing, fields that the layout
// does not show, and texts longer than any box.

#include "gui/text_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "fake_platform.h"
#include "gui/app_state.h"
#include "layout_engine/engine_fixture.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Each test starts from a new initial state on a fake platform, with a layout engine for the
// frames that decide which fields are shown.
class Text_Fields : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    clay::testing::Engine engine;

    void SetUp() override {
        Offline_Folder_Test::SetUp();
        // Only the idea field (index 0) and the export field (index 3) get boxes, so the genre
        // field (index 1) counts as not shown. Tests that never set `selected_field` type into the
        // idea field.
        show({"field_idea", "field_export"});
    }

    // A layout that holds the elements of these fields.
    void show(std::initializer_list<std::string_view> ids) {
        engine.frame([&] {
            // One fixed 200 x 30 element per id, which is enough for the field to count as shown.
            for (const std::string_view id : ids) clay::Element e(clay::testing::element(id, {clay::fixed(200), clay::fixed(30)}));
        });
    }

    // One frame of typing and keys; the modifiers are held during it.
    // Typed text as code points, as the window reports it.
    bool edit(const std::u32string& typed, std::initializer_list<int> keys = {}, std::initializer_list<int> held = {}) {
        Frame_Input in;
        for (const char32_t c : typed) in.typed[in.typed_count++] = static_cast<std::int32_t>(c);
        for (int k : keys) {
            // A listed key is both pressed and down in this frame, while a `held` key is only
            // down, as a modifier is.
            in.keys_pressed.set(static_cast<std::size_t>(k));
            in.keys_down.set(static_cast<std::size_t>(k));
        }
        for (int k : held) in.keys_down.set(static_cast<std::size_t>(k));
        // True when the selected field took the input; false for a field the layout does not show.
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
    // Indexes outside 0 to 9 give an empty id and a null text pointer.
    EXPECT_EQ(field_id_for_index(10), "");
    EXPECT_EQ(field_id_for_index(-1), "");
    EXPECT_EQ(field_ptr_for_index(app, 10), nullptr);
}

TEST_F(Text_Fields, TypingAndEditingKeysActAtTheCursor) {
    EXPECT_TRUE(edit(U"Helo"));
    EXPECT_EQ(idea(), "Helo");
    EXPECT_TRUE(app.is_dirty);
    // The cursor moves from 4 to 3, so "l" goes between "e" and "o".
    edit(U"", {KEY_LEFT});
    edit(U"l");
    EXPECT_EQ(idea(), "Hello");
    edit(U"", {KEY_HOME});
    edit(U"> ");
    edit(U"", {KEY_END});
    edit(U" w\u00e9");  // a two-byte character goes in and out whole
    EXPECT_EQ(idea(), "> Hello w\xc3\xa9");
    // Backspace takes both bytes of "é", not one, so the text stays valid UTF-8.
    edit(U"", {KEY_BACKSPACE});
    EXPECT_EQ(idea(), "> Hello w");
    edit(U"", {KEY_HOME});
    edit(U"", {KEY_DELETE});
    EXPECT_EQ(idea(), " Hello w");
    // Held keys repeat as the system repeats them.
    Frame_Input repeat;
    repeat.keys_repeated.set(KEY_DELETE);
    edit_selected_field(app, repeat);
    EXPECT_EQ(idea(), "Hello w");
}

TEST_F(Text_Fields, EmptyingMarksDirtyAtTheFirstRemovedCharacter) {
    idea() = "ab";
    edit(U"", {KEY_BACKSPACE});
    EXPECT_TRUE(app.is_dirty);
    EXPECT_EQ(idea(), "a");
    edit(U"", {KEY_BACKSPACE});
    // The third backspace acts on an empty text, and the text stays empty.
    edit(U"", {KEY_BACKSPACE});
    EXPECT_EQ(idea(), "");
}

TEST_F(Text_Fields, ControlOrAltHeldTypesNothing) {
    edit(U"s", {KEY_S}, {KEY_LEFT_CONTROL});
    edit(U"x", {}, {KEY_RIGHT_ALT});
    // Even an editing key does nothing while Control is held.
    edit(U"", {KEY_BACKSPACE}, {KEY_LEFT_CONTROL});
    EXPECT_EQ(idea(), "");
    EXPECT_FALSE(app.is_dirty);
    edit(U"s");
    EXPECT_EQ(idea(), "s");
}

TEST_F(Text_Fields, AFieldTheLayoutDoesNotShowTakesNothing) {
    app.selected_field = 1;
    EXPECT_FALSE(edit(U"abc"));
    // The genre keeps its initial "action".
    EXPECT_EQ(app.controller.state.story_genre, "action");
    EXPECT_FALSE(app.is_dirty);
}

TEST_F(Text_Fields, EachFieldKeepsItsOwnText) {
    edit(U"idea");
    app.selected_field = 3;
    edit(U".cbz");
    // The export path starts as "./gui_export.pdf". Typing appends there, so each field keeps its
    // own cursor at its own text's end.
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
    // The text grows to 3001 characters, and Home then Delete removes only the first one.
    edit(U"", {KEY_HOME});
    edit(U"", {KEY_DELETE});
    EXPECT_EQ(idea().size(), 3000u);
}

}  // namespace
}  // namespace inkloom
