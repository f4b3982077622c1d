#include "editor/editor_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/rgba_image.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Makes save an edit of the given shade, to be written for the project file.
void make_edit(Editor_Save& save, const std::string& project_file, int n) {
    save.panel_id = "p1";
    save.project_file = project_file;
    // Each edit its own pixels: a commit of pixels already saved takes no new file.
    const auto shade = static_cast<unsigned char>(n);
    save.base = make_rgba_image(4, 4, Color{shade, static_cast<unsigned char>(n / 256), 0, 255});
    save.drawing_layer = make_rgba_image(4, 4, Color{0, 0, 0, 0});
}

// Edited images written into the writer's assets folder of a project in a
// shared folder while another user (nobody) exchanges the project's folder
// for a link to a folder outside: nothing outside changes or appears, and
// every image said to be saved is a file of the writer's in the shared
// folder. An assets folder that the other user owns, where they could swap
// each new temporary file for a link, takes no edit at all: every commit
// is refused naming it, and nothing appears there or outside.
TEST(EditorSession, EditedImagesLandNowhereOutsideASharedFolderWhileAnotherUserRaces) {
    constexpr int EDITS = 60;
    {
        const test::Shared_Folder_Scene scene(0);
        const std::string assets = scene.target + "/assets";
        test::make_shared_folder(assets);
        for (int n = 0; n < EDITS; ++n) {
            Editor_Save save;
            make_edit(save, scene.target + "/p.comic.json", n);
            editor_write_edit(save, {});
            EXPECT_EQ(save.path, "");
            EXPECT_EQ(save.problem, assets + " is not used: another user owns it");
        }
        EXPECT_TRUE(test::folder_entries(assets).empty());
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
    }
    const test::Shared_Folder_Scene scene(0);
    const std::string assets = scene.target + "/assets";
    test::give_folder(assets, 0, 0755);
    std::vector<std::string> saved;
    const test::Race_Outcome outcome =
        test::race_writes(scene, test::Other_User_Race::swap_folder_for_link, EDITS, [&](int n) {
            Editor_Save save;
            make_edit(save, scene.target + "/p.comic.json", n);
            editor_write_edit(save, {});
            if (save.path.empty()) return save.problem.empty() ? std::string("no reason") : save.problem;
            saved.push_back(save.path);
            return std::string();
        });
    EXPECT_TRUE(test::race_ran(outcome));
    EXPECT_EQ(scene.outside_now(), scene.outside_before);
    for (const std::string& path : saved) {
        EXPECT_EQ(path.rfind(assets + "/", 0), 0u) << path;
        EXPECT_EQ(test::file_kind(path), "file") << path;
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << path;
    }
    for (const std::string& failure : outcome.failures) EXPECT_NE(failure, "no reason");
}

}  // namespace
}  // namespace inkloom
