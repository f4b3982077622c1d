// inkloom in a small window (800 x 600): every screen fits the window's
// width with the bars and their buttons whole inside it, and the help card
// shows its last line.

#include <gtest/gtest.h>

#include "small_window_checks.h"

namespace inkloom {
namespace {

TEST(SmallWindow, EveryScreenFitsTheWindowsWidthAndTheBarsShowWhole) {
    test::expect_every_screen_fits_a_small_window();
}

TEST(SmallWindow, TheHelpCardShowsItsLastLine) {
    test::Screen_Frames g(new_initial_state(), App_Screen::Story, test::SMALL_W, test::SMALL_H);
    g.app.show_help_overlay = true;
    g.app.overlay_alpha = 1.0f;
    g.frame(3);
    ASSERT_TRUE(g.layout.has("HelpCard"));
    const clay::Bounding_Box card = g.layout.box("HelpCard");
    EXPECT_LE(card.y + card.height, test::SMALL_H);
    const clay::Render_Command* last =
        g.layout.text_in("HelpCard", "Dirty guard: Shift-click New/Open | Ctrl+Shift+N / Ctrl+Shift+O");
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->bounding_box.y + last->bounding_box.height, card.y + card.height - 24 + 0.5f);
}

}  // namespace
}  // namespace inkloom
