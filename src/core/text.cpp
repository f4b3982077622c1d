/*
 * Lowers ASCII capitals one byte at a time in a copy of the text.
 */
#include "core/text.h"

namespace inkloom {

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

}  // namespace inkloom
