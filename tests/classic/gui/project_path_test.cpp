// inkloom-classic's project path field: a path typed with "/" is saved
// where it says, and a name the user gave ending in ".json" counts as tidy.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/storage.h"
#include "classic/gui/actions.h"
#include "classic/gui/keys.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

using Classic_Project_Path = test::Classic_Frame_Test;

Frame_Input slash_frame() {
    Frame_Input in = test::classic_frame();
    in.add_event(key_event(KEY_SLASH));
    test::add_typed(in, "/");
    return in;
}

TEST_F(Classic_Project_Path, TypedSlashesMakeAFolderThatCtrlSSavesInto) {
    run(key_frame({KEY_F12}));
    run(key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL}));
    for (const Frame_Input& in : {typed_frame("d"), slash_frame(), slash_frame(), typed_frame("p")}) run(in);
    EXPECT_EQ(win.project_path, "d/p");
    run(key_frame({KEY_S}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.status_msg, "Saved project: d/p.comic.json");
    EXPECT_TRUE(test::file_exists(dir.file("d/p.comic.json")));
}

// The project path fix (its button, the status card's button, the keys)
// never renames a ".json" file the user named.
TEST_F(Classic_Project_Path, AJsonNameIsTidyAndTheFixKeepsIt) {
    const classic::Classic_Controls c = controls();
    win.project_path = "comic.json";
    EXPECT_TRUE(run(test::classic_frame()).values.project_path_ok);

    run(test::click_frame(c.project_fix_btn));
    EXPECT_EQ(win.status_msg, "Normalized project path: comic.json");
    win.status_msg = "before";
    run(test::click_frame(c.path_fix_project_status_btn));  // shown only for an untidy path
    EXPECT_EQ(win.status_msg, "before");
    run(key_frame({KEY_U}, {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}));
    EXPECT_EQ(win.project_path, "comic.json");

    win.project_path = "comic";
    EXPECT_FALSE(run(test::classic_frame()).values.project_path_ok);
    run(test::click_frame(c.project_fix_btn));
    EXPECT_EQ(win.project_path, "comic.comic.json");
}

// Every edit of the window's fields counts as a change of the project:
// choosing a format or typing in the project path marks it changed, so Open
// then asks first.
TEST_F(Classic_Project_Path, ChoosingAFormatOrTypingAPathMarksTheProjectChanged) {
    const classic::Classic_Controls c = controls();
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"CBZ chosen", [&] { click(c.cbz_format_btn); }},
        {"the project path typed",
         [&] {
             run(key_frame({KEY_F12}));
             run(typed_frame("x"));
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        win.is_dirty = false;
        win.show_confirm_overlay = false;
        win.pending_confirm_action = Pending_Confirm_Action::None;
        e.make();
        EXPECT_TRUE(win.is_dirty);
        run(key_frame({KEY_O}, {KEY_LEFT_CONTROL}));
        EXPECT_EQ(win.status_msg, "Confirm open?");
        EXPECT_EQ(win.pending_confirm_action, Pending_Confirm_Action::Open_Project);
    }
}

// Another window rewrote the project file since this one saved it: Ctrl+S
// asks first, and the question says the file changed on disk.
TEST_F(Classic_Project_Path, SavingOverAFileChangedOnDiskSaysSo) {
    win.project_path = dir.file("comic.comic.json");
    run(key_frame({KEY_S}, {KEY_LEFT_CONTROL}));
    ASSERT_EQ(win.status_msg, "Saved project: " + win.project_path);
    Comic_State other = new_initial_state();
    other.story_idea = "another window's idea";
    ASSERT_TRUE(is_ok(save_project(win.project_path, other)));

    win.controller.state.story_idea = "this window's idea";
    win.is_dirty = true;
    run(key_frame({KEY_S}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.status_msg, "Confirm overwrite? " + win.project_path + " changed on disk");
    ASSERT_EQ(win.pending_confirm_action, Pending_Confirm_Action::Overwrite_Project);
    EXPECT_EQ(classic::confirm_question(win.pending_confirm_action),
              "The project file changed on disk or holds another project. Do you want to overwrite it?");
}

}  // namespace
}  // namespace inkloom
