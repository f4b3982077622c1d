#pragma once
// Release procedures. The records own their lists by value, so releasing
// means emptying: afterwards each list and map is empty and reusable.

#include "core/types.h"

namespace inkloom {

void dispose_character(Character& c);
void dispose_script(Comic_Script& script);
void dispose_page_layouts(std::vector<Page_Layout>& layouts);
void dispose_speech_bubbles(Panel_Map<std::vector<Speech_Bubble>>& bubbles);
void dispose_state(Comic_State& state);

}  // namespace inkloom
