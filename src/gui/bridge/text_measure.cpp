// Text sizes for the layout engine, from the loaded fonts' glyph advances.
// A character encoded in several UTF-8 bytes is one glyph, as raylib draws
// it; letter spacing is added once per character.

#include "gui/bridge/text_measure.h"

#include "gui/bridge/clay_bridge.h"

namespace inkloom::gui {

// Lead bytes C2–DF start two-byte sequences, E0–EF three, F0–F4 four; any other byte of 0x80 or
// above is invalid. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 with length 2.
int next_codepoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80) return lead;
    int extra = 0;
    int cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return invalid_codepoint;
    }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut off by the end of the text or by a non-continuation byte yields '?' with
        // length 1, so the following byte is read again as a start.
        if (at + k >= text.size() || (byte(at + k) & 0xC0) != 0x80) return invalid_codepoint;
        cp = (cp << 6) | (byte(at + k) & 0x3F);
    }
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Without a loaded font for the id, every character counts as 0.6 of the font size; five
// characters at size 20 measure 60. The height is always the font size.
clay::Dimensions clay_measure_text(std::string_view text, const clay::Text_Config& config, void*) {
    const float size = config.font_size;
    std::size_t characters = 0;
    if (config.font_id >= raylib_fonts.size()) {
        for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
            next_codepoint(text, i, n);
            ++characters;
        }
        return {static_cast<float>(characters) * size * 0.6f, size};
    }
    const Font& font = raylib_fonts[config.font_id].font;
    float line = 0;
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        const int cp = next_codepoint(text, i, n);
        ++characters;
        const int index = GetGlyphIndex(font, cp);
        if (index < 0 || index >= font.glyphCount) {
            line += size * 0.6f;
        } else if (font.glyphs[index].advanceX != 0) {
            line += static_cast<float>(font.glyphs[index].advanceX);
        } else {
            line += font.recs[index].width + static_cast<float>(font.glyphs[index].offsetX);
        }
    }
    // Advances are in the font's base-size pixels; example: a base of 32 drawn at 16 halves them.
    // Letter spacing is added after this scaling.
    const float scale = font.baseSize > 0 ? size / static_cast<float>(font.baseSize) : 1.0f;
    return {line * scale + static_cast<float>(characters) * config.letter_spacing, size};
}

}  // namespace inkloom::gui
