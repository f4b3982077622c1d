// inkloom-classic's autosave beside its always-shown project path field: a
// path being typed is never a place to save. Autosave goes on writing the
// project's own file meanwhile (said once), however long the typing pauses;
// Enter or another field confirms the path, which autosave takes from then
// on; a project never saved waits; the field merely selected holds nothing
// back.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "classic/gui/autosave_wait.h"
#include "classic/gui/frame_pace_facts.h"
#include "classic_frames.h"
#include "gui/runtime/frame_pace.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

constexpr const char* OWN_NOTICE =
    "Autosaved: p1.comic.json (the project's file, while a new path is typed; Enter confirms it)";

class Classic_Autosave : public test::Classic_Frame_Test {
protected:
    // The project path field selected with F12 and a project with changes,
    // autosave every 5 s counted from the start.
    void SetUp() override {
        Classic_Frame_Test::SetUp();
        run(key_frame({KEY_F12}));
        win.project_path = "p1";
        win.autosave_interval_text = "5";
        win.controller.state.story_idea = "an idea";
        win.is_dirty = true;
    }
    classic::Classic_Frame_Step at(double now, const Frame_Input& in) {
        platform.state().now = now;
        return run(in);
    }
    // Saved to p1.comic.json with Ctrl+S, then changed again.
    void save_first() {
        at(0.5, key_frame({KEY_S}, {KEY_LEFT_CONTROL}));
        ASSERT_EQ(win.status_msg, "Saved project: p1.comic.json");
        win.project_path = "p1";  // the same file
        win.controller.state.story_idea = "changed";
        win.is_dirty = true;
    }
    bool saved() { return test::file_exists(dir.file("p1.comic.json")); }
    std::string idea_in(const std::string& name) {
        const Result<Comic_State> loaded = load_project(dir.file(name));
        return loaded.is_ok() ? loaded.value.story_idea : "(" + loaded.error.message + ")";
    }
};

TEST_F(Classic_Autosave, WritesWhileThePathFieldStaysSelected) {
    at(4.9, test::classic_frame());
    EXPECT_FALSE(saved());
    at(5.0, test::classic_frame());
    EXPECT_TRUE(saved());
    EXPECT_EQ(win.status_msg, "Autosaved: p1.comic.json");
    EXPECT_EQ(win.selected_field, classic::CLASSIC_PROJECT_FIELD);
    EXPECT_EQ(win.project_path, "p1");
}

struct Edit_Case {
    const char* name;
    std::function<Frame_Input(test::Fake_Platform_State&)> key;  // a key into the path field
    const char* path;                                              // the field's path then
};
void PrintTo(const Edit_Case& c, std::ostream* os) { *os << c.name; }

struct Ending_Case {
    const char* name;
    Frame_Input in;
};
void PrintTo(const Ending_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Autosave_Edits : public Classic_Autosave, public ::testing::WithParamInterface<Edit_Case> {};

// Any key into the path makes it a path being typed: autosave goes on
// writing the project's own file (said once), and no pause, however long,
// makes the typed path a target.
TEST_P(Classic_Autosave_Edits, AKeyIntoThePathLeavesTheTargetAsItWas) {
    save_first();
    at(4.0, GetParam().key(platform.state()));
    EXPECT_EQ(win.project_path, GetParam().path);
    at(5.5, test::classic_frame());
    EXPECT_FALSE(win.is_dirty);
    EXPECT_EQ(win.status_msg, OWN_NOTICE);
    EXPECT_EQ(idea_in("p1.comic.json"), "changed");

    win.controller.state.story_idea = "changed again";
    win.is_dirty = true;
    at(60.0, test::classic_frame());
    EXPECT_EQ(win.status_msg, "Autosaved: p1.comic.json");  // said once
    EXPECT_EQ(idea_in("p1.comic.json"), "changed again");
    // The project's file and its assets folder, nothing under a typed name.
    EXPECT_EQ(test::folder_entries(dir.path()), (std::vector<std::string>{"assets", "p1.comic.json"}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Classic_Autosave_Edits,
    ::testing::Values(Edit_Case{"Typed", [](test::Fake_Platform_State&) { return typed_frame("x"); }, "p1x"},
                      Edit_Case{"Backspace", [](test::Fake_Platform_State&) { return key_frame({KEY_BACKSPACE}); },
                                "p"},
                      Edit_Case{"Pasted",
                                [](test::Fake_Platform_State& p) {
                                    p.clipboard = "q";
                                    return key_frame({KEY_V}, {KEY_LEFT_CONTROL});
                                },
                                "p1q"},
                      Edit_Case{"Cleared",
                                [](test::Fake_Platform_State&) {
                                    return key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL});
                                },
                                ""}),
    [](const auto& info) { return std::string(info.param.name); });

class Classic_Autosave_Endings : public Classic_Autosave, public ::testing::WithParamInterface<Ending_Case> {};

// Enter or another field confirms the typed path: autosave writes there.
TEST_P(Classic_Autosave_Endings, AConfirmedPathBecomesTheTarget) {
    at(4.0, typed_frame("x"));
    at(4.5, GetParam().in);
    at(5.0, test::classic_frame());
    EXPECT_EQ(idea_in("p1x.comic.json"), "an idea");
    EXPECT_EQ(win.status_msg, "Autosaved: p1x.comic.json");
    EXPECT_FALSE(saved());
}

INSTANTIATE_TEST_SUITE_P(Endings, Classic_Autosave_Endings,
                         ::testing::Values(Ending_Case{"Enter", key_frame({KEY_ENTER})},
                                           Ending_Case{"KeypadEnter", key_frame({KEY_KP_ENTER})},
                                           Ending_Case{"AnotherField", key_frame({KEY_F1})},
                                           Ending_Case{"Tab", key_frame({KEY_TAB})}),
                         [](const auto& info) { return std::string(info.param.name); });

// A project never saved has no file to go on writing: while a path is typed
// (the start of "e/q", its "/" opening the help card) nothing is written,
// however long one waits; an empty path left behind is no target either.
TEST_F(Classic_Autosave, AProjectNeverSavedWaitsForAConfirmedPath) {
    at(1.0, key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL}));
    at(2.0, typed_frame("e"));
    at(2.5, key_frame({KEY_SLASH}));
    EXPECT_TRUE(win.show_help_overlay);
    at(3.0, key_frame({KEY_ESCAPE}));
    at(60.0, test::classic_frame());
    EXPECT_TRUE(win.is_dirty);
    EXPECT_TRUE(test::folder_entries(dir.path()).empty());

    at(61.0, key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL}));
    at(62.0, key_frame({KEY_F1}));
    at(90.0, test::classic_frame());
    EXPECT_TRUE(win.is_dirty);
    EXPECT_TRUE(test::folder_entries(dir.path()).empty());
}

// Coming back to the field is no typing yet.
TEST_F(Classic_Autosave, ReturningToTheFieldKeepsTheConfirmedPath) {
    at(4.0, typed_frame("x"));
    at(4.5, key_frame({KEY_F1}));
    at(4.6, key_frame({KEY_F12}));
    at(5.0, test::classic_frame());
    EXPECT_TRUE(test::file_exists(dir.file("p1x.comic.json")));
}

// The idle window wakes when autosave may write: never while a project that
// has no file waits for its path, at the interval's end once the path is
// confirmed or the project has a file of its own.
TEST_F(Classic_Autosave, TheWindowWakesWhenAutosaveMayWrite) {
    const classic::Classic_Frame_Step step = at(4.0, typed_frame("x"));
    EXPECT_EQ(classic::classic_frame_pace_facts(win, step.values, 4.0).autosave_due_at, NEVER);
    const classic::Classic_Frame_Step later = at(4.5, key_frame({KEY_ENTER}));
    EXPECT_EQ(classic::classic_frame_pace_facts(win, later.values, 4.5).autosave_due_at, 5.0);
}

TEST_F(Classic_Autosave, AProjectWithAFileWakesTheWindowWhileAPathIsTyped) {
    save_first();
    const classic::Classic_Frame_Step typed = at(1.0, typed_frame("y"));
    EXPECT_EQ(classic::classic_frame_pace_facts(win, typed.values, 1.0).autosave_due_at, 5.5);
}

}  // namespace
}  // namespace inkloom
