#include "shared/file_names.h"

#include <cstdint>
#include <cstdio>

#include "shared/hash.h"

namespace inkloom {

namespace {

bool is_kept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string sanitize_file_id(std::string_view id) {
    std::string out;
    out.reserve(id.size() < FILE_ID_MAX_LENGTH ? id.size() : FILE_ID_MAX_LENGTH);
    bool changed = id.empty() || id.size() > FILE_ID_MAX_LENGTH;
    for (char c : id.substr(0, FILE_ID_MAX_LENGTH)) {
        if (is_kept(c)) {
            out += c;
        } else {
            out += '_';
            changed = true;
        }
    }
    if (!changed) return out;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(fnv1a32(id)));
    return out + suffix;
}

}  // namespace inkloom
