#pragma once
// The darkened backdrop under an overlay card: it covers the whole window
// and, taking the pointer, keeps everything beneath it from reacting.

#include <cstdint>
#include <string_view>

namespace inkloom::gui {

// Black at `alpha` times the look's full backdrop alpha.
void declare_backdrop(std::string_view id, std::int16_t z_index, float alpha);

}  // namespace inkloom::gui
