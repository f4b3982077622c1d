#pragma once
// UTF-8 encoding of one code point.

#include <cstdint>
#include <string>

namespace inkloom {

// Appends the code point's one to four UTF-8 bytes (the caller has checked
// that it is a valid scalar value).
void append_utf8(std::string& out, std::uint32_t cp);

}  // namespace inkloom
