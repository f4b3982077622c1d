#pragma once
// What inkloom and inkloom-lite show differently on the Story, Script,
// Characters, Panels, Export and Community screens. One record per screen
// holds every text, size and colour that differs, and the switches for the
// elements that only one of the programs declares; the views read the
// running program's record through screens_look().

#include <cstdint>
#include <span>
#include <string_view>

#include "gui/theme/look.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// How a card opens: a section header (with its id and subtitle), or a plain
// title text without id or subtitle.
struct Card_Title_Look {
    bool section_header;
    Text_Look plain;
};

// The boxes that show a text field's value.
struct Field_Look {
    bool border;             // 1 px border, the accent while selected; false: none
    clay::Color bg;
    float radius;
    std::uint16_t text_size;
    bool uniform_text;       // every value and placeholder in uniform_color
    clay::Color uniform_color;
};

// What a screen without data shows: the kit's empty-state box, or a card
// with a title, a message and hint lines as plain texts.
struct Empty_Screen_Look {
    bool boxed;
    std::string_view title;
    std::string_view message;
    std::span<const std::string_view> hints;  // boxed: at most one
};

// The plain texts of the unboxed empty screens.
struct Plain_Card_Look {
    Text_Look title;
    Text_Look message;
    Text_Look hint;
};

struct Story_Labels {
    std::string_view idea;
    std::string_view genre;
    std::string_view art_style;
    std::string_view audience;
    std::string_view export_path;
    std::string_view project_path;
    std::string_view pages;
    std::string_view format;
};

struct Story_Look {
    Story_Labels labels;
    bool caption_labels;  // labels in the caption style; false: in label_text
    Text_Look label_text;
    std::string_view idea_placeholder;
    clay::Padding idea_padding;
    bool meta_row;  // the choice rows sit in "StoryMetaRow"
    std::uint16_t chip_gap;
    bool path_divider;
    float pages_height;
};

struct Characters_Look {
    bool count_subtitle;  // the header's "%d characters defined"
    bool empty_counts;    // without characters: the state's and the script's counts first
    Text_Look empty_counts_text;
    Text_Look empty_title;
    Text_Look empty_body;
    std::span<const std::string_view> empty_lines;
    bool empty_scroll;  // "CharsScroll" is declared without characters too
    bool stat_chips;    // the counts as stat chips; false: a summary line and a percentage line
    Text_Look summary_text;
    Text_Look progress_text;
    std::uint16_t list_gap;
    clay::Padding card_padding;
    float card_radius;
    bool card_state_colors;  // edit mode and hover colour the card; false: card_bg and card_border always
    clay::Color card_bg;
    clay::Color card_border;
    bool role_chip;  // name text, role chip and a growing holder for the button; false: "%s  [%s]"
    Text_Look name_text;
    Text_Look description;
    Text_Look no_description;
};

struct Format_Button_Look {
    bool hover_and_outline;
    clay::Color current_bg;
    clay::Color current_hover_bg;
    clay::Color idle_bg;
    clay::Color idle_hover_bg;
    float radius;
    std::uint16_t label_size;
    clay::Color current_label;
    clay::Color idle_label;
};

struct Export_Look {
    std::uint16_t stat_gap;
    bool format_target;  // the format line names the export path too
    Text_Look format_line;
    bool callouts;  // info callouts; false: tinted boxes holding plain texts
    clay::Color blocked_bg;
    clay::Color ready_bg;
    Text_Look blocked_text;
    Text_Look blocked_hint;
    Text_Look ready_text;
    std::string_view ready_message;
    bool divider;
    std::uint16_t pages_gap;
    bool pages_label;
    const char* page_format;
    Text_Look page_line;
    Format_Button_Look button;
    Empty_Screen_Look community;
};

struct Script_Look {
    Empty_Screen_Look empty;
    std::uint16_t stat_gap;
    std::uint16_t page_number_size;
    std::uint16_t list_gap;
    clay::Padding entry_padding;
    std::uint16_t entry_gap;
    bool entry_hover;
    Text_Look entry_text;
    Text_Look dialogue_text;
};

struct Panels_Look {
    Empty_Screen_Look empty;
    bool header_row;  // count, spacer and button in one row; false: the count, then "PanelsActionsRow"
    std::uint16_t count_size;
    std::uint16_t grid_gap;
    std::uint16_t list_gap;
    bool caption_label;  // "ALL PANELS" as a caption; false: "All Panels" muted
    float row_height;
    bool row_hover;
    bool row_mono;        // "%02d p%d#%d" in the monospace font; false: the body font with a cursor prefix
    std::uint16_t row_text_size;
    clay::Color row_idle;  // the text of rows neither current nor hovered
    clay::Color mark_error;
    clay::Color mark_ready;
    clay::Color mark_missing;
    bool card_top_row;  // "panel_card_top_%s" with position and page; false: one line
    const char* badges_format;
    Text_Look description;
    bool character_chips;  // chips per character present; false: plain texts
    Text_Look character_text;
    float image_radius;
};

struct Screens_Look {
    Card_Title_Look card_title;
    Field_Look field;
    Plain_Card_Look plain_card;
    Story_Look story;
    Characters_Look characters;
    Export_Look exports;
    Script_Look script;
    Panels_Look panels;
};

// The running program's screens (chosen by the build profile).
const Screens_Look& screens_look();
const Screens_Look& inkloom_screens_look();
const Screens_Look& lite_screens_look();

}  // namespace inkloom::gui
