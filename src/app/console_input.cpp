#include "app/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "shared/termination.h"
#include "shared/words.h"

namespace inkloom {

namespace {

// Waits until fd has a byte (or its end) to read; false when the program is
// asked to end first. A signal does not cut a read short (the handlers
// restart it), so the wait watches the termination watch's descriptor too.
bool wait_for_input(int fd) {
    while (!termination_requested()) {
        const int ending = termination_fd();
        if (ending < 0) return true;
        pollfd fds[2] = {{fd, POLLIN, 0}, {ending, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return true;  // let the read report it
        if (fds[0].revents != 0) return !termination_requested();
    }
    return false;
}

}  // namespace

Line_Read read_line_from_fd(int fd) {
    Line_Read result;
    std::string buffer;
    while (true) {
        // A line cut by the end of the program is not run.
        if (!wait_for_input(fd)) return Line_Read{};
        char byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = new_error(App_Error_Code::Config, "stdin read error", true);
            return result;
        }
        if (n == 0) {
            result.found = !buffer.empty();
            result.line = std::move(buffer);
            return result;
        }
        if (byte == '\n') {
            result.found = true;
            result.line = std::move(buffer);
            return result;
        }
        if (byte != '\r') buffer.push_back(byte);
    }
}

Line_Read read_stdin_line() { return read_line_from_fd(STDIN_FILENO); }

std::string normalize_tui_command(std::string_view line) {
    struct Alias {
        std::string_view input;
        std::string_view command;
    };
    static constexpr Alias aliases[] = {
        {"h", "help"},         {"s", "status"},          {"?", "doctor"},          {"r", "ready"},
        {"n", "next"},         {"p", "plan"},            {"x", "auto"},            {"d", "done"},
        {"c", "cancel"},       {"q", "quit"},            {"1", "goto story"},      {"2", "goto script"},
        {"3", "goto characters"}, {"4", "goto panels"},  {"5", "goto layout"},     {"6", "goto bubbles"},
        {"7", "goto export"},  {"8", "goto community"},
    };
    const std::string_view trimmed = trim_space(line);
    for (const Alias& alias : aliases) {
        if (trimmed == alias.input) return std::string(alias.command);
    }
    return std::string(trimmed);
}

}  // namespace inkloom
