#pragma once
// The colours inkloom-classic's window uses in more than one place.

#include "raylib.h"

namespace inkloom::classic::palette {

inline constexpr Color BRIGHT{245, 245, 255, 255};   // titles and bright text
inline constexpr Color TEXT{228, 228, 240, 255};     // ordinary text on cards
inline constexpr Color LABEL{148, 148, 168, 255};    // field labels and secondary text
inline constexpr Color MUTED{98, 98, 118, 255};      // muted text
inline constexpr Color ERROR_RED{248, 113, 113, 255};
inline constexpr Color AMBER{251, 191, 36, 255};
inline constexpr Color OK_GREEN{52, 211, 153, 255};
inline constexpr Color ACCENT{99, 102, 241, 255};

}  // namespace inkloom::classic::palette
