/*
 * Checks make_bubble_ids_unique on bubble maps built from per-panel id lists. Each case builds
 * bubbles with bubbles_with, runs the function and compares the count it returns of renamed
 * bubbles. It then reads the ids back with ids_of and compares them with the expected lists.
 */
#include "core/bubble_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

using Ids = Panel_Map<std::vector<std::string>>;

// Builds one bubble per listed id and keeps each panel's list order, so the test can tell which
// repeat counts as the first.
Bubble_Map bubbles_with(const Ids& ids) {
    Bubble_Map map;
    for (const auto& [panel, list] : ids) {
        for (const std::string& id : list) map[panel].push_back(Speech_Bubble{.id = id, .panel_id = panel});
    }
    return map;
}

Ids ids_of(const Bubble_Map& map) {
    Ids ids;
    for (const auto& [panel, list] : map) {
        for (const Speech_Bubble& b : list) ids[panel].push_back(b.id);
    }
    return ids;
}

struct Unique_Case {
    const char* name;
    Ids before;
    Ids after;
    std::int64_t changed;
};

TEST(Bubble_Ids, RepeatedIdsBecomeUniqueAndTheFirstKeepsIt) {
    const std::vector<Unique_Case> cases{
        {"unique ids stay", {{"p1", {"a", "b"}}, {"p2", {"c"}}}, {{"p1", {"a", "b"}}, {"p2", {"c"}}}, 0},
        {"two added to one panel", {{"p1", {"bubble_p1_new", "bubble_p1_new"}}},
         {{"p1", {"bubble_p1_new", "bubble_p1_new_2"}}}, 1},
        {"the same id on two panels", {{"p1", {"a"}}, {"p2", {"a", "a"}}}, {{"p1", {"a"}}, {"p2", {"a_2", "a_3"}}}, 2},
        {"a suffix another bubble holds is skipped", {{"p1", {"a", "a", "a_2"}}}, {{"p1", {"a", "a_3", "a_2"}}}, 1},
    };
    for (const Unique_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bubble_Map map = bubbles_with(c.before);
        // In the two-panel case p1's "a" is met first and keeps its id, while p2's two copies
        // become a_2 and a_3, so two bubbles changed.
        EXPECT_EQ(make_bubble_ids_unique(map), c.changed);
        EXPECT_EQ(ids_of(map), c.after);
    }
}

}  // namespace
}  // namespace inkloom
