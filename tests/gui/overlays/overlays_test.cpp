// The help card, the confirmation dialog and the toast, floating over the
// frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gui/actions/session_helpers.h"
#include "gui/theme/theme.h"
#include "gui/views.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Gui_Frames;

struct Help_Case {
    float w, h;
    float card_w, card_h;
};

// Each case fixes a window and the help card size expected for it, as fractions of the window: the
// Compact 1280x700 window takes 92 percent both ways, so 1177.6 by 644, while Standard and Wide
// take 70 percent of the width and 80 percent of the height, so 1280x800 gives 896 by 640.
TEST(HelpOverlay, CardSizePerBreakpointOverABackdrop) {
    const Help_Case cases[] = {
        {1280, 700, 0.92f * 1280, 0.92f * 700},   // Compact
        {1280, 800, 0.70f * 1280, 0.80f * 800},   // Standard
        {1920, 1080, 0.70f * 1920, 0.80f * 1080}, // Wide
    };
    for (const Help_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Gui_Frames g(c.w, c.h);
        g.app.show_help_overlay = true;
        // A fixed half-faded alpha lets the backdrop colour be checked against one known value
        // instead of whatever the fade had reached.
        g.app.overlay_alpha = 0.5f;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        const clay::Bounding_Box card = f.box("HelpCard");
        // The half-pixel tolerance allows for rounding in the layout while still catching a wrong
        // fraction.
        EXPECT_NEAR(card.width, c.card_w, 0.5f);
        EXPECT_NEAR(card.height, c.card_h, 0.5f);
        // Comparing the card's centre with the window's centre checks that the card is centred on
        // both axes.
        EXPECT_NEAR(card.x + card.width / 2, c.w / 2, 0.5f);
        EXPECT_NEAR(card.y + card.height / 2, c.h / 2, 0.5f);
        const clay::Bounding_Box backdrop = f.box("HelpBackdrop");
        EXPECT_FLOAT_EQ(backdrop.width, c.w);
        EXPECT_FLOAT_EQ(backdrop.height, c.h);
        // Alpha 0.5 darkens to 100 of 255; the card stays opaque.
        EXPECT_EQ(color_text(f.background("HelpBackdrop")), color_text(rgba(0, 0, 0, 100)));
        EXPECT_EQ(color_text(f.background("HelpCard")), color_text(CLAY_BG_CARD));
    }
}

// The whole list of card texts is compared in order, so any added, dropped, reworded or reordered
// line fails the test.
TEST(HelpOverlay, ShortcutTopicsInOrder) {
    Gui_Frames g(1920, 1080);
    g.app.show_help_overlay = true;
    // Full alpha means the card is wholly faded in on the first frame.
    g.app.overlay_alpha = 1;
    g.frame();
    const std::vector<std::string> expected = {
        "Keyboard Shortcuts",
        "Esc or /",
        "NAVIGATION",
        "1..8 screens (no field typing), Alt+1..8 always | TAB fields | click to focus | F11 pages | F12 project",
        "CORE ACTIONS",
        "F5 script  F6 panels  F7 layout  F8 export  F9 next  F10 auto-all",
        "Ctrl+S save | Ctrl+O open | Ctrl+N new | Ctrl+E export | Ctrl+H/J summary",
        "CLIPBOARD + LOGS",
        "Ctrl+L clear log | Ctrl+V paste | Ctrl+0 reset helpers | Ctrl+Backspace clear",
        "PATHS",
        "Ctrl+Shift+X copy export | P preset | D exp-from-project | G proj-from-export",
        "AUTOSAVE",
        "Ctrl+Shift+A toggle | Ctrl+-/= adjust | Ctrl+7/8/9 set 15/30/60",
        "SAFETY",
        "Dirty guard: Shift-click New/Open | Ctrl+Shift+N / Ctrl+Shift+O",
        "Panel editor: Esc asks before it drops strokes or adjustments | Cancel drops them",
    };
    EXPECT_EQ(g.layout.texts("HelpCard"), expected);
    EXPECT_TRUE(g.layout.has("HelpDiv1"));
    // The first divider must be laid out below the header row.
    EXPECT_GT(g.layout.box("HelpDiv1").y, g.layout.box("HelpHeader").y);
}

// On the smallest screen the window is made for, the navigation line still
// fits the card on one line.
TEST(HelpOverlay, NavigationLineFitsTheCardAt1280x720) {
    // text_in looks for the whole sentence as one text, so a wrap would split it into pieces and
    // make the lookup return null.
    Gui_Frames g(1280, 720);
    g.app.show_help_overlay = true;
    g.app.overlay_alpha = 1;
    g.frame();
    EXPECT_NE(g.layout.text_in("HelpCard", "1..8 screens (no field typing), Alt+1..8 always | TAB fields | click to focus | F11 pages | F12 project"), nullptr);
}

// One pending action and the question the dialog must show for it.
struct Confirm_Case {
    Pending_Confirm_Action action;
    const char* question;
};

// The None case shows that a dialog with no pending action falls back to the reset question.
TEST(ConfirmOverlay, QuestionNamesTheAction) {
    const Confirm_Case cases[] = {
        {Pending_Confirm_Action::Open_Project, "You have unsaved changes. Do you want to open a different project?"},
        {Pending_Confirm_Action::Reset_Project, "You have unsaved changes. Do you want to reset?"},
        {Pending_Confirm_Action::None, "You have unsaved changes. Do you want to reset?"},
        {Pending_Confirm_Action::Discard_Edit,
         "The strokes and adjustments of this panel edit will be lost. Do you want to cancel the edit?"},
    };
    for (const Confirm_Case& c : cases) {
        SCOPED_TRACE(c.question);
        Gui_Frames g(1920, 1080);
        g.app.show_confirm_overlay = true;
        g.app.pending_confirm = c.action;
        g.app.overlay_alpha = 1;
        g.frame();
        const test::Layout_Frames& f = g.layout;
        EXPECT_NE(f.text_in("ConfirmCard", c.question), nullptr);
        const clay::Bounding_Box card = f.box("ConfirmCard");
        // The confirmation card takes 60 percent of the window width, 1152 pixels at 1920, and its
        // height must stay between 160 and 380.
        EXPECT_NEAR(card.width, 0.6f * 1920, 0.5f);
        EXPECT_GE(card.height, 160);
        EXPECT_LE(card.height, 380);
        EXPECT_FLOAT_EQ(f.box("ConfirmAccentBar").height, 3);
        // The confirm button sits to the left of the cancel button.
        EXPECT_LT(f.box("confirm_yes").x, f.box("confirm_no").x);
        EXPECT_EQ(color_text(f.background("confirm_yes")), color_text(CLAY_DANGER));
        EXPECT_EQ(color_text(f.background("confirm_no")), color_text(CLAY_SOFT));
        EXPECT_EQ(color_text(f.border("ConfirmCard").color), color_text(rgba(248, 113, 113, 80)));
        EXPECT_EQ(color_text(f.background("ConfirmBackdrop")), color_text(rgba(0, 0, 0, 200)));
        EXPECT_NE(f.text_in("ConfirmCard", "Enter/Y confirm  |  Esc/N cancel"), nullptr);
        // While the dialog is open the help card must not be declared at all.
        EXPECT_FALSE(f.has("HelpCard"));
    }
}

// age is the number of seconds on the clock between pushing the message and drawing the frame;
// shown and color give the expected visibility and background of the toast.
struct Toast_Case {
    const char* name;
    const char* msg;
    double age;
    bool shown;
    clay::Color color;
};

// The cases bracket the limit: 2.8 seconds still shows the toast, and 2.9 seconds hides it.
TEST(Toast, NewestMessageForTwoPointEightSeconds) {
    const Toast_Case cases[] = {
        {"fresh", "Saved project: ./a.comic.json", 0.5, true, CLAY_SUCCESS},
        {"at the limit", "Saved project: ./a.comic.json", 2.8, true, CLAY_SUCCESS},
        {"past it", "Saved project: ./a.comic.json", 2.9, false, CLAY_SUCCESS},
        {"warning", "Unsaved changes", 1, true, CLAY_WARNING},
        {"error", "FAL panels failed: 500", 1, true, CLAY_ERROR},
        {"both kinds: amber", "Export blocked before layout", 1, true, CLAY_WARNING},
    };
    for (const Toast_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1280, 800);
        // The message is pushed at time 0, so moving the clock to c.age makes the message exactly
        // that old when the frame is drawn.
        g.clock.set(0.0);
        action_log_push(g.app.action_log, c.msg);
        g.clock.set(c.age);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        // ASSERT here ends the whole test, not only this case, when the toast's presence is wrong.
        ASSERT_EQ(f.has("Toast"), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(color_text(f.background("Toast")), color_text(c.color));
        EXPECT_EQ(f.texts("Toast"), std::vector<std::string>{c.msg});
        const clay::Bounding_Box toast = f.box("Toast");
        // A short message gets the fixed place and the minimum size: x 228, y 70, 280 by 28.
        EXPECT_FLOAT_EQ(toast.x, 228);
        EXPECT_FLOAT_EQ(toast.y, 70);
        EXPECT_FLOAT_EQ(toast.height, 28);
        EXPECT_FLOAT_EQ(toast.width, 280);
    }
}

// After the log is cleared no toast is drawn; a 60-character message then widens the toast past
// its 280-pixel minimum to 60 x 6 + 24 = 384.
TEST(Toast, NoneAfterTheLogIsClearedAndWiderForLongText) {
    Gui_Frames g(1280, 800);
    clear_action_log_with_message(g.app.action_log);
    g.frame();
    EXPECT_FALSE(g.layout.has("Toast"));
    const std::string long_msg(60, 'x');
    action_log_push(g.app.action_log, long_msg);
    g.frame();
    EXPECT_FLOAT_EQ(g.layout.box("Toast").width, 60 * 6 + 24);  // the text at size 12 and the padding
}

// A message longer than the window has room for (a 300-character panel
// id) is cut inside the window: the toast ends a margin inside its right
// edge and its text is drawn only within the toast.
TEST(Toast, ALongMessageIsCutInsideTheWindow) {
    // With these widths, width - 16 always exceeds 228 + 280 = 508, so the toast runs to 16 pixels
    // inside the right edge; at 1280 it ends at 1264 and is 1036 wide.
    for (const float width : {1280.0f, 1920.0f, 700.0f}) {
        SCOPED_TRACE(width);
        Gui_Frames g(width, 720);
        const std::string msg = "Panel " + std::string(300, 'p') + " image failed to load: no such file";
        action_log_push(g.app.action_log, msg);
        g.frame();
        const test::Layout_Frames& f = g.layout;
        const clay::Bounding_Box toast = f.box("Toast");
        EXPECT_FLOAT_EQ(toast.x, 228);
        EXPECT_FLOAT_EQ(toast.x + toast.width, std::max(width - 16, 228.0f + 280));
        // The clipping in force where the text is drawn lies inside the toast.
        const clay::Render_Command* text = nullptr;
        // Walking the commands in draw order, this holds the most recently opened clip region and
        // is cleared when a clip ends, so when the text is reached it holds the clipping in force
        // there.
        std::optional<clay::Bounding_Box> scissor;
        for (const clay::Render_Command& c : f.commands()) {
            if (c.type == clay::Render_Command_Type::Text && c.data.text.text == msg) {
                text = &c;
                break;
            }
            if (c.type == clay::Render_Command_Type::Scissor_Start) scissor = c.bounding_box;
            if (c.type == clay::Render_Command_Type::Scissor_End) scissor.reset();
        }
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(scissor.has_value());
        EXPECT_GE(scissor->x, toast.x);
        EXPECT_LE(scissor->x + scissor->width, toast.x + toast.width);
        // The text's own box is wider than its clip region, so the part drawn is the cut-off part.
        EXPECT_GT(text->bounding_box.width, scissor->width);  // the text itself is longer: it is cut
    }
}

// The comparisons are strict, so two boxes that only share an edge do not count as overlapping.
bool overlap(const clay::Bounding_Box& a, const clay::Bounding_Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The toast keeps its place near the top left unless it would hide the
// help card's heading (a Compact window's card reaches up to it) or the
// panel editor's line of hints: it then ends above them, inside the window.
TEST(Toast, StaysClearOfTheHelpCardsHeadingAndTheEditorsHints) {
    // clear_of names the element the toast must not cover in that case.
    struct Case {
        const char* name;
        float w, h;
        bool help, editor;
        const char* clear_of;
    };
    const Case cases[] = {
        {"help, 800 x 600", 800, 600, true, false, "HelpHeader"},
        {"help, 1280 x 700", 1280, 700, true, false, "HelpHeader"},
        {"help, 1280 x 800", 1280, 800, true, false, "HelpHeader"},
        {"editor, 1280 x 800", 1280, 800, false, true, "EditorHint"},
        {"editor, 800 x 600", 800, 600, false, true, "EditorHint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(c.w, c.h);
        g.app.show_help_overlay = c.help;
        g.app.overlay_alpha = 1;
        if (c.editor) {
            g.app.editor.active = true;
            g.app.editor.panel_id = "p1";
        }
        action_log_push(g.app.action_log, "Saved project: ./a.comic.json");
        g.frame(2);
        const test::Layout_Frames& f = g.layout;
        ASSERT_TRUE(f.has("Toast"));
        ASSERT_TRUE(f.has(c.clear_of));
        const clay::Bounding_Box toast = f.box("Toast");
        // On failure, the two tops are printed to show how far the toast reaches into the element.
        EXPECT_FALSE(overlap(toast, f.box(c.clear_of))) << toast.y << " " << f.box(c.clear_of).y;
        EXPECT_GE(toast.y, 0);
        EXPECT_FLOAT_EQ(toast.x, 228);
    }
    // Nothing in the way: its own place.
    EXPECT_FLOAT_EQ(toast_top(28, std::numeric_limits<float>::infinity()), 70);
    EXPECT_FLOAT_EQ(toast_top(28, 200), 70);
    EXPECT_FLOAT_EQ(toast_top(28, 72), 40);
    EXPECT_FLOAT_EQ(toast_top(34, 20), 0);
}

// The pointer is put 5 pixels inside the toast's right edge at half its height, and a further
// frame is drawn so that hover is computed again; both the toast and the Workspace beneath it then
// report the pointer, so the toast does not capture it.
TEST(Toast, LetsThePointerThrough) {
    Gui_Frames g(1280, 800);
    g.frame(2);
    ASSERT_TRUE(g.layout.has("Toast"));
    const clay::Bounding_Box toast = g.layout.box("Toast");
    g.layout.pointer(toast.x + toast.width - 5, toast.y + toast.height / 2);
    g.frame();
    EXPECT_TRUE(clay::pointer_over(clay::make_id("Toast")));
    EXPECT_TRUE(clay::pointer_over(clay::make_id("Workspace")));
}

// With no overlay flags set, neither backdrop nor card may be declared.
TEST(Overlays, NoneDeclaredWhileClosed) {
    Gui_Frames g(1280, 800);
    g.frame();
    for (const char* id : {"HelpBackdrop", "HelpCard", "ConfirmBackdrop", "ConfirmCard"}) {
        EXPECT_FALSE(g.layout.has(id)) << id;
    }
}

}  // namespace
}  // namespace inkloom
