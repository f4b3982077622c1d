#pragma once
// Projects whose ids are given byte for byte, and their files as a tool
// that writes such ids unchanged (bytes that are no UTF-8 included) would
// write them: for the tests of how ids that are no UTF-8 are stored and
// how each program's open tells of them.

#include <string>
#include <vector>

#include "core/types.h"

namespace inkloom::test {

struct Ids {
    std::vector<std::string> panels;      // the script's panels, in order
    std::vector<std::string> characters;  // the characters, in order
    std::vector<std::string> bubbles;     // one bubble for each panel
    std::vector<std::string> orphans;     // panel_errors keys that no panel has
};

// One page: panel i has picture i ("https://cdn.example/picture<i>.png"),
// error i, layout cell i and bubble i, spoken by character i (of those
// there are); every character is present in every panel, and character j
// first appears in panel j.
Comic_State project_of(const Ids& ids);

// The project file of project_of(ids) with every id's own bytes in it.
std::string file_with_raw_ids(const Ids& ids);

// Every from in text replaced by to.
void replace_all(std::string& text, const std::string& from, const std::string& to);

}  // namespace inkloom::test
