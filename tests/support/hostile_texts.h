#pragma once
// Texts that would act on a terminal if printed raw (escape sequences that
// set the title, write the clipboard or clear the screen, the bell, a
// carriage return, NUL, C1 controls, a line break inside one value, the
// bidirectional controls and marks that reorder what follows them, the
// line and paragraph separators, the invisible format characters that hide
// text), each
// with the form the program prints it in, and a check that printed output
// holds no control character of its own making.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/utf8.h"

namespace inkloom::test {

struct Hostile_Text {
    const char* what;
    std::string raw;
    std::string shown;  // what a console or log line prints for raw
};

inline const std::vector<Hostile_Text>& hostile_texts() {
    static const std::vector<Hostile_Text> texts = {
        {"OSC title and OSC 52 clipboard", "I\x1b]0;FROM-PROJECT\x07\x1b]52;c;cHduZWQ=\x07",
         "I\\x1b]0;FROM-PROJECT\\x07\\x1b]52;c;cHduZWQ=\\x07"},
        {"CSI clear screen", "G\x1b[2J", "G\\x1b[2J"},
        {"bell", "ding\x07" "dong", "ding\\x07dong"},
        {"carriage return", "safe\roverwritten", "safe\\x0doverwritten"},
        {"NUL", std::string("before\0after", 12), "before\\x00after"},
        {"C1 CSI and NEL", "c1\xc2\x9b" "2J\xc2\x85" "end", "c1\\x9b2J\\x85end"},
        {"DEL", "rub\x7fout", "rub\\x7fout"},
        {"newline inside the value", "first\nsecond", "first\\x0asecond"},
        {"bidirectional override and isolates", "photo\xe2\x80\xaegnp.exe \xe2\x81\xa6x\xe2\x81\xa9",
         "photo\\u202egnp.exe \\u2066x\\u2069"},
        {"bidirectional marks and line separators",
         "mark\xe2\x80\x8el\xe2\x80\x8fr\xd8\x9c" "a\xe2\x80\xa8line\xe2\x80\xa9para",
         "mark\\u200el\\u200fr\\u061ca\\u2028line\\u2029para"},
        {"invisible format characters: zero-width space, byte order mark, soft hyphen, tag letters",
         "pay\xe2\x80\x8bpal\xef\xbb\xbf" "co\xc2\xad" "de\xf3\xa0\x81\x81\xf3\xa0\x81\x82",
         "pay\\u200bpal\\ufeffco\\xadde\\U000e0041\\U000e0042"},
    };
    return texts;
}

// The control characters a terminal would act on that the text holds,
// besides line feeds and tabs (the program's own line breaks) and the
// console's own clear-screen sequence: the C0 and C1 controls, DEL, the
// line and paragraph separators, which break the text, and Unicode's
// format characters (category Cf: the bidirectional controls and marks,
// which reorder the text around them, the zero-width and tag characters,
// which hide text); empty when there are none.
inline std::string raw_controls(std::string_view text, std::string_view own_sequence = "") {
    static constexpr std::uint32_t FORMAT[][2] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    const auto acts = [](std::uint32_t cp) {
        if ((cp < 0x20 && cp != '\n' && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            return true;
        }
        for (const auto& range : FORMAT)
            if (cp >= range[0] && cp <= range[1]) return true;
        return false;
    };
    std::string found;
    for (std::size_t i = 0; i < text.size();) {
        if (!own_sequence.empty() && text.substr(i, own_sequence.size()) == own_sequence) {
            i += own_sequence.size();
            continue;
        }
        const std::size_t start = i;
        const std::optional<std::uint32_t> cp = decode_utf8(text, i);
        if (cp && acts(*cp)) found += "U+" + std::to_string(*cp) + " at " + std::to_string(start) + "; ";
    }
    return found;
}

}  // namespace inkloom::test
