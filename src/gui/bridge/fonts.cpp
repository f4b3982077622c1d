// Font files and loading. Each face is looked for in the program's own
// assets folder, then in the system's font folders; a face found nowhere
// falls back to raylib's built-in font.

#include "gui/bridge/fonts.h"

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

constexpr int glyph_size = 32;

}  // namespace

std::span<const int> desktop_codepoints() {
    static const std::vector<int> codepoints = [] {
        std::vector<int> cps;
        for (int c = 32; c <= 126; ++c) cps.push_back(c);
        for (int c = 160; c <= 255; ++c) cps.push_back(c);
        for (int c : {0x2022, 0x2026, 0x2717, 0x2713, 0x25CF, 0x25CB, 0x23F1}) cps.push_back(c);
        return cps;
    }();
    return codepoints;
}

const char* font_path_sans() { return first_existing(sans_candidates); }
const char* font_path_mono() { return first_existing(mono_candidates); }

Font load_font_or_default(const char* path) {
    const std::span<const int> cps = desktop_codepoints();
    Font font = LoadFontEx(path, glyph_size, cps.data(), static_cast<int>(cps.size()));
    if (font.glyphCount <= 0) return GetFontDefault();
    SetTextureFilter(font.texture, TEXTURE_FILTER_BILINEAR);
    return font;
}

}  // namespace inkloom::gui
