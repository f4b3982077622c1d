// Font files and loading. Each face is looked for in the program's own
// assets folder, then in the system's font folders; a face found nowhere
// falls back to raylib's built-in font. Marks a face lacks come from the
// symbol font.

#include "gui/bridge/fonts.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gui/bridge/clay_bridge.h"

namespace inkloom::gui {

namespace {

const char* first_existing(std::span<const char* const> candidates) {
    for (const char* path : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return "";
}

constexpr std::array sans_candidates = {
    "assets/fonts/AdwaitaSans-Regular.ttf",
    "/usr/share/fonts/Adwaita/AdwaitaSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

constexpr std::array mono_candidates = {
    "assets/fonts/AdwaitaMono-Regular.ttf",
    "/usr/share/fonts/Adwaita/AdwaitaMono-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

constexpr std::array symbol_candidates = {
    "assets/fonts/Symbola_hint.ttf",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
};

constexpr int glyph_size = 32;
constexpr int glyph_padding = 4;  // as raylib pads the glyphs of a TTF font

// The glyphs of `codepoints` that the font file holds (raylib leaves out
// the ones it lacks); count is their number.
GlyphInfo* glyphs_from_file(const char* path, int size, std::span<const int> codepoints, int& count) {
    count = 0;
    if (path == nullptr || *path == '\0' || codepoints.empty()) return nullptr;
    int bytes = 0;
    unsigned char* data = LoadFileData(path, &bytes);
    if (data == nullptr) return nullptr;
    count = static_cast<int>(codepoints.size());
    GlyphInfo* glyphs = LoadFontData(data, bytes, size, const_cast<int*>(codepoints.data()), count, FONT_DEFAULT, &count);
    UnloadFileData(data);
    if (glyphs == nullptr) count = 0;
    return glyphs;
}

}  // namespace

std::span<const int> desktop_codepoints() {
    static const std::vector<int> codepoints = [] {
        std::vector<int> cps;
        for (int c = 32; c <= 126; ++c) cps.push_back(c);
        for (int c = 160; c <= 255; ++c) cps.push_back(c);
        for (int c : {0x2022, 0x2026, 0x2717, 0x2713, 0x25CF, 0x25CB, 0x23F1}) cps.push_back(c);
        // The replacement character that stands for bytes that are no UTF-8
        // (a pasted text, an id another tool wrote), so it never shows as "?".
        cps.push_back(0xFFFD);
        return cps;
    }();
    return codepoints;
}

const char* font_path_sans() { return first_existing(sans_candidates); }
const char* font_path_mono() { return first_existing(mono_candidates); }
const char* font_path_symbols() { return first_existing(symbol_candidates); }

Desktop_Glyphs load_desktop_glyphs(const char* path, int size) {
    const std::span<const int> cps = desktop_codepoints();
    Desktop_Glyphs out;
    out.glyphs = glyphs_from_file(path, size, cps, out.count);
    if (out.glyphs == nullptr) return {};

    std::vector<int> missing;
    for (const int cp : cps) {
        const bool found = std::any_of(out.glyphs, out.glyphs + out.count, [&](const GlyphInfo& g) { return g.value == cp; });
        if (!found) missing.push_back(cp);
    }
    int extra_count = 0;
    GlyphInfo* extra = glyphs_from_file(font_path_symbols(), size, missing, extra_count);
    if (extra == nullptr) return out;

    // One array holds both, so the font frees them as one.
    auto* merged = static_cast<GlyphInfo*>(MemAlloc(static_cast<unsigned>(sizeof(GlyphInfo)) *
                                                     static_cast<unsigned>(out.count + extra_count)));
    std::copy(out.glyphs, out.glyphs + out.count, merged);
    std::copy(extra, extra + extra_count, merged + out.count);
    MemFree(out.glyphs);  // the images now belong to the merged array
    MemFree(extra);
    out.glyphs = merged;
    out.count += extra_count;
    return out;
}

Font load_font_or_default(const char* path) {
    const Desktop_Glyphs loaded = load_desktop_glyphs(path, glyph_size);
    if (loaded.count <= 0) return GetFontDefault();
    Font font{};
    font.baseSize = glyph_size;
    font.glyphCount = loaded.count;
    font.glyphPadding = glyph_padding;
    font.glyphs = loaded.glyphs;
    Image atlas = GenImageFontAtlas(font.glyphs, &font.recs, font.glyphCount, font.baseSize, font.glyphPadding, 0);
    font.texture = LoadTextureFromImage(atlas);
    UnloadImage(atlas);
    SetTextureFilter(font.texture, TEXTURE_FILTER_BILINEAR);
    return font;
}

}  // namespace inkloom::gui
