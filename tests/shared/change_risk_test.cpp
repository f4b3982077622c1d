#include "shared/change_risk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shared/fd.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Temp_Dir;
using test::write_file;

// Who else can write a file is what its mode bits and its access control
// list grant together: an entry for a named user other than the owner,
// the user and root, or for a named group with such a member (or one no
// database knows), lets others write when the mask lets it; the owning
// group counts as before, by its members. The list is read through the
// descriptor given, whether it was opened for reading or is a bare handle
// (O_PATH, as the walk's folder handles are).
TEST(ChangeRisk, TheModeBitsAndTheAccessControlListTogetherSayWhoElseCanWrite) {
    const gid_t unknown_group = test::group_no_database_knows();
    constexpr gid_t NOBODYS_GROUP = test::ANOTHER_USER;  // nobody's primary group
    constexpr gid_t OWNERS = 0;
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;
        std::string acl;  // setfacl -m entries; empty: none
        Change_Risk risk;
    };
    const Case cases[] = {
        {"the owner's alone", 0644, OWNERS, "", Change_Risk::none},
        {"anyone may write", 0666, OWNERS, "", Change_Risk::other_users},
        {"the owner's group may write, root alone in it", 0664, OWNERS, "", Change_Risk::none},
        {"a group with another member may write", 0664, NOBODYS_GROUP, "", Change_Risk::group_members},
        {"a group no database knows may write", 0664, unknown_group, "", Change_Risk::group_members},
        {"a group no database knows may only read", 0644, unknown_group, "", Change_Risk::none},
        {"an entry lets another user write", 0644, OWNERS, "u:nobody:rw", Change_Risk::access_list},
        {"an entry lets a group with another member write", 0644, OWNERS, "g:nogroup:rw", Change_Risk::access_list},
        {"an entry lets a group no database knows write", 0644, OWNERS,
         "g:" + std::to_string(unknown_group) + ":rw", Change_Risk::access_list},
        {"entries name only the user and root", 0644, OWNERS, "u:root:rw,g:root:rw", Change_Risk::none},
        {"an entry lets another user read only", 0644, OWNERS, "u:nobody:r", Change_Risk::none},
        {"the mask takes write from another user's entry", 0644, OWNERS, "u:nobody:rw,m::r", Change_Risk::none},
        {"anyone may write, and an entry lets another user write", 0666, OWNERS, "u:nobody:rw",
         Change_Risk::other_users},
        // The group class's bits are the mask's: the owning group's own
        // entry decides whether its members write.
        {"the mask lets write, a group with another member may only read", 0644, NOBODYS_GROUP,
         "u:root:rw,g::r", Change_Risk::none},
        {"the mask lets write, and so may a group with another member", 0644, NOBODYS_GROUP, "u:root:rw,g::rw",
         Change_Risk::group_members},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        const std::string file = dir.file("f");
        write_file(file, "x");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(file.c_str(), 0, c.group), 0);
        if (!c.acl.empty()) test::add_acl_entries(file, c.acl);
        for (const int flags : {O_RDONLY | O_CLOEXEC, O_PATH | O_CLOEXEC}) {
            const Fd fd(::open(file.c_str(), flags));
            ASSERT_TRUE(fd.ok());
            struct stat st {};
            ASSERT_EQ(::fstat(fd.get(), &st), 0);
            EXPECT_EQ(file_change_risk(fd.get(), st, 0), c.risk) << ((flags & O_PATH) != 0 ? "O_PATH" : "O_RDONLY");
        }
    }
}

// A folder's entries can be renamed by whoever may write it: another
// owner's folder is theirs whatever its mode, a sticky folder of the
// user's or root's is safe whatever its list grants (nobody else renames
// what the user put there), and an entry that lets another user write
// counts as for a file; a default entry grants nothing on the folder
// itself.
TEST(ChangeRisk, AFoldersOwnerStickyBitAndAccessControlList) {
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* acl;  // nullptr: none
        Change_Risk risk;
    };
    const Case cases[] = {
        {"root's", 0, 0755, nullptr, Change_Risk::none},
        {"another user's, read-only", test::ANOTHER_USER, 0555, nullptr, Change_Risk::another_owner},
        {"an entry lets another user write", 0, 0755, "u:nobody:rwx", Change_Risk::access_list},
        {"sticky, an entry lets another user write", 0, 01755, "u:nobody:rwx", Change_Risk::none},
        {"a default entry lets another user write what is made in it", 0, 0755, "d:u:nobody:rwx", Change_Risk::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        const std::string folder = dir.file("d");
        test::give_folder(folder, c.owner, c.mode);
        if (c.acl != nullptr) test::add_acl_entries(folder, c.acl);
        const Fd handle(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(handle.ok());
        struct stat st {};
        ASSERT_EQ(::fstat(handle.get(), &st), 0);
        EXPECT_EQ(folder_change_risk(handle.get(), st, 0), c.risk);
    }
}

}  // namespace
}  // namespace inkloom
