#include "shared/temp_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::folder_entries;
using test::Temp_Dir;
using test::write_file;

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The path with every link on it resolved.
std::string real_path_of(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return "";
    const std::string out = real;
    std::free(real);
    return out;
}

// make_temp_dir under tmpdir: the folder made, or the reason in error.
std::optional<std::string> temp_dir_under(const std::string& tmpdir, std::string& error) {
    const test::Scoped_Env env("TMPDIR", tmpdir);
    return make_temp_dir("comic-local-panels-", error);
}

// Private folders are made only under a TMPDIR that no one but the user and
// root can rearrange, every folder on the way to it included: elsewhere
// another user could rename each new private folder and put a link in its
// place, and what the program writes there would land where the link
// points. Who may write is what the mode bits and the access control list
// grant together, and a group counts as the user's only when the system's
// databases say it has no other member. Such a TMPDIR is refused by name,
// and nothing is made.
TEST(TempFolders, APrivateFolderIsMadeOnlyWhereNoOtherUserCanRenameIt) {
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    constexpr gid_t NOBODYS_GROUP = test::ANOTHER_USER;  // nobody's primary group
    const gid_t unknown_group = test::group_no_database_knows();
    constexpr gid_t OWNERS = static_cast<gid_t>(-1);
    struct Case {
        const char* name;
        mode_t parent_mode;
        const char* parent_acl;  // setfacl -m entries; nullptr: none
        uid_t owner;
        mode_t mode;
        gid_t group;  // OWNERS: the owner's own
        const char* acl;
        const char* why;  // about which folder: "<tmp>" or "<parent>"; nullptr: made
    };
    const Case cases[] = {
        {"the user's own", 0755, nullptr, 0, 0700, OWNERS, nullptr, nullptr},
        {"root's, sticky, all may write", 0755, nullptr, 0, 01777, OWNERS, nullptr, nullptr},
        {"the user's, its own group may write", 0755, nullptr, 0, 0775, OWNERS, nullptr, nullptr},
        {"all may write, not sticky", 0755, nullptr, 0, 0777, OWNERS, nullptr, "other users can write <tmp>"},
        {"a group with another member may write", 0755, nullptr, 0, 0775, NOBODYS_GROUP, nullptr,
         "other members of the group of <tmp> can write it"},
        {"a group no database knows may write", 0755, nullptr, 0, 0775, unknown_group, nullptr,
         "other members of the group of <tmp> can write it"},
        {"its access control list lets another user write", 0755, nullptr, 0, 0700, OWNERS, "u:nobody:rwx",
         "the access control list of <tmp> lets other users write it"},
        {"its access control list lets a group with another member write", 0755, nullptr, 0, 0700, OWNERS,
         "g:nogroup:rwx", "the access control list of <tmp> lets other users write it"},
        {"its access control list names only the user", 0755, nullptr, 0, 0700, OWNERS, "u:root:rwx,g:root:rwx",
         nullptr},
        {"its access control list lets another user read only", 0755, nullptr, 0, 0700, OWNERS, "u:nobody:rx",
         nullptr},
        {"its mask takes write from another user's entry", 0755, nullptr, 0, 0700, OWNERS, "u:nobody:rwx,m::rx",
         nullptr},
        {"its default list lets another user write what is made in it", 0755, nullptr, 0, 0700, OWNERS,
         "d:u:nobody:rwx", nullptr},
        {"another user's, sticky", 0755, nullptr, NOBODY, 01777, OWNERS, nullptr, "another user owns <tmp>"},
        {"another user's, read-only", 0755, nullptr, NOBODY, 0555, OWNERS, nullptr, "another user owns <tmp>"},
        {"the user's, in a folder all may write", 0777, nullptr, 0, 0700, OWNERS, nullptr,
         "other users can write <parent>"},
        {"the user's, in a folder whose access control list lets another user write", 0755, "u:nobody:rwx", 0, 0700,
         OWNERS, nullptr, "the access control list of <parent> lets other users write it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        const std::string parent = dir.file("parent"), tmp = parent + "/tmp";
        test::give_folder(parent, 0, c.parent_mode);
        if (c.parent_acl != nullptr) test::add_acl_entries(parent, c.parent_acl);
        test::give_folder(tmp, c.owner, c.mode);
        if (c.group != OWNERS) {
            ASSERT_EQ(::chown(tmp.c_str(), static_cast<uid_t>(-1), c.group), 0);
        }
        if (c.acl != nullptr) test::add_acl_entries(tmp, c.acl);
        std::string error;
        const std::optional<std::string> made = temp_dir_under(tmp, error);
        if (c.why == nullptr) {
            ASSERT_TRUE(made) << error;
            EXPECT_EQ(std::filesystem::path(*made).parent_path(), std::filesystem::path(tmp));
            // Only the user: a default entry of the folder above gives
            // another user nothing under the new folder's mask.
            EXPECT_EQ(mode_of(*made), 0700u);
            remove_tree(*made);
            continue;
        }
        std::string why = c.why;
        const std::size_t at = why.find('<');
        why.replace(at, why.find('>') - at + 1, why.find("<tmp>") != std::string::npos ? tmp : parent);
        EXPECT_FALSE(made);
        EXPECT_EQ(error, "TMPDIR \"" + tmp + "\" is not used: " + why);
        EXPECT_TRUE(folder_entries(tmp).empty());
    }
}

// TMPDIR is walked like every other path: a link on it (at its end or on
// the way) is followed when it is the user's own or root's, in folders no
// one else can change, and never when another user owns it; the private
// folder is made where the walk arrived, and its path, handed to children,
// is the walked one: every link on it resolved, from "/" (a relative
// TMPDIR taken from the working folder), so that no name on it leads
// anywhere the walk did not check. As root and as an ordinary user, for
// whom root's links are the system's and nobody's are another user's.
TEST(TempFolders, TmpdirIsWalkedWithItsLinksJudgedAndTheWalkedPathIsGiven) {
    constexpr uid_t WRITER = 1'000'000;  // stands for the writer's own uid in the table
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    struct Case {
        const char* name;
        uid_t link_owner;
        std::string link;    // the link's text, in "<base>/links"; "<real>" is the writer's folder
        std::string tmpdir;  // "<link>" is the link, "<base>" the case's folder
        const char* why;     // nullptr: made in real (or real/sub)
        const char* lands;   // the folder made in, below "<base>"
    };
    const Case cases[] = {
        {"the writer's own link to the writer's folder", WRITER, "<real>", "<link>", nullptr, "real"},
        {"root's link to the writer's folder", 0, "<real>", "<link>", nullptr, "real"},
        {"the writer's own relative link, a folder on the way", WRITER, "../real", "<link>/sub", nullptr, "real/sub"},
        {"the writer's own link, then .. and back", WRITER, "<real>/sub", "<link>/../sub", nullptr, "real/sub"},
        {"another user's link", NOBODY, "<real>", "<link>", "<link> is a link owned by another user", nullptr},
        {"another user's link on the way", NOBODY, "<real>", "<link>/sub", "<link> is a link owned by another user",
         nullptr},
    };
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const auto owner = [&](uid_t who) { return who == WRITER ? writer : who; };
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", writer " + std::to_string(writer));
            const test::Reachable_Folder base;
            // Where links stand: root's, sticky, all may write, as /tmp is.
            const std::string links = base.file("links"), real = base.file("real");
            test::give_folder(links, 0, 01777);
            test::give_folder(real, writer, 0700);
            test::give_folder(real + "/sub", writer, 0700);
            const std::string link = links + "/t" + std::to_string(n++);
            const auto fill = [&](std::string text) {
                for (const auto& [mark, value] :
                     {std::pair<std::string, std::string>{"<real>", real}, {"<link>", link}, {"<base>", base.path()}}) {
                    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
                }
                return text;
            };
            std::filesystem::create_symlink(fill(c.link), link);
            ASSERT_EQ(::lchown(link.c_str(), owner(c.link_owner), owner(c.link_owner)), 0);
            const std::string tmpdir = fill(c.tmpdir);
            std::string said;
            bool made = false;
            if (writer == 0) {
                std::string error;
                const std::optional<std::string> folder = temp_dir_under(tmpdir, error);
                made = folder.has_value();
                said = made ? *folder : error;
            } else {
                const Process_Result run = test::run_as_ordinary_user(
                    {"env", "TMPDIR=" + tmpdir, test::files_writer_program(), "tmpdir", "comic-local-panels-"});
                ASSERT_TRUE(run.started) << run.start_error;
                made = run.exit_code == 0;
                said = run.out.empty() ? run.err : run.out.substr(0, run.out.size() - 1);
            }
            if (c.why != nullptr) {
                EXPECT_FALSE(made) << said;
                EXPECT_EQ(said, "TMPDIR \"" + tmpdir + "\" is not used: " + fill(c.why));
                EXPECT_TRUE(folder_entries(real + "/sub").empty());
                continue;
            }
            ASSERT_TRUE(made) << said;
            const std::string lands = base.file(c.lands);
            EXPECT_EQ(std::filesystem::path(said).parent_path(), std::filesystem::path(lands)) << said;
            EXPECT_EQ(real_path_of(said), said);
            struct stat st {};
            ASSERT_EQ(::lstat(said.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, writer);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
}

// A relative TMPDIR is taken from the working folder, and the path given
// back is whole; a TMPDIR that is not there names it.
TEST(TempFolders, ARelativeOrMissingTmpdir) {
    Temp_Dir base;
    std::filesystem::create_directories(base.file("tmp"));
    std::string error;
    {
        const test::Scoped_Cwd cwd(base.path());
        const std::optional<std::string> made = temp_dir_under("tmp", error);
        ASSERT_TRUE(made) << error;
        EXPECT_EQ(std::filesystem::path(*made).parent_path(), std::filesystem::path(real_path_of(base.file("tmp"))));
        EXPECT_EQ(std::filesystem::path(*made).filename().string().rfind("comic-local-panels-", 0), 0u);
        write_file(*made + "/inner", "x");
        remove_tree(*made);
        EXPECT_FALSE(test::file_exists(*made));
    }
    EXPECT_FALSE(temp_dir_under(base.file("does-not-exist"), error));
    EXPECT_EQ(error, "TMPDIR \"" + base.file("does-not-exist") + "\" is not used: " + base.file("does-not-exist") +
                         ": No such file or directory");
    EXPECT_EQ(folder_entries(base.path()), std::vector<std::string>{"tmp"});
}

// A private folder that cannot be made names the folder where it failed,
// as the walk reached it (links followed, from "/"), not only TMPDIR as it
// was given: a TMPDIR missing on the way, one behind a folder the user may
// not enter, one the user may not write. For an ordinary user, through
// root's links in a sticky folder of root's (which are followed).
TEST(TempFolders, AFolderThatCannotBeMadeIsNamedWhereItFailed) {
    const test::Reachable_Folder base;
    const std::string links = base.file("links");
    test::give_folder(links, 0, 01777);
    test::give_folder(base.file("closed"), 0, 0700);
    test::give_folder(base.file("closed/sub"), 0, 0755);
    test::give_folder(base.file("roots"), 0, 0755);
    std::filesystem::create_symlink(base.file("closed/sub"), links + "/to-closed");
    std::filesystem::create_symlink("../roots", links + "/to-roots");
    struct Case {
        std::string tmpdir;
        std::string said;
    };
    const Case cases[] = {
        {base.file("missing/deeper"), "TMPDIR \"" + base.file("missing/deeper") + "\" is not used: " +
                                          base.file("missing") + ": No such file or directory"},
        {links + "/to-closed", "TMPDIR \"" + links + "/to-closed\" is not used: " + base.file("closed/sub") +
                                   ": Permission denied"},
        {links + "/to-roots", base.file("roots") + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        const Process_Result run = test::run_as_ordinary_user(
            {"env", "TMPDIR=" + c.tmpdir, test::files_writer_program(), "tmpdir", "comic-local-panels-"});
        ASSERT_TRUE(run.started) << run.start_error;
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, c.said + "\n") << run.err;
    }
    EXPECT_TRUE(folder_entries(base.file("roots")).empty());
}

}  // namespace
}  // namespace inkloom
