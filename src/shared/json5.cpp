/*
 * Parses JSON5 text into an nlohmann::json value with a single-pass recursive-descent Reader that
 * parse_json5 creates for each call. The Reader keeps the text, a byte position that every read
 * step advances, and the first error message. fail records only that first error, and each step
 * checks failed() after any call that can fail and unwinds at once. run then swaps whatever was
 * built for null, so a caller gets either a whole value or an error with its line and column.
 */
#include "shared/json5.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "shared/utf8.h"

namespace inkloom {

namespace {

using nlohmann::json;

// A recursive-descent reader over bytes. Errors carry the 1-based line and
// column of the offending byte; the first error stops the read.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // A value followed by anything but blanks or comments fails, so "1 2" is refused after reading
    // 1. On any failure the partly built value becomes null, so only the message reaches the
    // caller.
    Json5_Parse run() {
        Json5_Parse result;
        skip_blanks();
        if (!failed()) result.value = read_value(0);
        if (!failed()) {
            skip_blanks();
            if (!failed() && pos_ < s_.size()) fail("unexpected text after the value");
        }
        if (failed()) {
            result.value = json();
            result.error = error_;
        }
        return result;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::string error_;

    bool failed() const { return !error_.empty(); }
    bool at_end() const { return pos_ >= s_.size(); }
    // Past the end peek gives '\0', which no digit, quote, bracket or identifier test matches, so
    // the scanning loops stop at the end without bounds checks of their own.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

    void fail(const std::string& what) {
        if (failed()) return;
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        error_ = what + " at line " + std::to_string(line) + " column " + std::to_string(col);
    }

    // White space (JSON5 allows the Unicode line and paragraph separators,
    // no-break space and byte order mark too) and both comment forms.
    void skip_blanks() {
        // The Unicode blanks are matched as their UTF-8 byte sequences. A // comment stops before
        // its '\n', which the next pass skips; a lone '\r' does not end it.
        while (!at_end()) {
            const unsigned char c = static_cast<unsigned char>(peek());
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++pos_;
            } else if (c == 0xC2 && static_cast<unsigned char>(peek(1)) == 0xA0) {
                pos_ += 2;
            } else if (c == 0xE2 && static_cast<unsigned char>(peek(1)) == 0x80 &&
                       (static_cast<unsigned char>(peek(2)) == 0xA8 || static_cast<unsigned char>(peek(2)) == 0xA9)) {
                pos_ += 3;
            } else if (c == 0xEF && static_cast<unsigned char>(peek(1)) == 0xBB &&
                       static_cast<unsigned char>(peek(2)) == 0xBF) {
                pos_ += 3;
            } else if (c == '/' && peek(1) == '/') {
                while (!at_end() && peek() != '\n') ++pos_;
            } else if (c == '/' && peek(1) == '*') {
                const std::size_t end = s_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    fail("unterminated comment");
                    return;
                }
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    // A value inside JSON5_MAX_DEPTH nested containers fails, even a scalar one: the top value is
    // read at depth 0 and each member or element at one more. The first character chooses the
    // reader; a sign or a leading '.' goes to read_number, which also handles -Infinity.
    json read_value(std::size_t depth) {
        if (depth >= JSON5_MAX_DEPTH) {
            fail("nesting too deep");
            return {};
        }
        if (at_end()) {
            fail("unexpected end of input");
            return {};
        }
        const char c = peek();
        if (c == '{') return read_object(depth);
        if (c == '[') return read_array(depth);
        if (c == '"' || c == '\'') {
            std::string text;
            read_string(text);
            return text;
        }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return read_number();
        if (is_identifier_start(c)) {
            const std::string word = read_identifier();
            if (word == "true") return true;
            if (word == "false") return false;
            if (word == "null") return nullptr;
            if (word == "Infinity") return std::numeric_limits<double>::infinity();
            if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
            fail("unexpected word '" + word + "'");
            return {};
        }
        fail("unexpected character");
        return {};
    }

    // Returns the object on success and null on failure, which run discards. A comma may stand
    // before the closing brace, as in "{a:1,}", but one with no member before it, as in "{,}",
    // fails as an expected member name.
    json read_object(std::size_t depth) {
        ++pos_;  // {
        json object = json::object();
        skip_blanks();
        while (!failed()) {
            if (peek() == '}') {
                ++pos_;
                return object;
            }
            std::string key;
            if (peek() == '"' || peek() == '\'') {
                read_string(key);
            } else if (is_identifier_start(peek())) {
                key = read_identifier();
            } else {
                fail(at_end() ? "unterminated object" : "expected a member name");
                break;
            }
            skip_blanks();
            if (failed()) break;
            if (peek() != ':') {
                fail("expected ':'");
                break;
            }
            ++pos_;
            skip_blanks();
            if (failed()) break;
            json value = read_value(depth + 1);
            if (failed()) break;
            object[key] = std::move(value);  // a repeated name keeps the last value
            skip_blanks();
            if (failed()) break;
            if (peek() == ',') {
                ++pos_;
                skip_blanks();
            } else if (peek() != '}') {
                fail(at_end() ? "unterminated object" : "expected ',' or '}'");
            }
        }
        return {};
    }

    // Mirrors read_object: "[1,]" holds one element, while "[,]" reaches read_value at the comma
    // and fails as an unexpected character.
    json read_array(std::size_t depth) {
        ++pos_;  // [
        json array = json::array();
        skip_blanks();
        while (!failed()) {
            if (peek() == ']') {
                ++pos_;
                return array;
            }
            if (at_end()) {
                fail("unterminated array");
                break;
            }
            json value = read_value(depth + 1);
            if (failed()) break;
            array.push_back(std::move(value));
            skip_blanks();
            if (failed()) break;
            if (peek() == ',') {
                ++pos_;
                skip_blanks();
            } else if (peek() != ']') {
                fail(at_end() ? "unterminated array" : "expected ',' or ']'");
            }
        }
        return {};
    }

    // The value of a hexadecimal digit, or -1.
    static int hex_value(char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
    }

    // Every byte from 0x80 up counts, with no check that the bytes form valid UTF-8, so non-ASCII
    // names are taken as raw bytes; digits may follow but not begin a name.
    static bool is_identifier_start(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    static bool is_identifier_part(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

    std::string read_identifier() {
        const std::size_t start = pos_;
        while (!at_end() && is_identifier_part(peek())) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    bool read_hex4(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_value(peek());
            if (digit < 0) {
                fail("invalid \\u escape");
                return false;
            }
            value = value * 16 + static_cast<std::uint32_t>(digit);
            ++pos_;
        }
        return true;
    }

    // Reads up to the matching quote, so the other quote kind may stand inside unescaped. Bytes
    // outside escapes are copied as they are; a raw '\n' or '\r' is refused, while an escaped one
    // continues the string.
    void read_string(std::string& out) {
        const char quote = peek();
        ++pos_;
        while (true) {
            if (at_end()) {
                fail("unterminated string");
                return;
            }
            const char c = peek();
            if (c == quote) {
                ++pos_;
                return;
            }
            if (c == '\n' || c == '\r') {
                fail("line break in string");
                return;
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (at_end()) {
                fail("unterminated string");
                return;
            }
            const char e = peek();
            ++pos_;
            switch (e) {
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                // \0 is accepted only when no digit follows, so "\01" fails instead of being read
                // as an octal escape.
                case '0':
                    if (peek() >= '0' && peek() <= '9') {
                        fail("invalid escape");
                        return;
                    }
                    out += '\0';
                    break;
                case '\n': break;  // line continuation
                case '\r':
                    if (peek() == '\n') ++pos_;
                    break;
                case 'x': {
                    std::uint32_t v = 0;
                    for (int i = 0; i < 2; ++i) {
                        const int digit = hex_value(peek());
                        if (digit < 0) {
                            fail("invalid \\x escape");
                            return;
                        }
                        v = v * 16 + static_cast<std::uint32_t>(digit);
                        ++pos_;
                    }
                    append_utf8(out, v);
                    break;
                }
                case 'u': {
                    std::uint32_t cp;
                    if (!read_hex4(cp)) return;
                    if (cp >= 0xD800 && cp <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
                        const std::size_t save = pos_;
                        pos_ += 2;
                        std::uint32_t low;
                        if (!read_hex4(low)) return;
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            pos_ = save;
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone surrogate cannot be written as UTF-8
                    }
                    append_utf8(out, cp);
                    break;
                }
                default:
                    if (e >= '1' && e <= '9') {
                        fail("invalid escape");
                        return;
                    }
                    out += e;  // \" \' \\ \/ and any other character stand for themselves
            }
        }
    }

    // The sign is taken first and applied at the end, so the magnitude is parsed from digits
    // alone. After a sign only Infinity and NaN may follow as words, and NaN keeps no sign.
    json read_number() {
        const std::size_t start = pos_;
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++pos_;
        }
        if (is_identifier_start(peek())) {
            const std::string word = read_identifier();
            if (word == "Infinity") {
                return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            }
            if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
            pos_ = start;
            fail("invalid number");
            return {};
        }
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos_ += 2;
            std::uint64_t value = 0;
            std::size_t digits = 0;
            bool overflow = false;
            while (true) {
                const int digit = hex_value(peek());
                if (digit < 0) break;
                if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
                value = value * 16 + static_cast<std::uint64_t>(digit);
                ++digits;
                ++pos_;
            }
            if (digits == 0) {
                fail("invalid hexadecimal number");
                return {};
            }
            if (overflow) return negative ? -std::ldexp(1.0, 64) : std::ldexp(1.0, 64);
            // Non-negative hexadecimal values are returned as uint64, so the json holds an
            // unsigned number even for 0x10, unlike decimal integers that fit int64.
            if (!negative) return value;
            // Negation is done in unsigned arithmetic: for -0x8000000000000000, 0 - 2^63 gives
            // 2^63, which cast to int64 is the least int64 value; larger magnitudes become
            // doubles.
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
                return static_cast<std::int64_t>(0 - value);
            }
            return -static_cast<double>(value);
        }
        const std::size_t digits_start = pos_;
        bool int_digits = false, frac_digits = false, is_float = false;
        while (peek() >= '0' && peek() <= '9') {
            ++pos_;
            int_digits = true;
        }
        if (peek() == '.') {
            is_float = true;
            ++pos_;
            while (peek() >= '0' && peek() <= '9') {
                ++pos_;
                frac_digits = true;
            }
        }
        if (!int_digits && !frac_digits) {
            fail("invalid number");
            return {};
        }
        if (peek() == 'e' || peek() == 'E') {
            is_float = true;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) {
                fail("invalid exponent");
                return {};
            }
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        std::string digits(s_.substr(digits_start, pos_ - digits_start));
        // Digits with no point or exponent are added up with an overflow test before each step; a
        // value above 18446744073709551615 falls through to strtod.
        if (!is_float) {
            // Integers that fit stay integers; larger ones become doubles.
            std::uint64_t value = 0;
            bool overflow = false;
            for (char d : digits) {
                const std::uint64_t digit = static_cast<std::uint64_t>(d - '0');
                if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                    overflow = true;
                    break;
                }
                value = value * 10 + digit;
            }
            if (!overflow) {
                // Positive values above the int64 maximum but within uint64 are kept unsigned:
                // 9223372036854775808 becomes an unsigned json number.
                if (!negative) return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                          ? json(static_cast<std::int64_t>(value))
                                          : json(value);
                // Magnitudes up to 2^63 fit a negative int64; "-9223372036854775809" does not and
                // is read by strtod as a double. "-0" gives the integer 0, while "-0.0" gives the
                // double -0.0.
                if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
                    return static_cast<std::int64_t>(0 - value);
                }
            }
        }
        if (digits.front() == '.') digits.insert(digits.begin(), '0');
        // strtod sees only the digits, point and exponent; an exponent too large for a double, as
        // in 1e999, gives HUGE_VAL, which is infinity.
        const double magnitude = std::strtod(digits.c_str(), nullptr);
        return negative ? -magnitude : magnitude;
    }
};

}  // namespace

Json5_Parse parse_json5(std::string_view text) { return Reader(text).run(); }

}  // namespace inkloom
