#pragma once
// Text from outside the program (a project file, a service's reply, a path,
// a URL) printed to a terminal or a log: its control characters are shown
// as escapes instead of being sent raw, so that such a text cannot move the
// cursor, clear the screen, set the window's title or write the clipboard
// (escape sequences), nor break one value over several lines.

#include <string>
#include <string_view>

namespace inkloom {

// The text with every control character written as backslash, "x" and its
// code point in two lowercase hex digits: the C0 controls (NUL, ESC, BEL,
// CR, a line feed inside the value ... U+0000 to U+001F) except the tab,
// DEL (U+007F) and the C1 controls (U+0080 to U+009F), and the soft hyphen
// U+00AD. Every other format character (Unicode's category Cf: the
// bidirectional controls and marks, which would reorder what the user
// reads, U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C; the
// zero-width space and joiners U+200B to U+200D, the word joiner and
// invisible operators U+2060 to U+2064, the byte order mark U+FEFF, the
// interlinear annotation characters U+FFF9 to U+FFFB ...), and the line and
// paragraph separators U+2028 and U+2029, as backslash, "u" and four
// lowercase hex digits ("\u202e"); the format characters above U+FFFF (the
// tag characters U+E0001 and U+E0020 to U+E007F, which can spell a hidden
// text, and others) as backslash, "U" and eight ("\U000e0041"). A run of
// bytes that is no UTF-8 becomes U+FFFD. Every other character, the
// backslash included, is kept as it is, so a text that holds none of these
// comes back unchanged, and applying it twice gives what applying it once
// gives.
std::string visible_controls(std::string_view text);

// The same, but each byte of a run that is no UTF-8 is written as
// backslash, "x" and its two lowercase hex digits instead of U+FFFD, so that
// texts that differ only in such bytes ("a\xff", "a\xfe") read apart.
std::string visible_bytes(std::string_view text);

}  // namespace inkloom
