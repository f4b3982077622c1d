#include "shared/replacing_writes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "shared/fd.h"
#include "shared/path_walk.h"
#include "shared/process.h"
#include "shared/temp_folders.h"
#include "support/other_users.h"
#include "support/test_support.h"
#include "support/walked_writes.h"

namespace inkloom {
namespace {

using test::folder_entries;
using test::read_file;
using test::Temp_Dir;
using test::write_file;

TEST(WriteInto, WritesAndReplaces) {
    Temp_Dir dir;
    const std::string path = dir.file("project.json");
    EXPECT_EQ(test::write_at(path, "first"), "");
    EXPECT_EQ(read_file(path), "first");
    EXPECT_EQ(test::write_at(path, "second"), "");
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"project.json"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0044, 0044u);  // readable like any new file, not mkstemp's 0600
}

TEST(WriteInto, AFailedWriteKeepsThePreviousFile) {
    Temp_Dir dir;
    const std::string path = dir.file("project.json");
    write_file(path, "precious");
    const Write_Step half_then_fail = [](int fd, std::string_view data) {
        write_all(fd, data.substr(0, data.size() / 2));
        errno = ENOSPC;
        return false;
    };
    const std::string error = test::write_at(path, "replacement text", half_then_fail);
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(read_file(path), "precious");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"project.json"});
}

TEST(WriteInto, ALinkedFileIsUpdatedThroughTheLink) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("real"));
    write_file(dir.file("real/project.json"), "old");
    std::filesystem::create_symlink("real/project.json", dir.file("link.json"));
    EXPECT_EQ(test::write_at(dir.file("link.json"), "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.json")));
    EXPECT_EQ(read_file(dir.file("real/project.json")), "new");
    EXPECT_EQ(folder_entries(dir.file("real")), std::vector<std::string>{"project.json"});
}

// Only a regular file is replaced: a device node, a FIFO (also one the
// user's own link names) and a folder stay as they were; every writer
// refuses them with the reason and leaves nothing beside them.
TEST(WriteInto, WhatIsNoRegularFileIsNeverReplaced) {
    Temp_Dir dir;
    test::make_null_device(dir.file("devnull"));
    test::make_fifo(dir.file("fifo"));
    std::filesystem::create_symlink("fifo", dir.file("to-fifo"));
    std::filesystem::create_directory(dir.file("folder"));
    Temp_Dir private_dir;
    const std::string finished = private_dir.file("finished");
    write_file(finished, "replacement");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("devnull"), dir.file("devnull") + " is not a regular file"},
        {dir.file("fifo"), dir.file("fifo") + " is not a regular file"},
        {dir.file("to-fifo"), dir.file("fifo") + " is not a regular file"},
        {dir.file("folder"), "Is a directory"},
    };
    for (const auto& [path, refusal] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::write_at(path, "replacement"), refusal);
        EXPECT_EQ(test::copy_to(finished, path), refusal);
        EXPECT_EQ(move_file_replacing(finished, path), refusal);
        EXPECT_EQ(read_file(finished), "replacement");
    }
    EXPECT_EQ(test::file_kind(dir.file("devnull")), "device");
    EXPECT_EQ(test::file_kind(dir.file("fifo")), "fifo");
    EXPECT_EQ(test::file_kind(dir.file("to-fifo")), "link");
    EXPECT_TRUE(folder_entries(dir.file("folder")).empty());
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"devnull", "fifo", "folder", "to-fifo"}));
}

TEST(WriteInto, FailuresReportAndLeaveNothingBehind) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("a-folder"));
    EXPECT_NE(test::write_at(dir.file("a-folder"), "x"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a-folder")));
    EXPECT_NE(test::write_at(dir.file("missing/sub/file"), "x"), "");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"a-folder"});
}

// A write that the system refuses at the target's place (a read-only
// mount, a file that is a mount point) says which path it was about.
TEST(WriteInto, FailuresOfTheSystemNameThePath) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("ro"));
    write_file(dir.file("bound"), "old");
    write_file(dir.file("source"), "source");
    const Process_Result ro = run_process({"mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", dir.file("ro")});
    const Process_Result bind = run_process({"mount", "--bind", dir.file("source"), dir.file("bound")});
    struct Unmount {
        std::vector<std::string> points;
        ~Unmount() {
            for (const std::string& p : points) run_process({"umount", p});
        }
    } unmount;
    if (ro.exit_code == 0) unmount.points.push_back(dir.file("ro"));
    if (bind.exit_code == 0) unmount.points.push_back(dir.file("bound"));
    if (ro.exit_code != 0 || bind.exit_code != 0) GTEST_SKIP() << "cannot mount here: " << ro.err << bind.err;
    Temp_Dir private_dir;
    const std::string finished = private_dir.file("finished");
    write_file(finished, "new");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("ro/out.pdf"), dir.file("ro/out.pdf") + ": Read-only file system"},
        {dir.file("bound"), dir.file("bound") + ": Device or resource busy"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::write_at(path, "new"), reason);
        EXPECT_EQ(test::copy_to(finished, path), reason);
        write_file(finished, "new");
        EXPECT_EQ(move_file_replacing(finished, path), reason);
    }
    EXPECT_EQ(read_file(dir.file("bound")), "source");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"bound", "ro", "source"}));
}

// A run killed during a write leaves its temporary file beside the target:
// the next write to that target removes those older than a minute, and
// nothing else: not one that another user made in a shared folder.
TEST(WriteInto, RemovesStaleTemporaryFilesOfItsOwnTarget) {
    struct Entry {
        const char* name;
        int age_seconds;
        bool folder;
        bool theirs;  // owned by another user
        bool stays;
    };
    const Entry entries[] = {
        {".p.comic.json.tmp-Ab12Cd", 120, false, false, false},
        {".p.comic.json.tmp-Fresh1", 10, false, false, true},
        {".p.comic.json.tmp-toolong", 120, false, false, true},
        {".p.comic.json.tmp-Ab1", 120, false, false, true},
        {".q.comic.json.tmp-Ab12Cd", 120, false, false, true},
        {"p.comic.json.tmp-Ab12Cd", 120, false, false, true},
        {".p.comic.json.tmp-Dir123", 120, true, false, true},
        {".p.comic.json.tmp-Their5", 120, false, true, true},
    };
    Temp_Dir dir;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const Entry& e : entries) {
        if (e.folder) {
            std::filesystem::create_directory(dir.file(e.name));
        } else {
            write_file(dir.file(e.name), "left over");
        }
        if (e.theirs) {
            ASSERT_EQ(::chown(dir.file(e.name).c_str(), test::ANOTHER_USER, test::ANOTHER_USER), 0);
        }
        std::filesystem::last_write_time(dir.file(e.name), now - std::chrono::seconds(e.age_seconds));
    }
    EXPECT_EQ(test::write_at(dir.file("p.comic.json"), "project"), "");
    for (const Entry& e : entries) EXPECT_EQ(test::file_exists(dir.file(e.name)), e.stays) << e.name;
    EXPECT_EQ(read_file(dir.file("p.comic.json")), "project");
}

// Whether the files at a and b hold the same bytes, read a piece at a time.
bool same_bytes(const std::string& a, const std::string& b) {
    const Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
    const Fd fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fa.ok() || !fb.ok()) return false;
    std::vector<char> pa(1 << 20), pb(1 << 20);
    while (true) {
        const ssize_t na = ::read(fa.get(), pa.data(), pa.size());
        const ssize_t nb = ::read(fb.get(), pb.data(), pb.size());
        if (na != nb || na < 0) return false;
        if (na == 0) return true;
        if (std::memcmp(pa.data(), pb.data(), static_cast<std::size_t>(na)) != 0) return false;
    }
}

// A finished file of size bytes (sparse, with a mark every 4 MB so that a
// piece out of place shows).
void make_large_file(const std::string& path, off_t size) {
    const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd.ok());
    ASSERT_EQ(::ftruncate(fd.get(), size), 0);
    for (off_t at = 0; at + 16 <= size; at += 4 << 20) {
        char mark[17];
        std::snprintf(mark, sizeof mark, "mark%012lld", static_cast<long long>(at));
        ASSERT_EQ(::pwrite(fd.get(), mark, 16, at), 16);
    }
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A finished export streams to its target a bounded piece at a time (memory
// does not grow with the file), through the user's own link, keeping the
// bits of the user's own file it replaces, and arrives whole.
TEST(CopyInto, StreamsAFinishedFileInBoundedPieces) {
    constexpr off_t SIZE = 64 << 20;
    Temp_Dir private_dir, dir;
    const std::string finished = private_dir.file("finished.cbz");
    make_large_file(finished, SIZE);
    std::filesystem::create_directory(dir.file("real"));
    write_file(dir.file("real/out.cbz"), "old");
    ASSERT_EQ(::chmod(dir.file("real/out.cbz").c_str(), 0600), 0);
    std::filesystem::create_symlink("real/out.cbz", dir.file("link.cbz"));
    std::size_t largest = 0;
    std::uint64_t total = 0;
    const Write_Step recording = [&](int fd, std::string_view piece) {
        largest = std::max(largest, piece.size());
        total += piece.size();
        return write_all(fd, piece);
    };
    EXPECT_EQ(test::copy_to(finished, dir.file("link.cbz"), recording), "");
    EXPECT_EQ(total, static_cast<std::uint64_t>(SIZE));
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, COPY_PIECE_BYTES);
    EXPECT_TRUE(same_bytes(finished, dir.file("real/out.cbz")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.cbz")));
    EXPECT_EQ(mode_of(dir.file("real/out.cbz")), 0600u);
    EXPECT_EQ(folder_entries(dir.file("real")), std::vector<std::string>{"out.cbz"});
}

// A copy that fails (a full disk half way, a source that is gone) leaves
// the previous file and no temporary file.
TEST(CopyInto, AFailedCopyLeavesThePreviousFile) {
    Temp_Dir private_dir, dir;
    const std::string finished = private_dir.file("finished.pdf");
    make_large_file(finished, 3 * static_cast<off_t>(COPY_PIECE_BYTES));
    write_file(dir.file("out.pdf"), "old");
    int pieces = 0;
    const Write_Step full_disk = [&](int fd, std::string_view piece) {
        if (++pieces > 1) {
            errno = ENOSPC;
            return false;
        }
        return write_all(fd, piece);
    };
    EXPECT_EQ(test::copy_to(finished, dir.file("out.pdf"), full_disk), "No space left on device");
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(test::copy_to(private_dir.file("gone.pdf"), dir.file("out.pdf")),
              private_dir.file("gone.pdf") + ": No such file or directory");
    EXPECT_EQ(read_file(dir.file("out.pdf")), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out.pdf"});
    EXPECT_TRUE(test::file_exists(finished));
}

// The names that arrive in the folder at dir (made, or renamed into it)
// while step runs, in order: "made <name>" or "renamed <name>".
std::vector<std::string> names_arriving(const std::string& dir, const std::function<void()>& step) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    step();
    std::vector<std::string> out;
    alignas(struct inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
        for (char* at = buf; at < buf + n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(at);
            out.push_back(std::string((event->mask & IN_CREATE) != 0 ? "made " : "renamed ") + event->name);
            at += sizeof(struct inotify_event) + event->len;
        }
    }
    ::close(watch);
    return out;
}

// On one file system the finished file is renamed from the private folder
// straight to the target's name (the same inode arrives, and no other name
// in the target's folder ever holds it, where another user could swap it;
// nothing is left in the private folder) with the mode of a new file, 0644
// less the umask, or the bits of the user's own file it replaces, never
// those of another user's. What a new file gets there is shown by an empty
// file made in the target's folder and removed again.
TEST(MoveInto, OnOneFileSystemTheFinishedFileIsRenamedIntoPlace) {
    struct Case {
        const char* name;
        mode_t umask;
        const char* existing;  // nullptr: no file at the target
        uid_t owner;
        mode_t existing_mode;
        mode_t expected;
    };
    const Case cases[] = {
        {"new file", 022, nullptr, 0, 0, 0644},
        {"new file, umask 027", 027, nullptr, 0, 0, 0640},
        {"the user's own file", 022, "old", 0, 0600, 0600},
        {"another user's open file", 022, "old", test::ANOTHER_USER, 0666, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir private_dir, dir;
        const std::string finished = private_dir.file("finished.pdf");
        write_file(finished, "new pdf");
        ASSERT_EQ(::chmod(finished.c_str(), 0600), 0);
        struct stat source {}, folder {};
        ASSERT_EQ(::stat(finished.c_str(), &source), 0);
        ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
        ASSERT_EQ(source.st_dev, folder.st_dev);
        const std::string target = dir.file("comic.pdf");
        if (c.existing != nullptr) {
            write_file(target, c.existing);
            ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.existing_mode), 0);
        }
        const mode_t before = ::umask(c.umask);
        std::string reason;
        const std::vector<std::string> arrived =
            names_arriving(dir.path(), [&] { reason = move_file_replacing(finished, target); });
        ::umask(before);
        EXPECT_EQ(reason, "");
        const bool own = c.existing != nullptr && c.owner == ::geteuid();
        std::vector<std::string> renamed;
        for (const std::string& name : arrived) {
            if (!own && name.starts_with("made .comic.pdf.tmp-")) continue;  // the empty file that shows a new file's
            renamed.push_back(name);
        }
        EXPECT_EQ(renamed, std::vector<std::string>{"renamed comic.pdf"});
        EXPECT_EQ(read_file(target), "new pdf");
        EXPECT_EQ(mode_of(target), c.expected);
        struct stat moved {};
        ASSERT_EQ(::stat(target.c_str(), &moved), 0);
        EXPECT_EQ(moved.st_ino, source.st_ino);
        EXPECT_EQ(moved.st_uid, ::geteuid());
        EXPECT_TRUE(folder_entries(private_dir.path()).empty());
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"comic.pdf"});
    }
}

// A replacement keeps the permissions of the user's own file it replaces,
// as an editor that renames a new file into place keeps them: its access
// control list whole (named entries, the owning group's entry, the mask),
// its group and the mode they stand for, whether the new content is written
// beside it, copied there or moved in from a private folder, also where
// the folder's default entries (and the private folder's) would give a new
// file more. No group or user gains write.
TEST(ReplacingWrites, TheUsersOwnFileKeepsItsAccessControlListAndGroup) {
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;
        const char* acl;  // setfacl -m entries; nullptr: none
    };
    const Case cases[] = {
        // A group of the user's alone may write; the owning group, which
        // has another member, may only read.
        {"a group of the user's own may write", 0664, test::ANOTHER_USER, "g::r,g:0:rw,m::rw"},
        {"another user may read", 0640, test::ANOTHER_USER, "u:nobody:r"},
        {"no list, the owner's alone", 0600, 0, nullptr},
    };
    using Writer = std::function<std::string(const std::string& finished, const std::string& target)>;
    const std::pair<const char*, Writer> writers[] = {
        {"written beside it", [](const std::string&, const std::string& target) { return test::write_at(target, "new"); }},
        {"copied", [](const std::string& finished, const std::string& target) { return test::copy_to(finished, target); }},
        {"moved", [](const std::string& finished, const std::string& target) {
             return move_file_replacing(finished, target);
         }},
    };
    for (const auto& [how, write] : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + how);
            Temp_Dir private_dir, dir;
            test::add_acl_entries(private_dir.path(), "d:u:nobody:rwx");
            test::add_acl_entries(dir.path(), "d:u:nobody:rwx");
            const std::string finished = private_dir.file("finished");
            write_file(finished, "new");
            const std::string target = dir.file("p.comic.json");
            write_file(target, "old");
            ASSERT_TRUE(run_process({"setfacl", "-b", target}).succeeded());  // none of the folder's defaults
            ASSERT_EQ(::chown(target.c_str(), 0, c.group), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            if (c.acl != nullptr) test::add_acl_entries(target, c.acl);
            const std::string before = test::acl_text(target);
            EXPECT_EQ(write(finished, target), "");
            EXPECT_EQ(read_file(target), "new");
            EXPECT_EQ(test::acl_text(target), before);
            EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"p.comic.json"});
        }
    }
}

// The same for a user who is not root, through the program's writers: the
// user's file keeps its list and its group; a file whose group the user is
// not in (which the new file cannot be given) loses the group's write, so
// that the group the new file has instead gains nothing.
TEST(ReplacingWrites, AnOrdinaryUsersFileKeepsItsListAndNoGroupGainsWrite) {
    const std::string self = std::to_string(test::ORDINARY_USER);
    constexpr gid_t NOT_THEIRS = 4300;
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;
        const char* acl;    // setfacl -m entries; nullptr: none
        std::string after;  // getfacl's lines afterwards; empty: as before
    };
    const Case cases[] = {
        {"a list naming another user and a group", 0660, test::ORDINARY_USER, "u:nobody:r,g:4300:rw", ""},
        {"a group the user is not in may write", 0664, NOT_THEIRS, nullptr,
         "# owner: " + self + "\n# group: " + self + "\nuser::rw-\ngroup::r--\nother::r--\n\n"},
        {"a list, and a group the user is not in may write", 0664, NOT_THEIRS, "g:0:r",
         "# owner: " + self + "\n# group: " + self + "\nuser::rw-\ngroup::r--\ngroup:0:r--\nmask::rw-\nother::r--\n\n"},
    };
    const test::Reachable_Folder base;
    const std::string home = base.file("home");
    const std::string private_dir = base.file("private");
    test::give_folder(home, test::ORDINARY_USER, 0755);
    test::give_folder(private_dir, test::ORDINARY_USER, 0700);
    test::add_acl_entries(home, "d:u:nobody:rwx");
    test::add_acl_entries(private_dir, "d:u:nobody:rwx");
    int n = 0;
    for (const char* how : {"write", "move"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + how);
            const std::string target = home + "/p" + std::to_string(++n) + ".comic.json";
            write_file(target, "old");
            ASSERT_TRUE(run_process({"setfacl", "-b", target}).succeeded());  // none of the folder's defaults
            ASSERT_EQ(::chown(target.c_str(), test::ORDINARY_USER, c.group), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            if (c.acl != nullptr) test::add_acl_entries(target, c.acl);
            const std::string finished = private_dir + "/finished";
            write_file(finished, "new");
            ASSERT_EQ(::chown(finished.c_str(), test::ORDINARY_USER, test::ORDINARY_USER), 0);
            const std::string before = test::acl_text(target);
            const Process_Result run = test::run_as_ordinary_user(
                {test::files_writer_program(), how, std::string(how) == "write" ? target : finished,
                 std::string(how) == "write" ? "new" : target});
            EXPECT_EQ(run.exit_code, 0) << run.out << run.err << run.start_error;
            EXPECT_EQ(read_file(target), "new");
            EXPECT_EQ(test::acl_text(target), c.after.empty() ? before : c.after);
        }
    }
}

// A finished file made in a private folder that gives what is made in it
// more (a TMPDIR with default entries for another user, and a group of its
// own) takes none of it to its target: a new file, or one replacing another
// user's, has what a file made in the target's folder has (that folder's
// default entries, else 0644 less the umask, and the group a file made
// there gets), and the user's own file keeps its own; on one file system
// and across two.
TEST(MoveInto, AFinishedFileTakesTheTargetsPermissionsNotThoseOfItsPrivateFolder) {
    struct Case {
        const char* name;
        const char* folder_defaults;  // setfacl -m entries of the target's folder; nullptr: none
        uid_t owner;                  // of the file at the target; 1: none there
        mode_t mode;
    };
    const Case cases[] = {
        {"a new file", nullptr, 1, 0},
        {"a new file in a folder with default entries", "d:u:nobody:r,d:g:0:rw", 1, 0},
        {"the user's own file", nullptr, 0, 0664},
        {"another user's file", nullptr, test::ANOTHER_USER, 0666},
    };
    Temp_Dir same;
    std::string other_file_system;
    struct stat shm {}, here {};
    if (::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::stat(same.path().c_str(), &here) == 0 &&
        shm.st_dev != here.st_dev) {
        char pattern[] = "/dev/shm/inkloom-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        other_file_system = pattern;
    }
    for (const std::string& private_dir : {same.path(), other_file_system}) {
        if (private_dir.empty()) continue;
        ASSERT_EQ(::chown(private_dir.c_str(), 0, test::ANOTHER_USER), 0);
        ASSERT_EQ(::chmod(private_dir.c_str(), 02700), 0);
        test::add_acl_entries(private_dir, "d:u:nobody:rwx,d:g::rwx,d:o::rw");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (private_dir == same.path() ? ", one file system" : ", two"));
            Temp_Dir dir;
            if (c.folder_defaults != nullptr) test::add_acl_entries(dir.path(), c.folder_defaults);
            const std::string target = dir.file("comic.zip");
            std::string expected;
            if (c.owner != 1) {
                write_file(target, "old");
                ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
                ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            }
            if (c.owner == 0) {
                expected = test::acl_text(target);
            } else {
                const std::string made = dir.file("made-here");
                ASSERT_TRUE(Fd(::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)).ok());
                expected = test::acl_text(made);
                ::unlink(made.c_str());
            }
            const std::string finished = private_dir + "/finished.zip";
            write_file(finished, "new");
            ASSERT_NE(test::acl_text(finished), expected);
            EXPECT_EQ(move_file_replacing(finished, target), "");
            EXPECT_EQ(read_file(target), "new");
            EXPECT_EQ(test::acl_text(target), expected);
            EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"comic.zip"});
            ::unlink(finished.c_str());
        }
    }
    if (!other_file_system.empty()) remove_tree(other_file_system);
}

// Across file systems (a private folder on a memory file system) the move
// is a copy: the target gets the bytes, and the source stays for its
// folder's removal.
TEST(MoveInto, AcrossFileSystemsTheFinishedFileIsCopied) {
    Temp_Dir dir;
    struct stat shm {}, folder {};
    ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
    if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) || shm.st_dev == folder.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    char pattern[] = "/dev/shm/inkloom-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string finished = std::string(pattern) + "/finished.pdf";
    write_file(finished, "new pdf");
    write_file(dir.file("comic.pdf"), "old");
    EXPECT_EQ(move_file_replacing(finished, dir.file("comic.pdf")), "");
    EXPECT_EQ(read_file(dir.file("comic.pdf")), "new pdf");
    EXPECT_EQ(read_file(finished), "new pdf");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"comic.pdf"});
    remove_tree(pattern);
}

// While another user (nobody) races the writes in a shared folder, swapping
// each new temporary file for a link to a file outside, or the folder
// written into for a link to a folder outside, nothing outside changes or
// appears: every write lands in the shared folder, or fails and says why.
// Folders are made with no temporary file: only the folder's exchange
// races them.
TEST(WriteInto, NothingLandsOutsideASharedFolderWhileAnotherUserRaces) {
    constexpr int WRITES = 150;
    struct Row {
        test::Other_User_Race race;
        bool folders;
        const char* name;
    };
    const Row rows[] = {
        {test::Other_User_Race::swap_temporary_files, false, "temporary files, files written"},
        {test::Other_User_Race::swap_folder_for_link, false, "folder, files written"},
        {test::Other_User_Race::swap_folder_for_link, true, "folder, folders made"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::Shared_Folder_Scene scene(0);
        std::vector<int> landed;
        const test::Race_Outcome outcome = test::race_writes(scene, row.race, WRITES, [&](int n) {
            const std::string name = "f" + std::to_string(n);
            const std::string reason = row.folders ? make_folders(scene.target + "/" + name + "/deeper")
                                                   : test::write_at(scene.target + "/" + name, name);
            if (reason.empty()) landed.push_back(n);
            return reason;
        });
        EXPECT_TRUE(test::race_ran(outcome));
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
        for (const int n : landed) {
            const std::string name = "f" + std::to_string(n);
            if (row.folders) {
                EXPECT_EQ(test::file_kind(scene.target + "/" + name + "/deeper"), "folder") << name;
            } else {
                EXPECT_EQ(test::file_kind(scene.target + "/" + name), "file") << name;
                EXPECT_EQ(read_file(scene.target + "/" + name), name);
            }
        }
        for (const std::string& failure : outcome.failures) EXPECT_NE(failure, "");
        std::printf("%s: %s, %d of %d writes landed\n", row.name, test::race_ran(outcome).message(),
                    outcome.succeeded, outcome.writes);
    }
}

}  // namespace
}  // namespace inkloom
