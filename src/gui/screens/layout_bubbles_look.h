#pragma once
// What inkloom and inkloom-lite show differently on the Layout and Bubbles
// screens: every text, size and colour that differs, and the switches for
// the elements that only one of the programs declares. The views read the
// running program's records through layout_look() and bubbles_look().

#include <cstdint>
#include <string_view>

#include "gui/screens/screens_look.h"
#include "gui/theme/look.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

struct Pattern_Card_Look {
    float width;
    float height;
    clay::Padding padding;
    bool hover;  // the hover background; false: always bg
    clay::Color bg;
    clay::Color hover_bg;
    float radius;
    clay::Color border;
    Text_Look name;
    Text_Look max;
};

struct List_Row_Look {
    float height;
    clay::Padding padding;
    bool highlight;  // selected and hovered backgrounds; false: none, and a "> " marker before the text
    bool mono;       // the monospace font
    std::uint16_t text_size;
    clay::Color idle;  // the text of rows neither selected nor hovered
};

struct Layout_Look {
    // The screen without page layouts.
    std::string_view empty_message;  // after the title, when not empty
    std::string_view empty_hint;
    bool caption_labels;  // captions in the label style; false: muted texts
    std::string_view page_size_caption;
    std::string_view pattern_caption;
    std::uint16_t chip_gap;
    std::uint16_t card_gap;
    Pattern_Card_Look pattern_card;
    // The detail card.
    bool info_row;  // "LayoutDetailInfo" under the header; false: "LayoutDetailHeader" is that row
    std::uint16_t info_size;
    std::uint16_t content_gap;
    bool left_column;  // the wireframe in "LayoutLeftCol" with the selected cell's info below it
    float wireframe_width;  // without the left column: the wireframe's share of the row
    clay::Color wireframe_bg;
    float wireframe_radius;
    bool pages_caption;
    std::uint16_t page_list_gap;
    List_Row_Look page_row;
};

struct Bubble_Type_Button_Look {
    float min_width;
    float height;
    clay::Padding padding;
    float radius;
    bool hover;
    clay::Color active_bg;
    clay::Color idle_bg;
    std::uint16_t text_size;
    clay::Color active_text;
    clay::Color idle_text;
};

struct Bubble_Field_Look {
    float height;
    clay::Padding padding;
    clay::Color bg;
    float radius;
    clay::Color border_selected;
    clay::Color border_idle;
    std::uint16_t text_size;
    clay::Color text_selected;
    clay::Color text_idle;
};

struct Bubbles_Look {
    Empty_Screen_Look empty;
    float nav_height;
    std::uint16_t nav_gap;
    bool nav_split;  // the position, a muted panel count and a spacer; false: one line
    std::uint16_t nav_size;
    Text_Look no_panels;
    const char* page_format;  // page index + 1, page count, panel count
    std::uint16_t page_size;
    bool spacers;  // "Auto Place" and "Add" at the far end of their rows
    std::uint16_t count_size;
    std::uint16_t list_gap;
    List_Row_Look row;
    bool editor_grows;  // the editor block as wide as the card; false: fits its content
    clay::Padding editor_padding;
    std::uint16_t editor_gap;
    clay::Color editor_bg;
    float editor_radius;
    bool editor_border;
    std::uint16_t editing_size;
    Bubble_Type_Button_Look type_button;
    bool text_caption_label;  // "TEXT" in the label style; false: muted "Text:"
    Bubble_Field_Look field;
};

const Layout_Look& layout_look();
const Bubbles_Look& bubbles_look();

}  // namespace inkloom::gui
