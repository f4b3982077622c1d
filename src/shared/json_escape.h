#pragma once
// Text written into a JSON string by hand (a service request's body, a
// place named in a message): escaped so that the result is valid JSON
// whatever bytes the text holds.

#include <string>
#include <string_view>

namespace inkloom {

// Escapes a text for a JSON string: quote, backslash and the control
// characters below U+0020 (short forms where JSON has them, otherwise
// \u00xx). Everything else is copied unchanged; a byte that does not begin a
// valid UTF-8 sequence is written as U+FFFD so the result stays valid.
std::string json_escape(std::string_view s);

}  // namespace inkloom
