#include "adapters/fal_payload.h"

#include <cstdio>

namespace inkloom {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the byte
// there does not begin one (overlong forms, surrogates and values above
// U+10FFFF are not valid).
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return len;
}

}  // namespace

std::string fal_json_escape(std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 8);
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = utf8_sequence_length(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (len > 1) {
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        const char c = s[i++];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += HEX[(c >> 4) & 0xF];
                    out += HEX[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string build_fal_payload(const std::string& prompt, const std::string& negative_prompt,
                              std::int64_t seed, const std::string& image_size,
                              const std::vector<std::string>& reference_images,
                              float reference_strength) {
    std::string reference_part;
    if (!reference_images.empty() && reference_strength > 0) {
        std::string array = "[";
        for (std::size_t i = 0; i < reference_images.size(); ++i) {
            if (i > 0) array += ",";
            array += "{\"url\":\"" + fal_json_escape(reference_images[i]) + "\"}";
        }
        array += "]";
        char strength[64];
        std::snprintf(strength, sizeof strength, "%.2f", static_cast<double>(reference_strength));
        reference_part = ",\"reference_images\":" + array + ",\"reference_image_strength\":" + strength;
    }
    std::string negative_part;
    if (!negative_prompt.empty()) {
        negative_part = ",\"negative_prompt\":\"" + fal_json_escape(negative_prompt) + "\"";
    }
    std::string size_part;
    if (!image_size.empty()) size_part = ",\"image_size\":\"" + fal_json_escape(image_size) + "\"";

    return "{\"prompt\":\"" + fal_json_escape(prompt) + "\"" + negative_part + size_part +
           reference_part + ",\"seed\":" + std::to_string(seed) + "}";
}

}  // namespace inkloom
