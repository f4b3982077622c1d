#include "app/console_input.h"

#include <cerrno>
#include <unistd.h>

#include "shared/words.h"

namespace inkloom {

Line_Read read_line_from_fd(int fd) {
    Line_Read result;
    std::string buffer;
    while (true) {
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
