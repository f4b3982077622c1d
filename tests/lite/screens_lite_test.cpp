// What inkloom-lite's Story, Script, Characters, Panels, Export and
// Community screens show differently, laid out in the whole window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gui/screens/screen_states.h"
#include "gui/screens/screens_look.h"
#include "gui/theme/theme.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Screen_Frames;

// Colours the lite look uses in the checks below: the placeholder text, and the marks and banners
// on the Panels and Export screens.
constexpr clay::Color LITE_TEXT = rgba(245, 245, 250);
constexpr clay::Color LITE_MUTED = rgba(145, 145, 170);
constexpr clay::Color LITE_GREEN = rgba(34, 197, 94);
constexpr clay::Color LITE_RED = rgba(239, 68, 68);

// The look is compared by address, so screens_look() must return the very object
// lite_screens_look() returns.
TEST(LiteScreens, TheLiteScreensAreChosen) { EXPECT_EQ(&screens_look(), &lite_screens_look()); }

TEST(LiteScreens, ElementsOnlyOneProgramDeclares) {
    // Each case names a state and a screen, then ids that must be declared in its layout, then ids
    // that must not be.
    const std::vector<test::Ids_Case> cases = {
        {"story", new_initial_state(), App_Screen::Story,
         {"StoryCard", "StoryMetaRow", "GenreChips", "field_idea", "field_pages", "btn_cbz"},
         {"StoryHeader", "PathHeader", "PathDivider"}},
        {"characters, empty", new_initial_state(), App_Screen::Characters, {"CharsCard"}, {"CharsHeader", "CharsScroll"}},
        {"characters", test::script_only(), App_Screen::Characters,
         {"CharProgressBar", "CharActionsRow", "CharsScroll", "char_card_mira", "char_head_mira", "btn_char_edit_mira"},
         {"CharStats", "stat_chars", "char_role_mira", "char_head_spacer_mira"}},
        {"script", test::script_only(), App_Screen::Script,
         {"scriptNav", "ScriptDetailCard", "ScriptDetailStatRow", "ScriptDetailPanel_1"},
         {"ScriptDetailHeader", "scriptNavSpacer"}},
        {"panels with images", test::images(), App_Screen::Panels,
         {"PanelsActionsRow", "btn_panels_gen_all", "panel_card_hdr_p1", "panel_status_p1", "panel_card_chars_p1",
          "btn_panel_regenerate"},
         {"PanelsHeader", "PanelsHeaderSpacer", "panel_card_top_p1", "panel_card_badges_p1", "btn_panel_draw",
          "char_tag_mira"}},
        {"export", test::layouts(), App_Screen::Export,
         {"ExportCard", "ExportStats", "ExportReady", "ExportActions", "ExportPagesList"},
         {"ExportHeader", "ExportDivider"}},
    };
    test::expect_ids(cases);
}

TEST(LiteScreens, StoryLabelsAndBorderlessFields) {
    Screen_Frames g(new_initial_state(), App_Screen::Story);
    // The first field is selected so the border checks below show that selection adds no outline.
    g.app.selected_field = 0;
    g.frame();
    const test::Layout_Frames& f = g.layout;
    for (const char* text : {"Story Setup", "Story Idea", "Genre", "Art Style", "Audience"}) {
        EXPECT_NE(f.text_in("StoryCard", text), nullptr) << text;
    }
    for (const char* text : {"Project Paths", "Export Path", "Project Path", "Pages", "Format"}) {
        EXPECT_NE(f.text_in("PathCard", text), nullptr) << text;
    }
    // The description line under the card title is absent in this program.
    EXPECT_EQ(f.text_in("StoryCard", "Define your comic's premise"), nullptr);
    const clay::Render_Command* placeholder = f.text_in("field_idea", "Enter story idea...");
    ASSERT_NE(placeholder, nullptr);
    // The placeholder uses font size 17 and the full text colour instead of a dimmer one.
    EXPECT_EQ(placeholder->data.text.font_size, 17);
    EXPECT_EQ(color_text(placeholder->data.text.color), color_text(LITE_TEXT));
    // No border, so the selected field is not highlighted.
    EXPECT_EQ(f.border("field_idea").width.left, 0);
    EXPECT_EQ(color_text(f.background("field_idea")), color_text(rgba(20, 20, 30)));
    EXPECT_EQ(f.box("field_pages").height, 34);
    EXPECT_EQ(f.box("field_export").height, 40);
    // The gap between neighbouring chips is the left edge of comedy minus the right edge of
    // action: 6 pixels.
    EXPECT_EQ(f.box("btn_genre_comedy").x - (f.box("btn_genre_action").x + f.box("btn_genre_action").width), 6);
}

TEST(LiteScreens, CharactersCountsAsTextsAndPlainCards) {
    Comic_State empty = test::script_only();
    // Clearing the state's characters leaves the script's two, so the card reports the two counts
    // separately as 0 and 2.
    empty.characters.clear();
    Screen_Frames none(empty, App_Screen::Characters);
    none.frame();
    EXPECT_EQ(none.layout.texts("CharsCard"),
              (std::vector<std::string>{"Characters", "State chars: 0, Script chars: 2", "No characters yet.",
                                        "Characters are extracted when you generate a script.",
                                        "Generate Script (F5) to populate characters from your story."}));

    Comic_State state = test::script_only();
    // Giving Mira a reference image and adding Ash makes three characters, of which one has a
    // reference image: 1 of 3 shows as 33%.
    state.characters[0].reference_image_url = "https://images.example.test/mira.png";
    state.characters.push_back(Character{.id = "ash", .name = "Ash", .prompt_template = {.gender = "male"}});
    Screen_Frames g(state, App_Screen::Characters);
    // Editing Oren turns its head button from Edit to Save, yet the loop below finds its card
    // coloured exactly like Mira's.
    g.app.editing_char_id = "oren";
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_NE(f.text_in("CharsCard", "3 characters \xE2\x80\xA2 1 ref images \xE2\x80\xA2 1 parsed templates"), nullptr);
    EXPECT_NE(f.text_in("CharsCard", "Refs: 33%  Templates: 33%"), nullptr);
    EXPECT_EQ(f.texts("char_head_mira"), (std::vector<std::string>{"Mira  [Protagon.]", "Edit"}));
    EXPECT_EQ(f.texts("char_head_oren"), (std::vector<std::string>{"Oren  [Antagon.]", "Save"}));
    // Every card looks the same, the edited one too.
    for (const char* id : {"char_card_mira", "char_card_oren"}) {
        EXPECT_EQ(color_text(f.background(id)), color_text(rgba(28, 28, 40))) << id;
        EXPECT_EQ(color_text(f.border(id).color), color_text(rgba(50, 50, 70))) << id;
    }
    // The character description field is 40 high and has no border.
    EXPECT_EQ(f.box("field_char_desc").height, 40);
    EXPECT_EQ(f.border("field_char_desc").width.left, 0);
}

TEST(LiteScreens, ScriptAndPanelsTexts) {
    Screen_Frames empty_script(new_initial_state(), App_Screen::Script);
    // With no script pages, the Script screen shows its empty card with two numbered steps.
    empty_script.frame();
    EXPECT_EQ(empty_script.layout.texts("ScriptEmpty"),
              (std::vector<std::string>{"Script", "No script pages yet.",
                                        "1. Go to Story screen to set up your story idea",
                                        "2. Click 'Generate Script' or press F5"}));
    Screen_Frames empty_panels(new_initial_state(), App_Screen::Panels);
    empty_panels.frame();
    EXPECT_EQ(empty_panels.layout.texts("PanelsEmpty"),
              (std::vector<std::string>{"Panels", "No panels generated yet.",
                                        "Generate a script first, then click 'Generate Panels' or press F6"}));

    Screen_Frames script(test::script_only(), App_Screen::Script);
    script.frame();
    // With a script, the detail card lists each panel; panel 1's entry uses font size 15.
    EXPECT_NE(script.layout.text_in("ScriptDetailCard", "Script Detail"), nullptr);
    const clay::Render_Command* entry = script.layout.text_in("ScriptDetailPanel_1", "P1: panel 1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data.text.font_size, 15);

    Comic_State state = test::script_only();
    // p2 gets an image URL and p3 an error, so the three first rows show the three different marks
    // checked below.
    state.panel_images["p2"] = Panel_Image{.url = "file:///nowhere/p2.png"};
    state.panel_errors["p3"] = "FAL fail: 500";
    Screen_Frames g(state, App_Screen::Panels);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    // Panel 1 of 6 on page 1 is selected by default, so row 0 is prefixed "> " and row 1 two
    // spaces.
    EXPECT_NE(f.text_in("PanelGridLeft", "Panel 1/6  \xE2\x80\xA2  Page 1"), nullptr);
    EXPECT_NE(f.text_in("PanelGridRight", "All Panels"), nullptr);
    EXPECT_EQ(f.texts("panel_row_0"), (std::vector<std::string>{"\xE2\x9C\x97", "> 01 p1#1"}));
    EXPECT_EQ(f.texts("panel_row_1"), (std::vector<std::string>{"\xE2\x9C\x93", "  02 p1#2"}));
    // Row 1 (with an image) has its mark in LITE_GREEN, row 2 (with an error) a "!" in LITE_RED,
    // and row 0, with neither, its mark in LITE_MUTED.
    EXPECT_EQ(color_text(f.text_in("panel_row_1", "\xE2\x9C\x93")->data.text.color), color_text(LITE_GREEN));
    EXPECT_EQ(color_text(f.text_in("panel_row_2", "!")->data.text.color), color_text(LITE_RED));
    EXPECT_EQ(color_text(f.text_in("panel_row_0", "\xE2\x9C\x97")->data.text.color), color_text(LITE_MUTED));
    EXPECT_EQ(f.box("panel_row_0").height, 22);
    EXPECT_EQ(f.texts("panel_card_chars_p1"), std::vector<std::string>{"mira"});
    // No hover look on the rows.
    g.layout.point_at("panel_row_3");
    g.frame();
    EXPECT_EQ(color_text(f.background("panel_row_3")), color_text(CLAY_NONE));
}

TEST(LiteScreens, ExportAndCommunity) {
    // The initial project has no panels or layout, so Export shows the blocked banner, whose
    // background is LITE_RED at alpha 100.
    Screen_Frames blocked(new_initial_state(), App_Screen::Export);
    blocked.frame();
    EXPECT_EQ(blocked.layout.texts("ExportBlocked"),
              (std::vector<std::string>{"Blocked: need panels + layout", "Complete all pipeline stages before exporting."}));
    EXPECT_EQ(color_text(blocked.layout.background("ExportBlocked")), color_text(with_alpha(LITE_RED, 100)));
    // The card shows the format and the default target path even while export is blocked.
    EXPECT_NE(blocked.layout.text_in("ExportCard", "Format: PDF  \xE2\x80\xA2  Target: ./gui_export.pdf"), nullptr);

    // With both pages laid out, the green banner replaces the blocked one and each page lists its
    // pattern and panel count, 4 and 2.
    Screen_Frames g(test::layouts(), App_Screen::Export);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_EQ(f.texts("ExportReady"), std::vector<std::string>{"All pipeline stages complete. Ready!"});
    EXPECT_EQ(color_text(f.background("ExportReady")), color_text(with_alpha(LITE_GREEN, 100)));
    EXPECT_EQ(f.texts("ExportPagesList"), (std::vector<std::string>{"Page 1 \xE2\x80\xA2 grid-2x2 \xE2\x80\xA2 4 panels",
                                                                      "Page 2 \xE2\x80\xA2 grid-2x2 \xE2\x80\xA2 2 panels"}));
    EXPECT_EQ(color_text(f.background("btn_export_now")), color_text(rgba(55, 50, 120)));
    EXPECT_EQ(color_text(f.background("btn_export_png")), color_text(rgba(42, 42, 58)));
    // The primary export button has its own fill, no border and a height of 38.
    EXPECT_EQ(f.border("btn_export_now").width.left, 0);
    EXPECT_EQ(f.box("btn_export_now").height, 38);
    // Pointing at the PNG button and drawing again keeps its fill unchanged.
    g.layout.point_at("btn_export_png");
    g.frame();
    EXPECT_EQ(color_text(f.background("btn_export_png")), color_text(rgba(42, 42, 58)));

    // The Community screen shows only its title and one line of text.
    Screen_Frames community(new_initial_state(), App_Screen::Community);
    community.frame();
    EXPECT_EQ(community.layout.texts("CommunityCard"),
              (std::vector<std::string>{"Community", "Community features coming soon"}));
}

}  // namespace
}  // namespace inkloom
