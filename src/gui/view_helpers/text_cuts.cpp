/*
 * Cuts texts to a byte budget on UTF-8 character boundaries by stepping back or forward over
 * continuation bytes. A shortened preview is marked with an ellipsis in frame memory.
 */
#include "gui/view_helpers/text_cuts.h"

#include "gui/runtime/frame_arena.h"

namespace inkloom {

namespace {
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // text[max_bytes] exists here, because the text is longer than max_bytes.
    std::size_t end = max_bytes;
    // The byte after the cut continues a character: drop that character's start too.
    while (end > 0 && continuation_byte(text[end])) --end;
    return text.substr(0, end);
}

std::string_view utf8_suffix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t start = text.size() - max_bytes;
    while (start < text.size() && continuation_byte(text[start])) ++start;
    return text.substr(start);
}

std::string_view shown_text(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    const std::string_view head = utf8_prefix(text, max_bytes);
    return frame_format("%.*s\xE2\x80\xA6", static_cast<int>(head.size()), head.data());
}

}  // namespace inkloom
