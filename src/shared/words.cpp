/*
 * White space is found by decoding at most three bytes at a position; trim_space strips it from
 * both ends, stepping back by trying lengths one to three, and split_words cuts the line at its
 * runs. Every result is a view into the given line and lasts only while its storage does.
 */
#include "shared/words.h"

#include <cstddef>
#include <cstdint>

namespace inkloom {

namespace {

bool is_space_code_point(std::uint32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// Length in bytes of the white-space character that starts at pos, 0 when the
// bytes there are not white space. Every white-space character is at most three
// bytes long in UTF-8.
std::size_t space_length_at(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return is_space_code_point(b0) ? 1 : 0;
    const std::size_t left = s.size() - pos;
    // Example: U+00A0 is C2 A0, decodes to 0xA0 and has length 2.
    if ((b0 & 0xE0) == 0xC0 && left >= 2 && (byte(pos + 1) & 0xC0) == 0x80) {
        const std::uint32_t cp = (std::uint32_t(b0 & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
        // The cp >= 0x80 test refuses overlong forms: C0 A0 would decode to 0x20, a space, and
        // gives 0.
        return cp >= 0x80 && is_space_code_point(cp) ? 2 : 0;
    }
    if ((b0 & 0xF0) == 0xE0 && left >= 3 && (byte(pos + 1) & 0xC0) == 0x80 &&
        (byte(pos + 2) & 0xC0) == 0x80) {
        const std::uint32_t cp = (std::uint32_t(b0 & 0x0F) << 12) |
                                 (std::uint32_t(byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
        // Example: U+3000 is E3 80 80, decodes to 0x3000 and has length 3.
        return cp >= 0x800 && is_space_code_point(cp) ? 3 : 0;
    }
    return 0;
}

// Length of the white-space character that ends just before end, 0 when none.
std::size_t space_length_before(std::string_view s, std::size_t end) {
    // A length counts only when the character starting there is exactly that long, so it ends at
    // end; len <= end keeps end - len from wrapping below zero.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        if (space_length_at(s, end - len) == len) return len;
    }
    return 0;
}

}  // namespace

std::string_view trim_space(std::string_view line) {
    std::size_t begin = 0;
    while (begin < line.size()) {
        const std::size_t len = space_length_at(line, begin);
        if (len == 0) break;
        begin += len;
    }
    std::size_t end = line.size();
    // Stopping at begin keeps the two scans from crossing: a line of only white space gives an
    // empty view.
    while (end > begin) {
        const std::size_t len = space_length_before(line, end);
        if (len == 0) break;
        end -= len;
    }
    return line.substr(begin, end - begin);
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    std::size_t word_start = 0;
    bool in_word = false;
    while (pos < line.size()) {
        const std::size_t len = space_length_at(line, pos);
        // A continuation byte never counts as white space, so a longer character is passed one
        // byte at a time within its word.
        if (len == 0) {
            if (!in_word) {
                word_start = pos;
                in_word = true;
            }
            ++pos;
            continue;
        }
        if (in_word) {
            words.push_back(line.substr(word_start, pos - word_start));
            in_word = false;
        }
        pos += len;
    }
    if (in_word) words.push_back(line.substr(word_start));
    return words;
}

bool has_prefix(std::string_view line, std::string_view prefix) {
    // substr clamps to the line, so a prefix longer than the line compares unequal.
    return line.substr(0, prefix.size()) == prefix;
}

}  // namespace inkloom
