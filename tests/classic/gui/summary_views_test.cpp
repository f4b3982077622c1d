// The classic window's summaries as functions of the project: the lines of
// each screen's summary, the readiness chips, the Script and Panels detail
// cards, and the plain-text script listings.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classic/gui/summary_views.h"
#include "core/state.h"

namespace inkloom {
namespace {

using namespace classic;

// The byte sequence the expected summary strings put before each listed panel and between the
// parts of a panel header.
const std::string BULLET = "\xE2\x80\xA2";

// pages pages of panels_per_page panels; panel ids "p<page>-<n>", the
// first panel of each page with a line of dialogue, every third without a
// description.
Comic_State project(int pages, int panels_per_page) {
    // Starting from the initial state keeps every other part of the project empty, so only the
    // script differs between cases.
    Comic_State state = new_initial_state();
    state.script.title = "Night Shift";
    state.script.synopsis = "A baker meets a ghost.";
    // Two default characters are enough for the Script summary and the full listing to report
    // "Characters: 2".
    state.script.characters.resize(2);
    for (int p = 1; p <= pages; ++p) {
        Page page;
        page.page_number = p;
        for (int n = 1; n <= panels_per_page; ++n) {
            Panel panel;
            // Ids follow "p<page>-<n>", for example "p5-2", and the panel image and error maps
            // below are keyed by these same strings.
            panel.panel_id = "p" + std::to_string(p) + "-" + std::to_string(n);
            panel.panel_number = n;
            panel.shot_type = Shot_Type::Close_Up;
            // Panels 3, 6, … get no description, and the views then show "(no description)" in
            // their place.
            if (n % 3 != 0) panel.description = "Scene " + std::to_string(p) + "." + std::to_string(n);
            // Only the first panel speaks, so each page's quoted line follows its P1 entry.
            if (n == 1) panel.dialogue.push_back(Dialogue{"ana", "Who's there?"});
            page.panels.push_back(std::move(panel));
        }
        state.script.pages.push_back(std::move(page));
    }
    return state;
}

// The summary functions read both the project and the active screen, so the controller needs
// nothing else set.
App_Controller on_screen(Comic_State state, App_Screen screen) {
    App_Controller c;
    c.state = std::move(state);
    c.active_screen = screen;
    return c;
}

// Drops position and style so that a case can be compared by its words alone.
std::vector<std::string> texts(const std::vector<View_Line>& lines) {
    std::vector<std::string> out;
    for (const View_Line& l : lines) out.push_back(l.text);
    return out;
}

// Matches whole texts only and returns the first hit, or nullptr when there is none; callers
// assert before dereferencing.
const View_Line* find_line(const std::vector<View_Line>& lines, const std::string& text) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const View_Line& l) { return l.text == text; });
    return it == lines.end() ? nullptr : &*it;
}

TEST(Classic_Summary, ScreenSummaryLinesByScreen) {
    Comic_State empty = new_initial_state();
    empty.story_idea = "Ghosts";
    empty.story_genre = "mystery";
    // Five layouts named grid-1…grid-5 with no panels, except the fifth, which gets three panels
    // and so shows "(3)".
    Comic_State layouts = project(5, 2);
    for (int i = 1; i <= 5; ++i) layouts.page_layouts.push_back(Page_Layout{i, "grid-" + std::to_string(i), {}, 0, 0});
    layouts.page_layouts[4].panels.resize(3);
    // A copy with two more layouts (seven in all), used to show that the list stops at five rows
    // even in show-all mode.
    Comic_State many = layouts;
    for (int i = 6; i <= 7; ++i) many.page_layouts.push_back(Page_Layout{i, "grid-" + std::to_string(i), {}, 0, 0});
    Summary_View_Options all;
    all.layout_show_all = true;
    Summary_View_Options top;
    Summary_View_Options all_desc;
    all_desc.layout_show_all = true;
    all_desc.layout_desc = true;
    // Out-of-range cursors: 9 on five pages lands on page 5, and -3 lands on page 1.
    Summary_View_Options far;
    far.script_page_cursor = 9;
    Summary_View_Options before;
    before.script_page_cursor = -3;

    const struct {
        const char* name;
        Comic_State state;
        App_Screen screen;
        Summary_View_Options opts;
        std::vector<std::string> lines;
    } cases[] = {
        {"story", empty, App_Screen::Story, top,
         {"Idea length: 6 chars", "Genre: mystery", "Audience: general", "Use Generate Script Local to begin"}},
        {"script without pages", empty, App_Screen::Script, top,
         {"Title: ", "Pages: 0 | Characters: 0", "No script pages yet. Generate Script Local to continue."}},
        {"script cursor past the end", project(5, 4), App_Screen::Script, far,
         {"Title: Night Shift", "Pages: 5 | Characters: 2", "Viewing page 5/5 (script page #5)",
          "Panels on page: 4", BULLET + " P1: Scene 5.1", "\"Who's there?\"", BULLET + " P2: Scene 5.2",
          "+2 more panels"}},
        {"script negative cursor", project(5, 3), App_Screen::Script, before,
         {"Title: Night Shift", "Pages: 5 | Characters: 2", "Viewing page 1/5 (script page #1)",
          "Panels on page: 3", BULLET + " P1: Scene 1.1", "\"Who's there?\"", BULLET + " P2: Scene 1.2",
          "+1 more panels"}},
        {"layout top three", layouts, App_Screen::Layout, top,
         {"Layout pages: 5", "Page size: A4", "- P1: grid-1 (0)", "- P2: grid-2 (0)", "- P3: grid-3 (0)"}},
        {"layout all, last first", layouts, App_Screen::Layout, all_desc,
         {"Layout pages: 5", "Page size: A4", "- P5: grid-5 (3)", "- P4: grid-4 (0)", "- P3: grid-3 (0)",
          "- P2: grid-2 (0)", "- P1: grid-1 (0)"}},
        {"layout all stops at the card's last row", many, App_Screen::Layout, all,
         {"Layout pages: 7", "Page size: A4", "- P1: grid-1 (0)", "- P2: grid-2 (0)", "- P3: grid-3 (0)",
          "- P4: grid-4 (0)", "- P5: grid-5 (3)"}},
        {"layout none", empty, App_Screen::Layout, top,
         {"Layout pages: 0", "Page size: A4", "No layouts yet. Use Layout Auto after panels are ready."}},
        {"export blocked", layouts, App_Screen::Export, top,
         {"Format: PDF", "Layouts: 5 | Panels: 0", "Target: ./out.pdf", "Last layout pattern: grid-5",
          "Export blocked: need panels"}},
        {"panels none", empty, App_Screen::Panels, top,
         {"Panel images: 0", "Script panels: 0", "Script pages: 0", "No script panels yet. Generate Script first."}},
        {"panels", project(2, 2), App_Screen::Panels, top,
         {"Panel images: 0", "Script panels: 4", "Script pages: 2",
          "Viewing panel 1/4 " + BULLET + " page 1 # 1", "p1-1 " + BULLET + " missing"}},
        {"characters", project(1, 1), App_Screen::Characters, top,
         {"Character count: 0", "Character editor is scaffolded", "Use script generation to populate"}},
        {"bubbles", empty, App_Screen::Bubbles, top, {"Bubble maps: 0", "Bubble editor is scaffolded"}},
        {"community", empty, App_Screen::Community, top,
         {"Community features coming soon", "Current focus: local GUI workflows"}},
    };
    // Every case uses the same card origin (300, 760), width 640 and target "./out.pdf", which the
    // Export summary echoes; the name is streamed so that a failure says which case broke.
    for (const auto& c : cases) {
        const App_Controller ctl = on_screen(c.state, c.screen);
        EXPECT_EQ(texts(screen_summary_lines(ctl, "./out.pdf", 300, 760, 640, c.opts)), c.lines) << c.name;
    }
}

TEST(Classic_Summary, LinesSitWhereTheCardPlacesThem) {
    // One page of four panels lists P1 and P2, then folds the other two into "+2 more panels".
    const App_Controller ctl = on_screen(project(1, 4), App_Screen::Script);
    const std::vector<View_Line> lines = screen_summary_lines(ctl, "", 300, 760, 640, {});
    const View_Line* more = find_line(lines, "+2 more panels");
    ASSERT_NE(more, nullptr);
    // Right-aligned 158 px inside the card's right edge: 300 + 640 - 158 = 782.
    EXPECT_EQ(more->x, 300 + 640 - 158);
    EXPECT_EQ(more->y, 760 + 166);
    const View_Line* quote = find_line(lines, "\"Who's there?\"");
    ASSERT_NE(quote, nullptr);
    // Indented 12 px from the card's left edge and one 14 px step below the first panel line,
    // which sits at y + 124.
    EXPECT_EQ(quote->x, 312);
    EXPECT_EQ(quote->y, 760 + 124 + 14);
    EXPECT_EQ(quote->style, Line_Style::Subline);

    // The story's lines ask for a colour too dark to read; the widget then uses its own.
    const App_Controller story = on_screen(new_initial_state(), App_Screen::Story);
    // Index 1 is the "Genre:" line.
    const View_Line genre = screen_summary_lines(story, "", 300, 760, 640, {})[1];
    // Only the channel sum is checked, so this holds the requested colour as given, whatever the
    // widget later draws.
    EXPECT_EQ(genre.color.r + genre.color.g + genre.color.b, 240);

    // The counters move right with the card, ending inside its right edge
    // (x - 18 + w), but never left of x + 210.
    const auto chips = screen_summary_chips(new_initial_state(), 300, 760, 640);
    // The first chip starts 278 px left of the right edge: 662 for a 640-wide card.
    EXPECT_EQ(chips[0].x, 300 + 640 - 278);
    // The third chip, taken as 80 px wide, must end at least 8 px inside the card's inner right
    // edge (914).
    EXPECT_LE(chips[2].x + 80, 300 - 18 + 640 - 8);
    // At width 400, 300 + 400 - 278 = 422 would be left of x + 210 = 510, so the chips start at
    // 510 and the third sits two steps (172 px) further on.
    EXPECT_EQ(screen_summary_chips(new_initial_state(), 300, 760, 400)[2].x, 300 + 210 + 172);
    // Four readiness chips fill a narrow status card without passing its edge.
    EXPECT_EQ(readiness_chip_width(600), 120);
    EXPECT_EQ(readiness_chip_width(452), 108);
}

TEST(Classic_Summary, ReadinessFollowsTheStages) {
    Comic_State state = new_initial_state();
    // Renders each chip as its label followed by "+" or "-", in the order readiness_chips returns
    // them.
    auto oks = [](const Comic_State& s) {
        std::string out;
        for (const Readiness_Chip& chip : readiness_chips(s)) out += chip.label + (chip.ok ? "+ " : "- ");
        return out;
    };
    EXPECT_EQ(oks(state), "Script- Panels- Layout- Export- ");
    state = project(1, 1);
    EXPECT_EQ(oks(state), "Script+ Panels- Layout- Export- ");
    state.page_layouts.push_back(Page_Layout{});
    // A default layout turns Layout ready even though no panel has an image yet.
    EXPECT_EQ(oks(state), "Script+ Panels- Layout+ Export- ");
    // One image, keyed by the project's only panel id, makes Panels ready, and with a layout
    // present Export follows.
    state.panel_images["p1-1"] = Panel_Image{};
    EXPECT_EQ(oks(state), "Script+ Panels+ Layout+ Export+ ");
}

TEST(Classic_Summary, ScriptDetailCardFillsItsLines) {
    // h = 200 leaves 5 lines: 3 panels with a quote on the first take 4.
    EXPECT_EQ(texts(script_detail_lines(project(2, 3), 900, 760, 600, 200, 1)),
              (std::vector<std::string>{"Page 2/2 (#2) " + BULLET + " panels 3", BULLET + " P1: Scene 2.1",
                                        "\"Who's there?\"", BULLET + " P2: Scene 2.2",
                                        BULLET + " P3: (no description)"}));
    // A fourth panel fills the fifth line, the card is full: "…more".
    const std::vector<View_Line> full = script_detail_lines(project(1, 6), 900, 760, 600, 200, 0);
    // Header, four panel lines, one quote and the closing line make 7; the fourth panel fills the
    // fifth body line.
    ASSERT_EQ(full.size(), 7u);
    // The text is an ellipsis followed by "more".
    EXPECT_EQ(full.back().text, "\xE2\x80\xA6more");
    // Pinned 140 px left of and 18 px above the card's bottom-right corner: (1360, 942).
    EXPECT_EQ(full.back().x, 900 + 600 - 140);
    EXPECT_EQ(full.back().y, 760 + 200 - 18);
    EXPECT_EQ(texts(script_detail_lines(new_initial_state(), 900, 760, 600, 200, 0)),
              std::vector<std::string>{"No script pages yet. Run Generate Script Local."});
}

std::vector<std::string> row_texts(const Panels_Detail& v) {
    std::vector<std::string> out;
    for (const Panel_Row& r : v.rows) out.push_back(r.text);
    return out;
}

TEST(Classic_Summary, PanelsDetailCardStatusButtonAndList) {
    // 5 pages × 2 panels gives 10 panels, and cursor 9 selects the tenth, "p5-2".
    Comic_State state = project(5, 2);  // 10 panels
    // "p5-2" has both an image and an error; "p5-1" has only an error.
    state.panel_images["p5-2"] = Panel_Image{"file:///tmp/p.png", 640, 480, 7, ""};
    state.panel_errors["p5-2"] = "timeout";
    state.panel_errors["p5-1"] = "bad reply";

    // An image wins over an error: ready, "Regenerate".
    Panels_Detail v = panels_detail_view(state, 900, 760, 600, 200, 9);
    EXPECT_EQ(v.lines[0].text, "Panel 10/10 " + BULLET + " page 5 # 2 " + BULLET + " ready");
    EXPECT_EQ(v.button_label, "Regenerate");
    // The button sits 100 px left of the card's right edge and 42 px below its top: (1400, 802).
    EXPECT_EQ(v.retry_btn.x, 900 + 600 - 100);
    EXPECT_EQ(v.retry_btn.y, 760 + 42);
    EXPECT_EQ(texts(v.lines), (std::vector<std::string>{v.lines[0].text, "id: p5-2", "err: timeout",
                                                         "desc: Scene 5.2", "src: file:///tmp/p.png"}));
    // h = 200: two rows, the cursor's at the end.
    EXPECT_EQ(row_texts(v), (std::vector<std::string>{"  09 p5#1 error", "> 10 p5#2 ready"}));
    EXPECT_TRUE(v.rows[1].current);
    // h = 226: four rows, the end held at the last panel.
    v = panels_detail_view(state, 900, 760, 600, 226, 9);
    EXPECT_EQ(row_texts(v), (std::vector<std::string>{"  07 p4#1 missing", "  08 p4#2 missing", "  09 p5#1 error",
                                                       "> 10 p5#2 ready"}));
    // Rows start at y + 146 = 906 and step by 18 px.
    EXPECT_EQ(v.rows[0].rect.y, 760 + 146);
    EXPECT_EQ(v.rows[3].rect.y, 760 + 146 + 18 * 3);

    // Cursor 8 is "p5-1", which has an error but no image, so the button offers "Generate" and the
    // third line quotes the error.
    v = panels_detail_view(state, 900, 760, 600, 200, 8);
    EXPECT_EQ(v.button_label, "Generate");
    EXPECT_EQ(v.lines[2].text, "err: bad reply");
    // "p1-1" has neither image nor error, so the error line reads "img: not generated" and no
    // "src:" line is added.
    v = panels_detail_view(state, 900, 760, 600, 200, 0);
    EXPECT_EQ(v.lines[2].text, "img: not generated");
    EXPECT_EQ(v.lines.size(), 4u);  // no image, no source line

    v = panels_detail_view(new_initial_state(), 900, 760, 600, 200, 0);
    EXPECT_FALSE(v.has_button);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_EQ(texts(v.lines), std::vector<std::string>{"No script panels yet. Generate Script first."});
}

TEST(Classic_Summary, PlainTextListings) {
    Comic_State state = project(2, 3);
    // Page 2's second panel gets a caption, and its first panel gets a second speaker.
    state.script.pages[1].panels[1].caption = "Later.";
    state.script.pages[1].panels[0].dialogue.push_back(Dialogue{"ghost", "Boo."});
    // Page index 7 is past the end and lands on the last page, "2/2"; dialogue lines read "-
    // speaker: text", and captions are indented.
    EXPECT_EQ(build_script_page_detail_text(state, 7),
              "Title: Night Shift\nPage 2/2 (script page #2)\nPanels: 3"
              "\n\nPanel 1 [Close_Up]\nScene 2.1\n- ana: Who's there?\n- ghost: Boo."
              "\n\nPanel 2 [Close_Up]\nScene 2.2\n  caption: Later."
              "\n\nPanel 3 [Close_Up]\n(no description)");
    // The full listing gives one line per panel with its description only; dialogue and captions
    // are left out.
    EXPECT_EQ(build_full_script_text(state),
              "Title: Night Shift\nSynopsis: A baker meets a ghost.\nCharacters: 2\nPages: 2"
              "\n\n=== Page 1 (3 panels) ===\nPanel 1: Scene 1.1\nPanel 2: Scene 1.2\nPanel 3: (no description)"
              "\n\n=== Page 2 (3 panels) ===\nPanel 1: Scene 2.1\nPanel 2: Scene 2.2\nPanel 3: (no description)");
    // With no pages, both listings return the same single sentence, whatever page index is asked
    // for.
    EXPECT_EQ(build_script_page_detail_text(new_initial_state(), 0), "No script pages available.");
    EXPECT_EQ(build_full_script_text(new_initial_state()), "No script pages available.");
}

}  // namespace
}  // namespace inkloom
