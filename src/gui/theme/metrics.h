/*
 * Fixed 16-bit scales for font sizes, control heights and spacing, read by the shared presets and
 * views in place of literal pixel values. Each group runs in one direction from small to large.
 */
#pragma once
// The desktop's font ids, font sizes, control heights and spacing steps.

#include <cstdint>

#include "gui/bridge/font_ids.h"

namespace inkloom::gui {

// Seven text sizes from 12 to 36; the caption style in the presets uses the smallest.
inline constexpr std::uint16_t CLAY_FONT_SIZE_XS = 12;
inline constexpr std::uint16_t CLAY_FONT_SIZE_SM = 14;
inline constexpr std::uint16_t CLAY_FONT_SIZE_MD = 16;
inline constexpr std::uint16_t CLAY_FONT_SIZE_LG = 20;
inline constexpr std::uint16_t CLAY_FONT_SIZE_XL = 24;
inline constexpr std::uint16_t CLAY_FONT_SIZE_2XL = 30;
inline constexpr std::uint16_t CLAY_FONT_SIZE_3XL = 36;

// Control heights step by 8, from 28 to 52.
inline constexpr std::uint16_t CLAY_HEIGHT_SM = 28;
inline constexpr std::uint16_t CLAY_HEIGHT_MD = 36;
inline constexpr std::uint16_t CLAY_HEIGHT_LG = 44;
inline constexpr std::uint16_t CLAY_HEIGHT_XL = 52;

// Each spacing constant equals the number in its name, so changing a value means renaming the
// constant too. Card padding uses 16, and card and row gaps use 8.
inline constexpr std::uint16_t CLAY_SPACE_2 = 2;
inline constexpr std::uint16_t CLAY_SPACE_4 = 4;
inline constexpr std::uint16_t CLAY_SPACE_6 = 6;
inline constexpr std::uint16_t CLAY_SPACE_8 = 8;
inline constexpr std::uint16_t CLAY_SPACE_10 = 10;
inline constexpr std::uint16_t CLAY_SPACE_12 = 12;
inline constexpr std::uint16_t CLAY_SPACE_16 = 16;
inline constexpr std::uint16_t CLAY_SPACE_20 = 20;
inline constexpr std::uint16_t CLAY_SPACE_24 = 24;
inline constexpr std::uint16_t CLAY_SPACE_32 = 32;
inline constexpr std::uint16_t CLAY_SPACE_40 = 40;
inline constexpr std::uint16_t CLAY_SPACE_48 = 48;
inline constexpr std::uint16_t CLAY_SPACE_64 = 64;

}  // namespace inkloom::gui
