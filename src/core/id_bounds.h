#pragma once
// The bound on the length of a project's panel and character ids. Every
// frame of the windows looks a shown panel or character up by its id, and
// each look-up compares or hashes the whole id, so an id of megabytes would
// cost milliseconds a frame. Real ids are a few dozen bytes ("panel_001_001",
// "char_001"); a project file or a script reply that holds a longer one than
// the bound is refused where it comes in, so no such id reaches a frame.

#include <cstddef>
#include <string>

#include "core/types.h"

namespace inkloom {

// The longest panel or character id a project may hold, in bytes.
inline constexpr std::size_t MAX_OBJECT_ID_BYTES = 1024;

// The first panel or character id of the script longer than
// MAX_OBJECT_ID_BYTES, as its place and size:
// "pages[0].panels[2].panel_id: an id of 5000 bytes, more than the
// 1024-byte limit"; empty when every id is within the bound. Looked at: the
// characters' ids, and each panel's id, characters present and speakers.
std::string script_ids_problem(const Comic_Script& script);

// The same for a whole project, its script's places starting "script.":
// besides the script, the characters' ids and first-appearance panels, the
// keys of panel_images, panel_errors and speech_bubbles, each bubble's panel
// and speaker, and each layout cell's panel.
std::string state_ids_problem(const Comic_State& state);

}  // namespace inkloom
