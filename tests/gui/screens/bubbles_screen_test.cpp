// The Bubbles screen and the bubble editor card declared for given project
// states and read back by id after layout: the clamped cursors, the bubble
// rows and their previews, the type buttons' colours, the text field bound
// to its bubble, and a list that scrolls when its rows do not fit.

#include "gui/screens/bubbles_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/actions/bubble_actions.h"
#include "gui/app_state.h"
#include "gui/sample_projects.h"
#include "gui/theme/theme.h"
#include "screen_test.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using Texts = std::vector<std::string>;

// Shows a project on the Bubbles screen and adds bubbles through the real add action, so the cases
// see what a user's Add would create.
class Bubbles_Screen : public test::Screen_Test {
protected:
    void show(Comic_State state) { Screen_Test::show(std::move(state), App_Screen::Bubbles); }
    // Returns a mutable reference, so a case can change the stored bubbles in place before the
    // next frame.
    std::vector<Speech_Bubble>& bubbles(const std::string& panel_id = "p1") {
        return g.app.controller.state.speech_bubbles[panel_id];
    }
    // Bubbles on panel p1 with these types and texts.
    void give(std::vector<std::pair<Bubble_Type, std::string>> items) {
        // Each item is added through action_add_bubble, and then the new last bubble's type and
        // text are overwritten. A single frame afterwards lays out all of them at once.
        for (const auto& [type, text] : items) {
            action_add_bubble(g.app.controller, "p1");
            bubbles().back().type = type;
            bubbles().back().text = text;
        }
        g.frame();
    }
};

// The images are set but nothing is laid out, so page_layouts is empty and only the empty state is
// declared.
TEST_F(Bubbles_Screen, WithoutLayoutsOnlyTheEmptyState) {
    show(test::with_images(test::scripted(1, 2)));
    ASSERT_TRUE(f().has("BubblesEmpty"));
    EXPECT_EQ(texts("BubblesEmpty"), (Texts{"No Bubbles Yet", "Run Layout Auto first to create page layouts",
                                             "Then use this screen to edit speech bubbles"}));
    EXPECT_FALSE(f().has("BubblesNav"));
    EXPECT_FALSE(f().has("BubblesDetailCard"));
}

// There are three layouts, the original and two copies, and the third is renumbered 3. Cursors 7
// and 9 lie past 3 pages and 4 panels. The screen shows page 3 and panel 4 but leaves both stored
// cursors as they were.
TEST_F(Bubbles_Screen, CursorsBeyondTheirListsShowTheLastItem) {
    Comic_State state = test::laid_out(test::scripted(1, 4));
    for (int i = 0; i < 2; ++i) state.page_layouts.push_back(state.page_layouts[0]);
    state.page_layouts[2].page_number = 3;
    show(std::move(state));
    Summary_View_Options& opts = g.app.summary_opts;
    opts.bubble_page_cursor = 7;
    opts.bubble_panel_cursor = 9;
    g.frame();
    EXPECT_EQ(texts("BubblesNav"), (Texts{"Page 3/3", "4 panels", "< Page", "Page >", "< Panel", "Panel >"}));
    EXPECT_NE(f().text_in("BubblesDetailCard", "Page 3/3 - 4 panels"), nullptr);
    EXPECT_EQ(texts("BubblePanelInfo"), (Texts{"Panel 4 (id: p4)", "Auto Place"}));
    EXPECT_EQ(opts.bubble_page_cursor, 7);
    EXPECT_EQ(opts.bubble_panel_cursor, 9);
}

// The second layout, page 7, has no panels. Cursor 1 selects it, so the card says so and offers no
// Add button.
TEST_F(Bubbles_Screen, APageWithoutPanels) {
    Comic_State state = test::laid_out(test::scripted(1, 4));
    state.page_layouts.push_back(Page_Layout{.page_number = 7, .pattern_id = "grid-2x2"});
    show(std::move(state));
    g.app.summary_opts.bubble_page_cursor = 1;
    g.frame();
    EXPECT_TRUE(f().has("BubblesNav"));
    EXPECT_EQ(texts("BubblesDetailCard"), (Texts{"Bubble Editor", "Page 7 has no panels"}));
    EXPECT_FALSE(f().has("btn_bubble_add"));
}

TEST_F(Bubbles_Screen, RowsShowTypeAndAShortPreview) {
    show(test::laid_out(test::scripted(1, 2)));
    EXPECT_EQ(texts("BubbleListScroll"), Texts{"No bubbles for this panel. Click Add or Auto Place."});
    EXPECT_FALSE(f().has("BubbleEditor"));
    // Row 2's text is 26 bytes: 6 for its opening word and space, 18 'b', then 2 for its last
    // character.
    give({{Bubble_Type::Shout, std::string(30, 'a')},
          {Bubble_Type::Sound_Effect, ""},
          {Bubble_Type::Whisper, "\xC3\xA9t\xC3\xA9 " + std::string(18, 'b') + "\xC3\xA9"}});
    EXPECT_EQ(texts("BubbleListHeader"), (Texts{"Bubbles: 3", "Add"}));
    // The 30 'a' are cut to 25. The trailing "x" is there because row 0 is the selected row, as
    // the next case shows for the delete button.
    EXPECT_EQ(texts("bubble_row_0"), (Texts{"[Shout] " + std::string(25, 'a'), "x"}));
    // An empty text shows "(empty)", and Sound_Effect is labelled SFX.
    EXPECT_EQ(texts("bubble_row_1"), Texts{"[SFX] (empty)"});
    // 25 bytes would end inside the last character: the preview stops before it.
    EXPECT_EQ(texts("bubble_row_2"), Texts{"[Whisper] \xC3\xA9t\xC3\xA9 " + std::string(18, 'b')});
}

// With three bubbles, cursor 9 shows the last row, 2. Only that row gets the delete button, the
// spacer and the selected background, while the stored cursor stays 9.
TEST_F(Bubbles_Screen, OnlyTheSelectedRowCarriesItsDeleteButton) {
    show(test::laid_out(test::scripted(1, 2)));
    give({{Bubble_Type::Normal, "one"}, {Bubble_Type::Normal, "two"}, {Bubble_Type::Normal, "three"}});
    g.app.summary_opts.bubble_edit_cursor = 9;
    g.frame();
    EXPECT_FALSE(f().has("btn_bubble_delete_0"));
    EXPECT_FALSE(f().has("btn_bubble_delete_1"));
    EXPECT_TRUE(f().has("btn_bubble_delete_2"));
    EXPECT_TRUE(f().has("bubble_row_spacer_2"));
    EXPECT_EQ(color_text(f().background("bubble_row_2")), color_text(CLAY_BG_SELECTED));
    EXPECT_EQ(color_text(f().background("bubble_row_0")), color_text(CLAY_NONE));
    EXPECT_NE(f().text_in("BubbleEditor", "Editing: Normal"), nullptr);
    EXPECT_EQ(texts("field_bubble_text"), Texts{"three"});
    EXPECT_EQ(g.app.summary_opts.bubble_edit_cursor, 9);
}

TEST_F(Bubbles_Screen, TypeButtonsShowTheBubblesTypeAndTheirOwnHover) {
    show(test::laid_out(test::scripted(1, 2)));
    give({{Bubble_Type::Shout, "hey"}});
    const char* names[] = {"Normal", "Thought", "Shout", "Whisper", "Narration", "SFX"};
    // Shout is index 2 in this order. The active button uses accent with bright text, and the
    // others use the button colour with secondary text.
    for (int t = 0; t < 6; ++t) {
        const std::string id = "btn_btype_" + std::to_string(t);
        const bool active = t == 2;
        EXPECT_EQ(texts(id), Texts{names[t]});
        EXPECT_EQ(color_text(f().background(id)), color_text(active ? CLAY_ACCENT : CLAY_BG_BUTTON)) << id;
        const clay::Render_Command* label = f().text_in(id, names[t]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(color_text(label->data.text.color), color_text(active ? CLAY_TEXT_BRIGHT : CLAY_TEXT_SECONDARY));
        // Every name fits its button.
        EXPECT_GE(f().box(id).width, label->bounding_box.width) << id;
    }
    // Hovering an inactive button gives it the hover colour and leaves the others alone. Hovering
    // the active one keeps its accent, because the active state wins over hover.
    const clay::Bounding_Box whisper = f().box("btn_btype_3");
    g.layout.pointer(whisper.x + 2, whisper.y + 2);
    g.frame();
    EXPECT_EQ(color_text(f().background("btn_btype_3")), color_text(CLAY_BG_BUTTON_HOVER));
    EXPECT_EQ(color_text(f().background("btn_btype_0")), color_text(CLAY_BG_BUTTON));
    const clay::Bounding_Box shout = f().box("btn_btype_2");
    g.layout.pointer(shout.x + 2, shout.y + 2);
    g.frame();
    EXPECT_EQ(color_text(f().background("btn_btype_2")), color_text(CLAY_ACCENT));
}

// Before any edit, an empty bubble shows the "(click to edit)" placeholder with the input border.
TEST_F(Bubbles_Screen, TheTextFieldShowsTheEditOnlyOfItsOwnBubble) {
    show(test::laid_out(test::scripted(1, 2)));
    give({{Bubble_Type::Normal, ""}, {Bubble_Type::Normal, "second"}});
    EXPECT_EQ(texts("field_bubble_text"), Texts{"(click to edit)"});
    EXPECT_EQ(color_text(f().border("field_bubble_text").color), color_text(CLAY_BORDER_INPUT));

    // Field 7 edits bubble 0: the edit text shows, even when empty.
    g.app.selected_field = 7;
    g.app.editing_bubble = {"p1", 0};
    g.app.bubble_edit_text = "";
    g.frame();
    EXPECT_EQ(texts("field_bubble_text"), Texts{});
    EXPECT_EQ(color_text(f().border("field_bubble_text").color), color_text(CLAY_ACCENT));
    g.app.bubble_edit_text = "typed";
    g.frame();
    const clay::Render_Command* shown = f().text_in("field_bubble_text", "typed");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(color_text(shown->data.text.color), color_text(CLAY_TEXT));

    // The editor now shows bubble 1, which is not the one being edited.
    g.app.bubble_edit_text = "typed for the first";
    // The pending edit belongs to bubble 0, so showing bubble 1 displays its stored text and drops
    // the accent border. The edit text is never shown under a bubble it was not typed for.
    g.app.summary_opts.bubble_edit_cursor = 1;
    g.frame();
    EXPECT_EQ(texts("field_bubble_text"), Texts{"second"});
    EXPECT_EQ(color_text(f().border("field_bubble_text").color), color_text(CLAY_BORDER_INPUT));
}

// Sixty added bubbles cannot all fit. The list's height is checked to lie above 26 and below 60 ×
// 26 = 1560 pixels.
TEST_F(Bubbles_Screen, TheBubbleListScrollsWhenItsRowsDoNotFit) {
    show(test::laid_out(test::scripted(1, 2)));
    for (int i = 0; i < 60; ++i) action_add_bubble(g.app.controller, "p1");
    g.frame(2);
    const clay::Bounding_Box list = f().box("BubbleListScroll");
    const clay::Bounding_Box workspace = f().box("Workspace");
    const clay::Bounding_Box editor = f().box("BubbleEditor");
    EXPECT_LT(list.height, 60 * 26.0f);
    EXPECT_GT(list.height, 26.0f);
    // The editor stays below the list, inside the workspace, and the bottom bar keeps its place.
    EXPECT_GE(editor.y, list.y + list.height);
    EXPECT_LE(editor.y + editor.height, workspace.y + workspace.height);
    EXPECT_TRUE(f().has("BottomBar"));
    EXPECT_GE(f().box("BottomBar").y, workspace.y + workspace.height);
    // The last rows lie below the visible part: they are not even declared.
    EXPECT_TRUE(f().has("bubble_row_0"));
    // All 60 bubbles exist in the state, but rows past the visible part are left out of the
    // layout, so has() is false for row 59.
    EXPECT_FALSE(f().has("bubble_row_59"));
}

// These helpers take only whether the type is active, so every bubble type shares the same two
// colour pairs.
TEST(Bubble_Type_Colors, DependOnlyOnTheFlag) {
    EXPECT_EQ(color_text(clay_color_for_bubble_type(true)), color_text(CLAY_ACCENT));
    EXPECT_EQ(color_text(clay_color_for_bubble_type(false)), color_text(CLAY_BG_BUTTON));
    EXPECT_EQ(color_text(clay_text_color_for_bubble_type(true)), color_text(CLAY_TEXT_BRIGHT));
    EXPECT_EQ(color_text(clay_text_color_for_bubble_type(false)), color_text(CLAY_TEXT_SECONDARY));
}

}  // namespace
}  // namespace inkloom
