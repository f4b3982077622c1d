#pragma once
// The layout presets, the card style and the four text styles that the
// views share. Presets return a layout to start from; text styles declare
// one text element inside the open element (the layout engine copies the
// text into the frame: the caller's string may change right after).

#include <cstdint>
#include <string_view>

#include "gui/theme/look.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// Grows in width, fits in height, padding 16, gap 8, top to bottom.
clay::Layout_Config clay_card_layout();
// Grows in width, fits in height, gap 8, left to right.
clay::Layout_Config clay_row_layout();
// Grows in width, fixed height (36), padding 12/12/8/8, left to right.
clay::Layout_Config clay_input_layout();
// Fits its label, fixed height (36), padding 16/16/6/6, children centred.
clay::Layout_Config clay_button_layout();

// The card preset with the card surface, rounded corners and a 1 px border.
clay::Element_Declaration clay_card_style(clay::Element_Id id = {});

void clay_body_text(std::string_view text, clay::Color color, std::uint16_t size);
void clay_title_text(std::string_view text, clay::Color color, std::uint16_t size);
// Body font, 14, muted.
void clay_muted_text(std::string_view text);
// Body font, 12, letter spacing 1, muted: captions.
void clay_label_text(std::string_view text);
// A text in the given look.
void clay_text(std::string_view text, const Text_Look& look);
// The monospace font, for numbered list rows.
void clay_mono_text(std::string_view text, clay::Color color, std::uint16_t size);

}  // namespace inkloom::gui
