/*
 * decode_utf8 checks one sequence from its lead byte and the allowed range of its second byte;
 * is_valid_utf8 and valid_utf8 walk the text with it, and valid_utf8 puts one U+FFFD for each call
 * that fails. append_utf8 writes a code point's bytes.
 */
#include "shared/utf8.h"

#include <cstdint>
#include <cstring>

namespace inkloom {

// Example: U+00E9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // at must be below text.size(): the lead byte is read unchecked.
    const unsigned char lead = byte(at);
    ++at;
    if (lead < 0x80) return lead;
    int extra = 0;
    std::uint32_t cp = 0;
    // The second byte's range rules out overlong forms, surrogates and
    // values above U+10FFFF (the table of well-formed sequences).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up only values past
    // U+10FFFF, so they fall to the failing branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        // On a short or misfitting byte at stays on it, so the bytes already taken form one bad
        // run and that byte is read again by the next call; "\xE2\x82A" fails after "\x82", then
        // gives "A".
        if (at >= text.size()) return std::nullopt;
        const unsigned char next = byte(at);
        const bool fits = k == 0 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
        if (!fits) return std::nullopt;
        cp = (cp << 6) | (next & 0x3Fu);
        ++at;
    }
    return cp;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Plain ASCII needs no decoding: eight bytes at a time while they are.
        if (at + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            // No high bit in any of the eight bytes means eight ASCII bytes.
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        if (!decode_utf8(text, at)) return false;
    }
    return true;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        if (decode_utf8(text, at)) {
            // A valid sequence is copied as its own bytes, not encoded anew.
            out.append(text, start, at - start);
        } else {
            append_utf8(out, REPLACEMENT_CHARACTER);
        }
    }
    return out;
}

}  // namespace inkloom
