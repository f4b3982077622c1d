// inkloom-lite in a small window (800 x 600): on every screen, with the
// help card and the confirmation dialog open, every element lies inside
// the window's width, the two bars and their buttons lie whole inside the
// window, and the help card shows its last line.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../gui/frame/small_window_checks.h"

namespace inkloom {
namespace {

using test::Box;
using test::box_text;
using test::inside_height;
using test::inside_width;
using test::SMALL_H;
using test::SMALL_W;

TEST(LiteSmallWindow, EveryScreenFitsTheWindowsWidthAndTheBarsShowWhole) {
    test::expect_every_screen_fits_a_small_window();
}

TEST(LiteSmallWindow, TheStoryScreensChipRowsFitAndScrollSideways) {
    test::Screen_Frames g(new_initial_state(), App_Screen::Story, SMALL_W, SMALL_H);
    g.frame(3);
    for (const char* row : {"GenreChips", "ArtStyleChips", "AudienceChips"}) {
        const clay::Bounding_Box b = g.layout.box(row);
        EXPECT_TRUE(inside_width(Box{row, 0, b.x, b.y, b.width, b.height}, SMALL_W)) << row;
        const clay::Scroll_Container_Data scroll = clay::get_scroll_container_data(clay::make_id(row));
        EXPECT_TRUE(scroll.found) << row;
    }
}

// The help card and the confirmation dialog inside the window, with every
// line of the help card in the card: its last line included.
TEST(LiteSmallWindow, TheHelpCardShowsItsLastLineAndTheDialogFits) {
    for (const auto& [w, h] : {std::pair{SMALL_W, SMALL_H}, std::pair{1280.0f, 720.0f}, std::pair{1280.0f, 900.0f}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::Screen_Frames g(new_initial_state(), App_Screen::Story, w, h);
        g.app.show_help_overlay = true;
        g.app.overlay_alpha = 1.0f;
        g.frame(3);
        ASSERT_TRUE(g.layout.has("HelpCard"));
        const clay::Bounding_Box card = g.layout.box("HelpCard");
        EXPECT_TRUE(inside_width(Box{"HelpCard", 0, card.x, card.y, card.width, card.height}, w));
        EXPECT_TRUE(inside_height(Box{"HelpCard", 0, card.x, card.y, card.width, card.height}, h));
        for (const char* line : {"Keyboard Shortcuts", "Navigation", "Safety", "Close help: Esc or /"}) {
            const clay::Render_Command* text = g.layout.text_in("HelpCard", line);
            ASSERT_NE(text, nullptr) << line;
            const clay::Bounding_Box t = text->bounding_box;
            EXPECT_LE(t.y + t.height, card.y + card.height - 28 + 0.5f) << line;  // above the bottom padding
        }
    }
    test::Screen_Frames g(new_initial_state(), App_Screen::Story, SMALL_W, SMALL_H);
    g.app.show_confirm_overlay = true;
    g.app.pending_confirm = Pending_Confirm_Action::Reset_Project;
    g.app.overlay_alpha = 1.0f;
    g.frame(3);
    for (const char* id : {"ConfirmCard", "confirm_yes", "confirm_no"}) {
        ASSERT_TRUE(g.layout.has(id)) << id;
        const clay::Bounding_Box b = g.layout.box(id);
        const Box box{id, 0, b.x, b.y, b.width, b.height};
        EXPECT_TRUE(inside_width(box, SMALL_W) && inside_height(box, SMALL_H)) << box_text(box);
    }
}

}  // namespace
}  // namespace inkloom
