#pragma once
// Lexical path handling shared by the store, the export and the desktop's
// path rules. Nothing here touches the file system.

#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

// Cleans a path lexically: repeated separators become one, "." elements are
// dropped, a ".." element removes the element before it (at the root it is
// dropped; at the start of a relative path it is kept), a trailing separator
// is dropped, and a result that would be empty becomes ".".
std::string clean_path(std::string_view path);

// Joins a and b with "/" and cleans the result. Empty parts are skipped;
// two empty parts give the empty text. The only failure is running out of
// memory: "path join failed: %v" (Storage, not recoverable).
Result<std::string> join_paths(std::string_view a, std::string_view b);

// The text before the last "/" of path ("/" when that slash is the first
// character); empty when path has no "/". Not cleaned.
std::string path_directory(std::string_view path);

// Whether path holds a NUL byte. The system takes paths as C strings, which
// end at the first NUL, so such a path would act on another file than the
// one it names: callers refuse it.
bool holds_nul_byte(std::string_view path);

}  // namespace inkloom
