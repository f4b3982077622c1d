// The bubble edits of the desktop on a controller: what each changes, the
// refusals that change nothing, and the dirty flag.

#include "gui/bubble_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/bubble.h"
#include "core/state.h"
#include "refusals.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

// Panel p1 carries two dialogue lines with their speakers present and p2 carries none, so p1 can
// be auto-placed while p2 gives the "No dialogue to auto-place" refusal.
Comic_State state_with_panels() {
    Comic_State state = new_initial_state();
    Panel talk;
    talk.panel_id = "p1";
    talk.dialogue = {{"char_001", "Hello there", Bubble_Type::Normal, Emotion::Happy},
                     {"char_002", "Hi!", Bubble_Type::Shout, Emotion::Happy}};
    talk.characters_present = {"char_001", "char_002"};
    Panel quiet;
    quiet.panel_id = "p2";
    state.script.pages = {{1, Layout_Type::Grid, {talk, quiet}}};
    return state;
}

// Builds a 1000 by 2000 page holding one panel whose cell is given in page fractions;
// auto-placement turns those fractions into pixels by multiplying with the page's width and
// height.
Page_Layout page_with(const std::string& panel_id, Layout_Cell cell) {
    Page_Layout page;
    page.page_number = 1;
    page.pattern_id = "grid-2x2";
    page.width = 1000;
    page.height = 2000;
    page.panels = {{panel_id, 1, cell}};
    return page;
}

// Each test starts from a fresh controller, and dirty starts false so a test can see whether an
// action passed its pointer sets it.
struct Bubbles : ::testing::Test {
    App_Controller c = new_controller(state_with_panels());
    bool dirty = false;

    std::vector<Speech_Bubble>& list(const std::string& panel_id) { return c.state.speech_bubbles[panel_id]; }
};

// The second add passes no flag pointer, so the flag is optional; both adds produce the same id,
// "bubble_p1_new".
TEST_F(Bubbles, AddedBubblesShareTheirIdAndCarryTheFixedValues) {
    EXPECT_EQ(action_add_bubble(c, "p1", &dirty), "Added bubble");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(action_add_bubble(c, "p1"), "Added bubble");
    ASSERT_EQ(list("p1").size(), 2u);
    const Speech_Bubble& b = list("p1")[1];
    EXPECT_EQ(b.id, "bubble_p1_new");
    EXPECT_EQ(list("p1")[0].id, b.id);
    EXPECT_EQ(b.panel_id, "p1");
    EXPECT_EQ(b.type, Bubble_Type::Normal);
    EXPECT_EQ(b.text, "New bubble");
    EXPECT_EQ(b.position, (Position{0.1f, 0.1f}));
    EXPECT_EQ(b.size, (Size{120.0f, 40.0f}));
    EXPECT_EQ(b.tail_direction, "bottom");
    EXPECT_EQ(b.tail_target, (Position{0.5f, 0.5f}));
    EXPECT_EQ(b.style, DEFAULT_BUBBLE_STYLE);
    EXPECT_EQ(b.speaker_id, "");

    // Moving by the shared id moves the first of them only.
    EXPECT_EQ(action_reposition_bubble(c, "bubble_p1_new", 0.4f, 0.7f), "Bubble repositioned");
    // Only index 0 takes the new position, and its size stays at the default 120 by 40.
    EXPECT_EQ(list("p1")[0].position, (Position{0.4f, 0.7f}));
    EXPECT_EQ(list("p1")[1].position, (Position{0.1f, 0.1f}));
    EXPECT_EQ(list("p1")[0].size, (Size{120.0f, 40.0f}));
}

// p1 holds one bubble and p2 another, so after the delete the map keeps just p2's entry: a count
// of 0 for p1 and a size of 1.
TEST_F(Bubbles, DeletingTheLastBubbleRemovesThePanelFromTheMap) {
    action_add_bubble(c, "p1");
    action_add_bubble(c, "p2");
    EXPECT_EQ(action_delete_bubble(c, "p1", 0, &dirty), "Deleted bubble");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.speech_bubbles.count("p1"), 0u);
    EXPECT_EQ(c.state.speech_bubbles.size(), 1u);
}

// With texts at indices 0 and 2, deleting index 1 must shift "third" down to index 1 and leave
// "first" in place.
TEST_F(Bubbles, DeletingKeepsTheOthersInOrder) {
    for (int i = 0; i < 3; ++i) action_add_bubble(c, "p1");
    action_update_bubble(c, "p1", 0, Bubble_Type::Normal, "first");
    action_update_bubble(c, "p1", 2, Bubble_Type::Normal, "third");
    EXPECT_EQ(action_delete_bubble(c, "p1", 1), "Deleted bubble");
    ASSERT_EQ(list("p1").size(), 2u);
    EXPECT_EQ(list("p1")[0].text, "first");
    EXPECT_EQ(list("p1")[1].text, "third");
}

TEST_F(Bubbles, UpdateWithAnEmptyTextChangesOnlyTheType) {
    action_add_bubble(c, "p1");
    // A full copy is kept so the comparison below proves every field except the type is untouched
    // by an empty text.
    const Speech_Bubble before = list("p1")[0];
    EXPECT_EQ(action_update_bubble(c, "p1", 0, Bubble_Type::Whisper, "", &dirty), "Bubble updated");
    EXPECT_TRUE(dirty);
    Speech_Bubble expected = before;
    expected.type = Bubble_Type::Whisper;
    EXPECT_EQ(list("p1")[0], expected);
    EXPECT_EQ(action_update_bubble(c, "p1", 0, Bubble_Type::Thought, "Hmm"), "Bubble updated");
    EXPECT_EQ(list("p1")[0].text, "Hmm");
    EXPECT_EQ(list("p1")[0].type, Bubble_Type::Thought);
}

// Every refusal returns its text and changes neither the project nor the flag.
TEST_F(Bubbles, RefusalsChangeNothing) {
    // one_bubble is built through the action itself, so it holds exactly what a real add produces,
    // then is copied out of the controller.
    Comic_State one_bubble = state_with_panels();
    App_Controller with_bubble = new_controller(one_bubble);
    action_add_bubble(with_bubble, "p1");
    one_bubble = with_bubble.state;
    const Page_Layout page = page_with("p1", {0, 0, 0.5f, 0.5f});
    // Each case gives a name, a starting state, the action run on a controller made from it, and
    // the exact text the refusal must return.
    test::expect_refusals({
        {"delete without any bubble", state_with_panels(),
         [](auto& c, bool* d) { return action_delete_bubble(c, "p1", 0, d); }, "No bubbles to delete"},
        {"delete at the list's length", one_bubble, [](auto& c, bool* d) { return action_delete_bubble(c, "p1", 1, d); },
         "Bubble not found"},
        {"delete below 0", one_bubble, [](auto& c, bool* d) { return action_delete_bubble(c, "p1", -1, d); },
         "Bubble not found"},
        {"delete on a panel without bubbles", one_bubble,
         [](auto& c, bool* d) { return action_delete_bubble(c, "p2", 0, d); }, "Bubble not found"},
        {"update without any bubble", state_with_panels(),
         [](auto& c, bool* d) { return action_update_bubble(c, "p1", 0, Bubble_Type::Shout, "x", d); },
         "No bubbles to update"},
        {"update out of range", one_bubble,
         [](auto& c, bool* d) { return action_update_bubble(c, "p1", 3, Bubble_Type::Shout, "x", d); },
         "Bubble not found"},
        {"move without any bubble", state_with_panels(),
         [](auto& c, bool* d) { return action_reposition_bubble(c, "bubble_p1_new", 1, 1, d); },
         "No bubbles to reposition"},
        {"move an unknown id", one_bubble, [](auto& c, bool* d) { return action_reposition_bubble(c, "nope", 1, 1, d); },
         "Bubble not found"},
        {"auto-place a panel not in the script", one_bubble,
         [page](auto& c, bool* d) { return action_auto_place_bubbles_for_panel(c, "p9", page, d); },
         "Script panel not found for auto-place"},
        {"auto-place a panel without dialogue or caption", one_bubble,
         [page](auto& c, bool* d) { return action_auto_place_bubbles_for_panel(c, "p2", page, d); },
         "No dialogue to auto-place"},
    });
}

// The bubble added first must be replaced, not kept, by the two bubbles made from p1's dialogue.
TEST_F(Bubbles, AutoPlacementReplacesThePanelsBubblesAndSizesFromItsCell) {
    action_add_bubble(c, "p1");
    const Page_Layout page = page_with("p1", {0.02f, 0.02f, 0.5f, 0.25f});
    EXPECT_EQ(action_auto_place_bubbles_for_panel(c, "p1", page, &dirty), "Auto-placed 2 bubbles");
    EXPECT_TRUE(dirty);
    // The cell is 0.5 by 0.25 of a 1000 by 2000 page, so the panel measures 500 by 500 pixels; the
    // expected list is built from the same script panel at that size.
    const std::vector<Speech_Bubble> expected =
        auto_place_panel_bubbles(c.state.script.pages[0].panels[0], 0.5f * 1000.0f, 0.25f * 2000.0f);
    EXPECT_EQ(list("p1"), expected);

    // A page that does not hold the panel lends its whole size.
    const Page_Layout other = page_with("p2", {0, 0, 0.5f, 0.5f});
    // This page holds only p2, so p1 finds no cell and is placed against the full 1000 by 2000
    // page.
    action_auto_place_bubbles_for_panel(c, "p1", other);
    EXPECT_EQ(list("p1"), auto_place_panel_bubbles(c.state.script.pages[0].panels[0], 1000.0f, 2000.0f));
}

}  // namespace
}  // namespace inkloom
