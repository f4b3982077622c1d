// What a press meets in inkloom-classic's window, found once against the
// declaration of what the frame on screen showed (frame_shows, which its
// drawing painted from): each part by its own id (the same wherever the
// column is scrolled, whatever the code that places it), a control only on
// the screens that draw it, the question's card hiding what lies beneath
// it, the help card hiding everything, the header hiding the scrolled
// column, the Panels card's rows as they lay, and no stack of parts under
// any point deeper than a press can keep.

#include "classic/gui/press_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/frame_shows.h"
#include "classic/gui/window_state.h"
#include "gui/sample_projects.h"

namespace inkloom::classic {
namespace {

Vector2 centre(const Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

Under_Point under_at(const Shown_Frame& shown, Vector2 p, std::int32_t scroll) {
    Under_Point under;
    classic_under_point(shown, scroll, p, under);
    return under;
}

const Shown_Part* part_of(const Shown_Frame& shown, Classic_Part part, std::int64_t index = 0) {
    const auto found = std::find_if(shown.parts.begin(), shown.parts.end(),
                                    [&](const Shown_Part& p) { return p.part == part && p.index == index; });
    return found == shown.parts.end() ? nullptr : &*found;
}

struct Press_Targets : ::testing::Test {
    Classic_Window win = new_classic_window(test::laid_out(test::scripted(2, 4)), 0.0);

    Shown_Frame shows(App_Screen screen, std::int32_t w = 1600, std::int32_t h = 1000, std::int32_t scroll = 0) {
        win.controller.active_screen = screen;
        return frame_shows(win, frame_geometry(w, h, scroll));
    }
};

TEST_F(Press_Targets, EachPartHasItsOwnIdWhereverTheColumnLies) {
    for (const App_Screen screen : {App_Screen::Story, App_Screen::Script, App_Screen::Panels, App_Screen::Layout}) {
        win.show_confirm_overlay = true;
        win.show_help_overlay = true;
        const Shown_Frame shown = shows(screen, 1280, 720, 0);
        std::set<std::uint64_t> ids;
        for (const Shown_Part& p : shown.parts) ids.insert(p.id());
        EXPECT_EQ(ids.size(), shown.parts.size()) << static_cast<int>(screen);
        EXPECT_EQ(ids.count(0), 0u);
    }
    win.show_confirm_overlay = false;
    win.show_help_overlay = false;
    const Shown_Frame top = shows(App_Screen::Story, 1280, 720, 0);
    const Shown_Frame scrolled = shows(App_Screen::Story, 1280, 720, 200);
    const Shown_Part* save = part_of(top, Classic_Part::Save);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(part_of(scrolled, Classic_Part::Save), nullptr);
    EXPECT_EQ(save->id(), part_of(scrolled, Classic_Part::Save)->id());
    EXPECT_EQ(part_of(scrolled, Classic_Part::Save)->rect.y, save->rect.y - 200);

    // A press on Save as the column lay when it was made, then with the
    // column scrolled: Save under it, then what came there instead.
    const Vector2 at = centre(save->rect);
    Frame_Input in;
    in.add_event(button_event(MOUSE_BUTTON_LEFT, false, at.x, at.y));
    in.read_events(1, [&](const Input_Event& e, Under_Point& under) { classic_under_point(top, 0, {e.x, e.y}, under); });
    in = frame_buttons(in, 1, 0);
    EXPECT_TRUE(pressed_on(in, Classic_Part::Save));
    EXPECT_FALSE(pressed_on(in, Classic_Part::Open));
    EXPECT_FALSE(under_at(top, at, 200).holds(part_id(Classic_Part::Save)));
    EXPECT_TRUE(under_at(top, at, 0).holds(part_id(Classic_Part::Main_View)));
}

// A control lies under a press only on the screens that draw it: the
// switches, steps and copy buttons of one screen are nothing on another.
TEST_F(Press_Targets, AControlIsThereOnlyWhereItIsDrawn) {
    const Classic_Controls c = build_controls(frame_geometry(1600, 1200));
    struct Case {
        App_Screen screen;
        const Rectangle* at;
        Classic_Part part;  // Main_View: nothing but the column
    };
    const Case cases[] = {
        {App_Screen::Story, &c.summary_show_btn, Classic_Part::Main_View},
        {App_Screen::Script, &c.summary_show_btn, Classic_Part::Script_Show},
        {App_Screen::Layout, &c.summary_show_btn, Classic_Part::Layout_Show},
        {App_Screen::Panels, &c.summary_sort_btn, Classic_Part::Main_View},
        {App_Screen::Layout, &c.summary_sort_btn, Classic_Part::Layout_Sort},
        {App_Screen::Script, &c.summary_prev_btn, Classic_Part::Page_Previous},
        {App_Screen::Panels, &c.summary_prev_btn, Classic_Part::Panel_Previous},
        {App_Screen::Export, &c.summary_next_btn, Classic_Part::Main_View},
        {App_Screen::Story, &c.log_reset_btn, Classic_Part::Log_Reset},
        {App_Screen::Script, &c.script_copy_page_btn, Classic_Part::Copy_Page},
        {App_Screen::Story, &c.script_copy_page_btn, Classic_Part::Log_Reset},
        {App_Screen::Panels, &c.log_reset_btn, Classic_Part::Panel_Card},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("screen " + std::to_string(static_cast<int>(k.screen)) + ", part " +
                     std::to_string(static_cast<int>(k.part)));
        const Shown_Frame shown = shows(k.screen, 1600, 1200);
        const Under_Point under = under_at(shown, centre(*k.at), 0);
        EXPECT_TRUE(under.holds(part_id(k.part)));
        if (k.part != Classic_Part::Main_View) {
            const Shown_Part* p = part_of(shown, k.part);
            ASSERT_NE(p, nullptr);
            if (k.part != Classic_Part::Panel_Card) {
                EXPECT_NE(p->look, Part_Look::Area) << "a control is drawn";
            }
            continue;
        }
        EXPECT_EQ(under.count, 1) << "only the column lies there";
    }
}

TEST_F(Press_Targets, OverlaysAndTheHeaderHideWhatLiesBeneath) {
    const Classic_Controls c = build_controls(frame_geometry(1600, 1000, 0));
    win.show_confirm_overlay = true;
    Shown_Frame shown = shows(App_Screen::Story);
    EXPECT_TRUE(under_at(shown, centre(c.confirm_yes_btn), 0).holds(part_id(Classic_Part::Confirm_Yes)));
    const Under_Point on_no = under_at(shown, centre(c.confirm_no_btn), 0);
    EXPECT_TRUE(on_no.holds(part_id(Classic_Part::Confirm_No)));
    EXPECT_TRUE(on_no.holds(part_id(Classic_Part::Dialog)));
    EXPECT_FALSE(on_no.holds(part_id(Classic_Part::Main_View))) << "the card hides the column";
    const Under_Point beside = under_at(shown, centre(c.nav[1]), 0);
    EXPECT_TRUE(beside.holds(part_id(Classic_Part::Nav, 1))) << "beside the card: what lies beneath";
    win.show_confirm_overlay = false;
    win.show_help_overlay = true;
    shown = shows(App_Screen::Story);
    const Under_Point help = under_at(shown, centre(c.nav[1]), 0);
    EXPECT_TRUE(help.holds(part_id(Classic_Part::Help_Card)));
    EXPECT_EQ(help.count, 1);
    win.show_help_overlay = false;

    // A low window scrolled: a field that went up under the header is not
    // under a press there; the pages field in the header is.
    const Classic_Controls lc = build_controls(frame_geometry(1280, 720, 120));
    const Shown_Frame scrolled = shows(App_Screen::Story, 1280, 720, 120);
    ASSERT_LT(lc.idea_rec.y, HEADER_H);
    const Vector2 hidden{lc.idea_rec.x + 4, std::max(lc.idea_rec.y + 2, 2.0f)};
    EXPECT_FALSE(under_at(scrolled, hidden, 120).holds(part_id(Classic_Part::Field, 0)));
    EXPECT_TRUE(under_at(scrolled, centre(lc.pages_rec), 120).holds(part_id(Classic_Part::Field, CLASSIC_PAGES_FIELD)));
}

TEST_F(Press_Targets, ThePanelCardsRowsAsTheyLay) {
    const std::int32_t end = frame_geometry(1280, 720).max_scroll;  // the card shows whole
    const Shown_Frame shown = shows(App_Screen::Panels, 1280, 720, end);
    const Shown_Part* first = part_of(shown, Classic_Part::Panel_Row, 0);
    const Shown_Part* second = part_of(shown, Classic_Part::Panel_Row, 1);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const Under_Point on_row = under_at(shown, centre(second->rect), end);
    EXPECT_TRUE(on_row.holds(second->id()));
    EXPECT_TRUE(on_row.holds(part_id(Classic_Part::Panel_Card)));
    EXPECT_FALSE(on_row.holds(first->id()));
    // With the column 18 pixels further down the row above came there.
    EXPECT_TRUE(under_at(shown, centre(second->rect), end - 18).holds(first->id()));
    const Shown_Part* generate = part_of(shown, Classic_Part::Panel_Generate);
    ASSERT_NE(generate, nullptr);
    EXPECT_TRUE(under_at(shown, centre(generate->rect), end).holds(part_id(Classic_Part::Panel_Generate)));
    EXPECT_EQ(generate->label, "Regenerate") << "the panel has its picture";
    // A press's row is read back by its index.
    Frame_Input in;
    in.add_event(button_event(MOUSE_BUTTON_LEFT, false, centre(second->rect).x, centre(second->rect).y));
    in.read_events(1, [&](const Input_Event&, Under_Point& under) { under = on_row; });
    in = frame_buttons(in, 1, 0);
    EXPECT_EQ(pressed_index(in, Classic_Part::Panel_Row), 1);
    EXPECT_FALSE(pressed_index(in, Classic_Part::Nav).has_value());
}

// Under any point of any screen, with the overlays or without, in every
// common window size and scroll, the parts there (the column, a card, a
// row or button) number far fewer than a press keeps: none is dropped.
TEST_F(Press_Targets, TheDeepestStackUnderAPointFitsWhatAPressKeeps) {
    win.controller.state = test::laid_out(test::scripted(30, 4));
    std::uint8_t deepest = 0;
    for (const auto& [w, h] : {std::pair{1280, 720}, {1600, 1000}, {1920, 1080}, {800, 600}}) {
        for (int screen = 0; screen < NAV_ITEM_COUNT; ++screen) {
            for (const int overlays : {0, 1, 2, 3}) {
                win.show_help_overlay = (overlays & 1) != 0;
                win.show_confirm_overlay = (overlays & 2) != 0;
                const Classic_Frame_Values fv = frame_geometry(w, h, 100000);
                const Shown_Frame shown = shows(static_cast<App_Screen>(screen), w, h, fv.scroll);
                for (const Shown_Part& p : shown.parts) {
                    for (const Vector2 at : {centre(p.rect), Vector2{p.rect.x, p.rect.y}}) {
                        const Under_Point under = under_at(shown, at, fv.scroll);
                        deepest = std::max(deepest, under.count);
                    }
                }
            }
        }
    }
    EXPECT_GE(deepest, 3) << "a row of the panel card lies in the card in the column";
    EXPECT_LT(deepest, UNDER_CAPACITY);
}

}  // namespace
}  // namespace inkloom::classic
