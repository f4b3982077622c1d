#include "shared/visible_controls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "shared/utf8.h"

namespace inkloom {

namespace {

// Unicode's format characters (general category Cf, as of Unicode 15):
// each is invisible, and each hides, joins or reorders the text around it
// on a terminal that follows it. Among them the bidirectional embeddings,
// overrides and isolates and the marks (left-to-right, right-to-left,
// Arabic letter), the zero-width space and joiners, the soft hyphen, the
// word joiner and invisible operators, the byte order mark, the
// interlinear annotation characters and the tag characters, which can
// spell a hidden text behind a visible one. Ranges, inclusive, in order.
struct Code_Range {
    std::uint32_t first;
    std::uint32_t last;
};
constexpr std::array<Code_Range, 21> FORMAT_CHARACTERS{{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

bool is_format_character(std::uint32_t cp) {
    const auto after = std::upper_bound(FORMAT_CHARACTERS.begin(), FORMAT_CHARACTERS.end(), cp,
                                        [](std::uint32_t value, const Code_Range& r) { return value < r.first; });
    return after != FORMAT_CHARACTERS.begin() && cp <= std::prev(after)->last;
}

// The line and paragraph separators break a value where a terminal or
// viewer honours them.
bool is_line_or_paragraph_separator(std::uint32_t cp) { return cp == 0x2028 || cp == 0x2029; }

bool shown_as_escape(std::uint32_t cp) {
    return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || is_format_character(cp) ||
           is_line_or_paragraph_separator(cp);
}

// "\xNN" for a code point below 256, "\uNNNN" up to U+FFFF, "\UNNNNNNNN"
// above.
void append_escape(std::string& out, std::uint32_t cp) {
    static constexpr char HEX[] = "0123456789abcdef";
    const int digits = cp > 0xFFFF ? 8 : cp > 0xFF ? 4 : 2;
    out += cp > 0xFFFF ? "\\U" : cp > 0xFF ? "\\u" : "\\x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(cp >> shift) & 0xF];
}

// The text made visible; bytes that are no UTF-8 as U+FFFD, or each as its
// own escape.
std::string made_visible(std::string_view text, bool escape_bytes) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const std::optional<std::uint32_t> cp = decode_utf8(text, at);
        if (!cp && escape_bytes) {
            for (std::size_t i = start; i < at; ++i) append_escape(out, static_cast<unsigned char>(text[i]));
        } else if (!cp) {
            append_utf8(out, REPLACEMENT_CHARACTER);
        } else if (shown_as_escape(*cp)) {
            append_escape(out, *cp);
        } else {
            out.append(text, start, at - start);
        }
    }
    return out;
}

}  // namespace

std::string visible_controls(std::string_view text) { return made_visible(text, false); }

std::string visible_bytes(std::string_view text) { return made_visible(text, true); }

}  // namespace inkloom
