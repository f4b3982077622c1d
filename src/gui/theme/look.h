#pragma once
// What the two desktop programs show differently: inkloom's look, and
// inkloom-lite's with its earlier texts, sizes and colours. One record per
// widget or view holds every value that differs (and the switches for the
// elements that only one of them declares); the views read the record of
// the running program through look(), chosen by the build profile.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// How a text element is drawn.
struct Text_Look {
    std::uint16_t font = 0;
    std::uint16_t size = 14;
    clay::Color color;
};

struct Button_Colors {
    clay::Color bg;
    clay::Color hover;
};

struct Kit_Look {
    bool hover_looks;  // every widget reacts to the pointer; false: only declare_button does
    float input_height;
    float button_height;
    clay::Padding button_padding;
    clay::Color card_bg;
    float card_radius;
    clay::Color card_border;
    Text_Look muted;  // clay_muted_text

    // toggle chip
    float chip_min_w;
    float chip_height;
    float chip_radius;
    std::uint16_t chip_label_size;
    clay::Color chip_label;
    clay::Color chip_active_bg;

    // buttons made by declare_button
    float button_radius;
    std::uint16_t button_label_size;
    clay::Color button_label;
    Button_Colors primary;
    Button_Colors soft;
    Button_Colors danger;

    // small button
    float small_min_w;
    clay::Color small_bg;
    float small_radius;
    std::uint16_t small_label_size;
    clay::Color small_label;

    // recommended button
    clay::Color recommended_outline;
    std::uint16_t recommended_label_size;

    // status badge
    float badge_min_w;
    float badge_height;
    float badge_radius;
    clay::Color badge_ok;
    clay::Color badge_bad;
    float badge_fill_alpha;
    std::uint16_t badge_label_size;

    // stat chip
    float stat_w;
    float stat_h;
    bool stat_stacked;  // caption above the number; false: side by side
    clay::Color stat_bg;
    clay::Color stat_border;
    float stat_radius;
    std::uint16_t stat_number_size;
    clay::Color stat_number;
};

struct Sidebar_Look {
    bool logo_box;  // the logo sits in "SidebarLogoC" / "SidebarLogo"; false: a bare text
    Text_Look logo_collapsed;
    Text_Look logo_expanded;
    float progress_height;
    clay::Color progress_track;
    bool progress_label_box;  // "SidebarProgressLabel" holds the progress text
    const char* progress_format;
    Text_Look progress_text;
    bool dividers;
    bool nav_section;  // "SidebarNavSection" with its caption holds the items
    float item_height_collapsed;
    float item_height_expanded;
    float item_radius;
    clay::Padding item_padding_expanded;
    std::uint16_t item_gap_expanded;
    clay::Color item_active_bg;
    clay::Color item_idle_bg;
    std::uint16_t item_active_edge;  // width of the accent line on the active item's left edge
    bool item_hover_look;
    bool icon_tiles;  // icon texts and tiles; false: the screen's digit (and short label)
    std::array<std::string_view, 8> item_labels;  // by screen
    clay::Color icon_tile_active;                  // the active item's icon tile
    std::uint16_t item_digit_size;
    clay::Color item_digit_color;
    std::string_view collapse_label;
    Text_Look collapse_hint;
    bool footer_grows;
    std::uint16_t footer_gap;
    Text_Look footer_text;
};

struct Pipeline_Look {
    float bar_min_height;
    float bar_max_height;
    clay::Padding bar_padding;
    std::uint16_t bar_gap;
    clay::Color bar_bg;
    clay::Color bar_separator;
    float title_width;
    std::uint16_t title_size;
    bool steps_box;  // "PipelineSteps" holds the stages; false: they sit in the bar itself
    float stage_width;
    float stage_height;
    float stage_radius;
    std::uint16_t stage_gap;
    clay::Color stage_hover_bg;
    bool stage_dots;  // "PStepDot%d" markers; false: a "●" / "○" glyph
    std::uint16_t stage_glyph_size;
    std::uint16_t stage_label_size;
    clay::Color stage_done;
    clay::Color stage_current;
    clay::Color stage_idle;
    float line_width;
    float line_height;
    float line_radius;
    clay::Color line_done;
    clay::Color line_idle;
    bool meter_text_first;
    std::uint16_t meter_gap;
    float minibar_width;
    clay::Color minibar_track;
    Text_Look meter_text;
    std::uint16_t mode_row_padding;
    clay::Color mode_row_bg;
    float mode_row_radius;
    bool status_texts;  // "C:%d P:%d" and the status line after the mode switch
    Text_Look status_text;
};

struct Bottom_Bar_Look {
    float min_height;
    float max_height;
    clay::Padding padding;
    std::uint16_t gap;
    clay::Color bg;
    clay::Color separator;
    bool colored_project_buttons;  // New a danger button, Open and Save soft ones
    bool soft_autosave;            // the autosave switch a soft button
    const char* autosave_format;
};

struct Workspace_Look {
    clay::Padding padding;
    std::uint16_t gap;
};

struct Log_Button {
    std::string_view id;
    std::string_view label;
};

struct Action_Log_Look {
    bool header_row;  // "ActionLogHeader" with the section header; false: a title above "LogBtnRow"
    Text_Look title;
    std::span<const Log_Button> buttons;
    const char* view_format;
    Text_Look view_text;
    std::uint16_t entry_size;
    clay::Color entry_error;
    clay::Color entry_warning;
    clay::Color entry_ok;
    float nav_height;
    std::uint16_t nav_label_size;
    bool nav_spacer;  // the navigator's buttons at the row's right end
};

struct Help_Topic {
    std::string_view caption;
    std::span<const std::string_view> lines;
};

struct Overlay_Look {
    float backdrop_alpha;  // the backdrops' alpha at full fade
    float help_compact_w;
    float help_compact_h;
    float help_w;
    float help_h;
    clay::Padding card_padding_help;
    std::uint16_t help_gap;
    clay::Color card_bg;
    float card_radius;
    std::uint16_t help_border_width;
    clay::Color help_border;
    bool help_header_row;  // header row with the hint and a divider
    Text_Look help_title;
    bool help_label_captions;  // captions in the label style; false: caption_text
    Text_Look help_caption;
    bool help_muted_lines;     // lines in the muted style; false: help_line
    Text_Look help_line;
    std::span<const Help_Topic> help_topics;
    // A card too short for the topics in one column lays them in two, this
    // far apart; false: one column at every size.
    bool help_short_columns;
    std::uint16_t help_column_gap;
    std::string_view help_close_line;  // a last line, when not empty
    Text_Look help_close_text;
    float confirm_w;
    float confirm_min_h;
    float confirm_max_h;
    clay::Padding confirm_padding;
    clay::Color confirm_border;
    float accent_bar_height;
    clay::Color accent_bar;
    float accent_bar_radius;
    std::string_view confirm_title;
    Text_Look confirm_title_text;
    Text_Look confirm_question;
    bool confirm_muted_hint;  // the key hint in the muted style; false: body 12 muted
    float toast_min_w;
    float toast_height;
    clay::Padding toast_padding;
    float toast_radius;
    std::uint16_t toast_border_width;
    clay::Color toast_border;
    clay::Color toast_warning;
    clay::Color toast_ok;
    clay::Color toast_error;
    std::uint16_t toast_text_size;
};

struct Look {
    Kit_Look kit;
    Sidebar_Look sidebar;
    Pipeline_Look pipeline;
    Bottom_Bar_Look bottom_bar;
    Workspace_Look workspace;
    Action_Log_Look action_log;
    Overlay_Look overlays;
};

// The running program's look (the build profile's desktop look).
const Look& look();
const Look& inkloom_look();
const Look& lite_look();

}  // namespace inkloom::gui
