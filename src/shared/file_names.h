#pragma once
// Names the program gives files: the one sanitiser for ids (panel ids and
// the like, from services or project files) that become part of a file
// name, and the random part of the names of temporary files and folders.

#include <cstddef>
#include <string>
#include <string_view>

namespace inkloom {

inline constexpr std::size_t FILE_ID_MAX_LENGTH = 64;

// Keeps [A-Za-z0-9_-] and maps every other byte to "_"; caps the length.
// When anything changed, a short hash of the original id is appended
// ("-" and 8 hex digits) so that different ids stay different. An id that
// needs no change comes back exactly as it was.
std::string sanitize_file_id(std::string_view id);

// Six random letters and digits, the part of a temporary file's or a
// private folder's name that no other program can guess.
inline constexpr std::size_t RANDOM_NAME_SUFFIX_LENGTH = 6;
std::string random_name_suffix();

}  // namespace inkloom
