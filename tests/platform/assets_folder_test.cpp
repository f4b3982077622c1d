#include "platform/assets_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// For root and for an ordinary user, an assets folder is taken only when
// it is the user's or root's and no one else may write it: another user's
// folder, whatever its mode, one that all may write (sticky too: a name
// added there is all a cache read by name needs), one whose access control
// list or whose group (a group no database knows) lets others write, is
// refused naming it; another user's link there is refused as every write
// refuses it.
TEST(AssetsFolder, OnlyAFolderNoOneElseCanChangeIsTaken) {
    constexpr uid_t WRITER = 1'000'000;  // stands for the writer's own uid in the table
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* acl;  // setfacl -m entries; empty: none
        bool unknown_group = false;
        const char* why = nullptr;  // nullptr: taken
    };
    const Case cases[] = {
        {"own", WRITER, 0755, ""},
        {"own, private", WRITER, 0700, ""},
        {"root's", 0, 0755, ""},
        {"another user's", test::ANOTHER_USER, 0755, "", false, "another user owns it"},
        {"another user's, private", test::ANOTHER_USER, 0700, "", false, "another user owns it"},
        {"own, open to all", WRITER, 0777, "", false, "other users can write it"},
        {"own, open to all, sticky", WRITER, 01777, "", false, "other users can write it"},
        {"root's, open to all, sticky", 0, 01777, "", false, "other users can write it"},
        {"own, another user may write it by its access control list", WRITER, 0755, "u:65534:rwx", false,
         "its access control list lets other users write it"},
        {"own, its access control list names only root", WRITER, 0755, "u:0:rwx", false, nullptr},
        {"own, a group no database knows may write it", WRITER, 0775, "", true,
         "other members of its group can write it"},
    };
    const std::string writer_program = test::files_writer_program();
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const test::Reachable_Folder dir;
        const auto assets_as_writer = [&](const std::string& path) {
            std::vector<std::string> argv = writer == 0 ? std::vector<std::string>{} : test::as_ordinary_user();
            argv.insert(argv.end(), {writer_program, "assets", path});
            return run_process(argv);
        };
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", writer " + std::to_string(writer));
            const std::string project = dir.file("case" + std::to_string(n++));
            test::give_folder(project, writer, 0755);
            const std::string assets = project + "/assets";
            test::give_folder(assets, c.owner == WRITER ? writer : c.owner, c.mode);
            if (*c.acl != '\0') test::add_acl_entries(assets, c.acl);
            if (c.unknown_group) {
                ASSERT_EQ(::chown(assets.c_str(), static_cast<uid_t>(-1), test::group_no_database_knows()), 0);
            }
            const Process_Result run = assets_as_writer(assets);
            ASSERT_TRUE(run.started) << run.start_error;
            EXPECT_EQ(run.out, c.why == nullptr ? "" : assets + " is not used: " + c.why + "\n");
            EXPECT_EQ(run.exit_code, c.why == nullptr ? 0 : 1) << run.err;
        }
        // Another user's link to a folder of the writer's.
        const std::string home = dir.file("home");
        test::give_folder(home, writer, 0700);
        const std::string link = dir.file("linked-assets");
        std::filesystem::create_symlink(home, link);
        ASSERT_EQ(::lchown(link.c_str(), test::ANOTHER_USER, test::ANOTHER_USER), 0);
        const Process_Result linked = assets_as_writer(link);
        EXPECT_EQ(linked.out, link + " is a link owned by another user\n");
        EXPECT_TRUE(test::folder_entries(home).empty());
    }
}

}  // namespace
}  // namespace inkloom
