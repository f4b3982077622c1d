// The classic window on common screens: from 1280x720 up every control can
// be reached (a low window scrolls the main column with the wheel, clicks
// landing on what shows there), and no control covers another's.

#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>

#include "classic/gui/controls.h"
#include "classic/gui/frame_shows.h"
#include "classic/gui/summary_views.h"
#include "classic_frames.h"
#include "gui/sample_projects.h"

namespace inkloom {
namespace {

using classic::build_controls;
using classic::Classic_Controls;
using classic::Classic_Frame_Values;
using classic::frame_geometry;

struct Named {
    std::string name;
    Rectangle r;
};

// The controls the window declares for one screen in its main column, the
// panel card's included; the sidebar's and the header's stay in place and
// are left out.
std::vector<Named> main_controls(classic::Classic_Window& win, App_Screen screen, const Classic_Frame_Values& fv) {
    win.controller.active_screen = screen;
    std::vector<Named> out;
    for (const classic::Shown_Part& p : classic::frame_shows(win, fv).parts) {
        if (!p.scrolls || p.look == classic::Part_Look::Area) continue;
        out.push_back({"part " + std::to_string(static_cast<int>(p.part)) + "/" + std::to_string(p.index), p.rect});
    }
    return out;
}

bool shows_whole(const Rectangle& r, const Classic_Frame_Values& fv) {
    return r.y >= static_cast<float>(classic::HEADER_H) && r.y + r.height <= static_cast<float>(fv.screen_h) &&
           r.x + r.width <= static_cast<float>(fv.screen_w - 20);
}

using Classic_Scroll = test::Classic_Frame_Test;

// On every screen size from 1280x720 up and every screen, each control
// shows whole at the top or the end of the scroll, and no two overlap.
TEST_F(Classic_Scroll, EveryControlShowsAndNoneCoversAnother) {
    click_and_finish(controls().script_btn);
    click_and_finish(controls().panels_btn);
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {1280, 800}, {1366, 768}, {1280, 1024}, {1920, 1080}};
    for (const auto& size : sizes) {
        const Classic_Frame_Values top = frame_geometry(size.w, size.h, 0);
        const Classic_Frame_Values end = frame_geometry(size.w, size.h, top.max_scroll);
        for (App_Screen screen : {App_Screen::Story, App_Screen::Script, App_Screen::Panels, App_Screen::Layout}) {
            const std::vector<Named> at_top = main_controls(win, screen, top);
            const std::vector<Named> at_end = main_controls(win, screen, end);
            ASSERT_EQ(at_top.size(), at_end.size());
            for (std::size_t i = 0; i < at_top.size(); ++i) {
                EXPECT_TRUE(shows_whole(at_top[i].r, top) || shows_whole(at_end[i].r, end))
                    << size.w << "x" << size.h << " " << at_top[i].name;
                for (std::size_t j = i + 1; j < at_top.size(); ++j) {
                    EXPECT_FALSE(CheckCollisionRecs(at_top[i].r, at_top[j].r))
                        << size.w << "x" << size.h << " " << at_top[i].name << " / " << at_top[j].name;
                }
            }
        }
        if (size.h >= 1024) {
            EXPECT_EQ(top.max_scroll, 0) << size.w << "x" << size.h;
        }
    }
}

using test::wheel_at;

// The wheel scrolls a low window's main column within its range; a click
// lands on the control that shows under the pointer, never on one scrolled
// under the header; a field picked by key is brought into view.
TEST_F(Classic_Scroll, WheelScrollsAndClicksFollowTheScroll) {
    const int w = 1280;
    const int h = 720;
    const int max_scroll = frame_geometry(w, h).max_scroll;
    run(wheel_at(700, 300, -2.0f, w, h));
    EXPECT_EQ(win.main_scroll, 2 * classic::SCROLL_STEP);
    run(wheel_at(700, 300, -100.0f, w, h));
    EXPECT_EQ(win.main_scroll, max_scroll);

    // Scrolled to the end: the action log's Clear button shows and works.
    const Classic_Controls end = build_controls(frame_geometry(w, h, max_scroll));
    run(test::click_frame(end.log_clear_btn, w, h));
    EXPECT_EQ(win.status_msg, "Action log cleared");
    // The idea field lies under the header now: a click there does not select it.
    win.selected_field = 2;
    ASSERT_LT(end.idea_rec.y + end.idea_rec.height, classic::HEADER_H);
    run(test::click_at_frame(end.idea_rec.x + 10, static_cast<float>(classic::HEADER_H - 2), w, h));
    EXPECT_EQ(win.selected_field, 2);

    // F1 picks the idea field and scrolls it back into view.
    Frame_Input f1 = test::classic_frame(w, h);
    f1.add_event(key_event(KEY_F1));
    run(f1);
    EXPECT_EQ(win.selected_field, 0);
    const Classic_Controls now = build_controls(frame_geometry(w, h, win.main_scroll));
    EXPECT_GE(now.idea_rec.y, classic::HEADER_H);

    run(wheel_at(700, 300, 100.0f, w, h));
    EXPECT_EQ(win.main_scroll, 0);
    // A taller window has nothing to scroll.
    run(wheel_at(700, 300, -3.0f, 1280, 1024));
    EXPECT_EQ(win.main_scroll, 0);
}

// On the Panels screen the wheel moves the panel cursor over the panel card
// (anywhere when nothing scrolls) and scrolls the main column elsewhere.
TEST_F(Classic_Scroll, WheelOnPanelsMovesTheCursorOverItsCard) {
    click_and_finish(controls().script_btn);
    click_and_finish(controls().panels_btn);
    run(test::key_frame({KEY_FOUR}));
    ASSERT_EQ(win.controller.active_screen, App_Screen::Panels);
    const int w = 1280;
    const int h = 720;

    run(wheel_at(700, 300, -100.0f, w, h));
    const Classic_Frame_Values end = frame_geometry(w, h, 100000);
    EXPECT_EQ(win.main_scroll, end.max_scroll);
    EXPECT_EQ(win.summary_opts.panel_cursor, 0);

    const float card_x = static_cast<float>(end.log_x + 40);
    const float card_y = static_cast<float>(end.lower_y + 100);
    run(wheel_at(card_x, card_y, -1.0f, w, h));
    EXPECT_EQ(win.summary_opts.panel_cursor, 1);
    EXPECT_EQ(win.status_msg, "Viewing panel 2/2");
    EXPECT_EQ(win.main_scroll, end.max_scroll);
    run(wheel_at(card_x, card_y, 1.0f, w, h));
    EXPECT_EQ(win.summary_opts.panel_cursor, 0);

    // Up at the first panel on a window where all shows: the cursor stays and is reported.
    win.status_msg.clear();
    run(wheel_at(-1, -1, 1.0f, 1280, 1024));
    EXPECT_EQ(win.summary_opts.panel_cursor, 0);
    EXPECT_EQ(win.status_msg, "Viewing panel 1/2");
}

// Each notch counts where it was made: of ten notches in one frame with
// the pointer where the panel card comes up to, the first ones scroll the
// column and the ones made once the card lay under the pointer step the
// panels, as ten notches one a frame do.
TEST_F(Classic_Scroll, EachNotchActsOnWhatLayUnderItThen) {
    win.controller.state = test::scripted(3, 4);
    win.controller.active_screen = App_Screen::Panels;
    const int w = 1280;
    const int h = 720;
    const Classic_Frame_Values end = frame_geometry(w, h, 100000);
    ASSERT_GT(end.max_scroll, 2 * classic::SCROLL_STEP);
    // Where the card's top lies once the column is scrolled to its end.
    const float x = static_cast<float>(end.log_x + 40);
    const float y = static_cast<float>(end.lower_y + 10);
    const auto notches = [&](bool one_frame) {
        win.main_scroll = 0;
        win.summary_opts.panel_cursor = 0;
        run(test::classic_frame(w, h));
        Frame_Input in = test::classic_frame(w, h);
        in.mouse_x = x;
        in.mouse_y = y;
        for (int k = 0; k < 10; ++k) {
            in.add_event(wheel_event(0.0f, -1.0f, x, y));
            if (one_frame) continue;
            run(in);
            in.event_count = 0;
        }
        if (one_frame) run(in);
        return std::pair{win.main_scroll, win.summary_opts.panel_cursor};
    };
    const auto slow = notches(false);
    EXPECT_EQ(slow.first, end.max_scroll);
    EXPECT_GT(slow.second, 0) << "the later notches stepped the panels";
    EXPECT_EQ(notches(true), slow);
}

// Forty panels, the column scrolled to its end: ten notches over the panel
// card and then a click on a row of its list select in one stalled frame
// the panel they select one a frame: the click meets the list as the
// notches stepped it, not as it was drawn before them.
TEST_F(Classic_Scroll, TenNotchesOverTheCardThenAClickSelectWhatSlowOnesSelect) {
    win.controller.state = test::scripted(10, 4);
    win.controller.active_screen = App_Screen::Panels;
    const int w = 1280;
    const int h = 720;
    const Classic_Frame_Values end = frame_geometry(w, h, 100000);
    ASSERT_GT(end.max_scroll, 0);
    // Over the card's top, above its list.
    const float x = static_cast<float>(end.log_x + 40);
    const float y = static_cast<float>(end.lower_y + 10);
    for (const std::int64_t from : {0, 10}) {
        SCOPED_TRACE("from panel " + std::to_string(from + 1));
        const auto select = [&](bool one_frame) {
            win.main_scroll = end.max_scroll;
            win.summary_opts.panel_cursor = from;
            run(test::classic_frame(w, h));
            // The list's first row as it shows before the notches.
            Rectangle row{};
            for (const classic::Shown_Part& p : classic::frame_shows(win, frame_geometry(w, h, win.main_scroll)).parts) {
                if (p.part == classic::Classic_Part::Panel_Row && row.width == 0) row = p.rect;
            }
            EXPECT_GT(row.width, 0);
            Frame_Input in = test::classic_frame(w, h);
            for (int k = 0; k < 10; ++k) {
                in.add_event(wheel_event(0.0f, -1.0f, x, y));
                if (one_frame) continue;
                run(in);
                in.event_count = 0;
            }
            in.add_event(button_event(MOUSE_BUTTON_LEFT, false, row.x + row.width / 2, row.y + row.height / 2));
            in.add_event(button_event(MOUSE_BUTTON_LEFT, true, row.x + row.width / 2, row.y + row.height / 2));
            run(in);
            EXPECT_EQ(win.main_scroll, end.max_scroll) << "the notches stepped the card, not the column";
            return win.summary_opts.panel_cursor;
        };
        const std::int64_t slow = select(false);
        EXPECT_EQ(slow, from + 9) << "the row above the cursor the notches brought";
        EXPECT_EQ(select(true), slow);
    }
}

}  // namespace
}  // namespace inkloom
