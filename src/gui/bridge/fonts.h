#pragma once
// The interface fonts: where their files are looked for and which
// characters are loaded from them.

#include <span>

namespace inkloom::gui {

// Printable ASCII, Latin-1 letters and the marks the desktop's texts use
// (• … ✗ ✓ ● ○ ⏱).
std::span<const int> desktop_codepoints();

}  // namespace inkloom::gui
