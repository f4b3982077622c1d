#pragma once
// Speech bubble ids. Every bubble of a project carries an id of its own, so
// that an edit by id reaches the bubble it was meant for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

using Bubble_Map = Panel_Map<std::vector<Speech_Bubble>>;

// Whether a bubble of the project carries the id.
bool bubble_id_taken(const Bubble_Map& bubbles, std::string_view id);

// The id of a bubble added to the panel: "bubble_<panel id>_new_<n>", with n
// above every number such ids of the project hold and above `last_number`
// (the last one given out, which is updated), so that a number is not
// given out twice, also after its bubble was deleted.
std::string new_bubble_id(const Bubble_Map& bubbles, const std::string& panel_id, std::int64_t& last_number);

// Gives each bubble whose id an earlier bubble already carries (panels in
// map order, bubbles in list order) the first free id of "<id>_2",
// "<id>_3", ...; the first bubble of an id keeps it. Returns how many ids
// changed.
std::int64_t make_bubble_ids_unique(Bubble_Map& bubbles);

}  // namespace inkloom
