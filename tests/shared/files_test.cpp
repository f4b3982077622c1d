#include "shared/accounts.h"
#include "shared/file_names.h"
#include "shared/files.h"
#include "shared/termination.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>
#include <thread>

#include "support/other_users.h"
#include "support/hang_guard.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::read_file;
using test::folder_entries;
using test::Temp_Dir;
using test::write_file;

TEST(SanitizeFileId, OrdinaryIdsKeepTheirNames) {
    for (const char* id : {"p1", "panel_001", "page-2_panel-3", "ABCxyz019"}) {
        EXPECT_EQ(sanitize_file_id(id), id);
    }
}

TEST(SanitizeFileId, OtherBytesBecomeUnderscoresPlusAHash) {
    struct Case {
        const char* id;
        const char* kept_part;
    };
    const Case cases[] = {
        {"../../etc/passwd", "______etc_passwd"},
        {"a\"$(touch X)\"", "a___touch_X__"},
        {"a b", "a_b"},
        {"caf\xc3\xa9", "caf__"},
        {"", ""},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const std::string out = sanitize_file_id(c.id);
        ASSERT_EQ(out.size(), std::string(c.kept_part).size() + 9) << out;
        EXPECT_EQ(out.substr(0, out.size() - 9), c.kept_part);
        EXPECT_EQ(out[out.size() - 9], '-');
        EXPECT_EQ(out.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
                  std::string::npos);
        seen.insert(out);
    }
    EXPECT_EQ(seen.size(), std::size(cases));
    // Ids that map to the same kept part still differ.
    EXPECT_NE(sanitize_file_id("a/b"), sanitize_file_id("a.b"));
    // Long ids are capped.
    const std::string long_id(500, 'x');
    EXPECT_EQ(sanitize_file_id(long_id).size(), FILE_ID_MAX_LENGTH + 9);
    EXPECT_EQ(sanitize_file_id(long_id), sanitize_file_id(long_id));
}

TEST(WriteFileReplacing, WritesAndReplaces) {
    Temp_Dir dir;
    const std::string path = dir.file("project.json");
    EXPECT_EQ(write_file_replacing(path, "first"), "");
    EXPECT_EQ(read_file(path), "first");
    EXPECT_EQ(write_file_replacing(path, "second"), "");
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"project.json"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0044, 0044u);  // readable like any new file, not mkstemp's 0600
}

TEST(WriteFileReplacing, AFailedWriteKeepsThePreviousFile) {
    Temp_Dir dir;
    const std::string path = dir.file("project.json");
    write_file(path, "precious");
    const Write_Step half_then_fail = [](int fd, std::string_view data) {
        write_all(fd, data.substr(0, data.size() / 2));
        errno = ENOSPC;
        return false;
    };
    const std::string error = write_file_replacing(path, "replacement text", half_then_fail);
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(read_file(path), "precious");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"project.json"});
}

TEST(WriteFileReplacing, ALinkedFileIsUpdatedThroughTheLink) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("real"));
    write_file(dir.file("real/project.json"), "old");
    std::filesystem::create_symlink("real/project.json", dir.file("link.json"));
    EXPECT_EQ(write_file_replacing(dir.file("link.json"), "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.json")));
    EXPECT_EQ(read_file(dir.file("real/project.json")), "new");
    EXPECT_EQ(folder_entries(dir.file("real")), std::vector<std::string>{"project.json"});
}

// A link someone else owns (planted in a shared folder where the user's
// save or export goes) is never written through, at the path or further
// along a chain of links, whichever writer is used; the file it names keeps
// its bytes and nothing is left beside either. The user's own links are
// followed as before.
TEST(WriteFileReplacing, ALinkOwnedByAnotherUserIsRefused) {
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
        EXPECT_EQ(write_file_replacing(dir.file(name), "overwritten"), refusal) << name;
        // Nor is an export's finished file copied or moved there.
        EXPECT_EQ(copy_file_replacing(finished, dir.file(name)), refusal) << name;
        EXPECT_EQ(move_file_replacing(finished, dir.file(name)), refusal) << name;
        EXPECT_EQ(read_file(finished), "overwritten");
    }
    EXPECT_EQ(read_file(dir.file("precious")), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("comic.pdf")));
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"comic.pdf", "mine.pdf", "precious", "theirs"}));

    // The user's own link to their own file is written through.
    std::filesystem::create_symlink(dir.file("precious"), dir.file("own.pdf"));
    EXPECT_EQ(write_file_replacing(dir.file("own.pdf"), "new"), "");
    EXPECT_EQ(read_file(dir.file("precious")), "new");
}

// A folder link that another user planted on the way (reached as written,
// through the user's own links, or by ".." from the folder a link of the
// user's names, as the kernel takes it) leads no write into the folder it
// names: every writer, and the making of folders, refuses at that link,
// naming it as the walk reached it, and the private folder stays empty.
// The user's own folder link is followed.
TEST(WriteFileReplacing, ALinkOwnedByAnotherUserOnTheWayIsRefused) {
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
        EXPECT_EQ(write_file_replacing(path, "overwritten"), refusal);
        EXPECT_EQ(copy_file_replacing(finished, path), refusal);
        EXPECT_EQ(move_file_replacing(finished, path), refusal);
        EXPECT_EQ(make_folders(path), refusal);
    }
    {
        // A relative path keeps its form in the message.
        test::Scoped_Cwd in_dir(dir.path());
        EXPECT_EQ(write_file_replacing("./mine/sub/out.pdf", "overwritten"),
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
    EXPECT_EQ(write_file_replacing(dir.file("own-sub/a/b/p.json"), "mine"), "");
    EXPECT_EQ(read_file(dir.file("private/a/b/p.json")), "mine");
}

// Only a regular file is replaced: a device node, a FIFO (also one the
// user's own link names) and a folder stay as they were; every writer
// refuses them with the reason and leaves nothing beside them.
TEST(WriteFileReplacing, WhatIsNoRegularFileIsNeverReplaced) {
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
        EXPECT_EQ(write_file_replacing(path, "replacement"), refusal);
        EXPECT_EQ(copy_file_replacing(finished, path), refusal);
        EXPECT_EQ(move_file_replacing(finished, path), refusal);
        EXPECT_EQ(read_file(finished), "replacement");
    }
    EXPECT_EQ(test::file_kind(dir.file("devnull")), "device");
    EXPECT_EQ(test::file_kind(dir.file("fifo")), "fifo");
    EXPECT_EQ(test::file_kind(dir.file("to-fifo")), "link");
    EXPECT_TRUE(folder_entries(dir.file("folder")).empty());
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"devnull", "fifo", "folder", "to-fifo"}));
}

TEST(WriteFileReplacing, FailuresReportAndLeaveNothingBehind) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("a-folder"));
    EXPECT_NE(write_file_replacing(dir.file("a-folder"), "x"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a-folder")));
    EXPECT_NE(write_file_replacing(dir.file("missing/sub/file"), "x"), "");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"a-folder"});
}

// A write that the system refuses at the target's place (a read-only
// mount, a file that is a mount point) says which path it was about.
TEST(WriteFileReplacing, FailuresOfTheSystemNameThePath) {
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
        EXPECT_EQ(write_file_replacing(path, "new"), reason);
        EXPECT_EQ(copy_file_replacing(finished, path), reason);
        write_file(finished, "new");
        EXPECT_EQ(move_file_replacing(finished, path), reason);
    }
    EXPECT_EQ(read_file(dir.file("bound")), "source");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"bound", "ro", "source"}));
}

// A run killed during a write leaves its temporary file beside the target:
// the next write to that target removes those older than a minute, and
// nothing else: not one that another user made in a shared folder.
TEST(WriteFileReplacing, RemovesStaleTemporaryFilesOfItsOwnTarget) {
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
    EXPECT_EQ(write_file_replacing(dir.file("p.comic.json"), "project"), "");
    for (const Entry& e : entries) EXPECT_EQ(test::file_exists(dir.file(e.name)), e.stays) << e.name;
    EXPECT_EQ(read_file(dir.file("p.comic.json")), "project");
}

// A stamp tells the file as written from a file another program changed:
// touching it keeps it the same file, other bytes (even of the same size)
// or no file do not.
TEST(FileStamp, TellsAChangedFile) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json");
    File_Stamp written;
    ASSERT_EQ(write_file_replacing(path, "abcd", write_all, &written), "");
    EXPECT_TRUE(written.known);
    EXPECT_EQ(written.size, 4);
    EXPECT_TRUE(file_matches_stamp(path, written));
    std::string bytes;
    File_Stamp read;
    ASSERT_EQ(read_whole_file(path, bytes, &read), "");
    EXPECT_EQ(bytes, "abcd");
    EXPECT_EQ(read.hash, written.hash);
    EXPECT_EQ(read.mtime_ns, written.mtime_ns);
    const auto stamped_time = std::filesystem::last_write_time(path);

    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(file_matches_stamp(path, written));
    write_file(path, "abce");
    EXPECT_FALSE(file_matches_stamp(path, written));
    // The same length with the time put back is still another file.
    std::filesystem::last_write_time(path, stamped_time);
    EXPECT_FALSE(file_matches_stamp(path, written));
    write_file(path, "abcd");
    std::filesystem::last_write_time(path, stamped_time);
    EXPECT_TRUE(file_matches_stamp(path, written));
    std::filesystem::remove(path);
    EXPECT_FALSE(file_matches_stamp(path, written));
    EXPECT_FALSE(file_matches_stamp(path, File_Stamp{}));
    EXPECT_NE(read_whole_file(path, bytes), "");
}

// What a child program writes (an export) is put in place the way a saved
// project is: beside the file the path names, through a link, with the
// replaced file's permission bits.
// A file over the bound is refused by its size, unread; one that passes
// the bound only while it is read (a pipe has no size) is refused as soon
// as it does, and nothing of it is kept.
TEST(ReadFileWithin, RefusesAFileOverTheBound) {
    Temp_Dir dir;
    const std::string path = dir.file("f");
    struct Case {
        std::size_t size;
        std::uint64_t bound;
        std::uint64_t too_large;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{10, 10, 0}, Case{11, 10, 11}, Case{200'000, 100'000, 200'000}}) {
        write_file(path, std::string(c.size, 'x'));
        std::string content = "stale";
        const Bounded_Read r = read_file_within(path, c.bound, content);
        EXPECT_EQ(r.problem, "");
        EXPECT_EQ(r.too_large, c.too_large) << c.size;
        EXPECT_EQ(content, c.too_large > 0 ? "" : std::string(c.size, 'x'));
    }

    std::string content;
    EXPECT_EQ(read_file_within(dir.file("none"), 10, content).problem, "No such file or directory");
}

// Only a regular file (a link to one included) is read: a FIFO nobody
// writes to, a device that never ends (/dev/zero) and a folder are refused
// at once, unopened; a read stops between its pieces once the program is
// ending.
TEST(ReadFileWithin, ReadsRegularFilesOnlyAndStopsWhenTheProgramEnds) {
    Temp_Dir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    std::filesystem::create_directory(dir.file("folder"));
    write_file(dir.file("file"), "text");
    std::filesystem::create_symlink(dir.file("file"), dir.file("link"));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("pipe"), "not a regular file"},
        {dir.file("zero"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir.file("folder"), "Is a directory"},
        {dir.file("link"), ""},
    };
    for (const auto& [path, problem] : cases) {
        SCOPED_TRACE(path);
        // A FIFO that nobody writes to is never opened: its open would wait.
        const test::Hang_Guard guard("reading " + path);
        std::string content = "stale";
        EXPECT_EQ(read_file_within(path, 1'000'000, content).problem, problem);
        EXPECT_EQ(content, problem.empty() ? "text" : "");
        EXPECT_EQ(read_file_start(path, 2, content).problem, problem);
        EXPECT_EQ(content, problem.empty() ? "te" : "");
    }

    // The start of a file, and whether it is the whole file.
    std::string content;
    const File_Start part = read_file_start(dir.file("file"), 3, content);
    EXPECT_EQ(content, "tex");
    EXPECT_FALSE(part.whole);
    const File_Start whole = read_file_start(dir.file("file"), 4, content);
    EXPECT_EQ(content, "text");
    EXPECT_TRUE(whole.whole);

    request_termination();
    const Bounded_Read stopped = read_file_within(dir.file("file"), 10, content);
    const File_Start stopped_start = read_file_start(dir.file("file"), 10, content);
    clear_termination_request();
    EXPECT_EQ(stopped.problem, "stopped: the program is ending");
    EXPECT_EQ(stopped_start.problem, "stopped: the program is ending");
    EXPECT_TRUE(content.empty());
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
TEST(CopyFileReplacing, StreamsAFinishedFileInBoundedPieces) {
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
    EXPECT_EQ(copy_file_replacing(finished, dir.file("link.cbz"), recording), "");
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
TEST(CopyFileReplacing, AFailedCopyLeavesThePreviousFile) {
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
    EXPECT_EQ(copy_file_replacing(finished, dir.file("out.pdf"), full_disk), "No space left on device");
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(copy_file_replacing(private_dir.file("gone.pdf"), dir.file("out.pdf")),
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
// those of another user's.
TEST(MoveFileReplacing, OnOneFileSystemTheFinishedFileIsRenamedIntoPlace) {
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
        EXPECT_EQ(arrived, std::vector<std::string>{"renamed comic.pdf"});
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

// Across file systems (a private folder on a memory file system) the move
// is a copy: the target gets the bytes, and the source stays for its
// folder's removal.
TEST(MoveFileReplacing, AcrossFileSystemsTheFinishedFileIsCopied) {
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

// A walk's target is the folder the walk reached: a write, a copy and a
// move through it land there after its path was renamed and a link put in
// its place, and a name walked to from it is judged by the same rules (a
// link of another user's there is not followed).
TEST(WriteTarget, WritersWorkInTheFolderTheWalkReached) {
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
// may write and has a member besides its owner. Each link names the
// writer's own file (at the path) or folder (on the way).
TEST(WriteFileReplacing, WhoOwnsALinkAndItsFolderDecidesWhetherItIsFollowed) {
    constexpr uid_t WRITER = 1'000'000;  // stands for the writer's own uid in the table
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    constexpr const char* OTHER_USERS_LINK = " is a link owned by another user";
    constexpr const char* OPEN_FOLDER = " is a link in a folder that other users can write";
    constexpr const char* GROUP_FOLDER = " is a link in a folder that other members of its group can write";
    constexpr const char* THEIR_FOLDER = " is a link in a folder that another user owns";
    struct Case {
        const char* name;
        uid_t folder_owner;  // the folder's group is the owner's own (gid = uid)
        mode_t folder_mode;
        uid_t link_owner;
        bool group_shared;  // the folder's group has a member besides its owner
        const char* refusal;  // nullptr: followed
    };
    const Case cases[] = {
        {"own link, own folder", WRITER, 0755, WRITER, false, nullptr},
        {"root's link, root's folder", 0, 0755, 0, false, nullptr},
        {"another user's link", WRITER, 0755, NOBODY, false, OTHER_USERS_LINK},
        {"another user's link, sticky folder", 0, 01777, NOBODY, false, OTHER_USERS_LINK},
        {"own link, folder all may write", 0, 0777, WRITER, false, OPEN_FOLDER},
        {"own link, folder all may write, sticky", 0, 01777, WRITER, false, nullptr},
        {"own link, own folder, a group of the writer's own may write", WRITER, 0775, WRITER, false, nullptr},
        {"own link, own folder, a group with another member may write", WRITER, 0775, WRITER, true, GROUP_FOLDER},
        {"own link, own sticky folder, a group with another member may write", WRITER, 01775, WRITER, true,
         nullptr},
        {"own link, another user's folder", NOBODY, 0755, WRITER, false, THEIR_FOLDER},
        {"own link, another user's sticky folder all may write", NOBODY, 01777, WRITER, false, THEIR_FOLDER},
        {"root's link, another user's sticky folder all may write", NOBODY, 01777, 0, false, THEIR_FOLDER},
        {"root's link, another user's read-only folder", NOBODY, 0555, 0, false, THEIR_FOLDER},
        {"root's link, another user's open folder", NOBODY, 0777, 0, false, THEIR_FOLDER},
    };
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const auto owner = [&](uid_t who) { return who == WRITER ? writer : who; };
        const test::Reachable_Folder dir;
        test::give_folder(dir.path(), 0, 0755);
        const std::string home = dir.file("home");
        test::give_folder(home, writer, 0755);
        const std::string group_file = dir.file("group"), passwd_file = dir.file("passwd");
        write_file(passwd_file, "root:x:0:0::/root:/bin/sh\nwriter:x:" + std::to_string(test::ORDINARY_USER) + ":" +
                                    std::to_string(test::ORDINARY_USER) + "::/:/bin/sh\nsomeone:x:4242:4242::/:/bin/sh\n");
        int n = 0;
        for (const Case& c : cases) {
            for (const bool on_the_way : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (on_the_way ? ", on the way" : ", at the file") + ", writer " +
                             std::to_string(writer));
                const std::string folder = dir.file("case" + std::to_string(n++));
                test::give_folder(folder, owner(c.folder_owner), c.folder_mode);
                write_file(group_file, "root:x:0:\nwriter:x:" + std::to_string(test::ORDINARY_USER) +
                                           ":\nnogroup:x:" + std::to_string(NOBODY) + ":\n");
                if (c.group_shared) {
                    write_file(group_file, "grp:x:" + std::to_string(owner(c.folder_owner)) + ":writer,someone\n");
                }
                const std::string file = home + "/file" + std::to_string(n);
                write_file(file, "old");
                ASSERT_EQ(::chown(file.c_str(), writer, writer), 0);
                const std::string link = folder + "/link";
                std::filesystem::create_symlink(on_the_way ? home : file, link);
                ASSERT_EQ(::lchown(link.c_str(), owner(c.link_owner), owner(c.link_owner)), 0);
                const std::string path = on_the_way ? link + "/file" + std::to_string(n) : link;
                std::string reason;
                if (writer == 0) {
                    set_account_files(group_file, passwd_file);
                    reason = write_file_replacing(path, "new");
                    set_account_files("", "");
                } else {
                    const Process_Result run = test::run_as_ordinary_user(
                        {test::files_writer_program(), "accounts", group_file, passwd_file, "write", path, "new"});
                    ASSERT_TRUE(run.started) << run.start_error;
                    reason = run.out.empty() ? "" : run.out.substr(0, run.out.size() - 1);
                    EXPECT_EQ(run.exit_code, reason.empty() ? 0 : 1) << run.err;
                }
                EXPECT_EQ(reason, c.refusal == nullptr ? "" : link + c.refusal);
                EXPECT_EQ(read_file(file), c.refusal == nullptr ? "new" : "old");
                EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"link"});
            }
        }
    }
}

// Private folders are made only under a TMPDIR that no one but the user and
// root can rearrange, every folder on the way to it included: elsewhere
// another user could rename each new private folder and put a link in its
// place, and what the program writes there would land where the link
// points. Such a TMPDIR is refused by name, and nothing is made.
TEST(TempFiles, APrivateFolderIsMadeOnlyWhereNoOtherUserCanRenameIt) {
    constexpr uid_t NOBODY = test::ANOTHER_USER;
    struct Case {
        const char* name;
        uid_t parent_owner;
        mode_t parent_mode;
        uid_t owner;
        mode_t mode;
        bool group_shared;
        const char* why;  // about which folder: "<tmp>" or "<parent>"; nullptr: made
    };
    const Case cases[] = {
        {"the user's own", 0, 0755, 0, 0700, false, nullptr},
        {"root's, sticky, all may write", 0, 0755, 0, 01777, false, nullptr},
        {"the user's, its own group may write", 0, 0755, 0, 0775, false, nullptr},
        {"all may write, not sticky", 0, 0755, 0, 0777, false, "other users can write <tmp>"},
        {"a group with another member may write", 0, 0755, 0, 0775, true,
         "other members of the group of <tmp> can write it"},
        {"another user's, sticky", 0, 0755, NOBODY, 01777, false, "another user owns <tmp>"},
        {"another user's, read-only", 0, 0755, NOBODY, 0555, false, "another user owns <tmp>"},
        {"the user's, in a folder all may write", 0, 0777, 0, 0700, false, "other users can write <parent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        const std::string parent = dir.file("parent"), tmp = parent + "/tmp";
        test::give_folder(parent, c.parent_owner, c.parent_mode);
        test::give_folder(tmp, c.owner, c.mode);
        write_file(dir.file("group"), c.group_shared ? "root:x:0:someone\n" : "root:x:0:\n");
        write_file(dir.file("passwd"), "root:x:0:0::/root:/bin/sh\nsomeone:x:4242:4242::/:/bin/sh\n");
        set_account_files(dir.file("group"), dir.file("passwd"));
        test::Scoped_Env tmpdir("TMPDIR", tmp);
        std::string error;
        const auto made = make_temp_dir("comic-local-panels-", error);
        set_account_files("", "");
        if (c.why == nullptr) {
            ASSERT_TRUE(made) << error;
            EXPECT_EQ(std::filesystem::path(*made).parent_path(), std::filesystem::path(tmp));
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

// While another user (nobody) races the writes in a shared folder, swapping
// each new temporary file for a link to a file outside, or the folder
// written into for a link to a folder outside, nothing outside changes or
// appears: every write lands in the shared folder, or fails and says why.
// Folders are made with no temporary file: only the folder's exchange
// races them.
TEST(WriteFileReplacing, NothingLandsOutsideASharedFolderWhileAnotherUserRaces) {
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
                                                   : write_file_replacing(scene.target + "/" + name, name);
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

TEST(TempFiles, TempDirUnderTmpdir) {
    Temp_Dir base;
    test::Scoped_Env tmpdir("TMPDIR", base.path());
    std::string error;
    const auto made = make_temp_dir("comic-pdf-", error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(std::filesystem::path(*made).parent_path(), std::filesystem::path(base.path()));
    EXPECT_EQ(std::filesystem::path(*made).filename().string().rfind("comic-pdf-", 0), 0u);
    write_file(*made + "/inner", "x");
    remove_tree(*made);
    EXPECT_FALSE(test::file_exists(*made));

    test::Scoped_Env missing("TMPDIR", base.file("does-not-exist"));
    EXPECT_FALSE(make_temp_dir("comic-pdf-", error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace inkloom
