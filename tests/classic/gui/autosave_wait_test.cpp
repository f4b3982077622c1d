// inkloom-classic's autosave beside its always-shown project path field:
// it waits only while the path is being typed, says so, and writes while
// the field merely stays selected.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "classic/gui/autosave_wait.h"
#include "classic/gui/frame_pace_facts.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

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
    bool saved() { return test::file_exists(dir.file("p1.comic.json")); }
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
};
void PrintTo(const Edit_Case& c, std::ostream* os) { *os << c.name; }

struct Ending_Case {
    const char* name;
    double now;
    Frame_Input in;
};
void PrintTo(const Ending_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Autosave_Edits : public Classic_Autosave, public ::testing::WithParamInterface<Edit_Case> {};

// Any key into the path holds a due save back, said once, until three
// seconds have passed without one.
TEST_P(Classic_Autosave_Edits, AKeyIntoThePathHoldsTheSaveBack) {
    at(4.0, GetParam().key(platform.state()));
    EXPECT_TRUE(classic::project_path_typing(win, 4.0));
    at(5.0, test::classic_frame());
    EXPECT_TRUE(win.is_dirty);
    EXPECT_EQ(win.status_msg, classic::autosave_wait_message());
    const std::int64_t said = win.action_log.count;
    at(6.9, test::classic_frame());
    EXPECT_EQ(win.action_log.count, said);  // said once
    EXPECT_TRUE(win.is_dirty);
    at(7.0, test::classic_frame());
    EXPECT_FALSE(win.is_dirty);
    EXPECT_EQ(win.status_msg.rfind("Autosaved: ", 0), 0u) << win.status_msg;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Classic_Autosave_Edits,
    ::testing::Values(Edit_Case{"Typed", [](test::Fake_Platform_State&) { return typed_frame("x"); }},
                      Edit_Case{"Backspace", [](test::Fake_Platform_State&) { return key_frame({KEY_BACKSPACE}); }},
                      Edit_Case{"Pasted",
                                [](test::Fake_Platform_State& p) {
                                    p.clipboard = "q";
                                    return key_frame({KEY_V}, {KEY_LEFT_CONTROL});
                                }},
                      Edit_Case{"Cleared",
                                [](test::Fake_Platform_State&) {
                                    return key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

class Classic_Autosave_Endings : public Classic_Autosave, public ::testing::WithParamInterface<Ending_Case> {};

// Enter or another field ends the typing at once; so does a pause.
TEST_P(Classic_Autosave_Endings, TheSaveComesOnceTheTypingEnds) {
    at(4.0, typed_frame("x"));
    at(GetParam().now, GetParam().in);
    EXPECT_TRUE(test::file_exists(dir.file("p1x.comic.json")));
    EXPECT_EQ(win.status_msg, "Autosaved: p1x.comic.json");
}

INSTANTIATE_TEST_SUITE_P(Endings, Classic_Autosave_Endings,
                         ::testing::Values(Ending_Case{"Enter", 5.0, key_frame({KEY_ENTER})},
                                           Ending_Case{"KeypadEnter", 5.0, key_frame({KEY_KP_ENTER})},
                                           Ending_Case{"AnotherField", 5.0, key_frame({KEY_F1})},
                                           Ending_Case{"Tab", 5.0, key_frame({KEY_TAB})},
                                           Ending_Case{"APause", 7.0, test::classic_frame()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Coming back to the field is no typing yet.
TEST_F(Classic_Autosave, ReturningToTheFieldDoesNotResumeTheWait) {
    at(4.0, typed_frame("x"));
    at(4.5, key_frame({KEY_F1}));
    at(4.6, key_frame({KEY_F12}));
    at(5.0, test::classic_frame());
    EXPECT_TRUE(test::file_exists(dir.file("p1x.comic.json")));
}

// The idle window wakes when the held-back save may come.
TEST_F(Classic_Autosave, TheWindowWakesWhenTheWaitEnds) {
    const classic::Classic_Frame_Step step = at(4.0, typed_frame("x"));
    EXPECT_EQ(classic::classic_frame_pace_facts(win, step.values, 4.0).autosave_due_at, 7.0);
    const classic::Classic_Frame_Step later = at(4.5, key_frame({KEY_ENTER}));
    EXPECT_EQ(classic::classic_frame_pace_facts(win, later.values, 4.5).autosave_due_at, 5.0);
}

}  // namespace
}  // namespace inkloom
