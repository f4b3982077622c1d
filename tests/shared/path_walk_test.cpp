#include "shared/path_walk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/fd.h"
#include "support/hostile_services.h"
#include "shared/replacing_writes.h"
#include "support/other_users.h"
#include "support/test_support.h"
#include "support/walked_writes.h"

namespace inkloom {
namespace {

using test::folder_entries;
using test::read_file;
using test::Temp_Dir;
using test::write_file;

// A link someone else owns (planted in a shared folder where the user's
// save or export goes) is never written through, at the path or further
// along a chain of links, whichever writer is used; the file it names keeps
// its bytes and nothing is left beside either. The user's own links are
// followed as before.
TEST(PathWalk, ALinkOwnedByAnotherUserIsRefused) {
    constexpr uid_t OTHER_USER = 65534;
    ASSERT_NE(::geteuid(), OTHER_USER);
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("theirs"));
    write_file(dir.file("precious"), "precious");
    const auto plant = [&](const std::string& target, const std::string& link) {
        std::filesystem::create_symlink(target, dir.file(link));
        ASSERT_EQ(::lchown(dir.file(link).c_str(), OTHER_USER, OTHER_USER), 0);
    };
    plant(dir.file("precious"), "comic.pdf");
    plant(dir.file("precious"), "theirs/hop");
    Temp_Dir private_dir;
    const std::string finished = private_dir.file("finished");
    write_file(finished, "overwritten");
    std::filesystem::create_symlink(dir.file("theirs/hop"), dir.file("mine.pdf"));  // the user's own link
    for (const char* name : {"comic.pdf", "mine.pdf"}) {
        const std::string owner_link = dir.file(name == std::string("comic.pdf") ? "comic.pdf" : "theirs/hop");
        const std::string refusal = owner_link + " is a link owned by another user";
        EXPECT_EQ(test::write_at(dir.file(name), "overwritten"), refusal) << name;
        // Nor is an export's finished file copied or moved there.
        EXPECT_EQ(test::copy_to(finished, dir.file(name)), refusal) << name;
        EXPECT_EQ(move_file_replacing(finished, dir.file(name)), refusal) << name;
        EXPECT_EQ(read_file(finished), "overwritten");
    }
    EXPECT_EQ(read_file(dir.file("precious")), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("comic.pdf")));
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"comic.pdf", "mine.pdf", "precious", "theirs"}));

    // The user's own link to their own file is written through.
    std::filesystem::create_symlink(dir.file("precious"), dir.file("own.pdf"));
    EXPECT_EQ(test::write_at(dir.file("own.pdf"), "new"), "");
    EXPECT_EQ(read_file(dir.file("precious")), "new");
}

// A folder link that another user planted on the way (reached as written,
// through the user's own links, or by ".." from the folder a link of the
// user's names, as the kernel takes it) leads no write into the folder it
// names: every writer, and the making of folders, refuses at that link,
// naming it as the walk reached it, and the private folder stays empty.
// The user's own folder link is followed.
TEST(PathWalk, ALinkOwnedByAnotherUserOnTheWayIsRefused) {
    Temp_Dir dir;
    test::make_private_folder(dir.file("private"));
    std::filesystem::create_directories(dir.file("shared/inner"));
    test::plant_link_of_another_user(dir.file("private"), dir.file("shared/sub"));
    std::filesystem::create_symlink("shared", dir.file("mine"));  // the user's own links
    std::filesystem::create_symlink("shared/inner", dir.file("deep"));
    std::filesystem::create_symlink(dir.file("mine/sub/x.pdf"), dir.file("to-sub.pdf"));
    const std::string refusal = dir.file("shared/sub") + " is a link owned by another user";
    Temp_Dir private_dir;
    const std::string finished = private_dir.file("finished");
    write_file(finished, "overwritten");
    for (const std::string& path : {dir.file("shared/sub/out.pdf"), dir.file("shared/sub/new/deeper/out.pdf"),
                                    dir.file("mine/sub/out.pdf"), dir.file("deep/../sub/out.pdf"),
                                    dir.file("to-sub.pdf")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::write_at(path, "overwritten"), refusal);
        EXPECT_EQ(test::copy_to(finished, path), refusal);
        EXPECT_EQ(move_file_replacing(finished, path), refusal);
        EXPECT_EQ(make_folders(path), refusal);
    }
    {
        // A relative path keeps its form in the message.
        test::Scoped_Cwd in_dir(dir.path());
        EXPECT_EQ(test::write_at("./mine/sub/out.pdf", "overwritten"),
                  "./shared/sub is a link owned by another user");
        EXPECT_EQ(make_folders("shared/sub/new"), "shared/sub is a link owned by another user");
    }
    EXPECT_TRUE(folder_entries(dir.file("private")).empty());
    EXPECT_EQ(folder_entries(dir.path()),
              (std::vector<std::string>{"deep", "mine", "private", "shared", "to-sub.pdf"}));
    EXPECT_EQ(folder_entries(dir.file("shared")), (std::vector<std::string>{"inner", "sub"}));

    // The user's own link to the same folder is followed.
    std::filesystem::create_symlink(dir.file("private"), dir.file("own-sub"));
    EXPECT_EQ(make_folders(dir.file("own-sub/a/b")), "");
    EXPECT_EQ(test::write_at(dir.file("own-sub/a/b/p.json"), "mine"), "");
    EXPECT_EQ(read_file(dir.file("private/a/b/p.json")), "mine");
}

// A walk's target is the folder the walk reached: a write, a copy and a
// move through it land there after its path was renamed and a link put in
// its place, and a name walked to from it is judged by the same rules (a
// link of another user's there is not followed).
TEST(PathWalk, WritersWorkInTheFolderTheWalkReached) {
    Temp_Dir dir, elsewhere, private_dir;
    const Write_Target folder = walk_to_folder(dir.file("a/b"), Folder_Walk::make);
    ASSERT_EQ(folder.refusal, "");
    EXPECT_EQ(folder.shown, dir.file("a/b"));
    std::filesystem::rename(dir.file("a"), dir.file("moved"));
    std::filesystem::create_directory_symlink(elsewhere.path(), dir.file("a"));
    write_file(private_dir.file("finished"), "moved in");
    write_file(private_dir.file("copied"), "copied in");
    const Fd private_folder(::open(private_dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const Fd copied(::open(private_dir.file("copied").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(write_into(walk_to_file_in(folder, "written"), "written in"), "");
    EXPECT_EQ(copy_into(walk_to_file_in(folder, "copied"), copied.get(), "copied"), "");
    EXPECT_EQ(move_into(walk_to_file_in(folder, "moved"), private_folder.get(), "finished", "finished"), "");
    EXPECT_EQ(read_file(dir.file("moved/b/written")), "written in");
    EXPECT_EQ(read_file(dir.file("moved/b/copied")), "copied in");
    EXPECT_EQ(read_file(dir.file("moved/b/moved")), "moved in");
    EXPECT_TRUE(folder_entries(elsewhere.path()).empty());

    ::symlink(elsewhere.file("theirs").c_str(), dir.file("moved/b/theirs").c_str());
    ASSERT_EQ(::lchown(dir.file("moved/b/theirs").c_str(), test::ANOTHER_USER, test::ANOTHER_USER), 0);
    const Write_Target theirs = walk_to_file_in(folder, "theirs");
    EXPECT_EQ(theirs.refusal, dir.file("a/b/theirs") + " is a link owned by another user");
    EXPECT_EQ(write_into(theirs, "x"), theirs.refusal);
    EXPECT_FALSE(test::file_exists(elsewhere.file("theirs")));
    // A folder walk's refusal stands for every name below it.
    const Write_Target refused = walk_to_folder(dir.file("moved/b/written/c"), Folder_Walk::existing);
    EXPECT_EQ(refused.refusal, "Not a directory");
    EXPECT_EQ(walk_to_file_in(refused, "x").refusal, "Not a directory");
}

// Who owns a link, and who may write the folder it stands in, decide
// whether a write follows it, for root and for an ordinary user alike: the
// writer's own links and root's are followed; another user's are not; and
// in a folder that another user can write and that is not sticky, no link
// is, the writer's own included, nor in a folder that another user owns
// (theirs to rearrange, whatever its mode), nor where the folder's group
// may write and has a member besides its owner (listed, or as someone's
// primary group) or is a group no database knows, nor where the folder's
// access control list lets another user, or a group with another member,
// write. An access control list that names only the writer or root, or
// whose mask takes the write away, changes nothing. Each link names the
// writer's own file (at the path) or folder (on the way). The system's user
// and group databases answer from made-up account files (the writer, root,
// and someone, uid 4242, who is in a shared group).
TEST(PathWalk, WhoOwnsALinkAndItsFolderDecidesWhetherItIsFollowed) {
    if (!test::accounts_can_be_made_up()) GTEST_SKIP() << test::NO_MADE_UP_ACCOUNTS;
    constexpr uid_t WRITER = 1'000'000;  // stands for the writer's own uid in the table
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    constexpr gid_t SHARED_GROUP = 4300;     // the writer and someone
    constexpr gid_t SOMEONES_GROUP = 4242;   // someone's primary group, no member listed
    constexpr gid_t UNKNOWN_GROUP = 4301;    // in no database
    constexpr gid_t OWNERS = static_cast<gid_t>(-1);
    constexpr const char* OTHER_USERS_LINK = " is a link owned by another user";
    constexpr const char* OPEN_FOLDER = " is a link in a folder that other users can write";
    constexpr const char* GROUP_FOLDER = " is a link in a folder that other members of its group can write";
    constexpr const char* THEIR_FOLDER = " is a link in a folder that another user owns";
    constexpr const char* LISTED_FOLDER = " is a link in a folder whose access control list lets other users write it";
    struct Case {
        const char* name;
        uid_t folder_owner;
        mode_t folder_mode;
        uid_t link_owner;
        gid_t folder_group;  // OWNERS: the owner's own group (gid = uid), which has no other member
        std::string acl;     // setfacl -m entries, "<writer>" the writer's uid; empty: none
        const char* refusal;  // nullptr: followed
    };
    const Case cases[] = {
        {"own link, own folder", WRITER, 0755, WRITER, OWNERS, "", nullptr},
        {"root's link, root's folder", 0, 0755, 0, OWNERS, "", nullptr},
        {"another user's link", WRITER, 0755, NOBODY, OWNERS, "", OTHER_USERS_LINK},
        {"another user's link, sticky folder", 0, 01777, NOBODY, OWNERS, "", OTHER_USERS_LINK},
        {"own link, folder all may write", 0, 0777, WRITER, OWNERS, "", OPEN_FOLDER},
        {"own link, folder all may write, sticky", 0, 01777, WRITER, OWNERS, "", nullptr},
        {"own link, own folder, a group of the writer's own may write", WRITER, 0775, WRITER, OWNERS, "", nullptr},
        {"own link, own folder, a group with another listed member may write", WRITER, 0775, WRITER, SHARED_GROUP, "",
         GROUP_FOLDER},
        {"own link, own folder, another user's primary group may write", WRITER, 0775, WRITER, SOMEONES_GROUP, "",
         GROUP_FOLDER},
        {"own link, own folder, a group no database knows may write", WRITER, 0775, WRITER, UNKNOWN_GROUP, "",
         GROUP_FOLDER},
        {"own link, own folder, a group no database knows may only read", WRITER, 0755, WRITER, UNKNOWN_GROUP, "",
         nullptr},
        {"own link, own sticky folder, a group with another member may write", WRITER, 01775, WRITER, SHARED_GROUP,
         "", nullptr},
        {"own link, own folder, its access control list lets another user write", WRITER, 0755, WRITER, OWNERS,
         "u:65534:rwx", LISTED_FOLDER},
        {"own link, own folder, its access control list lets a group with another member write", WRITER, 0755, WRITER,
         OWNERS, "g:4242:rwx", LISTED_FOLDER},
        {"own link, own folder, its access control list lets a group no database knows write", WRITER, 0755, WRITER,
         OWNERS, "g:4301:rwx", LISTED_FOLDER},
        {"own link, own folder, its access control list names only the writer and root", WRITER, 0755, WRITER, OWNERS,
         "u:<writer>:rwx,u:0:rwx,g:0:rwx", nullptr},
        {"own link, own folder, its mask takes write from another user's entry", WRITER, 0755, WRITER, OWNERS,
         "u:65534:rwx,m::rx", nullptr},
        {"own link, own folder, another user may only read by its access control list", WRITER, 0755, WRITER, OWNERS,
         "u:65534:rx", nullptr},
        {"own link, own sticky folder, its access control list lets another user write", WRITER, 01755, WRITER,
         OWNERS, "u:65534:rwx", nullptr},
        {"own link, another user's folder", NOBODY, 0755, WRITER, OWNERS, "", THEIR_FOLDER},
        {"own link, another user's sticky folder all may write", NOBODY, 01777, WRITER, OWNERS, "", THEIR_FOLDER},
        {"root's link, another user's sticky folder all may write", NOBODY, 01777, 0, OWNERS, "", THEIR_FOLDER},
        {"root's link, another user's read-only folder", NOBODY, 0555, 0, OWNERS, "", THEIR_FOLDER},
        {"root's link, another user's open folder", NOBODY, 0777, 0, OWNERS, "", THEIR_FOLDER},
    };
    const std::string writer_line = std::to_string(test::ORDINARY_USER);
    const test::Made_Up_Accounts accounts{
        "root:x:0:0::/root:/bin/sh\nwriter:x:" + writer_line + ":" + writer_line +
            "::/:/bin/sh\nsomeone:x:4242:4242::/:/bin/sh\nnobody:x:65534:65534::/:/bin/sh\n",
        "root:x:0:\nwriter:x:" + writer_line + ":\nsomeones:x:4242:\nshared:x:4300:writer,someone\nnogroup:x:65534:\n"};
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const auto owner = [&](uid_t who) { return who == WRITER ? writer : who; };
        const test::Reachable_Folder dir;
        test::give_folder(dir.path(), 0, 0755);
        const std::string home = dir.file("home");
        test::give_folder(home, writer, 0755);
        int n = 0;
        for (const Case& c : cases) {
            for (const bool on_the_way : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (on_the_way ? ", on the way" : ", at the file") + ", writer " +
                             std::to_string(writer));
                const std::string folder = dir.file("case" + std::to_string(n++));
                test::give_folder(folder, owner(c.folder_owner), c.folder_mode);
                if (c.folder_group != OWNERS) {
                    ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), c.folder_group), 0);
                }
                if (!c.acl.empty()) {
                    std::string acl = c.acl;
                    if (const std::size_t at = acl.find("<writer>"); at != std::string::npos) {
                        acl.replace(at, 8, std::to_string(writer));
                    }
                    test::add_acl_entries(folder, acl);
                }
                const std::string file = home + "/file" + std::to_string(n);
                write_file(file, "old");
                ASSERT_EQ(::chown(file.c_str(), writer, writer), 0);
                const std::string link = folder + "/link";
                std::filesystem::create_symlink(on_the_way ? home : file, link);
                ASSERT_EQ(::lchown(link.c_str(), owner(c.link_owner), owner(c.link_owner)), 0);
                const std::string path = on_the_way ? link + "/file" + std::to_string(n) : link;
                const Process_Result run =
                    test::run_with_accounts(accounts, writer, {test::files_writer_program(), "write", path, "new"});
                ASSERT_TRUE(run.started) << run.start_error;
                const std::string reason = run.out.empty() ? "" : run.out.substr(0, run.out.size() - 1);
                EXPECT_EQ(run.exit_code, reason.empty() ? 0 : 1) << run.err;
                EXPECT_EQ(reason, c.refusal == nullptr ? "" : link + c.refusal);
                EXPECT_EQ(read_file(file), c.refusal == nullptr ? "new" : "old");
                EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"link"});
            }
        }
    }
}

// Where there is no /proc, a folder's access control list is read through
// the folder opened from its own handle, so a link in a folder that its
// group may write is judged by who is in that group, as anywhere else, and
// not refused for a list that could not be read; a list that lets another
// user write still refuses it. Only a folder whose list the writer may not
// read at all (no read permission, and no /proc) is refused, for that
// reason. As root (who may read any folder) and as an ordinary user.
TEST(PathWalk, WithoutProcAFoldersListIsReadThroughTheFolderItself) {
    if (!test::accounts_can_be_made_up()) GTEST_SKIP() << test::NO_MADE_UP_ACCOUNTS;
    constexpr gid_t SHARED_GROUP = 4300;  // the writer and someone
    constexpr gid_t OWNERS = static_cast<gid_t>(-1);
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;        // OWNERS: the writer's own group, which has no other member
        const char* acl;    // setfacl -m entries, "<writer>" the writer's uid; nullptr: none
        const char* root;   // the refusal for root; nullptr: followed
        const char* other;  // for an ordinary user
    };
    const char* unreadable = " is a link in a folder whose access control list cannot be read";
    const Case cases[] = {
        {"a group of the writer's own may write", 0775, OWNERS, nullptr, nullptr, nullptr},
        {"a group with another member may write", 0775, SHARED_GROUP, nullptr,
         " is a link in a folder that other members of its group can write",
         " is a link in a folder that other members of its group can write"},
        {"its list lets another user write", 0755, OWNERS, "u:65534:rwx",
         " is a link in a folder whose access control list lets other users write it",
         " is a link in a folder whose access control list lets other users write it"},
        {"its list names only the writer, and the writer may not read it", 0355, OWNERS, "u:<writer>:rwx", nullptr,
         unreadable},
    };
    const std::string writer_line = std::to_string(test::ORDINARY_USER);
    const test::Made_Up_Accounts accounts{
        "root:x:0:0::/root:/bin/sh\nwriter:x:" + writer_line + ":" + writer_line +
            "::/:/bin/sh\nsomeone:x:4242:4242::/:/bin/sh\nnobody:x:65534:65534::/:/bin/sh\n",
        "root:x:0:\nwriter:x:" + writer_line + ":\nsomeones:x:4242:\nshared:x:4300:writer,someone\nnogroup:x:65534:\n"};
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const test::Reachable_Folder dir;
        test::give_folder(dir.path(), 0, 0755);
        const std::string home = dir.file("home");
        test::give_folder(home, writer, 0755);
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", writer " + std::to_string(writer));
            const std::string folder = dir.file("case" + std::to_string(++n));
            test::give_folder(folder, writer, c.mode);
            if (c.group != OWNERS) {
                ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), c.group), 0);
            }
            if (c.acl != nullptr) {
                std::string acl = c.acl;
                if (const std::size_t at = acl.find("<writer>"); at != std::string::npos) {
                    acl.replace(at, 8, std::to_string(writer));
                }
                test::add_acl_entries(folder, acl);
            }
            const std::string file = home + "/file" + std::to_string(n);
            write_file(file, "old");
            ASSERT_EQ(::chown(file.c_str(), writer, writer), 0);
            const std::string link = folder + "/link";
            std::filesystem::create_symlink(file, link);
            ASSERT_EQ(::lchown(link.c_str(), writer, writer), 0);
            const Process_Result run =
                test::run_without_proc(accounts, writer, {test::files_writer_program(), "write", link, "new"});
            ASSERT_TRUE(run.started) << run.start_error;
            const char* refusal = writer == 0 ? c.root : c.other;
            const std::string reason = run.out.empty() ? "" : run.out.substr(0, run.out.size() - 1);
            EXPECT_EQ(reason, refusal == nullptr ? "" : link + refusal) << run.err;
            EXPECT_EQ(read_file(file), refusal == nullptr ? "new" : "old");
        }
    }
}

// A panel picture is read by the rules a write follows, for root and for
// an ordinary user: a link (at the picture or on its way) is followed only
// where nobody but the user and root could have placed it, so another
// user's link to the user's private photo (0600 in a 0700 folder) gets no
// byte of it into a picture read, and the refusal names the link; the
// user's own links in their own folders, and root's in root's sticky
// folder (as /tmp is), are read as before.
TEST(PathWalk, APictureIsReadThroughALinkOnlyWhereAWriteWouldFollowIt) {
    constexpr uid_t WRITER = 1'000'000;  // stands for the writer's own uid in the table
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    struct Case {
        const char* name;
        uid_t folder_owner;
        mode_t folder_mode;
        uid_t link_owner;
        const char* acl;      // setfacl -m entries; empty: none
        const char* refusal;  // nullptr: read
    };
    const Case cases[] = {
        {"own link, own folder", WRITER, 0755, WRITER, "", nullptr},
        {"root's link, root's sticky folder", 0, 01777, 0, "", nullptr},
        {"another user's link, own folder", WRITER, 0755, NOBODY, "", " is a link owned by another user"},
        {"another user's link, root's sticky folder", 0, 01777, NOBODY, "", " is a link owned by another user"},
        {"own link, a folder all may write", 0, 0777, WRITER, "", " is a link in a folder that other users can write"},
        {"own link, own folder that another user may write by its access control list", WRITER, 0755, WRITER,
         "u:65534:rwx", " is a link in a folder whose access control list lets other users write it"},
        {"root's link, another user's folder", NOBODY, 0755, 0, "", " is a link in a folder that another user owns"},
    };
    const std::string writer_program = test::files_writer_program();
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const auto owner = [&](uid_t who) { return who == WRITER ? writer : who; };
        const test::Reachable_Folder dir;
        const std::string home = dir.file("home");
        test::give_folder(home, writer, 0700);
        const std::string photo = home + "/photo.png";
        write_file(photo, test::png_bytes());
        ASSERT_EQ(::chown(photo.c_str(), writer, writer), 0);
        ASSERT_EQ(::chmod(photo.c_str(), 0600), 0);
        int n = 0;
        for (const Case& c : cases) {
            for (const bool on_the_way : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (on_the_way ? ", on the way" : ", at the picture") + ", reader " +
                             std::to_string(writer));
                const std::string folder = dir.file("case" + std::to_string(n++));
                test::give_folder(folder, owner(c.folder_owner), c.folder_mode);
                if (*c.acl != '\0') test::add_acl_entries(folder, c.acl);
                const std::string link = folder + "/link";
                std::filesystem::create_symlink(on_the_way ? home : photo, link);
                ASSERT_EQ(::lchown(link.c_str(), owner(c.link_owner), owner(c.link_owner)), 0);
                const std::string path = on_the_way ? link + "/photo.png" : link;
                std::vector<std::string> argv =
                    writer == 0 ? std::vector<std::string>{} : test::as_ordinary_user();
                argv.insert(argv.end(), {writer_program, "picture", path});
                const Process_Result run = run_process(argv);
                ASSERT_TRUE(run.started) << run.start_error;
                EXPECT_EQ(run.out, c.refusal == nullptr ? "" : link + c.refusal + "\n");
                EXPECT_EQ(run.exit_code, c.refusal == nullptr ? 0 : 1) << run.err;
            }
        }
    }
}

}  // namespace
}  // namespace inkloom
