// The bubble edits of the desktop on a controller: what each changes, the
// refusals that change nothing, and the dirty flag.

#include "gui/actions/bubble_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "core/bubble.h"
#include "core/state.h"
#include "gui/refusals.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

// One page holds p1, with two dialogue lines and both speakers, and p2, which is empty. p2 is the
// panel the auto-place refusal expects to have nothing to place.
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

// A 1000 by 2000 page holding one panel. The auto-place test reads the cell's third and fourth
// values as fractions of that width and height.
Page_Layout page_with(const std::string& panel_id, Layout_Cell cell) {
    Page_Layout page;
    page.page_number = 1;
    page.pattern_id = "grid-2x2";
    page.width = 1000;
    page.height = 2000;
    page.panels = {{panel_id, 1, cell}};
    return page;
}

// Each test starts from a fresh controller over state_with_panels. Only the actions given the
// flag's address are checked to set it.
struct Bubbles : ::testing::Test {
    App_Controller c = new_controller(state_with_panels());
    bool dirty = false;

    // Returns a reference into the controller's state, so each read sees the latest edit.
    std::vector<Speech_Bubble>& list(const std::string& panel_id) { return c.state.speech_bubbles[panel_id]; }
};

TEST_F(Bubbles, AddedBubblesCarryTheFixedValues) {
    // The first add sets the flag. The second runs without one, and its bubble is the one checked;
    // it is numbered 2 because numbering runs on across adds.
    EXPECT_EQ(action_add_bubble(c, "p1", &dirty), "Added bubble");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(action_add_bubble(c, "p1"), "Added bubble");
    ASSERT_EQ(list("p1").size(), 2u);
    const Speech_Bubble& b = list("p1")[1];
    EXPECT_EQ(b.id, "bubble_p1_new_2");
    EXPECT_EQ(b.panel_id, "p1");
    EXPECT_EQ(b.type, Bubble_Type::Normal);
    EXPECT_EQ(b.text, "New bubble");
    EXPECT_EQ(b.position, (Position{0.1f, 0.1f}));
    EXPECT_EQ(b.size, (Size{120.0f, 40.0f}));
    EXPECT_EQ(b.tail_direction, "bottom");
    EXPECT_EQ(b.tail_target, (Position{0.5f, 0.5f}));
    EXPECT_EQ(b.style, DEFAULT_BUBBLE_STYLE);
    EXPECT_EQ(b.speaker_id, "");

    // Moving by id moves that bubble and nothing else of it.
    EXPECT_EQ(action_reposition_bubble(c, "bubble_p1_new_2", 0.4f, 0.7f), "Bubble repositioned");
    EXPECT_EQ(list("p1")[1].position, (Position{0.4f, 0.7f}));
    EXPECT_EQ(list("p1")[0].position, (Position{0.1f, 0.1f}));
    EXPECT_EQ(list("p1")[1].size, (Size{120.0f, 40.0f}));
}

// Added bubbles get ids no other bubble of the project carries; a deleted
// bubble's id is not given out again; a reopened project goes on above the
// ids it holds, and one saved with repeated ids opens with unique ones.
TEST_F(Bubbles, IdsStayUniqueAcrossAddDeleteAndReopen) {
    using Ids = Panel_Map<std::vector<std::string>>;
    // Repeat_First_Id copies the first bubble's id onto the bubble at index, which makes a project
    // with a repeated id.
    enum class Op { Add, Delete, Reopen, Repeat_First_Id };
    struct Step {
        Op op;
        const char* panel;
        std::int64_t index;
        Ids expected;
    };
    // One count numbers the whole project: 1 and 2 go to p1 and 3 to p2. After _2 is deleted the
    // next id is 4, not 2, and after reopening the next is 5. The duplicate _1 opens as _1_2, and
    // the next add gets 6.
    const std::vector<Step> steps{
        {Op::Add, "p1", 0, {{"p1", {"bubble_p1_new_1"}}}},
        {Op::Add, "p1", 0, {{"p1", {"bubble_p1_new_1", "bubble_p1_new_2"}}}},
        {Op::Add, "p2", 0, {{"p1", {"bubble_p1_new_1", "bubble_p1_new_2"}}, {"p2", {"bubble_p2_new_3"}}}},
        {Op::Delete, "p1", 1, {{"p1", {"bubble_p1_new_1"}}, {"p2", {"bubble_p2_new_3"}}}},
        {Op::Add, "p1", 0, {{"p1", {"bubble_p1_new_1", "bubble_p1_new_4"}}, {"p2", {"bubble_p2_new_3"}}}},
        {Op::Reopen, "", 0, {{"p1", {"bubble_p1_new_1", "bubble_p1_new_4"}}, {"p2", {"bubble_p2_new_3"}}}},
        {Op::Add, "p2", 0,
         {{"p1", {"bubble_p1_new_1", "bubble_p1_new_4"}}, {"p2", {"bubble_p2_new_3", "bubble_p2_new_5"}}}},
        // As an older build saved two bubbles added to one panel.
        {Op::Repeat_First_Id, "p1", 1,
         {{"p1", {"bubble_p1_new_1", "bubble_p1_new_1"}}, {"p2", {"bubble_p2_new_3", "bubble_p2_new_5"}}}},
        {Op::Reopen, "", 0,
         {{"p1", {"bubble_p1_new_1", "bubble_p1_new_1_2"}}, {"p2", {"bubble_p2_new_3", "bubble_p2_new_5"}}}},
        {Op::Add, "p1", 0,
         {{"p1", {"bubble_p1_new_1", "bubble_p1_new_1_2", "bubble_p1_new_6"}},
          {"p2", {"bubble_p2_new_3", "bubble_p2_new_5"}}}},
    };
    // Reopen steps save into this temporary folder and load back from it.
    test::Temp_Dir dir;
    const std::string path = dir.file("bubbles.comic.json");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        switch (step.op) {
            case Op::Add: EXPECT_EQ(action_add_bubble(c, step.panel), "Added bubble"); break;
            case Op::Delete: EXPECT_EQ(action_delete_bubble(c, step.panel, step.index), "Deleted bubble"); break;
            case Op::Repeat_First_Id: list(step.panel)[step.index].id = list(step.panel)[0].id; break;
            case Op::Reopen: {
                ASSERT_TRUE(is_ok(save_project(path, c.state)));
                Result<Comic_State> opened = load_project(path);
                ASSERT_TRUE(is_ok(opened.error)) << opened.error.message;
                // The new controller is built from the loaded state alone, so the next id has to
                // follow from the ids stored in the file.
                c = new_controller(std::move(opened.value));
                break;
            }
        }
        // Gathers each panel's ids in list order, so each step compares the whole map, order
        // included.
        Ids ids;
        for (const auto& [panel, bubbles] : c.state.speech_bubbles) {
            for (const Speech_Bubble& b : bubbles) ids[panel].push_back(b.id);
        }
        EXPECT_EQ(ids, step.expected);
    }
    // Moving the second bubble of p1 moves that one.
    EXPECT_EQ(action_reposition_bubble(c, "bubble_p1_new_1_2", 0.3f, 0.3f), "Bubble repositioned");
    // Only index 1 moves, so the renamed id reaches the bubble that carried the duplicate.
    EXPECT_EQ(list("p1")[1].position, (Position{0.3f, 0.3f}));
    EXPECT_EQ(list("p1")[0].position, (Position{0.1f, 0.1f}));
}

TEST_F(Bubbles, DeletingTheLastBubbleRemovesThePanelFromTheMap) {
    // p2 keeps a bubble, so the map's size shows that only p1's entry went.
    action_add_bubble(c, "p1");
    action_add_bubble(c, "p2");
    // Removing p1's only bubble drops p1's key from speech_bubbles rather than leaving an empty
    // list.
    EXPECT_EQ(action_delete_bubble(c, "p1", 0, &dirty), "Deleted bubble");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.speech_bubbles.count("p1"), 0u);
    EXPECT_EQ(c.state.speech_bubbles.size(), 1u);
}

TEST_F(Bubbles, DeletingKeepsTheOthersInOrder) {
    for (int i = 0; i < 3; ++i) action_add_bubble(c, "p1");
    // Distinct texts on the first and third bubbles show that the others keep their order after
    // the middle one is deleted.
    action_update_bubble(c, "p1", 0, Bubble_Type::Normal, "first");
    action_update_bubble(c, "p1", 2, Bubble_Type::Normal, "third");
    EXPECT_EQ(action_delete_bubble(c, "p1", 1), "Deleted bubble");
    ASSERT_EQ(list("p1").size(), 2u);
    EXPECT_EQ(list("p1")[0].text, "first");
    EXPECT_EQ(list("p1")[1].text, "third");
}

TEST_F(Bubbles, UpdateWithAnEmptyTextChangesOnlyTheType) {
    action_add_bubble(c, "p1");
    const Speech_Bubble before = list("p1")[0];
    // An empty text leaves the text as it was, so the whole bubble must equal its old value with
    // only the type changed.
    EXPECT_EQ(action_update_bubble(c, "p1", 0, Bubble_Type::Whisper, "", &dirty), "Bubble updated");
    EXPECT_TRUE(dirty);
    Speech_Bubble expected = before;
    expected.type = Bubble_Type::Whisper;
    EXPECT_EQ(list("p1")[0], expected);
    // A non-empty text replaces both the text and the type.
    EXPECT_EQ(action_update_bubble(c, "p1", 0, Bubble_Type::Thought, "Hmm"), "Bubble updated");
    EXPECT_EQ(list("p1")[0].text, "Hmm");
    EXPECT_EQ(list("p1")[0].type, Bubble_Type::Thought);
}

// Every refusal returns its text and changes neither the project nor the flag.
TEST_F(Bubbles, RefusalsChangeNothing) {
    // one_bubble is the state after one add through a controller, so its bubble carries the id and
    // values an add gives.
    Comic_State one_bubble = state_with_panels();
    App_Controller with_bubble = new_controller(one_bubble);
    action_add_bubble(with_bubble, "p1");
    one_bubble = with_bubble.state;
    const Page_Layout page = page_with("p1", {0, 0, 0.5f, 0.5f});
    // Each case gives a name, a starting state, the action and the text it must return. The "No
    // bubbles" texts come from a project without any bubble. In a project that holds one, an index
    // of 1 or -1, or a panel without bubbles, gets "Bubble not found".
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
         [](auto& c, bool* d) { return action_reposition_bubble(c, "bubble_p1_new_1", 1, 1, d); },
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

TEST_F(Bubbles, AutoPlacementReplacesThePanelsBubblesAndSizesFromItsCell) {
    action_add_bubble(c, "p1");
    const Page_Layout page = page_with("p1", {0.02f, 0.02f, 0.5f, 0.25f});
    // p1's cell is 0.5 by 0.25 of a 1000 by 2000 page, so the two dialogue lines are placed in 500
    // by 500. The bubble added before is replaced, not kept.
    EXPECT_EQ(action_auto_place_bubbles_for_panel(c, "p1", page, &dirty), "Auto-placed 2 bubbles");
    EXPECT_TRUE(dirty);
    const std::vector<Speech_Bubble> expected =
        auto_place_panel_bubbles(c.state.script.pages[0].panels[0], 0.5f * 1000.0f, 0.25f * 2000.0f);
    EXPECT_EQ(list("p1"), expected);

    // A page that does not hold the panel lends its whole size.
    const Page_Layout other = page_with("p2", {0, 0, 0.5f, 0.5f});
    // This page has no cell for p1, so placement uses the full 1000 by 2000.
    action_auto_place_bubbles_for_panel(c, "p1", other);
    EXPECT_EQ(list("p1"), auto_place_panel_bubbles(c.state.script.pages[0].panels[0], 1000.0f, 2000.0f));
}

}  // namespace
}  // namespace inkloom
