#pragma once
// The interface fonts: where their files are looked for and which
// characters are loaded from them.

#include <raylib.h>

#include <span>

namespace inkloom::gui {

// Printable ASCII, Latin-1 letters and the marks the desktop's texts use
// (• … ✗ ✓ ● ○ ⏱).
std::span<const int> desktop_codepoints();

// The installed symbol font that fills in marks a face lacks, or "".
const char* font_path_symbols();

// The glyphs of the desktop's characters at `size` pixels, read from the
// font file at `path` (no GPU needed). A character the file lacks is taken
// from the symbol font when one is installed, so it does not draw as "?".
// Allocated with raylib's allocator: UnloadFontData frees them. Empty
// (nullptr, 0) when the file yields no glyph at all.
struct Desktop_Glyphs {
    GlyphInfo* glyphs = nullptr;
    int count = 0;
};
Desktop_Glyphs load_desktop_glyphs(const char* path, int size);

}  // namespace inkloom::gui
