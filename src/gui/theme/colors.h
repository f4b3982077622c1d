#pragma once
// The desktop's named colours (r, g, b, a on the scale 0 to 255), darkest
// background first. Every view names its colours by these names; the few
// colours that are no theme colour live with the look that uses them
// (gui/theme/look.h).

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

constexpr clay::Color rgba(float r, float g, float b, float a = 255) { return clay::Color{r, g, b, a}; }
constexpr clay::Color with_alpha(clay::Color c, float a) { return clay::Color{c.r, c.g, c.b, a}; }

inline constexpr clay::Color CLAY_BG_APP = rgba(10, 10, 15);          // window clear colour, root
inline constexpr clay::Color CLAY_BG_SIDEBAR = rgba(14, 14, 22);      // sidebar
inline constexpr clay::Color CLAY_BG_BAR = rgba(16, 16, 24);          // pipeline bar and bottom bar
inline constexpr clay::Color CLAY_BG_INPUT = rgba(16, 16, 26);        // input boxes
inline constexpr clay::Color CLAY_BG_INSET = rgba(18, 18, 30);        // empty states, inset panels
inline constexpr clay::Color CLAY_BG_CARD = rgba(22, 22, 34);         // cards and overlay cards
inline constexpr clay::Color CLAY_BORDER_SUBTLE = rgba(24, 24, 38);   // dividers, bar separators
inline constexpr clay::Color CLAY_BG_CHIP = rgba(28, 28, 42);         // stat chips, tracks, idle connectors
inline constexpr clay::Color CLAY_BG_HOVER = rgba(30, 30, 46);        // hovered rows, cards, stat chips
inline constexpr clay::Color CLAY_BG_BUTTON = rgba(32, 32, 48);       // default and small buttons
inline constexpr clay::Color CLAY_BG_SELECTED = rgba(34, 34, 52);     // selected list rows
inline constexpr clay::Color CLAY_BORDER = rgba(38, 38, 56);          // card border
inline constexpr clay::Color CLAY_BORDER_INPUT = rgba(42, 42, 62);    // border of an unselected input
inline constexpr clay::Color CLAY_BG_BUTTON_HOVER = rgba(44, 44, 62); // hovered default and small buttons
inline constexpr clay::Color CLAY_SOFT = rgba(50, 46, 110);           // soft button
inline constexpr clay::Color CLAY_SOFT_HOVER = rgba(66, 60, 132);
inline constexpr clay::Color CLAY_TEXT_DIM = rgba(75, 75, 100);       // dim hints, idle stage dots
inline constexpr clay::Color CLAY_ACCENT = rgba(99, 102, 241);        // primary buttons, active items, focus
inline constexpr clay::Color CLAY_PROGRESS_FILL = rgba(99, 102, 241);
inline constexpr clay::Color CLAY_TEXT_MUTED = rgba(120, 120, 150);   // muted and caption text
inline constexpr clay::Color CLAY_ACCENT_HOVER = rgba(129, 132, 255);
inline constexpr clay::Color CLAY_TEXT_SECONDARY = rgba(175, 175, 200);
inline constexpr clay::Color CLAY_DANGER = rgba(180, 30, 30);
inline constexpr clay::Color CLAY_DANGER_HOVER = rgba(210, 45, 45);
inline constexpr clay::Color CLAY_TEXT = rgba(240, 240, 248);         // primary text, button labels
inline constexpr clay::Color CLAY_TEXT_BRIGHT = rgba(255, 255, 255);  // active labels, titles
inline constexpr clay::Color CLAY_SUCCESS = rgba(52, 211, 153);
inline constexpr clay::Color CLAY_ERROR = rgba(248, 113, 113);
inline constexpr clay::Color CLAY_WARNING = rgba(251, 191, 36);

// No background is drawn.
inline constexpr clay::Color CLAY_NONE = rgba(0, 0, 0, 0);
inline constexpr clay::Color OPAQUE_WHITE = rgba(255, 255, 255);
inline constexpr clay::Color OPAQUE_BLACK = rgba(0, 0, 0);

// Translucent tints of the kit.
inline constexpr clay::Color TINT_ACTIVE = with_alpha(CLAY_ACCENT, 18);  // active toggle chip, nav item
inline constexpr clay::Color TINT_OUTLINE = with_alpha(CLAY_ACCENT, 50);  // recommended button outline
inline constexpr clay::Color TINT_HOVER = with_alpha(OPAQUE_WHITE, 8);  // hovered chip, nav item, stage
inline constexpr clay::Color TINT_HOVER_GHOST = with_alpha(OPAQUE_WHITE, 12);  // hovered ghost button
inline constexpr float STATUS_FILL_ALPHA = 80;                                 // badge and callout fills

// inkloom-lite's palette, shared by its looks of the frame and the screens.
inline constexpr clay::Color LITE_TEXT = rgba(245, 245, 250);
inline constexpr clay::Color LITE_MUTED = rgba(145, 145, 170);
inline constexpr clay::Color LITE_LABEL = rgba(190, 190, 210);
inline constexpr clay::Color LITE_FIELD = rgba(20, 20, 30);
inline constexpr clay::Color LITE_CARD = rgba(28, 28, 40);
inline constexpr clay::Color LITE_GREEN = rgba(34, 197, 94);
inline constexpr clay::Color LITE_RED = rgba(239, 68, 68);

}  // namespace inkloom::gui
