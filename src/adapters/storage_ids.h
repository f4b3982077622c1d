#pragma once
// The ids of a project as its file stores them. A file holds only UTF-8,
// and an id whose bytes are no UTF-8 reads back with those bytes as U+FFFD,
// so two such ids ("a\xff", "a\xfe") would come back as one, and one could
// come back as an id the project already holds. Each such id is given one
// stored name, the same wherever the id stands, that no other id of its
// kind has. An open renames the ids it reads so (load_project) and says so;
// a save renames those that came in otherwise (a console line, a reply).

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

// The stored name of each id that is no UTF-8, by kind: panel ids (the
// script's panels, the layouts' cells, the keys of panel_images,
// panel_errors and speech_bubbles, each bubble's panel, each character's
// first-appearance panel), character ids (the characters, each panel's
// characters present and speakers, each bubble's speaker) and bubble ids.
// The name is the id as it reads back, its bytes that are no UTF-8 as
// U+FFFD; when an id of the same kind that is UTF-8, or an earlier one in
// byte order, already has that name, it gets " (2)", " (3)" ... after it,
// the first that none has. A name that would be longer than
// MAX_OBJECT_ID_BYTES keeps as many whole characters before its suffix as
// fit, so the file opens again. Empty when every id is UTF-8.
struct Stored_Ids {
    std::map<std::string, std::string> panels;
    std::map<std::string, std::string> characters;
    std::map<std::string, std::string> bubbles;

    bool empty() const { return panels.empty() && characters.empty() && bubbles.empty(); }
    friend bool operator==(const Stored_Ids&, const Stored_Ids&) = default;
};
Stored_Ids stored_ids(const Comic_State& state);

// The state with every id of the renaming replaced by its stored name,
// everywhere it stands.
void rename_ids(Comic_State& state, const Stored_Ids& renaming);

// What an open that renamed these ids tells the user: one line for each id,
// panels first, then characters, then bubbles, each kind in byte order, each
// line after separator (a line feed, "; "):
// "panel id \"a\xff\" is not UTF-8: opened as \"a\ufffd (2)\", the id the
// next save writes" (the id with its bytes that are no UTF-8 as escapes, both
// with their control characters as escapes, so the line is UTF-8 and stays
// one line). At most at_most lines (at least 2) in all: when more ids were
// renamed, the first at_most - 1 have their lines and a last line counts the
// rest: "5 more ids are not UTF-8: each opened as the id the next save
// writes". Empty for an empty renaming.
std::string renamed_ids_notice(const Stored_Ids& renaming, std::string_view separator,
                               std::size_t at_most = std::numeric_limits<std::size_t>::max());

}  // namespace inkloom
