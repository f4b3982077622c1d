#pragma once
// The two passes every script goes through before it becomes the project's
// script: filling what is missing, and the minimal usability test.

#include "core/types.h"

namespace inkloom {

// Fills an empty title and synopsis, empty character ids and names, zero
// character seeds, and missing page and panel numbers and panel ids.
// Present values stay, even where they clash with the numbering. The lists
// are filled in place and handed back (pass an rvalue to avoid a copy).
Comic_Script normalize_script(Comic_Script script);

// True when the title and synopsis are not empty and there is a page.
bool script_is_valid_minimal(const Comic_Script& script);

}  // namespace inkloom
