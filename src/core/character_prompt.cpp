/*
 * Writes a character's prompt sentence from its template and computes reproducible seeds with a
 * multiply-by-31 hash over UTF-8 code points. hash_string decodes each code point with
 * decode_code_point and folds it in with hash_step. seed_from_hash then turns the signed 32-bit
 * state into a non-negative seed, so equal inputs always give equal seeds.
 */
#include "core/character_prompt.h"

#include <string>

#include "shared/profile.h"

namespace inkloom {

namespace {

std::string_view or_default(const std::string& value, std::string_view fallback) {
    // The returned view points into the template's string and is valid only while that string
    // lives, which covers the append that uses it.
    return value.empty() ? fallback : std::string_view(value);
}

// Decodes one UTF-8 sequence at the front of `s`. Overlong forms, surrogates,
// values above U+10FFFF and truncated sequences are invalid: they yield
// U+FFFD and consume a single byte.
char32_t decode_code_point(std::string_view s, std::size_t& used) {
    constexpr char32_t replacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto is_cont = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    used = 1;
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return b0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms;
    // 0xC3 0xA9 decodes to U+00E9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!is_cont(1)) return replacement;
        used = 2;
        return (char32_t(b0 & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!is_cont(1) || !is_cont(2)) return replacement;
        const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        // Three-byte results below U+0800 are overlong, and U+D800..U+DFFF are surrogates; both
        // are rejected after decoding.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return replacement;
        used = 3;
        return cp;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!is_cont(1) || !is_cont(2) || !is_cont(3)) return replacement;
        const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                            (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF) return replacement;
        used = 4;
        return cp;
    }
    // Continuation bytes 0x80..0xBF and lead bytes 0xF5 and above start no sequence.
    return replacement;
}

// state * 31 + value with 32-bit wrap-around, computed unsigned so that the
// overflow is defined; the conversion back to signed is modular.
void hash_step(std::int32_t& hash, std::uint32_t value) {
    hash = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 31u + value);
}

// Widens with the sign, takes the magnitude (-2147483648 becomes
// 2147483648) and reduces it below 2147483647.
std::int64_t seed_from_hash(std::int32_t hash) {
    std::int64_t v = hash;
    // This is done in 64 bits so that the magnitude of -2147483648 fits.
    if (v < 0) v = -v;
    // A magnitude of exactly 2147483647 becomes 0, as does 0 itself.
    return v % 2147483647;
}

}  // namespace

std::string build_character_prompt(const Character& c, std::string_view action, std::string_view setting,
                                   std::string_view lighting) {
    const Character_Prompt_Template& t = c.prompt_template;
    std::string out;
    out.reserve(160);
    // With an empty age the sentence begins "young adult-year-old person, ". Empty hair, eye and
    // skin words leave only spaces before their nouns.
    out.append(or_default(t.age, "young adult")).append("-year-old ");
    out.append(or_default(t.gender, "person")).append(", ");
    out.append(t.hair_color).append(" ").append(t.hair_style).append(" hair, ");
    out.append(t.eye_color).append(" eyes, ");
    out.append(t.skin_tone).append(" skin, ");
    out.append(or_default(t.body_type, "average")).append(" build, wearing ");
    out.append(or_default(t.outfit, "casual clothing")).append(", ");
    out.append(or_default(t.accessories, "no accessories")).append(", ");
    out.append(t.distinguishing_features).append(", ");
    out.append(action).append(", ");
    out.append(setting).append(", ");
    out.append(lighting);
    return out;
}

std::string build_character_prompt_with_style(const Character& c, std::string_view action,
                                              std::string_view setting, std::string_view lighting,
                                              std::string_view art_style) {
    std::string sentence = build_character_prompt(c, action, setting, lighting);
    // The prefix is skipped only for an empty style without the profile flag; with the flag set,
    // the result begins " style. ".
    if (art_style.empty() && !build_profile().character_prompt_always_styled) return sentence;
    std::string out;
    // The 8 is the length of " style. ".
    out.reserve(art_style.size() + 8 + sentence.size());
    out.append(art_style).append(" style. ").append(sentence);
    return out;
}

void hash_char(std::int32_t& hash, unsigned char c) { hash_step(hash, c); }

void hash_string(std::int32_t& hash, std::string_view s) {
    while (!s.empty()) {
        std::size_t used = 1;
        const char32_t cp = decode_code_point(s, used);
        // Example: "ab" hashes 0*31+97 = 97, then 97*31+98 = 3105, which is also its seed.
        hash_step(hash, static_cast<std::uint32_t>(cp));
        s.remove_prefix(used);
    }
}

void hash_decimal_int(std::int32_t& hash, std::int64_t n) {
    const std::string digits = std::to_string(n);
    // A negative number contributes its '-' byte first.
    for (char ch : digits) hash_char(hash, static_cast<unsigned char>(ch));
}

std::int64_t derive_seed_from_string(std::string_view s) {
    std::int32_t hash = 0;
    hash_string(hash, s);
    return seed_from_hash(hash);
}

std::int64_t generate_panel_seed(std::string_view project_id, std::int64_t page_number, std::int64_t panel_number,
                                 std::string_view panel_id) {
    std::int32_t hash = 0;
    // ASCII separators and digits hash as their code points, so the result equals
    // derive_seed_from_string of the joined text, such as "p_1_2_x".
    hash_string(hash, project_id);
    hash_char(hash, '_');
    hash_decimal_int(hash, page_number);
    hash_char(hash, '_');
    hash_decimal_int(hash, panel_number);
    hash_char(hash, '_');
    hash_string(hash, panel_id);
    return seed_from_hash(hash);
}

}  // namespace inkloom
