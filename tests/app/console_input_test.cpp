/*
 * Checks read_line_from_fd, which returns one line per call from a file descriptor. It drops every
 * carriage return, keeps NUL bytes, counts a last line without a line feed, and reads nothing past
 * the line feed. A failed read is reported as a Config error. Also checks normalize_tui_command,
 * which trims blanks and expands an alias only when it is the whole line.
 */
#include "app/console_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace inkloom {
namespace {

// Every line read_line_from_fd gives for the input bytes, until it reports
// end of input; also checks that the reader stops right after each line feed.
std::vector<std::string> lines_of(const std::string& input) {
    // Puts the bytes in a temporary file and reads from it until the reader reports nothing found.
    test::Temp_Dir dir;
    test::write_file(dir.file("in"), input);
    const int fd = ::open(dir.file("in").c_str(), O_RDONLY);
    std::vector<std::string> lines;
    while (true) {
        const Line_Read r = read_line_from_fd(fd);
        EXPECT_TRUE(is_ok(r.error));
        // At end of input, found is false and the line is empty, with no error.
        if (!r.found) {
            EXPECT_EQ(r.line, "");
            break;
        }
        lines.push_back(r.line);
    }
    ::close(fd);
    return lines;
}

TEST(ConsoleInput, ReadsLinesByteByByte) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    // A carriage return is dropped anywhere, not only before the line feed. Input that is only a
    // dropped carriage return therefore yields no line at all.
    const Case cases[] = {
        {"", {}},
        {"status\n", {"status"}},
        {"status", {"status"}},  // a last line without a line feed still counts
        {"a\nb\n", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"help\r\n", {"help"}},
        {"st\ratus\r\n", {"status"}},
        {"\r", {}},  // only a dropped carriage return: nothing read
        {"x\n\r", {"x"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.input), c.lines) << c.input;
}

// A buffered reader would drain "second" from the pipe. After one call the pipe must still hold
// all six bytes of it.
TEST(ConsoleInput, LeavesTheNextLineUnread) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string input = "first\nsecond";
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    ::close(fds[1]);
    EXPECT_EQ(read_line_from_fd(fds[0]).line, "first");
    char rest[16] = {};
    EXPECT_EQ(::read(fds[0], rest, sizeof rest), 6);
    EXPECT_EQ(std::string(rest), "second");
    ::close(fds[0]);
}

// The error is App_Error_Code::Config with the message "stdin read error" and the flag set to
// true, whatever descriptor is read; nothing is found.
TEST(ConsoleInput, ReadErrorIsReported) {
    test::Temp_Dir dir;
    // Reading a folder fails (EISDIR), also for root.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const Line_Read r = read_line_from_fd(fd);
    ::close(fd);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.line, "");
    EXPECT_EQ(r.error, new_error(App_Error_Code::Config, "stdin read error", true));
}

// Outer ASCII and Unicode blanks are trimmed. The single keys and the digits 1 to 8 expand only
// when they are the whole line. Case is kept, other digits stay as they are, and inner spaces are
// kept.
TEST(ConsoleInput, NormalizesAliasesOfWholeLines) {
    struct Case {
        std::string line;
        std::string command;
    };
    const Case cases[] = {
        {"h", "help"},       {"s", "status"},         {"?", "doctor"},         {"r", "ready"},
        {"n", "next"},       {"p", "plan"},           {"x", "auto"},           {"d", "done"},
        {"c", "cancel"},     {"q", "quit"},           {"1", "goto story"},     {"2", "goto script"},
        {"3", "goto characters"}, {"4", "goto panels"}, {"5", "goto layout"},  {"6", "goto bubbles"},
        {"7", "goto export"}, {"8", "goto community"},
        {"  q  ", "quit"},
        {"\xc2\xa0q\xe3\x80\x80", "quit"},  // Unicode blanks around an alias
        {"Q", "Q"},
        {"9", "9"},
        {"0", "0"},
        {"h me", "h me"},
        {"x1", "x1"},
        {"help", "help"},
        {"  set idea  a b  ", "set idea  a b"},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_tui_command(c.line), c.command) << "'" << c.line << "'";
}

}  // namespace
}  // namespace inkloom
