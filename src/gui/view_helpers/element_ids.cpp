#include "gui/view_helpers/element_ids.h"

#include "gui/runtime/frame_arena.h"
#include "gui/view_helpers/text_cuts.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

std::string_view element_key(std::string_view id) {
    if (id.size() <= ELEMENT_KEY_MAX_BYTES) return id;
    const std::string_view head = utf8_prefix(id, ELEMENT_KEY_MAX_BYTES);
    // The layout engine's id hash reads eight bytes a step in four lanes:
    // a long id is hashed fast, and the same id always gives the same key.
    const auto hash = static_cast<unsigned long long>(clay::make_id(id).value);
    return frame_format("%.*s~%016llx", static_cast<int>(head.size()), head.data(), hash);
}

std::string_view object_element_id(const char* format, std::string_view key) {
    const std::string_view f(format);
    const std::size_t at = f.find("%s");
    if (at == std::string_view::npos) return frame_text(f);
    return frame_format("%.*s%.*s%s", static_cast<int>(at), format, static_cast<int>(key.size()), key.data(),
                        format + at + 2);
}

}  // namespace inkloom
