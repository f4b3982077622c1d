#pragma once
// Speech bubble sizing and placement inside one panel. Coordinates are the
// panel's pixels, origin at its top-left corner, y growing downwards; a
// bubble's position is its top-left corner. All arithmetic is 32-bit float
// and keeps a fixed order of operations, so results are reproducible to the
// last bit.

#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

// The style of every placed dialogue bubble.
inline const Speech_Bubble_Style DEFAULT_BUBBLE_STYLE{
    .background_color = "#ffffff",
    .border_color = "#000000",
    .border_width = 2,
    .border_radius = 16,
    .font_family = "Comic Sans MS, cursive, sans-serif",
    .font_size = 14,
    .text_color = "#000000",
    .padding = 12,
};

// The caption box: the default style on a light grey ground.
inline const Speech_Bubble_Style CAPTION_BUBBLE_STYLE = [] {
    Speech_Bubble_Style style = DEFAULT_BUBBLE_STYLE;
    style.background_color = "#f5f5f5";
    style.border_color = "#999999";
    return style;
}();

// minv below minv, else maxv above maxv, else v. The minimum is tested
// first, so when maxv < minv any v >= minv yields maxv.
float clampf(float v, float minv, float maxv);

// Width and height of a bubble holding the text (25 bytes per line).
Size calculate_bubble_size(std::string_view text, const Speech_Bubble_Style& style);

// A copy of the bubble sized from its text and placed by its type near the
// speaker point; (0, 0) stands for the panel's lower middle. Only size,
// position, tail_direction and tail_target change.
Speech_Bubble auto_place_bubble(const Speech_Bubble& bubble, float panel_w, float panel_h, Position speaker_pos);

// One bubble per dialogue line, each above its speaker and lifted 10 pixels
// per line before it, then a caption box when the panel has a caption.
std::vector<Speech_Bubble> auto_place_panel_bubbles(const Panel& panel, float panel_w, float panel_h);

}  // namespace inkloom
