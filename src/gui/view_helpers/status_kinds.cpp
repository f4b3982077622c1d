#include "gui/view_helpers/status_kinds.h"

#include <algorithm>
#include <array>

namespace inkloom {

namespace {

// "Failed" too: a text that starts with it ("Failed to save edited image:
// ...") reports a failure as plainly as one that says "failed".
constexpr std::array<std::string_view, 4> ERROR_WORDS = {"failed", "Failed", "blocked", "No script"};
constexpr std::array<std::string_view, 5> WARNING_WORDS = {"Unsaved", "Confirm", "requires", "before", "Cancelled"};

template <std::size_t N>
bool contains_any(std::string_view msg, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(),
                       [msg](std::string_view word) { return msg.find(word) != std::string_view::npos; });
}

}  // namespace

bool is_error_message(std::string_view msg) { return contains_any(msg, ERROR_WORDS); }

bool is_warning_message(std::string_view msg) { return contains_any(msg, WARNING_WORDS); }

}  // namespace inkloom
