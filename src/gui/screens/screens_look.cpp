/*
 * Builds two fixed Screens_Look records, one for inkloom and one for inkloom-lite, from theme
 * colours and metrics, a few shared Text_Look values and some hint arrays. screens_look() hands
 * one of them to the screen views. The views read the chosen record through a reference instead of
 * copying it. The records and arrays are namespace-scope constants, so those references, and the
 * spans that point at the hint arrays, stay valid for the whole run. Each record is filled with
 * designated initializers in the order Screens_Look declares its members.
 */
#include "gui/screens/screens_look.h"

#include <array>

#include "gui/theme/colors.h"
#include "gui/theme/metrics.h"
#include "shared/profile.h"

namespace inkloom::gui {

namespace {

// inkloom-lite's own colours.
constexpr clay::Color LITE_CARD_BORDER = rgba(50, 50, 70);

// Text looks shared by the records below, each a font, a size and a colour; the lite ones give
// literal sizes, the others theme sizes.
constexpr Text_Look LITE_MUTED_15{CLAY_FONT_BODY, 15, LITE_MUTED};
constexpr Text_Look LITE_MUTED_17{CLAY_FONT_BODY, 17, LITE_MUTED};
constexpr Text_Look LITE_LABEL_15{CLAY_FONT_BODY, 15, LITE_LABEL};
constexpr Text_Look LITE_TEXT_17{CLAY_FONT_BODY, 17, LITE_TEXT};
constexpr Text_Look MUTED_12{CLAY_FONT_BODY, CLAY_FONT_SIZE_XS, CLAY_TEXT_MUTED};
constexpr Text_Look MUTED_14{CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_MUTED};
constexpr Text_Look SECONDARY_14{CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_SECONDARY};

// The hints are std::array constants so the records' span fields can point at them. A boxed empty
// screen shows only the first hint, since declare_empty_screen passes front() to the empty-state
// box. So the boxed records get one hint each, while the unboxed lite screens show every line as
// its own text.
constexpr std::array<std::string_view, 1> SCRIPT_HINT = {"Generate Script (F5) to create pages"};
// Both lines show, in this order, on the unboxed lite Script card.
constexpr std::array<std::string_view, 2> LITE_SCRIPT_HINTS = {
    "1. Go to Story screen to set up your story idea",
    "2. Click 'Generate Script' or press F5",
};
// The inkloom hint feeds the boxed "No Panels Yet" box, the lite one the unboxed "Panels" card.
constexpr std::array<std::string_view, 1> PANELS_HINT = {"Generate Panels (F6) after having a script"};
constexpr std::array<std::string_view, 1> LITE_PANELS_HINTS = {
    "Generate a script first, then click 'Generate Panels' or press F6"};
// The only hint of the boxed inkloom Community screen; the lite community record has none.
constexpr std::array<std::string_view, 1> COMMUNITY_HINT = {"Share and discover comics made with inkloom"};
// Lines for the Characters screen without characters; the lite record adds a second line.
constexpr std::array<std::string_view, 1> CHARACTERS_EMPTY = {
    "Characters are extracted when you generate a script."};
constexpr std::array<std::string_view, 2> LITE_CHARACTERS_EMPTY = {
    "Characters are extracted when you generate a script.",
    "Generate Script (F5) to populate characters from your story.",
};

// The inkloom record. Every Empty_Screen_Look in it is boxed, and declare_empty_screen reads
// plain_card only for unboxed screens, so plain_card can stay {}. Likewise card_title.plain is
// unread while section_header is true, and field.uniform_color is unread while uniform_text is
// false. The Panels screen gets the count, spacer and button in one header row. It also gets an
// "ALL PANELS" caption whose height counts as CLAY_FONT_SIZE_XS, and monospace rows 24 tall with
// CLAY_SPACE_2 between them and hover backgrounds.
const Screens_Look INKLOOM_SCREENS{
    .card_title = {.section_header = true, .plain = {}},
    .field = {.border = true,
              .bg = CLAY_BG_INPUT,
              .radius = 6,
              .text_size = CLAY_FONT_SIZE_SM,
              .uniform_text = false,
              .uniform_color = {}},
    .plain_card = {},
    .story =
        {
            .labels = {"STORY IDEA", "GENRE", "ART STYLE", "AUDIENCE", "EXPORT PATH", "PROJECT PATH", "PAGES",
                       "FORMAT"},
            .caption_labels = true,
            .label_text = {},
            .idea_placeholder = "Enter your story idea...",
            .idea_padding = {12, 12, 10, 10},
            .meta_row = false,
            .chip_gap = CLAY_SPACE_4,
            .path_divider = true,
            .pages_height = 28,
        },
    .characters =
        {
            .count_subtitle = true,
            .empty_counts = false,
            .empty_counts_text = {},
            .empty_title = MUTED_14,
            .empty_body = MUTED_12,
            .empty_lines = CHARACTERS_EMPTY,
            .empty_scroll = true,
            .stat_chips = true,
            .summary_text = {},
            .progress_text = {},
            .list_gap = CLAY_SPACE_6,
            .card_padding = {12, 12, 10, 10},
            .card_radius = 10,
            .card_state_colors = true,
            .card_bg = {},
            .card_border = {},
            .role_chip = true,
            .name_text = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT},
            .description = SECONDARY_14,
            .no_description = MUTED_12,
        },
    .exports =
        {
            .stat_gap = CLAY_SPACE_12,
            .format_target = false,
            .format_line = MUTED_12,
            .callouts = true,
            .blocked_bg = {},
            .ready_bg = {},
            .blocked_text = {},
            .blocked_hint = MUTED_12,
            .ready_text = {},
            .ready_message = "All pipeline stages complete. Ready to export!",
            .divider = true,
            .pages_gap = CLAY_SPACE_2,
            .pages_label = true,
            .page_format = "Page %lld - %s - %zu panels",
            .page_line = MUTED_14,
            .button = {.hover_and_outline = true,
                       .current_bg = CLAY_SOFT,
                       .current_hover_bg = CLAY_SOFT_HOVER,
                       .idle_bg = CLAY_BG_BUTTON,
                       .idle_hover_bg = CLAY_BG_BUTTON_HOVER,
                       .radius = 10,
                       .label_size = CLAY_FONT_SIZE_SM,
                       .current_label = CLAY_TEXT_BRIGHT,
                       .idle_label = CLAY_TEXT},
            .community = {.boxed = true,
                          .title = "Community",
                          .message = "Community features coming soon",
                          .hints = COMMUNITY_HINT},
        },
    .script =
        {
            .empty = {.boxed = true,
                      .title = "No Script Yet",
                      .message = "Go to Story screen to set up your story idea",
                      .hints = SCRIPT_HINT},
            .stat_gap = CLAY_SPACE_12,
            .page_number_size = CLAY_FONT_SIZE_SM,
            .list_gap = CLAY_SPACE_4,
            .entry_padding = {8, 8, 6, 6},
            .entry_gap = CLAY_SPACE_2,
            .entry_hover = true,
            .entry_text = SECONDARY_14,
            .dialogue_text = MUTED_12,
        },
    .panels =
        {
            .empty = {.boxed = true,
                      .title = "No Panels Yet",
                      .message = "Generate a script first, then create panel images",
                      .hints = PANELS_HINT},
            .header_row = true,
            .count_size = CLAY_FONT_SIZE_SM,
            .grid_gap = CLAY_SPACE_12,
            .list_gap = CLAY_SPACE_2,
            .caption_label = true,
            .row_height = 24,
            .row_hover = true,
            .row_mono = true,
            .row_text_size = CLAY_FONT_SIZE_XS,
            .row_idle = CLAY_TEXT_MUTED,
            .mark_error = CLAY_ERROR,
            .mark_ready = CLAY_SUCCESS,
            .mark_missing = CLAY_TEXT_MUTED,
            .card_top_row = true,
            .badges_format = "panel_card_badges_%s",
            .description = SECONDARY_14,
            .character_chips = true,
            .character_text = {},
            .image_radius = 6,
        },
};

// The inkloom-lite record. Its empty screens are unboxed: a card with the plain_card title,
// message and every hint line, and the community record's empty hints leave title and message
// only. Field boxes have no border and, with uniform_text, draw values and placeholders alike in
// LITE_TEXT. Card titles are plain texts, so their ids and subtitles are dropped. On the Panels
// screen the count sits above "PanelsActionsRow". Rows are 22 tall, with a gap of 1, in the body
// font, with a "> " prefix for the current row and no hover colour.
const Screens_Look LITE_SCREENS{
    .card_title = {.section_header = false, .plain = {CLAY_FONT_TITLE, 21, CLAY_TEXT_BRIGHT}},
    .field = {.border = false, .bg = LITE_FIELD, .radius = 4, .text_size = 17, .uniform_text = true,
              .uniform_color = LITE_TEXT},
    .plain_card = {.title = {CLAY_FONT_TITLE, 21, CLAY_TEXT_BRIGHT}, .message = LITE_MUTED_17, .hint = LITE_LABEL_15},
    .story =
        {
            .labels = {"Story Idea", "Genre", "Art Style", "Audience", "Export Path", "Project Path", "Pages",
                       "Format"},
            .caption_labels = false,
            .label_text = LITE_MUTED_15,
            .idea_placeholder = "Enter story idea...",
            .idea_padding = {12, 12, 8, 8},
            .meta_row = true,
            .chip_gap = CLAY_SPACE_6,
            .path_divider = false,
            .pages_height = 34,
        },
    .characters =
        {
            .count_subtitle = false,
            .empty_counts = true,
            .empty_counts_text = LITE_TEXT_17,
            .empty_title = LITE_MUTED_17,
            .empty_body = LITE_LABEL_15,
            .empty_lines = LITE_CHARACTERS_EMPTY,
            .empty_scroll = false,
            .stat_chips = false,
            .summary_text = {CLAY_FONT_BODY, 15, CLAY_ACCENT},
            .progress_text = LITE_MUTED_15,
            .list_gap = CLAY_SPACE_8,
            .card_padding = {12, 12, 8, 8},
            .card_radius = 8,
            .card_state_colors = false,
            .card_bg = LITE_CARD,
            .card_border = LITE_CARD_BORDER,
            .role_chip = false,
            .name_text = LITE_TEXT_17,
            .description = LITE_LABEL_15,
            .no_description = LITE_MUTED_15,
        },
    .exports =
        {
            .stat_gap = CLAY_SPACE_16,
            .format_target = true,
            .format_line = LITE_MUTED_15,
            .callouts = false,
            .blocked_bg = with_alpha(LITE_RED, 100),
            .ready_bg = with_alpha(LITE_GREEN, 100),
            .blocked_text = {CLAY_FONT_BODY, 17, LITE_RED},
            .blocked_hint = LITE_MUTED_15,
            .ready_text = {CLAY_FONT_BODY, 17, LITE_GREEN},
            .ready_message = "All pipeline stages complete. Ready!",
            .divider = false,
            .pages_gap = 1,
            .pages_label = false,
            .page_format = "Page %lld \xE2\x80\xA2 %s \xE2\x80\xA2 %zu panels",
            .page_line = LITE_MUTED_15,
            .button = {.hover_and_outline = false,
                       .current_bg = rgba(55, 50, 120),
                       .current_hover_bg = rgba(55, 50, 120),
                       .idle_bg = rgba(42, 42, 58),
                       .idle_hover_bg = rgba(42, 42, 58),
                       .radius = 0.32f,
                       .label_size = 17,
                       .current_label = LITE_TEXT,
                       .idle_label = LITE_TEXT},
            .community = {.boxed = false, .title = "Community", .message = "Community features coming soon", .hints = {}},
        },
    .script =
        {
            .empty = {.boxed = false, .title = "Script", .message = "No script pages yet.", .hints = LITE_SCRIPT_HINTS},
            .stat_gap = CLAY_SPACE_8,
            .page_number_size = 15,
            .list_gap = CLAY_SPACE_2,
            .entry_padding = {4, 4, 2, 2},
            .entry_gap = 0,
            .entry_hover = false,
            .entry_text = LITE_LABEL_15,
            .dialogue_text = LITE_MUTED_15,
        },
    .panels =
        {
            .empty = {.boxed = false,
                      .title = "Panels",
                      .message = "No panels generated yet.",
                      .hints = LITE_PANELS_HINTS},
            .header_row = false,
            .count_size = 15,
            .grid_gap = CLAY_SPACE_8,
            .list_gap = 1,
            .caption_label = false,
            .row_height = 22,
            .row_hover = false,
            .row_mono = false,
            .row_text_size = 15,
            .row_idle = LITE_MUTED,
            .mark_error = LITE_RED,
            .mark_ready = LITE_GREEN,
            .mark_missing = LITE_MUTED,
            .card_top_row = false,
            .badges_format = "panel_card_hdr_%s",
            .description = LITE_LABEL_15,
            .character_chips = false,
            .character_text = LITE_MUTED_15,
            .image_radius = 4,
        },
};

}  // namespace

// These two return their record whatever the build profile says.
const Screens_Look& inkloom_screens_look() { return INKLOOM_SCREENS; }
const Screens_Look& lite_screens_look() { return LITE_SCREENS; }

// A Desktop_Look of Lite selects LITE_SCREENS and any other value selects INKLOOM_SCREENS. The
// profile is read on every call, and the result refers to a namespace-scope constant that lives
// for the whole run.
const Screens_Look& screens_look() {
    return build_profile().desktop_look == Desktop_Look::Lite ? LITE_SCREENS : INKLOOM_SCREENS;
}

}  // namespace inkloom::gui
