#include "shared/visible_controls.h"

#include <cstdint>

#include "shared/utf8.h"

namespace inkloom {

namespace {

// The bidirectional embeddings, overrides and isolates, and the marks
// (left-to-right, right-to-left, Arabic letter): each reorders the text
// around it on a terminal that follows them. The line and paragraph
// separators break a value where a terminal or viewer honours them.
bool is_bidi_control_or_separator(std::uint32_t cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
           cp == 0x061C || cp == 0x2028 || cp == 0x2029;
}

bool shown_as_escape(std::uint32_t cp) {
    return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || is_bidi_control_or_separator(cp);
}

// "\xNN" for a code point below 256, "\uNNNN" above.
void append_escape(std::string& out, std::uint32_t cp) {
    static constexpr char HEX[] = "0123456789abcdef";
    const int digits = cp > 0xFF ? 4 : 2;
    out += cp > 0xFF ? "\\u" : "\\x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(cp >> shift) & 0xF];
}

}  // namespace

std::string visible_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const std::optional<std::uint32_t> cp = decode_utf8(text, at);
        if (!cp) {
            append_utf8(out, REPLACEMENT_CHARACTER);
        } else if (shown_as_escape(*cp)) {
            append_escape(out, *cp);
        } else {
            out.append(text, start, at - start);
        }
    }
    return out;
}

}  // namespace inkloom
