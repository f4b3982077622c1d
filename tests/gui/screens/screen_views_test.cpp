// The Story, Script, Characters, Panels, Export and Community screens laid
// out in the whole window: which ids each declares for a table of project
// states, the texts they show, and the looks that carry state (active chips,
// the selected field, the current row, the current export format).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fake_platform.h"
#include "gui/images/string_pool.h"
#include "gui/images/texture_cache.h"
#include "gui/theme/theme.h"
#include "screen_states.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Screen_Frames;

// Each case pairs a project state with a screen. expect_ids lays the whole window out once per
// case and checks the ids that must and must not appear, with no layout errors. In this table
// ActionLogCard is expected on the Story, Characters, Export and Community screens, and on the
// Script and Panels screens only when they are empty.
TEST(ScreenViews, IdsPerProjectState) {
    // On the script screen only the current page's panels get detail entries, ScriptDetailPanel_1
    // to _3, with no _4. On the panels screen only the card at the cursor is declared
    // (panel_card_p1 and no p2), while the right list has one row per panel: panel_row_0 to
    // panel_row_5 for six panels, and no panel_row_6.
    const std::vector<test::Ids_Case> cases = {
        {"story", test::script_only(), App_Screen::Story,
         {"StoryCard", "StoryHeader", "field_idea", "GenreChips", "btn_genre_action", "btn_genre_slice-of-life",
          "ArtStyleChips", "btn_style_manga", "btn_style_western-comic", "btn_style_cyberpunk", "AudienceChips",
          "btn_aud_general", "btn_aud_mature", "PathCard", "PathHeader", "ExportPathRow", "field_export",
          "btn_browse_export", "ProjectPathRow", "field_project", "btn_browse_project", "PathDivider",
          "StoryConfigRow", "field_pages", "btn_pdf", "btn_png", "btn_cbz", "ActionLogCard"},
         {"StoryMetaRow", "field_genre", "field_audience", "field_autosave"}},
        {"script, empty", new_initial_state(), App_Screen::Script,
         {"ScriptEmpty"},
         {"scriptNav", "btn_script_prev", "ScriptDetailCard", "ActionLogCard"}},
        {"script", test::script_only(), App_Screen::Script,
         {"scriptNav", "scriptNavSpacer", "btn_script_prev", "btn_script_next", "ScriptDetailCard",
          "ScriptDetailHeader", "ScriptDetailStatRow", "stat_page", "stat_panels", "ScriptPanelScroll",
          "ScriptDetailPanel_1", "ScriptDetailPanel_2", "ScriptDetailPanel_3"},
         {"ScriptEmpty", "ScriptDetailPanel_4", "ActionLogCard"}},
        {"characters, empty", new_initial_state(), App_Screen::Characters,
         {"CharsCard", "CharsHeader", "CharsScroll", "ActionLogCard"},
         {"CharStats", "CharActionsRow", "btn_char_parse_all", "btn_char_gen_all"}},
        {"characters", test::script_only(), App_Screen::Characters,
         {"CharStats", "stat_chars", "stat_refs", "stat_tmpl", "CharActionsRow", "btn_char_parse_all",
          "btn_char_gen_all", "CharsScroll", "char_card_mira", "char_head_mira", "char_role_mira",
          "char_head_spacer_mira", "btn_char_edit_mira", "char_actions_mira", "btn_char_ref_mira",
          "btn_char_sheet_mira", "char_card_oren", "btn_char_sheet_oren"},
         {"btn_char_save_mira", "field_char_desc", "CharProgressBar"}},
        {"panels, empty", new_initial_state(), App_Screen::Panels,
         {"PanelsEmpty"},
         {"PanelsHeader", "btn_panels_gen_all", "PanelGrid"}},
        {"panels, script only", test::script_only(), App_Screen::Panels,
         {"PanelsHeader", "PanelsHeaderSpacer", "btn_panels_gen_all", "PanelGrid", "PanelGridLeft", "panelsNav",
          "panelsNavSpacer", "btn_panels_prev", "btn_panels_next", "panel_card_p1", "panel_card_top_p1",
          "panel_card_badges_p1", "panel_status_p1", "panel_shot_p1", "panel_card_chars_p1", "char_tag_mira",
          "panel_card_actions_p1", "btn_panel_regenerate", "btn_panel_edit", "PanelGridRight", "panel_row_0",
          "panel_row_5"},
         {"PanelsEmpty", "panel_row_6", "btn_panel_draw", "btn_panel_save", "field_panel_prompt",
          "panel_card_img_p1", "panel_card_p2", "PanelsActionsRow", "ActionLogCard"}},
        {"export, empty", new_initial_state(), App_Screen::Export,
         {"ExportCard", "ExportHeader", "ExportStats", "exp_pages", "exp_panels", "exp_ready", "ExportBlocked",
          "ExportDivider", "ExportActions", "btn_export_now", "btn_export_png", "btn_export_cbz", "ActionLogCard"},
         {"ExportReady", "ExportPagesList"}},
        {"export, images only", test::images(), App_Screen::Export, {"ExportBlocked"}, {"ExportPagesList"}},
        {"export, laid out", test::layouts(), App_Screen::Export,
         {"ExportReady", "ExportPagesList"},
         {"ExportBlocked"}},
        {"community", new_initial_state(), App_Screen::Community, {"CommunityCard", "ActionLogCard"}, {}},
    };
    // Every case runs under a SCOPED_TRACE with its name, so a missing or unexpected id is
    // reported together with the case it came from.
    test::expect_ids(cases);
}

// The chips of a row in order, and which of them is lit.
std::vector<std::string> active_chips(const test::Layout_Frames& f, const std::vector<std::string>& ids) {
    // Keeps the ids in the order they are given, not in layout order, so the expected vectors
    // below read the same way as the chip list.
    std::vector<std::string> active;
    for (const std::string& id : ids) {
        // A chip counts as lit only when the text form of its background equals that of
        // TINT_ACTIVE. Hover or any other tint does not count.
        if (color_text(f.background(id)) == color_text(TINT_ACTIVE)) active.push_back(id);
    }
    return active;
}

// Nine chips from four rows: genre, art style, audience and export format. Each row is checked
// against what the app currently holds.
TEST(StoryScreen, ChipsFollowTheExactValuesAndTheNextExportsFormat) {
    const std::vector<std::string> chips = {"btn_genre_action", "btn_genre_comedy", "btn_style_manga",
                                            "btn_style_noir",   "btn_aud_general",  "btn_aud_teen",
                                            "btn_pdf",          "btn_png",          "btn_cbz"};
    Screen_Frames g(new_initial_state(), App_Screen::Story);
    g.frame();
    // A new project: its values and the desktop's PDF.
    EXPECT_EQ(active_chips(g.layout, chips),
              (std::vector<std::string>{"btn_genre_action", "btn_style_manga", "btn_aud_general", "btn_pdf"}));

    // Values that are not list values byte for byte light nothing; the
    // format chips follow the next export's format, not the project's.
    Comic_State& state = g.app.controller.state;
    // "Action" differs from the list value "action" only by case, and " noir" only by a leading
    // blank. Neither lights a chip, while "teen" matches exactly and lights btn_aud_teen.
    state.story_genre = "Action";
    state.art_style = " noir";
    state.target_audience = "teen";
    // The project asks for CBZ but the app's next export is PNG. btn_png is lit and btn_cbz is
    // not, because the format chips read app.export_format.
    state.export_format = Export_Format::CBZ;
    g.app.export_format = Export_Format::PNG;
    g.frame();
    EXPECT_EQ(active_chips(g.layout, chips), (std::vector<std::string>{"btn_aud_teen", "btn_png"}));
    // A chip's label is its list value as it stands, one text per chip.
    EXPECT_EQ(g.layout.texts("btn_genre_slice-of-life"), std::vector<std::string>{"slice-of-life"});
}

// Checks the Story fields with empty values, a selected field, and the placeholder of the idea
// box.
TEST(StoryScreen, FieldsShowTheirValuesPlaceholdersAndSelection) {
    Screen_Frames g(new_initial_state(), App_Screen::Story);
    // An empty export path is shown as "(not set)". An empty page count shows no text at all, so
    // the size of its box is checked further down instead.
    g.app.export_path = "";
    g.app.local_script_pages = "";
    // Field 5 is the project path, the same index that clicking field_project gives in the click
    // tests. 0 is the idea, 3 the export path and 4 the page count.
    g.app.selected_field = 5;
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_EQ(f.texts("field_idea"), std::vector<std::string>{"Enter your story idea..."});
    // The placeholder uses the muted text color, which tells it apart from an idea the user has
    // typed.
    EXPECT_EQ(color_text(f.text_in("field_idea", "Enter your story idea...")->data.text.color),
              color_text(CLAY_TEXT_MUTED));
    EXPECT_EQ(f.texts("field_export"), std::vector<std::string>{"(not set)"});
    // The project path field still holds the window state's default path.
    EXPECT_EQ(f.texts("field_project"), std::vector<std::string>{"./gui_project.comic.json"});
    // An empty page count is an empty box of 60 x 28.
    EXPECT_EQ(f.box("field_pages").width, 60);
    EXPECT_EQ(f.box("field_pages").height, 28);
    // The idea box is 80 high and the one-line export field is 36 high.
    EXPECT_EQ(f.box("field_idea").height, 80);
    EXPECT_EQ(f.box("field_export").height, 36);
    // Only the selected field has the accent border.
    EXPECT_EQ(color_text(f.border("field_project").color), color_text(CLAY_ACCENT));
    for (const char* id : {"field_idea", "field_export", "field_pages"}) {
        EXPECT_EQ(color_text(f.border(id).color), color_text(CLAY_BORDER_INPUT)) << id;
    }
    // Labels and titles.
    for (const char* text : {"Story Setup", "Define your comic's premise", "STORY IDEA", "GENRE", "ART STYLE",
                             "AUDIENCE"}) {
        // text_in searches below one parent id. This checks that each label sits in its own card:
        // story labels under StoryCard, path labels under PathCard.
        EXPECT_NE(f.text_in("StoryCard", text), nullptr) << text;
    }
    for (const char* text : {"Project Paths", "Configure output locations", "EXPORT PATH", "PROJECT PATH", "PAGES",
                             "FORMAT", "Browse"}) {
        EXPECT_NE(f.text_in("PathCard", text), nullptr) << text;
    }

    // An idea of blanks is an idea, not the placeholder; a selected idea box is outlined.
    g.app.controller.state.story_idea = "   ";
    g.app.selected_field = 0;
    g.frame();
    EXPECT_EQ(f.text_in("field_idea", "Enter your story idea..."), nullptr);
    EXPECT_EQ(color_text(f.border("field_idea").color), color_text(CLAY_ACCENT));
}

// Each case sets a title and a stored page cursor. It then checks the position text in the
// navigator, the title shown in the workspace, and the entries listed for the page.
TEST(ScriptScreen, NavigatorTitleAndPageEntries) {
    struct Case {
        const char* name;
        std::string title;
        std::int64_t cursor;
        std::string position;
        std::string shown_title;
        std::vector<std::string> entries;
    };
    // fifty has 50 characters and is shown whole. fifty_one has 47 + 4 = 51 characters and is
    // shown as its first 47 characters plus "...", 50 characters in all.
    const std::string fifty(50, 't');
    const std::string fifty_one = std::string(47, 'u') + "vwxy";
    // A cursor of 7 on a two-page script shows "Page 2/2" and page 2's panels, and -3 shows page
    // 1: the displayed page is held to the valid range. Entries are numbered within their page, so
    // panel 4 reads "P1". Under the first panel only its first dialogue line appears in quotes,
    // not Oren's "Not yet.".
    const std::vector<Case> cases = {
        {"first page", "Bread on the Moon", 0, "Page 1/2", "Bread on the Moon",
         {"P1: panel 1", "\"Is the oven warm?\"", "P2: panel 2", "P3: panel 3"}},
        {"cursor beyond the last page", fifty, 7, "Page 2/2", fifty, {"P1: panel 4", "P2: panel 5", "P3: panel 6"}},
        {"negative cursor, long title", fifty_one, -3, "Page 1/2", std::string(47, 'u') + "...",
         {"P1: panel 1", "\"Is the oven warm?\"", "P2: panel 2", "P3: panel 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Comic_State state = test::script_only();
        state.script.title = c.title;
        Screen_Frames g(state, App_Screen::Script);
        g.app.summary_opts.script_page_cursor = c.cursor;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_NE(f.text_in("scriptNav", c.position), nullptr);
        // The title is looked up anywhere under Workspace, not only inside the navigator.
        EXPECT_NE(f.text_in("Workspace", c.shown_title), nullptr);
        EXPECT_EQ(f.texts("ScriptPanelScroll"), c.entries);
        // The stored cursor is read, never written back.
        EXPECT_EQ(g.app.summary_opts.script_page_cursor, c.cursor);
    }
}

// A script with an empty title, an odd stored page number, a panel without description, a dialogue
// line with empty text, and a page without panels.
TEST(ScriptScreen, DetailOfOddPages) {
    Comic_State state = test::script_only();
    state.script.title.clear();
    // The header uses the stored number ("Page #7"), while the stat row shows the page's position
    // in the script ("1").
    state.script.pages[0].page_number = 7;
    state.script.pages[0].panels[1].description.clear();
    // This appended line is panel 3's first and only dialogue. It has empty text and no speaker,
    // so the entry below shows just a pair of quotes.
    state.script.pages[0].panels[2].dialogue.push_back(Dialogue{.text = ""});
    // Page 2 keeps its place in the script but has no panels.
    state.script.pages[1].panels.clear();
    Screen_Frames g(state, App_Screen::Script);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_EQ(f.texts("ScriptDetailStatRow"), (std::vector<std::string>{"Page", "1", "Panels", "3"}));
    EXPECT_NE(f.text_in("ScriptDetailCard", "Page #7"), nullptr);
    EXPECT_NE(f.text_in("ScriptDetailCard", "Script Detail"), nullptr);
    // A missing description, and an empty first line still quoted.
    EXPECT_EQ(f.texts("ScriptDetailPanel_2"), std::vector<std::string>{"P2: (no description)"});
    EXPECT_EQ(f.texts("ScriptDetailPanel_3"), (std::vector<std::string>{"P3: panel 3", "\"\""}));

    // A page without panels: its position, 0 and no entries.
    g.app.summary_opts.script_page_cursor = 1;
    g.frame();
    EXPECT_EQ(f.texts("ScriptDetailStatRow"), (std::vector<std::string>{"Page", "2", "Panels", "0"}));
    EXPECT_TRUE(f.texts("ScriptPanelScroll").empty());
}

// new_initial_state has no script pages, so the screen shows only the empty-state texts, in this
// order.
TEST(ScriptScreen, EmptyStateWithItsHint) {
    Screen_Frames g(new_initial_state(), App_Screen::Script);
    g.frame();
    EXPECT_EQ(g.layout.texts("ScriptEmpty"),
              (std::vector<std::string>{"No Script Yet", "Go to Story screen to set up your story idea",
                                        "Generate Script (F5) to create pages"}));
}

// Three characters: Mira with a reference image, Oren with only a hair color in his template, and
// Ash with an out-of-range role and an age in his template.
TEST(CharactersScreen, CountsCardsAndEditMode) {
    Comic_State state = test::script_only();
    state.characters[0].reference_image_url = "https://images.example.test/mira.png";
    // Parsed reads "1", and that one is Ash with an age. Oren's lone hair color is not counted.
    state.characters[1].prompt_template.hair_color = "black";  // not a parsed template
    // Role value 9 has no label, so Ash's role chip reads "Unknown".
    state.characters.push_back(Character{.id = "ash", .name = "Ash", .role = static_cast<Character_Role>(9),
                                         .prompt_template = {.age = "old"}});
    Screen_Frames g(state, App_Screen::Characters);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    // The header and the Total stat count state.characters, three here.
    EXPECT_NE(f.text_in("CharsHeader", "3 characters defined"), nullptr);
    EXPECT_EQ(f.texts("CharStats"), (std::vector<std::string>{"Total", "3", "Refs", "1", "Parsed", "1"}));
    // Role labels are shortened ("Protagon.", "Antagon."). A card's texts run head first, then
    // description, then the two action buttons.
    EXPECT_EQ(f.texts("char_card_mira"), (std::vector<std::string>{"Mira", "Protagon.", "Edit", "a baker with red hair",
                                                                    "Generate Ref", "Generate Sheet"}));
    EXPECT_EQ(f.texts("char_head_oren"), (std::vector<std::string>{"Oren", "Antagon.", "Edit"}));
    EXPECT_NE(f.text_in("char_card_oren", "No description"), nullptr);
    EXPECT_EQ(f.texts("char_role_ash"), std::vector<std::string>{"Unknown"});
    EXPECT_EQ(f.texts("CharActionsRow"), (std::vector<std::string>{"Parse Descriptions", "Generate All Refs"}));
    // A card that is neither hovered nor being edited has the CLAY_BG_INSET background.
    EXPECT_EQ(color_text(f.background("char_card_mira")), color_text(CLAY_BG_INSET));
    // The Edit button sits right after the role chip.
    EXPECT_EQ(f.box("btn_char_edit_mira").x, f.box("char_head_spacer_mira").x);

    // Edit mode on Oren's card: only it is selected, with Save and the field.
    g.app.editing_char_id = "oren";
    // An empty edit text makes the description field show its placeholder.
    g.app.char_edit_text = "";
    g.frame();
    EXPECT_TRUE(f.has("btn_char_save_oren"));
    // Save replaces Edit only on the edited card. Mira's card still offers Edit.
    EXPECT_FALSE(f.has("btn_char_edit_oren"));
    EXPECT_TRUE(f.has("btn_char_edit_mira"));
    EXPECT_EQ(f.texts("field_char_desc"), std::vector<std::string>{"Enter description..."});
    EXPECT_EQ(color_text(f.background("char_card_oren")), color_text(CLAY_BG_SELECTED));
    EXPECT_EQ(color_text(f.border("char_card_oren").color), color_text(CLAY_ACCENT));
    EXPECT_EQ(color_text(f.border("field_char_desc").color), color_text(CLAY_ACCENT));
    EXPECT_EQ(color_text(f.background("char_card_mira")), color_text(CLAY_BG_INSET));

    // Hovering one card lights that card only; the edited card stays selected.
    g.layout.point_at("char_card_mira");
    g.frame();
    EXPECT_EQ(color_text(f.background("char_card_mira")), color_text(CLAY_BG_HOVER));
    EXPECT_EQ(color_text(f.background("char_card_ash")), color_text(CLAY_BG_INSET));
    g.layout.point_at("char_card_oren");
    g.frame();
    // Pointing at the edited card does not give it the hover color: selected outranks hover.
    EXPECT_EQ(color_text(f.background("char_card_oren")), color_text(CLAY_BG_SELECTED));

    // An editing id that names no character (or none at all) puts no card in edit mode.
    for (const char* id : {"gone", ""}) {
        // Neither "gone" nor the empty id matches any character id, so no card shows the
        // description field.
        g.app.editing_char_id = id;
        g.frame();
        EXPECT_FALSE(f.has("field_char_desc")) << id;
    }
}

// Only state.characters is counted. The script keeps its own character list, yet the card shows
// zero and the empty-state texts.
TEST(CharactersScreen, WithoutCharactersTheCountIsZero) {
    Comic_State state = test::script_only();
    state.characters.clear();  // the script still has its own
    Screen_Frames g(state, App_Screen::Characters);
    g.frame();
    EXPECT_EQ(g.layout.texts("CharsCard"),
              (std::vector<std::string>{"Characters", "0 characters defined", "No characters yet.",
                                        "Characters are extracted when you generate a script."}));
}

TEST(PanelsScreen, CountsMarksAndTheCurrentPanel) {
    // Two pages of 2 and 3 panels; p3 has an image and an error, p4 an image.
    Comic_State state = test::scripted(1, 2);
    // The second page is copied from a one-page, three-panel script. Its ids get a "q" prefix so
    // they cannot clash with page 1's p1 and p2, which gives qp1, qp2 and qp3.
    const Comic_State second = test::scripted(1, 3);
    Page page2 = second.script.pages[0];
    page2.page_number = 2;
    for (Panel& p : page2.panels) p.panel_id = "q" + p.panel_id;
    // qp1 is the third panel overall. It loses its description and takes the Over_Shoulder shot.
    page2.panels[0].description.clear();
    page2.panels[0].shot_type = Shot_Type::Over_Shoulder;
    state.script.pages.push_back(page2);
    state.panel_images["qp1"] = Panel_Image{.url = "file:///nowhere/qp1.png"};
    state.panel_images["qp2"] = Panel_Image{.url = "file:///nowhere/qp2.png"};
    // "gone" names no panel, yet it is one of the three image entries in "3 of 5 panels
    // generated".
    state.panel_images["gone"] = Panel_Image{.url = "file:///nowhere/gone.png"};
    state.panel_errors["qp1"] = "FAL fail: 500";
    Screen_Frames g(state, App_Screen::Panels);
    // Cursor 2 is the third panel overall, qp1, which is the first panel of page 2. Its card
    // therefore reads "Panel 3/5" and "Page 2".
    g.app.summary_opts.panel_cursor = 2;
    g.frame();
    const test::Layout_Frames& f = g.layout;
    // Every image entry counts, also one whose panel left the script.
    EXPECT_NE(f.text_in("PanelsHeader", "3 of 5 panels generated"), nullptr);
    EXPECT_EQ(f.texts("panel_card_top_qp1"), (std::vector<std::string>{"Panel 3/5", "Page 2"}));
    // qp1 has both an image and an error. The badge says "error" and the status chip uses
    // CLAY_ERROR at alpha 80.
    EXPECT_EQ(f.texts("panel_card_badges_qp1"), (std::vector<std::string>{"error", "O/S"}));
    EXPECT_EQ(color_text(f.background("panel_status_qp1")), color_text(with_alpha(CLAY_ERROR, 80)));
    EXPECT_NE(f.text_in("panel_card_qp1", "(no description)"), nullptr);
    // An image entry (whatever its URL) gives Regen and Draw.
    EXPECT_EQ(f.texts("panel_card_actions_qp1"), (std::vector<std::string>{"Regen", "Draw", "Edit Prompt"}));
    EXPECT_FALSE(f.has("panel_card_img_qp1"));  // the file does not load
    // Each row holds a mark and then "NN pP#K": the two-digit position overall, then the page and
    // the panel's place in it. Row 2 (qp1) shows "!" for its error. Row 3 (qp2, with an image)
    // shows a mark in the success color. Row 0 (p1, no image) shows a muted mark.
    EXPECT_EQ(f.texts("panel_row_2"), (std::vector<std::string>{"!", "03 p2#1"}));
    EXPECT_EQ(f.texts("panel_row_3"), (std::vector<std::string>{"\xE2\x9C\x93", "04 p2#2"}));
    EXPECT_EQ(f.texts("panel_row_0"), (std::vector<std::string>{"\xE2\x9C\x97", "01 p1#1"}));
    // Only the row at the cursor has a background, CLAY_BG_SELECTED. The other rows have
    // CLAY_NONE.
    EXPECT_EQ(color_text(f.background("panel_row_2")), color_text(CLAY_BG_SELECTED));
    EXPECT_EQ(color_text(f.background("panel_row_0")), color_text(CLAY_NONE));
    const clay::Render_Command* row_text = f.text_in("panel_row_2", "03 p2#1");
    // Row labels use the monospace font in bright text.
    EXPECT_EQ(row_text->data.text.font_id, CLAY_FONT_MONO);
    EXPECT_EQ(color_text(row_text->data.text.color), color_text(CLAY_TEXT_BRIGHT));
    EXPECT_EQ(color_text(f.text_in("panel_row_3", "\xE2\x9C\x93")->data.text.color), color_text(CLAY_SUCCESS));
    EXPECT_EQ(color_text(f.text_in("panel_row_0", "\xE2\x9C\x97")->data.text.color), color_text(CLAY_TEXT_MUTED));

    // Only the row under the pointer lights up; the current row stays selected.
    g.layout.point_at("panel_row_4");
    g.frame();
    EXPECT_EQ(color_text(f.background("panel_row_4")), color_text(CLAY_BG_HOVER));
    EXPECT_EQ(color_text(f.background("panel_row_3")), color_text(CLAY_NONE));
    EXPECT_EQ(color_text(f.background("panel_row_2")), color_text(CLAY_BG_SELECTED));

    // A panel without image: missing, Generate, no Draw; the cursor clamps.
    g.app.summary_opts.panel_cursor = -4;
    g.frame();
    // Without an image entry the badge says "missing". Establishing is the shot that scripted
    // panels carry.
    EXPECT_EQ(f.texts("panel_card_badges_p1"), (std::vector<std::string>{"missing", "Establishing"}));
    // Without an image the card offers Generate in place of Regen, and no Draw.
    EXPECT_EQ(f.texts("panel_card_actions_p1"), (std::vector<std::string>{"Generate", "Edit Prompt"}));
    EXPECT_NE(f.text_in("panelsNav", "Panel 1/5"), nullptr);
    EXPECT_EQ(g.app.summary_opts.panel_cursor, -4);
}

// The cursor stays at 0, so p1's card is the one shown. Because p1 is being edited, the card shows
// the edit text in place of its description, and Save Prompt replaces Edit Prompt.
TEST(PanelsScreen, EditedDescriptionIsATextField) {
    Screen_Frames g(test::script_only(), App_Screen::Panels);
    g.app.editing_panel_id = "p1";
    g.app.panel_edit_text = "two bakers";
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_EQ(f.texts("field_panel_prompt"), std::vector<std::string>{"two bakers"});
    EXPECT_EQ(f.texts("panel_card_actions_p1"), (std::vector<std::string>{"Generate", "Save Prompt"}));
    EXPECT_EQ(f.text_in("panel_card_p1", "panel 1"), nullptr);

    // Editing another panel leaves this card as it was.
    g.app.editing_panel_id = "p4";
    g.frame();
    EXPECT_FALSE(f.has("field_panel_prompt"));
    EXPECT_NE(f.text_in("panel_card_p1", "panel 1"), nullptr);
    EXPECT_TRUE(f.has("btn_panel_edit"));
}

// Checks the empty state's texts, then one shot label per shot type.
TEST(PanelsScreen, ShotLabelsAndEmptyState) {
    Screen_Frames empty(new_initial_state(), App_Screen::Panels);
    empty.frame();
    EXPECT_EQ(empty.layout.texts("PanelsEmpty"),
              (std::vector<std::string>{"No Panels Yet", "Generate a script first, then create panel images",
                                        "Generate Panels (F6) after having a script"}));

    // Two labels are shortened ("Extreme CU", "O/S"). Value 42 has no label and shows "Unknown".
    const std::pair<Shot_Type, const char*> shots[] = {
        {Shot_Type::Establishing, "Establishing"}, {Shot_Type::Wide, "Wide"},        {Shot_Type::Medium, "Medium"},
        {Shot_Type::Close_Up, "Close Up"},         {Shot_Type::Extreme_Close_Up, "Extreme CU"},
        {Shot_Type::Over_Shoulder, "O/S"},         {Shot_Type::Aerial, "Aerial"},    {static_cast<Shot_Type>(42), "Unknown"},
    };
    // Each shot gets a fresh one-panel project whose only panel, p1, is at cursor 0, so its card
    // carries the shot chip.
    for (const auto& [shot, label] : shots) {
        Comic_State state = test::scripted(1, 1);
        state.script.pages[0].panels[0].shot_type = shot;
        Screen_Frames g(state, App_Screen::Panels);
        g.frame();
        EXPECT_EQ(g.layout.texts("panel_shot_p1"), std::vector<std::string>{label});
    }
}

// One valid local image and one that does not decode. The test checks which files are loaded, how
// often, and whether the string pool grows over many frames.
TEST(PanelsScreen, ImageLoadedOnceIntoTheCacheAndThePoolStaysPut) {
    test::Temp_Dir dir;
    const std::string image = dir.file("p1.png");
    // The file holds only what png_header writes for a 1024 x 1024 image. The fake platform
    // created below records each path it loads in loads.
    test::write_file(image, test::png_header(1024, 1024));
    Comic_State state = test::script_only();
    state.panel_images["p1"] = Panel_Image{.url = "file://" + image};
    // p2's file does not exist yet when its entry is made. It is written after the platform is set
    // up.
    state.panel_images["p2"] = Panel_Image{.url = "file://" + dir.file("broken.png")};
    Screen_Frames g(state, App_Screen::Panels);
    test::Scoped_Fake_Platform platform;
    platform.state().now = 200.0;
    // A valid 8 x 8 header followed by extra bytes. Later panel_image_problem reports that it does
    // not decode.
    test::write_file(dir.file("broken.png"), test::png_header(8, 8) + "BROKEN");

    g.frame();
    const test::Layout_Frames& f = g.layout;
    ASSERT_TRUE(f.has("panel_card_img_p1"));
    // The 1024 x 1024 image is drawn in a box 160 high.
    EXPECT_EQ(f.box("panel_card_img_p1").height, 160);
    const Texture2D* drawn = nullptr;
    // Walks the frame's render commands and keeps the image data of the last Image command. Only
    // p1's card is on screen here.
    for (const clay::Render_Command& c : f.commands()) {
        if (c.type == clay::Render_Command_Type::Image) drawn = static_cast<const Texture2D*>(c.data.image.image_data);
    }
    ASSERT_NE(drawn, nullptr);
    // The frame's own copy of the cache's texture record: a click after the
    // layout may drop the texture from the cache before the frame is drawn.
    const Texture2D& cached = g.app.panel_textures.textures.at("p1");
    // Different addresses but the same id and size: the command holds its own record of the
    // texture that the cache holds.
    EXPECT_NE(drawn, &cached);
    EXPECT_EQ(drawn->id, cached.id);
    EXPECT_EQ(drawn->width, cached.width);
    EXPECT_EQ(drawn->height, cached.height);

    // Measured after the first load. Thirty more frames must not reload the file or add to the
    // pool.
    const std::size_t pool = pool_bytes_used();
    g.frame(30);
    EXPECT_EQ(platform.state().loads, std::vector<std::string>{image});
    EXPECT_EQ(pool_bytes_used(), pool);

    // A broken image shows no image element but keeps its "ready" badge;
    // the card and the status line say why, once.
    g.app.summary_opts.panel_cursor = 1;
    g.frame(30);
    EXPECT_FALSE(f.has("panel_card_img_p2"));
    // The "ready" badge comes from the image entry, not from a successful decode.
    EXPECT_EQ(f.texts("panel_card_badges_p2"), (std::vector<std::string>{"ready", "Establishing"}));
    EXPECT_EQ(std::string(panel_image_problem(g.app.panel_textures, "p2")),
              dir.file("broken.png") + ": the image does not decode");
    bool says_no_image = false;  // the reason wraps onto the lines after
    for (const clay::Render_Command& c : f.commands()) {
        // Matching only the start of a line copes with the wrapped reason, whose full text never
        // sits in a single command.
        says_no_image |= c.type == clay::Render_Command_Type::Text && c.data.text.text.starts_with("No image:");
    }
    EXPECT_TRUE(says_no_image);
    // Two loads in all, one for p1 and one for broken.png. The failed decode is not retried across
    // the 30 frames.
    EXPECT_EQ(platform.state().loads.size(), 2u);
    EXPECT_EQ(pool_bytes_used(), pool);  // local files are read by their path, never pooled
}

// Pages counts page layouts, not script pages: script only shows "0" despite its two pages. Panels
// counts image entries: images shows "6". Only the lack of images or of layouts blocks export, so
// the case without script pages is still ready.
TEST(ExportScreen, ReadinessFormatAndPages) {
    struct Case {
        const char* name;
        Comic_State state;
        std::vector<std::string> stats;
        const char* callout;
        std::vector<std::string> callout_texts;
    };
    // Script and both layouts, but no panel images.
    Comic_State layouts_only = test::script_only();
    layouts_only.page_layouts = test::layouts().page_layouts;
    // Layouts and images, with the script's pages removed.
    Comic_State no_script = test::layouts();
    no_script.script.pages.clear();
    const std::vector<Case> cases = {
        {"empty", new_initial_state(), {"Pages", "0", "Panels", "0", "Ready", "0"}, "ExportBlocked",
         {"Blocked: need panels + layout"}},
        {"script only", test::script_only(), {"Pages", "0", "Panels", "0", "Ready", "1"}, "ExportBlocked",
         {"Blocked: need panels + layout"}},
        {"images", test::images(), {"Pages", "0", "Panels", "6", "Ready", "2"}, "ExportBlocked",
         {"Blocked: need layout"}},
        {"layouts without images", layouts_only, {"Pages", "2", "Panels", "0", "Ready", "2"}, "ExportBlocked",
         {"Blocked: need panels"}},
        {"laid out", test::layouts(), {"Pages", "2", "Panels", "6", "Ready", "4"}, "ExportReady",
         {"All pipeline stages complete. Ready to export!"}},
        {"laid out without script pages", no_script, {"Pages", "2", "Panels", "6", "Ready", "3"}, "ExportReady",
         {"All pipeline stages complete. Ready to export!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen_Frames g(c.state, App_Screen::Export);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_EQ(f.texts("ExportStats"), c.stats);
        EXPECT_EQ(f.texts(c.callout), c.callout_texts);
        // The "Complete all pipeline stages" line appears exactly when the callout is
        // ExportBlocked.
        EXPECT_EQ(f.text_in("ExportCard", "Complete all pipeline stages before exporting.") != nullptr,
                  std::string(c.callout) == "ExportBlocked");
        // Every case keeps the project's default format, so the card reads "Format: PDF".
        EXPECT_NE(f.text_in("ExportCard", "Format: PDF"), nullptr);
        // The pages list follows only the presence of page layouts, so it also appears in the
        // blocked "layouts without images" case.
        EXPECT_EQ(f.has("ExportPagesList"), !c.state.page_layouts.empty());
    }

    Comic_State state = test::layouts();
    // Page 2 keeps only p5. Each line counts its layout's panels and always uses the word
    // "panels", hence "1 panels".
    state.page_layouts[1].panels.resize(1);
    Screen_Frames g(state, App_Screen::Export);
    g.frame();
    EXPECT_EQ(g.layout.texts("ExportPagesList"),
              (std::vector<std::string>{"PAGES", "Page 1 - grid-2x2 - 4 panels", "Page 2 - grid-2x2 - 1 panels"}));
}

// The PDF button is marked because the project's format is PDF by default, even though the app's
// next export is PNG.
TEST(ExportScreen, TheProjectsFormatIsMarked) {
    Screen_Frames g(new_initial_state(), App_Screen::Export);
    g.app.export_format = Export_Format::PNG;  // the next export's format changes nothing here
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_EQ(f.texts("ExportActions"), (std::vector<std::string>{"Export as PDF", "Export as PNG", "Export as CBZ"}));
    // A marked button has CLAY_SOFT, an accent border and bright text. An unmarked one has
    // CLAY_BG_BUTTON and a border with alpha 0.
    EXPECT_EQ(color_text(f.background("btn_export_now")), color_text(CLAY_SOFT));
    EXPECT_EQ(color_text(f.border("btn_export_now").color), color_text(CLAY_ACCENT));
    EXPECT_EQ(color_text(f.background("btn_export_png")), color_text(CLAY_BG_BUTTON));
    EXPECT_EQ(f.border("btn_export_png").color.a, 0);
    EXPECT_EQ(color_text(f.text_in("btn_export_now", "Export as PDF")->data.text.color), color_text(CLAY_TEXT_BRIGHT));

    // Setting the project's format to CBZ moves the mark to btn_export_cbz. Hovered while marked,
    // that button takes CLAY_SOFT_HOVER, and the PDF button becomes a plain unmarked button.
    g.app.controller.state.export_format = Export_Format::CBZ;
    g.layout.point_at("btn_export_cbz");
    g.frame();
    EXPECT_NE(f.text_in("ExportCard", "Format: CBZ"), nullptr);
    EXPECT_EQ(color_text(f.background("btn_export_cbz")), color_text(CLAY_SOFT_HOVER));
    EXPECT_EQ(color_text(f.background("btn_export_now")), color_text(CLAY_BG_BUTTON));
    // Moving the pointer to PNG returns CBZ to CLAY_SOFT, and PNG takes the hover color of an
    // unmarked button.
    g.layout.point_at("btn_export_png");
    g.frame();
    EXPECT_EQ(color_text(f.background("btn_export_png")), color_text(CLAY_BG_BUTTON_HOVER));
    EXPECT_EQ(color_text(f.background("btn_export_cbz")), color_text(CLAY_SOFT));
}

// The Community screen shows a single empty-state card with these three texts in order.
TEST(CommunityScreen, OneEmptyState) {
    Screen_Frames g(new_initial_state(), App_Screen::Community);
    g.frame();
    EXPECT_EQ(g.layout.texts("CommunityCard"),
              (std::vector<std::string>{"Community", "Community features coming soon",
                                        "Share and discover comics made with inkloom"}));
}

}  // namespace
}  // namespace inkloom
