// What a press meets in inkloom-classic's window, found once against the
// window as its frame showed it: each control by its own id (the same
// wherever the column is scrolled), the question's card hiding what lies
// beneath it, the help card hiding everything, the header hiding the
// scrolled column, and the Panels card's rows as they lay.

#include "classic/gui/press_targets.h"

#include <gtest/gtest.h>

#include <set>

#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "classic/gui/window_state.h"
#include "gui/sample_projects.h"

namespace inkloom::classic {
namespace {

Vector2 centre(const Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

Under_Point under_at(const Shown_Window& shown, Vector2 p, std::int32_t scroll) {
    Under_Point under;
    classic_under_point(shown, scroll, p, under);
    return under;
}

Shown_Window shown_of(App_Screen screen, std::int32_t w = 1600, std::int32_t h = 1000, std::int32_t scroll = 0) {
    Shown_Window shown;
    shown.valid = true;
    shown.screen = screen;
    shown.screen_w = w;
    shown.screen_h = h;
    shown.scroll = scroll;
    return shown;
}

TEST(Classic_Press_Targets, EachControlHasItsOwnIdWhereverTheColumnLies) {
    const Classic_Controls top = build_controls(frame_geometry(1280, 720, 0));
    const Classic_Controls scrolled = build_controls(frame_geometry(1280, 720, 200));
    std::set<std::uint64_t> ids;
    for (const Rectangle& r : top.nav) ids.insert(control_id(top, r));
    for (std::int64_t f = 0; f < CLASSIC_FIELD_COUNT; ++f) ids.insert(control_id(top, field_rect(top, f)));
    ids.insert(control_id(top, top.save_btn));
    EXPECT_EQ(ids.size(), NAV_ITEM_COUNT + CLASSIC_FIELD_COUNT + 1u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(control_id(top, top.save_btn), control_id(scrolled, scrolled.save_btn));
    const Rectangle loose{};
    EXPECT_EQ(control_id(top, loose), 0u) << "no member of the controls";

    // A press on Save as the column lay when it was made, then with the
    // column scrolled: Save under it, then what came there instead.
    Shown_Window shown = shown_of(App_Screen::Story, 1280, 720, 0);
    const Vector2 at = centre(top.save_btn);
    Frame_Input in;
    in.left_pressed = true;
    in.mouse_x = at.x;
    in.mouse_y = at.y;
    in.read_events(1, [&](Vector2 p, Under_Point& under) { classic_under_point(shown, 0, p, under); });
    EXPECT_TRUE(button_clicked(top, top.save_btn, in));
    EXPECT_FALSE(button_clicked(top, top.open_btn, in));
    EXPECT_FALSE(under_at(shown, at, 200).holds(control_id(top, top.save_btn)));
    EXPECT_TRUE(under_at(shown, at, 0).holds(MAIN_VIEW_ID));
}

TEST(Classic_Press_Targets, OverlaysAndTheHeaderHideWhatLiesBeneath) {
    const Classic_Controls c = build_controls(frame_geometry(1600, 1000, 0));
    Shown_Window shown = shown_of(App_Screen::Story);
    shown.confirm = true;
    EXPECT_TRUE(under_at(shown, centre(c.confirm_yes_btn), 0).holds(control_id(c, c.confirm_yes_btn)));
    EXPECT_TRUE(under_at(shown, centre(c.confirm_no_btn), 0).holds(control_id(c, c.confirm_no_btn)));
    const Under_Point beside = under_at(shown, centre(c.nav[1]), 0);
    EXPECT_TRUE(beside.holds(control_id(c, c.nav[1]))) << "beside the card: what lies beneath";
    shown.confirm = false;
    shown.help = true;
    const Under_Point help = under_at(shown, centre(c.nav[1]), 0);
    EXPECT_TRUE(help.holds(HELP_ID));
    EXPECT_FALSE(help.holds(control_id(c, c.nav[1])));

    // A low window scrolled: a field that went up under the header is not
    // under a press there; the pages field in the header is.
    const Classic_Frame_Values low = frame_geometry(1280, 720, 120);
    const Classic_Controls lc = build_controls(low);
    const Shown_Window scrolled = shown_of(App_Screen::Story, 1280, 720, 120);
    ASSERT_LT(lc.idea_rec.y, HEADER_H);
    const Vector2 hidden{lc.idea_rec.x + 4, std::max(lc.idea_rec.y + 2, 2.0f)};
    EXPECT_FALSE(under_at(scrolled, hidden, 120).holds(control_id(lc, lc.idea_rec)));
    EXPECT_TRUE(under_at(scrolled, centre(lc.pages_rec), 120).holds(control_id(lc, lc.pages_rec)));
}

TEST(Classic_Press_Targets, ThePanelCardsRowsAsTheyLay) {
    Classic_Window win = new_classic_window(test::scripted(2, 4), 0.0);
    win.controller.active_screen = App_Screen::Panels;
    const std::int32_t end = frame_geometry(1280, 720).max_scroll;  // the card shows whole
    const Classic_Frame_Values fv = frame_geometry(1280, 720, end);
    const Shown_Window shown = shown_window(win, fv);
    ASSERT_GE(shown.panel_rows.size(), 2u);
    const Shown_Window::Row row = shown.panel_rows[1];
    const Under_Point on_row = under_at(shown, centre(row.rect), end);
    EXPECT_TRUE(on_row.holds(panel_row_id(row.index)));
    EXPECT_TRUE(on_row.holds(PANEL_CARD_ID));
    EXPECT_FALSE(on_row.holds(panel_row_id(shown.panel_rows[0].index)));
    // With the column 18 pixels further down the row above came there.
    const Under_Point moved = under_at(shown, centre(row.rect), end - 18);
    EXPECT_TRUE(moved.holds(panel_row_id(shown.panel_rows[0].index)));
    ASSERT_TRUE(shown.has_retry);
    EXPECT_TRUE(under_at(shown, centre(shown.retry), end).holds(RETRY_ID));
}

}  // namespace
}  // namespace inkloom::classic
