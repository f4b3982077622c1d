/*
 * Turns a word into a signed 64-bit integer by stripping an optional sign and base prefix, then
 * adding up digits in an unsigned magnitude. The magnitude is checked against the signed range
 * before each step, so an out-of-range word is refused rather than wrapped.
 */
#include "shared/integer_word.h"

#include <limits>

namespace inkloom {

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;  // never a digit of any base
}

}  // namespace

std::optional<std::int64_t> read_integer_word(std::string_view word) {
    bool negative = false;
    if (word.size() > 1 && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    std::uint64_t base = 10;
    // Only lowercase prefix letters count: in "0X10" the base stays 10 and the X (digit value 33)
    // rejects the word, while "0_5" keeps its 0 and reads as 5.
    if (word.size() > 2 && word[0] == '0') {
        switch (word[1]) {
            case 'b': base = 2; break;
            case 'o': base = 8; break;
            case 'd': base = 10; break;
            case 'z': base = 12; break;
            case 'x': base = 16; break;
            default: base = 0; break;
        }
        if (base != 0) {
            word.remove_prefix(2);
        } else {
            base = 10;
        }
    }

    // The magnitude may reach 2^63 for the most negative value.
    const std::uint64_t limit = negative
                                    ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    bool any_digit = false;
    for (const char c : word) {
        if (c == '_') continue;
        const int d = digit_value(c);
        if (std::uint64_t(d) >= base) return std::nullopt;
        // Same as magnitude * base + d > limit, without overflowing: with limit 2^63-1,
        // "9223372036854775808" is refused at its last 8, as 922337203685477580 exceeds (limit -
        // 8) / 10 = 922337203685477579.
        if (magnitude > (limit - std::uint64_t(d)) / base) return std::nullopt;
        magnitude = magnitude * base + std::uint64_t(d);
        any_digit = true;
    }
    if (!any_digit) return std::nullopt;
    if (!negative) return std::int64_t(magnitude);
    if (magnitude == limit) return std::numeric_limits<std::int64_t>::min();
    return -std::int64_t(magnitude);
}

}  // namespace inkloom
