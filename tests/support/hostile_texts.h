#pragma once
// Texts that would act on a terminal if printed raw (escape sequences that
// set the title, write the clipboard or clear the screen, the bell, a
// carriage return, NUL, C1 controls, a line break inside one value, the
// bidirectional controls and marks that reorder what follows them, the
// line and paragraph separators), each
// with the form the program prints it in, and a check that printed output
// holds no control character of its own making.

#include <string>
#include <string_view>
#include <vector>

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
    };
    return texts;
}

// The control characters a terminal would act on that the text holds,
// besides line feeds and tabs (the program's own line breaks) and the
// console's own clear-screen sequence; empty when there are none.
inline std::string raw_controls(std::string_view text, std::string_view own_sequence = "") {
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!own_sequence.empty() && text.substr(i, own_sequence.size()) == own_sequence) {
            i += own_sequence.size() - 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // U+202A-U+202E, U+2066-U+2069 and the marks U+200E, U+200F and
        // U+061C, which reorder the text around them; U+2028 and U+2029,
        // which break it.
        const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        const bool bidi = (byte == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xA8 && next(2) <= 0xAE) ||
                                            (next(1) == 0x80 && (next(2) == 0x8E || next(2) == 0x8F)) ||
                                            (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9))) ||
                          (byte == 0xD8 && next(1) == 0x9C);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F || c1 || bidi) {
            found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "; ";
        }
    }
    return found;
}

}  // namespace inkloom::test
