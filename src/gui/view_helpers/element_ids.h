#pragma once
// The element ids of a project's objects (a panel, a character): the id's
// format takes a bounded key of the object's id, so that a frame costs what
// the screen shows however long a project's ids are, and the click dispatch
// finds the object again by the same key.

#include <cstddef>
#include <string>
#include <string_view>

namespace inkloom {

// The longest object id that an element id carries as it is.
inline constexpr std::size_t ELEMENT_KEY_MAX_BYTES = 64;

// The key of an object's id in its element ids: the id itself when it is at
// most ELEMENT_KEY_MAX_BYTES long; else its first ELEMENT_KEY_MAX_BYTES
// bytes (less a character cut in two), "~" and 16 hex digits of a hash of
// the whole id, in the frame's scratch memory. A long id's key is longer
// than ELEMENT_KEY_MAX_BYTES, so it never equals a short id; two long ids
// with the same beginning differ by their hash.
std::string_view element_key(std::string_view id);

// An object's element id: the format's one "%s" takes the key byte for byte
// (for example "panel_card_%s", "btn_char_ref_%s"); a longer text passed as
// the key is first made a key. In the frame's scratch memory.
std::string_view object_element_id(const char* format, std::string_view key);

}  // namespace inkloom
