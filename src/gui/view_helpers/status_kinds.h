#pragma once
// Which kind of news a status text brings, judged by the words in it. The
// action log colours its lines by this, the toast its background.

#include <string_view>

namespace inkloom {

// "failed", "Failed", "blocked" or "No script" occurs in the text
// (case-sensitive: "FAILED" is none of them).
bool is_error_message(std::string_view msg);
// "Unsaved", "Confirm", "requires", "before" or "Cancelled" occurs in the text
// (case-sensitive). A text can be both an error and a warning; each caller
// decides which test comes first.
bool is_warning_message(std::string_view msg);

}  // namespace inkloom
