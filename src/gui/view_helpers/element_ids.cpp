#include "gui/view_helpers/element_ids.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/runtime/frame_arena.h"
#include "gui/view_helpers/text_cuts.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

namespace {

// The most bytes an object's element id takes besides its key.
constexpr std::size_t ELEMENT_FORMAT_MAX_BYTES = 64;
constexpr std::size_t HASH_DIGITS = 16;
constexpr std::size_t LONG_KEY_MAX_BYTES = ELEMENT_KEY_MAX_BYTES + 1 + HASH_DIGITS;

}  // namespace

std::string_view element_key(std::string_view id) {
    if (id.size() <= ELEMENT_KEY_MAX_BYTES) return id;
    std::string_view head = utf8_prefix(id, ELEMENT_KEY_MAX_BYTES);
    // A cut inside a valid character drops at most three bytes; more means
    // the id is not UTF-8, and its bytes are taken as they are, so that a
    // long id's key always stays longer than any short id.
    if (head.size() + 3 < ELEMENT_KEY_MAX_BYTES) head = id.substr(0, ELEMENT_KEY_MAX_BYTES);
    // The layout engine's id hash reads eight bytes a step in four lanes:
    // a long id is hashed fast, and the same id always gives the same key.
    char key[LONG_KEY_MAX_BYTES + 1];
    std::memcpy(key, head.data(), head.size());
    std::snprintf(key + head.size(), sizeof key - head.size(), "~%016llx",
                  static_cast<unsigned long long>(clay::make_id(id).value));
    return frame_text(std::string_view(key, head.size() + 1 + HASH_DIGITS));
}

std::string_view object_element_id(const char* format, std::string_view key) {
    // Put together byte for byte: a key may hold any byte, a zero too.
    const std::string_view f(format);
    const std::size_t at = f.find("%s");
    if (at == std::string_view::npos) return frame_text(f);
    if (key.size() > LONG_KEY_MAX_BYTES) key = element_key(key);  // an id passed whole
    std::string whole;
    char text[ELEMENT_FORMAT_MAX_BYTES + LONG_KEY_MAX_BYTES];
    const std::size_t size = f.size() - 2 + key.size();
    char* out = text;
    if (size > sizeof text) {
        whole.resize(size);
        out = whole.data();
    }
    std::memcpy(out, f.data(), at);
    std::memcpy(out + at, key.data(), key.size());
    std::memcpy(out + at + key.size(), f.data() + at + 2, f.size() - at - 2);
    return frame_text(std::string_view(out, size));
}

}  // namespace inkloom
