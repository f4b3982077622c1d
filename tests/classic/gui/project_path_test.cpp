// inkloom-classic's project path field: a path typed with "/" is saved
// where it says, and a name the user gave ending in ".json" counts as tidy.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/keys.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

using Classic_Project_Path = test::Classic_Frame_Test;

Frame_Input slash_frame() {
    Frame_Input in = typed_frame("/");
    in.keys_pressed.set(KEY_SLASH);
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

}  // namespace
}  // namespace inkloom
