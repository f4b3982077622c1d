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

// Edited images written into a shared folder's assets while another user
// (nobody) swaps each new temporary file for a link to a file outside, or
// the project's folder for a link to a folder outside: nothing outside
// changes or appears, and every image said to be saved is a file of the
// writer's in the shared folder.
TEST(EditorSession, EditedImagesLandNowhereOutsideASharedFolderWhileAnotherUserRaces) {
    constexpr int EDITS = 60;
    for (const test::Other_User_Race race :
         {test::Other_User_Race::swap_temporary_files, test::Other_User_Race::swap_folder_for_link}) {
        SCOPED_TRACE(race == test::Other_User_Race::swap_temporary_files ? "temporary files" : "folder");
        const test::Shared_Folder_Scene scene(0);
        const std::string assets = scene.target + "/assets";
        test::make_shared_folder(assets);
        std::vector<std::string> saved;
        const test::Race_Outcome outcome = test::race_writes(
            scene, race, EDITS,
            [&](int n) {
                Editor_Save save;
                save.panel_id = "p1";
                save.project_file = scene.target + "/p.comic.json";
                // Each edit its own pixels: a commit of pixels already saved takes no new file.
                const auto shade = static_cast<unsigned char>(n);
                save.base = make_rgba_image(4, 4, Color{shade, static_cast<unsigned char>(n / 256), 0, 255});
                save.drawing_layer = make_rgba_image(4, 4, Color{0, 0, 0, 0});
                editor_write_edit(save, {});
                if (save.path.empty()) return save.problem.empty() ? std::string("no reason") : save.problem;
                saved.push_back(save.path);
                return std::string();
            },
            race == test::Other_User_Race::swap_temporary_files ? assets : "");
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
}

}  // namespace
}  // namespace inkloom
