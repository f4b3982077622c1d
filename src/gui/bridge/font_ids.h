#pragma once
// The font ids that text elements carry; the bridge loads one font per id.

#include <cstdint>

namespace inkloom::gui {

inline constexpr std::uint16_t CLAY_FONT_BODY = 0;   // sans-serif regular
inline constexpr std::uint16_t CLAY_FONT_TITLE = 1;  // the same sans-serif, loaded as a font of its own
inline constexpr std::uint16_t CLAY_FONT_MONO = 2;   // monospace regular

}  // namespace inkloom::gui
