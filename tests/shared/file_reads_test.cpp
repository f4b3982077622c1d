#include "shared/file_reads.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "shared/fd.h"
#include "shared/replacing_writes.h"
#include "shared/termination.h"
#include "support/hang_guard.h"
#include "support/test_support.h"
#include "support/walked_writes.h"

namespace inkloom {
namespace {

using test::Temp_Dir;
using test::write_file;

// A stamp tells the file as written from a file another program changed:
// touching it keeps it the same file, other bytes (even of the same size)
// or no file do not.
TEST(FileStamp, TellsAChangedFile) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json");
    File_Stamp written;
    ASSERT_EQ(test::write_at(path, "abcd", write_all, &written), "");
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

// A read of a name in a folder handle (the folder a walk reached) takes
// the regular file at that very name: a link there (the user's own too) is
// no regular file and is not followed, a FIFO is refused unopened, and the
// bound holds as for a read by path.
TEST(ReadFileIn, ReadsTheRegularFileAtTheNameAndFollowsNoLink) {
    Temp_Dir dir;
    write_file(dir.file("file"), "text");
    std::filesystem::create_symlink("file", dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const Fd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.ok());
    struct Case {
        const char* name;
        std::uint64_t bound;
        const char* problem;
        std::uint64_t too_large;
        const char* content;
    };
    const Case cases[] = {
        {"file", 4, "", 0, "text"},
        {"file", 3, "", 4, ""},
        {"link", 10, NOT_A_REGULAR_FILE, 0, ""},
        {"pipe", 10, NOT_A_REGULAR_FILE, 0, ""},
        {"folder", 10, "Is a directory", 0, ""},
        {"none", 10, "No such file or directory", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Hang_Guard guard(std::string("reading ") + c.name);
        std::string content = "stale";
        const Bounded_Read read = read_file_in(folder.get(), c.name, c.bound, content);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.too_large, c.too_large);
        EXPECT_EQ(content, c.content);
    }
}

}  // namespace
}  // namespace inkloom
