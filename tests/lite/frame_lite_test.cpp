// What inkloom-lite's frame, kit, action log card and overlays show
// differently, declared for given states and checked after layout by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/kit/kit.h"
#include "gui/theme/theme.h"
#include "shared/profile.h"
#include "support/layout_frames.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Gui_Frames;

// The lite palette checked below: green marks done stages and saved log lines, red marks failures
// and the confirm title, amber marks warnings and the toast, the idle grey marks stages not yet
// reached, and the item grey marks inactive nav items and chips.
constexpr clay::Color LITE_GREEN = rgba(34, 197, 94);
constexpr clay::Color LITE_RED = rgba(239, 68, 68);
constexpr clay::Color LITE_AMBER = rgba(234, 179, 8);
constexpr clay::Color LITE_IDLE = rgba(145, 145, 170);
constexpr clay::Color LITE_ITEM = rgba(40, 40, 58);

TEST(LiteFrame, TheLiteLookIsChosen) {
    EXPECT_EQ(build_profile().desktop_look, Desktop_Look::Lite);
    // look() must return the lite look object itself, which is compared by address.
    EXPECT_EQ(&look(), &lite_look());
}

// Each case is one window size: collapsed_form selects the checks for the narrow sidebar, and
// sidebar_w is the width the sidebar must get.
struct Sidebar_Case {
    const char* name;
    float w, h;
    bool collapsed_form;
    float sidebar_w;
};

TEST(LiteFrame, SidebarWithoutDividersLogoBoxOrIconTiles) {
    // All three are at least 1280 wide, yet 900 high keeps the full 282 sidebar while 800 high
    // gives the collapsed 52, so height separates these cases.
    const Sidebar_Case cases[] = {
        {"standard", 1280, 900, false, 282},
        {"wide", 1920, 1080, false, 282},
        {"compact below 860", 1280, 800, true, 52},
    };
    for (const Sidebar_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(c.w, c.h);
        // Only the pages stage is set, which the full form reports as 1/4 done.
        test::stage_project(g.app.controller.state, true, false, false);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_FLOAT_EQ(f.box("Sidebar").width, c.sidebar_w);
        for (const char* gone : {"SidebarLogo", "SidebarLogoC", "SidebarProgressLabel", "SidebarDivider1",
                                 "SidebarDividerTop", "SidebarDivider2", "SidebarNavSection", "NavIcon0"}) {
            EXPECT_FALSE(f.has(gone)) << gone;
        }
        EXPECT_FLOAT_EQ(f.box("SidebarProgress").height, 4);
        EXPECT_EQ(color_text(f.background("SidebarProgress")), color_text(rgba(30, 30, 42)));
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(f.box("Nav", i).height, 34);
        // The active item: tinted with an accent line on its left edge; the others flat grey.
        EXPECT_EQ(color_text(f.background("Nav", 0)), color_text(rgba(67, 56, 202, 25)));
        EXPECT_EQ(f.border("Nav", 0).width.left, 3);
        EXPECT_EQ(color_text(f.border("Nav", 0).color), color_text(CLAY_ACCENT));
        EXPECT_EQ(color_text(f.background("Nav", 5)), color_text(LITE_ITEM));
        if (c.collapsed_form) {
            // Collapsed items keep only their number, and the sidebar shows IK where the full form
            // has its footer.
            EXPECT_EQ(f.texts("Nav", 2), std::vector<std::string>{"3"});
            EXPECT_NE(f.text_in("Sidebar", "IK"), nullptr);
            EXPECT_FALSE(f.has("SidebarFooter"));
        } else {
            EXPECT_EQ(f.texts("Nav", 2), std::vector<std::string>{"3 Chars"});
            EXPECT_EQ(f.texts("Nav", 7), std::vector<std::string>{"8 Commty"});
            // The first item's text is bright and the second item's is a dimmer grey.
            EXPECT_EQ(color_text(f.text_in("Nav", "1 Story", 0)->data.text.color), color_text(CLAY_TEXT_BRIGHT));
            EXPECT_EQ(color_text(f.text_in("Nav", "2 Script", 1)->data.text.color),
                      color_text(rgba(190, 190, 210)));
            EXPECT_NE(f.text_in("Sidebar", "1/4 done"), nullptr);
            EXPECT_EQ(f.texts("btn_toggle_sidebar"), std::vector<std::string>{"<<"});
            EXPECT_TRUE(f.has("SidebarFooter"));
            // The footer fits its contents.
            EXPECT_LT(f.box("SidebarFooter").width, c.sidebar_w - 24);
        }
    }
}

TEST(LiteFrame, NoHoverLookOnNavItemsSmallButtonsAndChips) {
    Gui_Frames g(1920, 1080);
    g.frame();
    // Each id is pointed at before a frame and must keep the colour it has without the pointer.
    const std::pair<const char*, clay::Color> idle[] = {
        {"btn_layout", rgba(42, 42, 58)}, {"btn_mode_pro", CLAY_NONE}, {"btn_next", CLAY_ACCENT}};
    for (const auto& [id, color] : idle) {
        g.layout.point_at(id);
        g.frame();
        EXPECT_EQ(color_text(g.layout.background(id)), color_text(color)) << id;
    }
    // Nav items keep the flat item grey under the pointer.
    g.layout.point_at("Nav", 3);
    g.frame();
    EXPECT_EQ(color_text(g.layout.background("Nav", 3)), color_text(LITE_ITEM));
    // Buttons made by declare_button keep their hover look.
    g.layout.point_at("btn_auto");
    g.frame();
    EXPECT_EQ(color_text(g.layout.background("btn_auto")), color_text(rgba(124, 127, 255)));
    g.layout.point_at("PStep", 2);
    g.frame();
    // Pipeline step chips also keep their item grey when pointed at.
    EXPECT_EQ(color_text(g.layout.background("PStep", 2)), color_text(LITE_ITEM));
}

// A staging of the project, with the glyph and colour each of the four stages must show and the
// expected meter text.
struct Stage_Case {
    const char* name;
    bool pages, images, layouts;
    const char* glyphs[4];
    clay::Color colors[4];
    const char* meter;
};

TEST(LiteFrame, PipelineStagesAsGlyphsInTheBar) {
    // Done stages are green, the first stage not yet done takes the accent, and the later ones
    // take the idle grey.
    const clay::Color ok = LITE_GREEN, now = CLAY_ACCENT, idle = LITE_IDLE;
    const Stage_Case cases[] = {
        {"empty", false, false, false, {"\u25CB", "\u25CB", "\u25CB", "\u25CB"}, {now, idle, idle, idle}, "0/4"},
        {"script", true, false, false, {"\u25CF", "\u25CB", "\u25CB", "\u25CB"}, {ok, now, idle, idle}, "1/4"},
        {"everything", true, true, true, {"\u25CF", "\u25CF", "\u25CF", "\u25CF"}, {ok, ok, ok, ok}, "4/4"},
    };
    const char* labels[] = {"Script", "Panels", "Layout", "Export"};
    for (const Stage_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1920, 1080);
        test::stage_project(g.app.controller.state, c.pages, c.images, c.layouts);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        // The lite bar draws its stages as PStep chips, with no step container or dot elements.
        EXPECT_FALSE(f.has("PipelineSteps"));
        for (std::uint32_t i = 0; i < 4; ++i) {
            EXPECT_FALSE(f.has("PStepDot" + std::to_string(i)));
            // Each chip holds the glyph, then the stage name.
            EXPECT_EQ(f.texts("PStep", i), (std::vector<std::string>{c.glyphs[i], labels[i]}));
            EXPECT_EQ(color_text(f.text_in("PStep", labels[i], i)->data.text.color), color_text(c.colors[i]));
            // Chips are fixed at 84 by 36 whatever their state.
            EXPECT_FLOAT_EQ(f.box("PStep", i).width, 84);
            EXPECT_FLOAT_EQ(f.box("PStep", i).height, 36);
        }
        EXPECT_FLOAT_EQ(f.box("PLine", 0).width, 12);
        EXPECT_FLOAT_EQ(f.box("PLine", 0).height, 1);
        // PLine 0 is a 12 by 1 line; PLine 1 is green only in the case with images and white at
        // alpha 20 otherwise.
        EXPECT_EQ(color_text(f.background("PLine", 1)),
                  color_text(c.images ? LITE_GREEN : rgba(255, 255, 255, 20)));
        // The count comes before the minibar.
        const clay::Render_Command* meter = f.text_in("PBarProgress", c.meter);
        ASSERT_NE(meter, nullptr);
        // The meter text sits to the left of the 60 pixel minibar.
        EXPECT_LT(meter->bounding_box.x, f.box("PBarMinibar").x);
        EXPECT_FLOAT_EQ(f.box("PBarMinibar").width, 60);
    }
}

TEST(LiteFrame, BarsHeightsButtonsAndStatusTexts) {
    Gui_Frames g(1920, 1080);
    // The 52 bytes are more than the bar shows: the first 37 bytes stay and "..." follows, 40
    // bytes in all, as the expectation below reads.
    g.app.status_msg = "Generated DeepSeek script with 3 characters, 4 pages";  // 52 bytes
    test::stage_project(g.app.controller.state, true, true, false);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_FLOAT_EQ(f.box("PipelineBar").height, 54);
    EXPECT_FLOAT_EQ(f.box("BottomBar").height, 50);
    EXPECT_EQ(color_text(f.background("PipelineBar")), color_text(rgba(22, 22, 32)));
    EXPECT_EQ(color_text(f.border("BottomBar").color), color_text(rgba(36, 36, 52)));
    EXPECT_EQ(f.border("BottomBar").width.top, 1);
    EXPECT_EQ(f.border("PipelineBar").width.bottom, 1);
    EXPECT_NE(f.text_in("PipelineBar", "C:0 P:1"), nullptr);
    EXPECT_NE(f.text_in("PipelineBar", "Generated DeepSeek script with 3 char..."), nullptr);
    // The stage counts come after the mode toggle row, which has no background.
    EXPECT_GT(f.text_in("PipelineBar", "C:0 P:1")->bounding_box.x, f.box("ModeToggleRow").x);
    EXPECT_EQ(color_text(f.background("ModeToggleRow")), color_text(CLAY_NONE));
    // New has a red background, while Open, Save and the autosave toggle share one colour.
    EXPECT_EQ(color_text(f.background("btn_new")), color_text(rgba(185, 28, 28)));
    EXPECT_EQ(color_text(f.background("btn_open")), color_text(rgba(55, 50, 120)));
    EXPECT_EQ(color_text(f.background("btn_save")), color_text(rgba(55, 50, 120)));
    EXPECT_EQ(color_text(f.background("btn_autosave_toggle")), color_text(rgba(55, 50, 120)));
    EXPECT_EQ(f.texts("btn_autosave_toggle"), std::vector<std::string>{"\u23F1 ON"});
    EXPECT_FLOAT_EQ(f.box("btn_new").height, 38);
    EXPECT_FLOAT_EQ(f.box("PipelineTitle").width, 110);
    // The workspace's padding is 16.
    EXPECT_FLOAT_EQ(f.box("StoryCard").x, f.box("Workspace").x + 16);
}

TEST(LiteFrame, ActionLogCardWithSevenButtons) {
    Gui_Frames g(1280, 900);
    // The log is cleared first, then three entries of different kinds are pushed.
    clear_action_log_with_message(g.app.action_log);
    for (const char* msg : {"Saved project: ./a.comic.json", "FAL panels failed: 500", "Unsaved changes"}) {
        action_log_push(g.app.action_log, msg);
    }
    g.frame();
    const test::Layout_Frames& f = g.layout;
    EXPECT_FALSE(f.has("ActionLogHeader"));
    EXPECT_FALSE(f.has("ActionLogTitle"));
    EXPECT_NE(f.text_in("ActionLogCard", "Action Log"), nullptr);
    const char* ids[] = {"btn_log_reset",       "btn_log_report", "btn_log_copy",     "btn_log_diag",
                         "btn_log_status_copy", "btn_log_clear",  "btn_log_diag_copy"};
    const char* labels[] = {"Reset View", "Session Report", "Copy Log", "Diagnostics",
                            "Copy Status", "Clear Log", "Copy Diag"};
    // Each button shows only its one label and lies to the right of the one before, so the seven
    // keep this order in the row.
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(f.texts(ids[i]), std::vector<std::string>{labels[i]});
        if (i > 0) {
            EXPECT_LT(f.box(ids[i - 1]).x, f.box(ids[i]).x);
        }
    }
    EXPECT_TRUE(f.has("LogBtnRow"));
    EXPECT_NE(f.text_in("ActionLogCard", "View: 6 lines, newest first"), nullptr);
    // An entry's colour follows its message: a save is green, a failure red and unsaved changes
    // amber.
    const std::pair<const char*, clay::Color> entries[] = {
        {"Saved project: ./a.comic.json", LITE_GREEN},
        {"FAL panels failed: 500", LITE_RED},
        {"Unsaved changes", LITE_AMBER}};
    for (const auto& [msg, color] : entries) {
        // Each line is shown as "[ 0s] " followed by the message, at font size 15.
        const clay::Render_Command* line = f.text_in("LogScroll", std::string("[ 0s] ") + msg);
        ASSERT_NE(line, nullptr) << msg;
        EXPECT_EQ(color_text(line->data.text.color), color_text(color));
        EXPECT_EQ(line->data.text.font_size, 15);
    }
}

TEST(LiteFrame, NavigatorButtonsFollowTheLabel) {
    test::Layout_Frames f(800, 600);
    f.frame([] {
        clay::Element column({.id = clay::make_id("Column"), .layout = {.sizing = {clay::fixed(600), clay::fit()}}});
        workspace_nav("layout", "Page 1/3");
    });
    // No spacer pushes the buttons apart, so the previous button starts 8 pixels after the label's
    // right edge.
    EXPECT_FALSE(f.has("layoutNavSpacer"));
    EXPECT_FLOAT_EQ(f.box("layoutNav").height, 36);
    const clay::Render_Command* label = f.text_in("layoutNav", "Page 1/3");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->bounding_box.x + label->bounding_box.width + 8, f.box("btn_layout_prev").x);
}

// share is the fraction of the window's width and height that the help card must take.
struct Help_Case {
    float w, h;
    float share;
};

TEST(LiteFrame, HelpCardSizesAndTexts) {
    // A window 800 high gets 95% of each side, e.g. 1216 by 760 at 1280 x 800; windows 900 and
    // 1080 high get 90%.
    const Help_Case cases[] = {{1280, 800, 0.95f}, {1280, 900, 0.90f}, {1920, 1080, 0.90f}};
    for (const Help_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h));
        Gui_Frames g(c.w, c.h);
        g.app.show_help_overlay = true;
        g.app.overlay_alpha = 1;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_NEAR(f.box("HelpCard").width, c.share * c.w, 0.5f);
        EXPECT_NEAR(f.box("HelpCard").height, c.share * c.h, 0.5f);
        EXPECT_EQ(color_text(f.background("HelpBackdrop")), color_text(rgba(0, 0, 0, 180)));
        EXPECT_EQ(color_text(f.background("HelpCard")), color_text(rgba(28, 28, 40)));
        EXPECT_EQ(f.border("HelpCard").width.left, 2);
        EXPECT_FALSE(f.has("HelpHeader"));
        EXPECT_FALSE(f.has("HelpDiv1"));
    }
    Gui_Frames g(1920, 1080);
    g.app.show_help_overlay = true;
    g.frame();
    // The texts come in order: title, section heading, the navigation line, then the rest, ending
    // with the Esc hint.
    const std::vector<std::string> texts = g.layout.texts("HelpCard");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.front(), "Keyboard Shortcuts");
    EXPECT_EQ(texts[1], "Navigation");
    EXPECT_EQ(texts[2], "1..8 screens (no field typing), Alt+1..8 always | TAB fields | click to focus | F11 pages | F12 project");
    EXPECT_EQ(texts.back(), "Close help: Esc or /");
    for (const char* line :
         {"Ctrl+Shift+C status | Ctrl+Shift+Y diag copy | Ctrl+Shift+R diag file | Ctrl+Shift+W report",
          "Ctrl+Shift+J fix project | F fix export | K/M quick-fix P/E | U fix all",
          "Dirty guard: Shift-click New/Open | Keyboard confirm: Ctrl+Shift+N / Ctrl+Shift+O"}) {
        EXPECT_NE(g.layout.text_in("HelpCard", line), nullptr) << line;
    }
    // The navigation line fits the card on one line at 1280 x 720 too.
    g.resize(1280, 720);
    g.frame();
    EXPECT_EQ(g.layout.texts("HelpCard")[2], texts[2]);
}

TEST(LiteFrame, ConfirmationCardAndToast) {
    Gui_Frames g(1920, 1080);
    g.app.show_confirm_overlay = true;
    g.app.pending_confirm = Pending_Confirm_Action::Open_Project;
    g.clock.set(300);
    // The pushed log message is the text the toast shows.
    action_log_push(g.app.action_log, "Confirm open?");
    g.frame();
    const test::Layout_Frames& f = g.layout;
    // The confirm card takes 80% of the width, 0.8 × 1920 = 1536, and at least 180 pixels of
    // height.
    EXPECT_NEAR(f.box("ConfirmCard").width, 0.8f * 1920, 0.5f);
    EXPECT_GE(f.box("ConfirmCard").height, 180);
    EXPECT_FLOAT_EQ(f.box("ConfirmAccentBar").height, 8);
    EXPECT_EQ(color_text(f.background("ConfirmAccentBar")), color_text(CLAY_ACCENT));
    const clay::Render_Command* title = f.text_in("ConfirmCard", "Confirm destructive action");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(color_text(title->data.text.color), color_text(LITE_RED));
    EXPECT_EQ(title->data.text.font_size, 26);
    EXPECT_EQ(color_text(f.background("confirm_yes")), color_text(rgba(185, 28, 28)));
    // The toast: 300 wide at least, 34 high, a faint white outline, lite amber.
    EXPECT_FLOAT_EQ(f.box("Toast").width, 300);
    EXPECT_FLOAT_EQ(f.box("Toast").height, 34);
    EXPECT_EQ(color_text(f.background("Toast")), color_text(LITE_AMBER));
    EXPECT_EQ(color_text(f.border("Toast").color), color_text(rgba(255, 255, 255, 40)));
    // The toast's text uses font size 15, like the log lines.
    EXPECT_EQ(f.text_in("Toast", "Confirm open?")->data.text.font_size, 15);
}

TEST(LiteFrame, KitLooks) {
    test::Layout_Frames f(800, 600);
    f.frame([] {
        clay::Element column({.id = clay::make_id("Column"),
                              .layout = {.sizing = {clay::fixed(600), clay::fit()},
                                         .direction = clay::Layout_Direction::Top_To_Bottom}});
        // Each kit piece is declared in one fixed-width column so that its box can be checked by
        // id.
        declare_status_badge("badge", "ok", true);
        declare_stat_chip("stat", "Pages", 4);
        declare_button_small("small", "?");
        declare_nav_chip("chip", "A", true);
        clay::Element card(clay_card_style(clay::make_id("card")));
    });
    EXPECT_FLOAT_EQ(f.box("badge").height, 26);
    EXPECT_FLOAT_EQ(f.box("badge").width, 70);
    EXPECT_EQ(color_text(f.background("badge")), color_text(rgba(34, 197, 94, 100)));
    EXPECT_FLOAT_EQ(f.box("stat").width, 90);
    EXPECT_FLOAT_EQ(f.box("stat").height, 34);
    // Caption and number side by side.
    const clay::Render_Command* caption = f.text_in("stat", "Pages");
    const clay::Render_Command* number = f.text_in("stat", "4");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(number, nullptr);
    // The caption and the number share a vertical centre, with the caption first.
    EXPECT_FLOAT_EQ(caption->bounding_box.y + caption->bounding_box.height / 2,
                    number->bounding_box.y + number->bounding_box.height / 2);
    EXPECT_LT(caption->bounding_box.x, number->bounding_box.x);
    // The small button is 40 wide and the active chip is 50 by 30 in item grey.
    EXPECT_FLOAT_EQ(f.box("small").width, 40);
    EXPECT_FLOAT_EQ(f.box("chip").height, 30);
    EXPECT_FLOAT_EQ(f.box("chip").width, 50);
    EXPECT_EQ(color_text(f.background("chip")), color_text(LITE_ITEM));
    EXPECT_EQ(color_text(f.background("card")), color_text(rgba(28, 28, 40)));
    EXPECT_EQ(color_text(f.border("card").color), color_text(rgba(50, 50, 70)));
}

TEST(LiteFrame, TheLiteOnlyLogButtonsReachTheirActions) {
    test::Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    // The test works in its own temporary directory, with the fake platform in place while the
    // buttons run their actions.
    test::Scoped_Fake_Platform platform;
    const std::pair<const char*, const char*> cases[] = {{"btn_log_status_copy", "Copied status to clipboard"},
                                                         {"btn_log_diag_copy", "Copied diagnostics snapshot"}};
    for (const auto& [id, status] : cases) {
        // A fresh app for each case, so the status left by the first click cannot satisfy the
        // second case.
        GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
        test::Frame_Driver d(app, 1920, 1080);
        d.frame();
        const clay::Bounding_Box b = clay::get_element_data(clay::make_id(id)).bounding_box;
        // Clicks the centre of the button's box from the first frame; after the following frame
        // the status message must be the one the action sets.
        d.click_at(b.x + b.width / 2, b.y + b.height / 2);
        d.frame();
        EXPECT_EQ(app.status_msg, status) << id;
    }
}

}  // namespace
}  // namespace inkloom
