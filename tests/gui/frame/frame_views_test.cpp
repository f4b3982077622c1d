// The frame around the screens (sidebar, pipeline bar, workspace container,
// bottom bar), declared for given states and checked after layout by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/theme/theme.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Gui_Frames;

// Elements listed top to bottom (or left to right) really are in that order.
void expect_vertical_order(const test::Layout_Frames& f, const std::vector<std::string>& ids) {
    // For each adjacent pair, the earlier element's bottom edge must be at or above the later
    // one's top, so touching boxes pass; an ASSERT on a missing id returns from this helper only,
    // and the calling test goes on.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i - 1] + " above " + ids[i]);
        ASSERT_TRUE(f.has(ids[i - 1]));
        ASSERT_TRUE(f.has(ids[i]));
        EXPECT_LE(f.box(ids[i - 1]).y + f.box(ids[i - 1]).height, f.box(ids[i]).y);
    }
}

// Same check along x: each element's right edge at or left of the next one's left edge.
void expect_horizontal_order(const test::Layout_Frames& f, const std::vector<std::string>& ids) {
    for (std::size_t i = 1; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i - 1] + " left of " + ids[i]);
        ASSERT_TRUE(f.has(ids[i - 1]));
        ASSERT_TRUE(f.has(ids[i]));
        EXPECT_LE(f.box(ids[i - 1]).x + f.box(ids[i - 1]).width, f.box(ids[i]).x);
    }
}

// A window size and sidebar switch, with the form and width the sidebar is expected to take for
// them.
struct Sidebar_Case {
    const char* name;
    float w, h;
    bool collapse_flag;
    bool collapsed_form;
    float sidebar_w;
};

// At 1280 x 700 the sidebar takes the collapsed form with the switch off, so the window's height
// alone picks the form; at 800 and 1080 only the switch does.
TEST(Sidebar, FormAndWidthPerBreakpoint) {
    const Sidebar_Case cases[] = {
        {"standard", 1280, 800, false, false, 260},
        {"wide", 1920, 1080, false, false, 260},
        {"compact without the flag", 1280, 700, false, true, 52},
        {"standard collapsed by the switch", 1280, 800, true, true, 52},
        {"wide collapsed by the switch", 1920, 1080, true, true, 52},
    };
    for (const Sidebar_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(c.w, c.h);
        g.app.sidebar_collapsed = c.collapse_flag;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_TRUE(f.errors().empty());
        EXPECT_FLOAT_EQ(f.box("Sidebar").width, c.sidebar_w);
        // The main area starts right where the sidebar ends, so nothing lies between them.
        EXPECT_FLOAT_EQ(f.box("MainArea").x, c.sidebar_w);
        // All eight nav items are inset 10 on each side: 260 gives 240 wide items, 52 gives 32;
        // collapsed items are 2 taller.
        for (std::uint32_t i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(f.box("Nav", i).x, 10);
            EXPECT_FLOAT_EQ(f.box("Nav", i).width, c.sidebar_w - 20);
            EXPECT_FLOAT_EQ(f.box("Nav", i).height, c.collapsed_form ? 36 : 34);
        }
        // The help button sits at the foot of the sidebar in both forms.
        const clay::Bounding_Box help = f.box("btn_help");
        // The button's bottom edge is 10 above the window's bottom, e.g. 790 in an 800 high
        // window.
        EXPECT_FLOAT_EQ(help.y + help.height, c.h - 10);
        if (c.collapsed_form) {
            expect_vertical_order(f, {"SidebarLogoC", "SidebarProgress", "SidebarDividerTop", "Nav", "SidebarGap",
                                      "btn_help"});
            for (const char* gone : {"SidebarLogo", "SidebarProgressLabel", "SidebarDivider1", "SidebarNavSection",
                                     "NavIcon0", "btn_toggle_sidebar", "SidebarDivider2", "SidebarFooter"}) {
                EXPECT_FALSE(f.has(gone)) << gone;
            }
            // Collapsed nav items keep only the short label, here "Sc" for item 1.
            EXPECT_EQ(f.texts("Nav", 1), std::vector<std::string>{"Sc"});
        } else {
            expect_vertical_order(f, {"SidebarLogo", "SidebarProgress", "SidebarProgressLabel", "SidebarDivider1",
                                      "SidebarNavSection", "SidebarGap", "btn_toggle_sidebar", "SidebarDivider2",
                                      "SidebarFooter"});
            for (const char* gone : {"SidebarLogoC", "SidebarDividerTop"}) EXPECT_FALSE(f.has(gone)) << gone;
            // Expanded items carry both the short label and the full name.
            EXPECT_EQ(f.texts("Nav", 2), (std::vector<std::string>{"Ch", "Characters"}));
            EXPECT_TRUE(f.has("NavIcon7"));
            // The default project path is longer than 18 bytes, so the footer shows it shortened,
            // followed by the "?" text.
            EXPECT_EQ(f.texts("SidebarFooter"), (std::vector<std::string>{"...ject.comic.json", "?"}));
        }
        // In both forms the items are stacked downwards in index order.
        for (std::uint32_t i = 1; i < 8; ++i) EXPECT_GT(f.box("Nav", i).y, f.box("Nav", i - 1).y);
    }
}

struct Footer_Case {
    const char* path;
    const char* shown;
};

// The 18 and 19 byte paths sit on both sides of the length at which the footer starts shortening.
TEST(Sidebar, ProjectFileInTheFooter) {
    const Footer_Case cases[] = {
        {"a.comic.json", "a.comic.json"},
        {"123456789012345678", "123456789012345678"},        // 18 bytes: whole
        {"1234567890123456789", "...567890123456789"},       // 19 bytes: "..." and the last 15
    };
    for (const Footer_Case& c : cases) {
        SCOPED_TRACE(c.path);
        Gui_Frames g(1280, 800);
        g.app.project_path = c.path;
        g.frame();
        EXPECT_EQ(g.layout.texts("SidebarFooter"), (std::vector<std::string>{c.shown, "?"}));
    }
    // With no path, the footer holds only the "?" text and no empty text for the path.
    Gui_Frames g(1280, 800);
    g.app.project_path.clear();
    g.frame();
    EXPECT_EQ(g.layout.texts("SidebarFooter"), std::vector<std::string>{"?"});
}

// A staged project with the colour expected for each of the four stage dots and the three
// connectors, the meter's text and the minibar fill width.
struct Stage_Case {
    const char* name;
    bool pages, images, layouts;
    clay::Color dots[4];
    clay::Color lines[3];
    const char* meter;
    float fill_width;  // 0: no fill element
};

// The fill grows 16 per completed stage on the 64 wide minibar: 1/4 gives 16, 2/4 gives 32, 4/4
// gives 64. Connector i takes the success colour exactly when the stage on its left is done; in
// the layouts-without-images case, dots ok, now, ok, now give connectors ok, idle, ok.
TEST(PipelineBar, StagesMeterAndConnectorsFollowTheProject) {
    const clay::Color ok = CLAY_SUCCESS, now = CLAY_ACCENT, dim = CLAY_TEXT_DIM, idle = CLAY_BG_CHIP;
    const Stage_Case cases[] = {
        {"empty", false, false, false, {now, dim, dim, dim}, {idle, idle, idle}, "0/4", 0},
        {"script", true, false, false, {ok, now, dim, dim}, {ok, idle, idle}, "1/4", 16},
        {"script and images", true, true, false, {ok, ok, now, dim}, {ok, ok, idle}, "2/4", 32},
        {"everything", true, true, true, {ok, ok, ok, ok}, {ok, ok, ok}, "4/4", 64},
        // Layouts without images: Panels and Export are both current.
        {"layouts without images", true, false, true, {ok, now, ok, now}, {ok, idle, ok}, "2/4", 32},
    };
    // Stage i's label is looked up inside PStep i and must have the same colour as its dot.
    const char* labels[] = {"Script", "Panels", "Layout", "Export"};
    for (const Stage_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1280, 800);
        test::stage_project(g.app.controller.state, c.pages, c.images, c.layouts);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        for (int i = 0; i < 4; ++i) {
            const std::string dot = "PStepDot" + std::to_string(i);
            EXPECT_EQ(color_text(f.background(dot)), color_text(c.dots[i])) << dot;
            const clay::Render_Command* label = f.text_in("PStep", labels[i], static_cast<std::uint32_t>(i));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(color_text(label->data.text.color), color_text(c.dots[i])) << labels[i];
        }
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(color_text(f.background("PLine", i)), color_text(c.lines[i])) << "PLine " << i;
        }
        EXPECT_NE(f.text_in("PBarProgress", c.meter), nullptr);
        // At 0/4 the fill element is left out instead of being laid out with zero width.
        EXPECT_EQ(f.has("PBarMinibarFill"), c.fill_width > 0);
        if (c.fill_width > 0) {
            EXPECT_FLOAT_EQ(f.box("PBarMinibarFill").width, c.fill_width);
        }
        // The sidebar shows the same progress.
        EXPECT_EQ(f.has("SidebarPgFill"), c.fill_width > 0);
    }
}

// The title can differ from the screen's name: Bubbles is titled "Speech".
TEST(PipelineBar, TitleNamesTheActiveScreen) {
    const std::pair<App_Screen, const char*> cases[] = {
        {App_Screen::Story, "Story"}, {App_Screen::Bubbles, "Speech"}, {App_Screen::Community, "Community"}};
    for (const auto& [screen, title] : cases) {
        Gui_Frames g(1280, 800);
        g.app.controller.active_screen = screen;
        g.frame();
        EXPECT_EQ(g.layout.texts("PipelineTitle"), std::vector<std::string>{title});
    }
}

// Checked at the compact, standard and wide sizes alike: the bars keep fixed heights, and only the
// workspace changes.
TEST(FrameBars, BoxesWhereTheySitInTheWindow) {
    const std::pair<float, float> sizes[] = {{1280, 700}, {1280, 800}, {1920, 1080}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Gui_Frames g(w, h);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        const clay::Bounding_Box main = f.box("MainArea");
        const clay::Bounding_Box top = f.box("PipelineBar");
        const clay::Bounding_Box bottom = f.box("BottomBar");
        const clay::Bounding_Box work = f.box("Workspace");
        EXPECT_FLOAT_EQ(top.y, 0);
        EXPECT_FLOAT_EQ(top.height, 50);
        EXPECT_FLOAT_EQ(top.width, main.width);
        EXPECT_FLOAT_EQ(bottom.height, 48);
        EXPECT_FLOAT_EQ(bottom.y + bottom.height, h);
        EXPECT_FLOAT_EQ(work.y, 50);
        // The workspace takes what the 50 high pipeline bar and the 48 high bottom bar leave: 800
        // gives 702, 700 gives 602.
        EXPECT_FLOAT_EQ(work.height, h - 98);
        // The Story screen is active by default; its card is inset 20 from the workspace's left
        // and 12 from its top.
        EXPECT_FLOAT_EQ(f.box("StoryCard").x, work.x + 20);
        EXPECT_FLOAT_EQ(f.box("StoryCard").y, work.y + 12);
        // Stage, connector and meter sizes.
        EXPECT_FLOAT_EQ(f.box("PStep", 2).width, 72);
        EXPECT_FLOAT_EQ(f.box("PStep", 2).height, 32);
        EXPECT_FLOAT_EQ(f.box("PLine", 0).width, 16);
        EXPECT_FLOAT_EQ(f.box("PLine", 0).height, 2);
        EXPECT_FLOAT_EQ(f.box("PBarMinibar").width, 64);
        EXPECT_FLOAT_EQ(f.box("PipelineTitle").width, 120);
        // The mode switch ends at the bar's right padding.
        EXPECT_FLOAT_EQ(f.box("ModeToggleRow").x + f.box("ModeToggleRow").width, main.x + main.width - 20);
        expect_horizontal_order(f, {"PipelineTitle", "PipelineSteps", "PBarSpacer", "PBarProgress", "ModeToggleRow"});
        expect_horizontal_order(f, {"btn_mode_casual", "btn_mode_pro"});
        // The Next button stands midway: both spacers get the same width.
        EXPECT_FLOAT_EQ(f.box("BBSpacer1").width, f.box("BBSpacer2").width);
        // The bottom bar's last button ends 16 before the main area's right edge, while the
        // pipeline bar keeps 20.
        EXPECT_FLOAT_EQ(f.box("btn_autosave_toggle").x + f.box("btn_autosave_toggle").width,
                        main.x + main.width - 16);
    }
}

// With stages 72 wide and connectors 16 wide and no gaps between them, a stage starts every 88
// pixels.
TEST(PipelineBar, StagesAndConnectorsAlternate) {
    Gui_Frames g(1280, 800);
    g.frame();
    for (int i = 0; i < 4; ++i) {
        const clay::Bounding_Box stage = g.layout.box("PStep", static_cast<std::uint32_t>(i));
        if (i > 0) {
            EXPECT_FLOAT_EQ(g.layout.box("PLine", static_cast<std::uint32_t>(i - 1)).x + 16, stage.x);
        }
        if (i < 3) {
            EXPECT_FLOAT_EQ(stage.x + 72, g.layout.box("PLine", static_cast<std::uint32_t>(i)).x);
        }
    }
}

// The image-service key, the FAL switch, autosave and a staged project, with the Next hint and
// autosave label they should produce.
struct Bottom_Case {
    const char* name;
    bool fal_key;
    bool use_fal;
    bool autosave;
    bool pages, images, layouts;
    const char* hint;
    const char* autosave_label;
};

// The FAL chip is declared only with the image-service key, between the second spacer and
// btn_script. The hint follows the project: nothing staged gives "generate script", pages and
// images give "layout auto", and all three give "export pdf".
TEST(BottomBar, ButtonsInOrderWithTheirLabels) {
    const Bottom_Case cases[] = {
        {"no image key", false, false, true, false, false, false, "generate script", "ON"},
        {"image key, switch off", true, false, false, true, true, false, "layout auto", "OFF"},
        {"image key, switch on", true, true, true, true, true, true, "export pdf", "ON"},
    };
    for (const Bottom_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1280, 800);
        g.options.has_fal_key = c.fal_key;
        test::stage_project(g.app.controller.state, c.pages, c.images, c.layouts);
        g.app.use_fal_panels = c.use_fal;
        g.app.autosave_enabled = c.autosave;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        std::vector<std::string> order = {"btn_new", "btn_open", "btn_save", "BBSpacer1", "btn_next", "BBSpacer2"};
        if (c.fal_key) order.push_back("btn_fal_panels");
        for (const char* id : {"btn_script", "btn_panels", "btn_layout", "btn_export", "btn_auto",
                               "btn_autosave_toggle"}) {
            order.push_back(id);
        }
        expect_horizontal_order(f, order);
        EXPECT_EQ(f.has("btn_fal_panels"), c.fal_key);
        if (c.fal_key) {
            // The FAL chip is tinted as active while the switch is on and has no background
            // otherwise.
            EXPECT_EQ(color_text(f.background("btn_fal_panels")),
                      color_text(c.use_fal ? TINT_ACTIVE : CLAY_NONE));
        }
        EXPECT_EQ(f.texts("btn_next"), std::vector<std::string>{std::string("Next: ") + c.hint});
        EXPECT_EQ(f.texts("btn_autosave_toggle"), std::vector<std::string>{c.autosave_label});
        EXPECT_EQ(color_text(f.background("btn_new")), color_text(CLAY_BG_BUTTON));
        EXPECT_EQ(color_text(f.background("btn_auto")), color_text(CLAY_ACCENT));
        EXPECT_EQ(color_text(f.background("btn_next")), color_text(CLAY_ACCENT));
        // The Next button's border is the accent colour at alpha 50 over its accent fill.
        EXPECT_EQ(color_text(f.border("btn_next").color), color_text(with_alpha(CLAY_ACCENT, 50)));
        EXPECT_EQ(color_text(f.background("btn_autosave_toggle")), color_text(CLAY_NONE));
    }
}

// The element the pointer rests on and the element whose background is checked can differ, so
// neighbours and the bar itself can be checked as unlit.
struct Hover_Case {
    const char* name;
    const char* point_at;
    std::uint32_t point_index;
    const char* check;
    std::uint32_t check_index;
    clay::Color expected;
};

TEST(FrameHover, LooksFollowThePointerOfThePreviousFrame) {
    // The Story screen is active (Nav 0) and the mode is Casual.
    const Hover_Case cases[] = {
        {"default button lit", "btn_new", 0, "btn_new", 0, CLAY_BG_BUTTON_HOVER},
        {"its neighbour not", "btn_new", 0, "btn_open", 0, CLAY_BG_BUTTON},
        {"primary button", "btn_auto", 0, "btn_auto", 0, CLAY_ACCENT_HOVER},
        {"recommended button", "btn_next", 0, "btn_next", 0, CLAY_ACCENT_HOVER},
        {"small button", "btn_layout", 0, "btn_layout", 0, CLAY_BG_BUTTON_HOVER},
        {"ghost button", "btn_autosave_toggle", 0, "btn_autosave_toggle", 0, TINT_HOVER_GHOST},
        {"inactive nav item", "Nav", 3, "Nav", 3, TINT_HOVER},
        {"other nav items unlit", "Nav", 3, "Nav", 2, CLAY_NONE},
        {"active nav item keeps its tint", "Nav", 0, "Nav", 0, TINT_ACTIVE},
        {"stage", "PStep", 1, "PStep", 1, TINT_HOVER},
        {"other stages unlit", "PStep", 1, "PStep", 0, CLAY_NONE},
        {"inactive chip", "btn_mode_pro", 0, "btn_mode_pro", 0, TINT_HOVER},
        {"active chip keeps its tint", "btn_mode_casual", 0, "btn_mode_casual", 0, TINT_ACTIVE},
        {"empty room of the bar lights no button", "BBSpacer1", 0, "btn_save", 0, CLAY_BG_BUTTON},
        {"... and not the bar either", "BBSpacer1", 0, "BottomBar", 0, CLAY_BG_BAR},
    };
    // The first frame lays the elements out, the pointer is then placed on the target, and the
    // second frame is the one drawn with the hover look.
    for (const Hover_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1280, 800);
        g.frame();
        g.layout.point_at(c.point_at, c.point_index);
        g.frame();
        EXPECT_EQ(color_text(g.layout.background(c.check, c.check_index)), color_text(c.expected));
    }
}

// Hovered item 4 brightens to the text colour, unhovered item 3 keeps the secondary colour, and
// the active item 0 keeps its bright colour whatever the pointer does.
TEST(FrameHover, LabelsBrightenWithTheirElement) {
    Gui_Frames g(1280, 800);
    g.frame();
    g.layout.point_at("Nav", 4);
    g.frame();
    EXPECT_EQ(color_text(g.layout.text_in("Nav", "Layout", 4)->data.text.color), color_text(CLAY_TEXT));
    EXPECT_EQ(color_text(g.layout.text_in("Nav", "Panels", 3)->data.text.color), color_text(CLAY_TEXT_SECONDARY));
    EXPECT_EQ(color_text(g.layout.text_in("Nav", "Story", 0)->data.text.color), color_text(CLAY_TEXT_BRIGHT));
    g.layout.point_at("btn_autosave_toggle");
    g.frame();
    // Autosave is on in the default state, so its label reads "ON".
    EXPECT_EQ(color_text(g.layout.text_in("btn_autosave_toggle", "ON")->data.text.color), color_text(CLAY_TEXT));
}

// The ASSERT first proves that the pointer does light the button, so the checks that follow show
// that the overlay is what stops it.
TEST(FrameHover, NothingBeneathAnOpenOverlayReacts) {
    for (const bool help : {true, false}) {
        SCOPED_TRACE(help ? "help card" : "confirmation dialog");
        Gui_Frames g(1280, 800);
        g.frame();
        g.layout.point_at("btn_new");
        g.frame();
        ASSERT_EQ(color_text(g.layout.background("btn_new")), color_text(CLAY_BG_BUTTON_HOVER));
        // Opened by a key while the pointer rests on the button: neither in the
        // frame it opens (the backdrop is not laid out yet) nor later.
        (help ? g.app.show_help_overlay : g.app.show_confirm_overlay) = true;
        g.app.overlay_alpha = 1;
        for (int frame = 0; frame < 3; ++frame) {
            g.frame();
            EXPECT_EQ(color_text(g.layout.background("btn_new")), color_text(CLAY_BG_BUTTON)) << frame;
        }
        // The overlay stops hit-testing as well as the hover colour, so the button is not under
        // the pointer either.
        EXPECT_FALSE(clay::pointer_over(clay::make_id("btn_new")));
    }
}

// Only the hovered button changes: confirm_no takes the soft hover colour, while confirm_yes keeps
// its danger colour.
TEST(FrameHover, TheConfirmationButtonsReact) {
    Gui_Frames g(1280, 800);
    g.app.show_confirm_overlay = true;
    g.app.overlay_alpha = 1;
    g.frame();
    g.layout.point_at("confirm_no");
    g.frame();
    EXPECT_EQ(color_text(g.layout.background("confirm_no")), color_text(CLAY_SOFT_HOVER));
    EXPECT_EQ(color_text(g.layout.background("confirm_yes")), color_text(CLAY_DANGER));
}

struct Workspace_Case {
    App_Screen screen;
    const char* view_id;
    bool log_card;
};

// Each screen is laid out with the editor closed and open. The view is declared only with the
// editor closed, the log card only on four screens and never with the editor open, and the panel
// id is set in both runs but shown only in the editor's hint.
TEST(Workspace, ActiveScreenViewAndTheLogCard) {
    const Workspace_Case cases[] = {
        {App_Screen::Story, "StoryCard", true},       {App_Screen::Script, "ScriptEmpty", false},
        {App_Screen::Characters, "CharsCard", true},  {App_Screen::Panels, "PanelsEmpty", false},
        {App_Screen::Layout, "LayoutEmpty", false},   {App_Screen::Bubbles, "BubblesEmpty", false},
        {App_Screen::Export, "ExportCard", true},     {App_Screen::Community, "CommunityCard", true},
    };
    for (const Workspace_Case& c : cases) {
        for (const bool editor_open : {false, true}) {
            SCOPED_TRACE(std::string(c.view_id) + (editor_open ? " with the editor open" : ""));
            Gui_Frames g(1280, 800);
            g.app.controller.active_screen = c.screen;
            g.app.editor.active = editor_open;
            g.app.editor.panel_id = "panel_001_002";
            g.frame();
            const test::Layout_Frames& f = g.layout;
            EXPECT_EQ(f.has(c.view_id), !editor_open);
            EXPECT_EQ(f.has("ActionLogCard"), c.log_card && !editor_open);
            if (c.log_card && !editor_open) {
                // Where the log card shows, it sits below the screen's view.
                EXPECT_GT(f.box("ActionLogCard").y, f.box(c.view_id).y);
            }
            if (editor_open) {
                // The hint wraps at the workspace's width; its lines hold the whole text.
                std::string hint;
                // The workspace's texts are its wrapped hint lines, joined with single spaces to
                // rebuild the full hint.
                for (const std::string& line : f.texts("Workspace")) hint += (hint.empty() ? "" : " ") + line;
                EXPECT_EQ(hint,
                          "Editing panel: panel_001_002  |  Right-click drag to pan  |  Scroll to zoom  |  "
                          "Shift+Scroll for brush size  |  Esc to cancel");
            }
        }
    }
}

}  // namespace
}  // namespace inkloom
