/*
 * Holds the two Look records, inkloom's and inkloom-lite's, together with the log button lists and
 * help topic tables that their spans point at, and hands one of them to the views. Every table is
 * a namespace-scope constant, so the spans stored in the records stay valid for the whole run.
 * Help topics are built from arrays of lines; the navigation, core-action and autosave arrays and
 * the paths line are shared by both looks, so editing one changes both help overlays. look()
 * chooses the record from the build profile on each call, while inkloom_look() and lite_look()
 * each return a fixed one.
 */
#include "gui/theme/look.h"

#include <array>

#include "gui/theme/colors.h"
#include "gui/theme/metrics.h"
#include "shared/profile.h"

namespace inkloom::gui {

namespace {

// inkloom-lite's own colours.
constexpr clay::Color LITE_CARD_BORDER = rgba(50, 50, 70);
// Lite's button labels and stat chip numbers use this alias of LITE_TEXT, so a change to LITE_TEXT
// in colors.h changes them too.
constexpr clay::Color LITE_BUTTON_LABEL = LITE_TEXT;
// Fills the active toggle chip, every idle sidebar item and a hovered pipeline stage in lite's
// look.
constexpr clay::Color LITE_ITEM = rgba(40, 40, 58);
// Background of both lite bars, the pipeline bar and the bottom bar.
constexpr clay::Color LITE_BAR = rgba(22, 22, 32);
// Separator of the same two bars.
constexpr clay::Color LITE_SEPARATOR = rgba(36, 36, 52);
// Track under the sidebar progress and the pipeline minibar.
constexpr clay::Color LITE_TRACK = rgba(30, 30, 42);
// Warning colour of lite's log entries and toasts; inkloom's look uses CLAY_WARNING in both
// places.
constexpr clay::Color LITE_AMBER = rgba(234, 179, 8);

// Body font at size 15 in LITE_MUTED; lite's muted text, sidebar progress, collapse hint, footer
// and the log's view line all take it.
constexpr Text_Look LITE_MUTED_TEXT{CLAY_FONT_BODY, 15, LITE_MUTED};
// Extra-small muted body text shared by inkloom's sidebar progress and footer, the pipeline meter
// and the log's view line.
constexpr Text_Look MUTED_12{CLAY_FONT_BODY, CLAY_FONT_SIZE_XS, CLAY_TEXT_MUTED};

// The std::array size must equal the number of entries: a larger size would add Log_Button values
// with an empty id and label, and the span in Action_Log_Look would hand those to the view as
// well. Inkloom's five ids are a subset of lite's seven.
constexpr std::array<Log_Button, 5> INKLOOM_LOG_BUTTONS = {{
    {"btn_log_reset", "Reset View"},
    {"btn_log_report", "Report"},
    {"btn_log_copy", "Copy"},
    {"btn_log_diag", "Diag"},
    {"btn_log_clear", "Clear"},
}};

// Lite's buttons, with longer labels. The five ids shared with inkloom keep the same relative
// order; the status copy comes before Clear Log and the diagnostics copy comes last.
constexpr std::array<Log_Button, 7> LITE_LOG_BUTTONS = {{
    {"btn_log_reset", "Reset View"},
    {"btn_log_report", "Session Report"},
    {"btn_log_copy", "Copy Log"},
    {"btn_log_diag", "Diagnostics"},
    {"btn_log_status_copy", "Copy Status"},
    {"btn_log_clear", "Clear Log"},
    {"btn_log_diag_copy", "Copy Diag"},
}};

// Digits switch screens only while no text field has the keyboard (it types
// them); Alt+digit switches also then.
constexpr std::string_view NAVIGATION_LINE =
    "1..8 screens (no field typing), Alt+1..8 always | TAB fields | click to focus | F11 pages | F12 project";
// Reused as the first paths line by both looks; lite adds its fix line after it.
constexpr std::string_view PATHS_LINE = "Ctrl+Shift+X copy export | P preset | D exp-from-project | G proj-from-export";
// The only autosave line, shared by both looks through AUTOSAVE_LINES.
constexpr std::string_view AUTOSAVE_LINE = "Ctrl+Shift+A toggle | Ctrl+-/= adjust | Ctrl+7/8/9 set 15/30/60";

// Help_Topic holds a span, so even a single line needs an array with static storage to point into;
// this array, CORE_LINES and AUTOSAVE_LINES serve both topic tables.
constexpr std::array<std::string_view, 1> NAVIGATION_LINES = {NAVIGATION_LINE};
// Shared core-action lines: both looks list the same F-key and Ctrl shortcuts.
constexpr std::array<std::string_view, 2> CORE_LINES = {
    "F5 script  F6 panels  F7 layout  F8 export  F9 next  F10 auto-all",
    "Ctrl+S save | Ctrl+O open | Ctrl+N new | Ctrl+E export | Ctrl+H/J summary",
};
// One-line array for the autosave topic of both tables.
constexpr std::array<std::string_view, 1> AUTOSAVE_LINES = {AUTOSAVE_LINE};

// Inkloom's single clipboard line; lite's three lines add its log-view, status, diagnostics and
// report shortcuts.
constexpr std::array<std::string_view, 1> INKLOOM_CLIPBOARD_LINES = {
    "Ctrl+L clear log | Ctrl+V paste | Ctrl+0 reset helpers | Ctrl+Backspace clear"};
// Inkloom lists only the shared paths line.
constexpr std::array<std::string_view, 1> INKLOOM_PATHS_LINES = {PATHS_LINE};
// Two safety lines for inkloom, the second about the panel editor's Esc prompt; lite keeps only
// the dirty-guard line.
constexpr std::array<std::string_view, 2> INKLOOM_SAFETY_LINES = {
    "Dirty guard: Shift-click New/Open | Ctrl+Shift+N / Ctrl+Shift+O",
    "Panel editor: Esc asks before it drops strokes or adjustments | Cancel drops them"};

// Six topics with uppercase captions. LITE_HELP has the same six in title case over partly
// different line arrays, and both arrays need a size equal to their entry count for the same
// reason as the button lists.
constexpr std::array<Help_Topic, 6> INKLOOM_HELP = {{
    {"NAVIGATION", NAVIGATION_LINES},
    {"CORE ACTIONS", CORE_LINES},
    {"CLIPBOARD + LOGS", INKLOOM_CLIPBOARD_LINES},
    {"PATHS", INKLOOM_PATHS_LINES},
    {"AUTOSAVE", AUTOSAVE_LINES},
    {"SAFETY", INKLOOM_SAFETY_LINES},
}};

// Lite's clipboard topic, three lines of log, diagnostics and clipboard shortcuts.
constexpr std::array<std::string_view, 3> LITE_CLIPBOARD_LINES = {
    "Ctrl+L clear log | Ctrl+Shift+L copy log | Ctrl+Shift+T/B log view | Ctrl+Shift+Z reset",
    "Ctrl+Shift+C status | Ctrl+Shift+Y diag copy | Ctrl+Shift+R diag file | Ctrl+Shift+W report",
    "Ctrl+0 reset helpers | Ctrl+V paste | Ctrl+Shift+I copy | Ctrl+Backspace clear",
};
// PATHS_LINE first, then lite's fix shortcuts.
constexpr std::array<std::string_view, 2> LITE_PATHS_LINES = {
    PATHS_LINE, "Ctrl+Shift+J fix project | F fix export | K/M quick-fix P/E | U fix all"};
// Lite's single safety line, which also names the keyboard confirm.
constexpr std::array<std::string_view, 1> LITE_SAFETY_LINES = {
    "Dirty guard: Shift-click New/Open | Keyboard confirm: Ctrl+Shift+N / Ctrl+Shift+O"};

// Lite's six topics; Navigation, Core Actions and Autosave point at the same arrays as inkloom's,
// so only Clipboard, Paths and Safety differ in content.
constexpr std::array<Help_Topic, 6> LITE_HELP = {{
    {"Navigation", NAVIGATION_LINES},
    {"Core Actions", CORE_LINES},
    {"Clipboard + Logs", LITE_CLIPBOARD_LINES},
    {"Paths", LITE_PATHS_LINES},
    {"Autosave", AUTOSAVE_LINES},
    {"Safety", LITE_SAFETY_LINES},
}};

// Inkloom's record. The designators must follow the member order declared in look.h, and a member
// left out is zero-initialized. Where a switch selects the other element, its look is left empty:
// status_text with status_texts false, help_caption with help_label_captions true, help_close_text
// with an empty help_close_line, and a zero digit size with icon_tiles true. The format strings
// keep the same conversions as lite's, %lld for progress, %d then %s for the log view and %s for
// autosave, so one formatting call with a long long, an int and a C string serves either look.
const Look INKLOOM_LOOK{
    .kit =
        {
            .hover_looks = true,
            .input_height = CLAY_HEIGHT_MD,
            .button_height = CLAY_HEIGHT_MD,
            .button_padding = {16, 16, 6, 6},
            .card_bg = CLAY_BG_CARD,
            .card_radius = 14,
            .card_border = CLAY_BORDER,
            .muted = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_MUTED},
            .chip_min_w = 44,
            .chip_height = CLAY_HEIGHT_SM,
            .chip_radius = 6,
            .chip_label_size = CLAY_FONT_SIZE_SM,
            .chip_label = CLAY_TEXT_SECONDARY,
            .chip_active_bg = TINT_ACTIVE,
            .button_radius = 10,
            .button_label_size = CLAY_FONT_SIZE_SM,
            .button_label = CLAY_TEXT,
            .primary = {CLAY_ACCENT, CLAY_ACCENT_HOVER},
            .soft = {CLAY_SOFT, CLAY_SOFT_HOVER},
            .danger = {CLAY_DANGER, CLAY_DANGER_HOVER},
            .small_min_w = 36,
            .small_bg = CLAY_BG_BUTTON,
            .small_radius = 6,
            .small_label_size = CLAY_FONT_SIZE_SM,
            .small_label = CLAY_TEXT_SECONDARY,
            .recommended_outline = TINT_OUTLINE,
            .recommended_label_size = CLAY_FONT_SIZE_SM,
            .badge_min_w = 60,
            .badge_height = 22,
            .badge_radius = 6,
            .badge_ok = CLAY_SUCCESS,
            .badge_bad = CLAY_ERROR,
            .badge_fill_alpha = STATUS_FILL_ALPHA,
            .badge_label_size = CLAY_FONT_SIZE_XS,
            .stat_w = 86,
            .stat_h = 32,
            .stat_stacked = true,
            .stat_bg = CLAY_BG_CHIP,
            .stat_border = CLAY_BG_CHIP,
            .stat_radius = 6,
            .stat_number_size = CLAY_FONT_SIZE_SM,
            .stat_number = CLAY_TEXT,
        },
    .sidebar =
        {
            .logo_box = true,
            .logo_collapsed = {CLAY_FONT_TITLE, CLAY_FONT_SIZE_SM, CLAY_ACCENT},
            .logo_expanded = {CLAY_FONT_TITLE, CLAY_FONT_SIZE_MD, CLAY_TEXT_BRIGHT},
            .progress_height = 3,
            .progress_track = CLAY_BORDER_SUBTLE,
            .progress_label_box = true,
            .progress_format = "%lld of 4 done",
            .progress_text = MUTED_12,
            .dividers = true,
            .nav_section = true,
            .item_height_collapsed = 36,
            .item_height_expanded = 34,
            .item_radius = 6,
            .item_padding_expanded = {10, 10, 4, 4},
            .item_gap_expanded = CLAY_SPACE_8,
            .item_active_bg = TINT_ACTIVE,
            .item_idle_bg = CLAY_NONE,
            .item_active_edge = 0,
            .item_hover_look = true,
            .icon_tiles = true,
            .item_labels = {"Story", "Script", "Characters", "Panels", "Layout", "Bubbles", "Export", "Community"},
            .icon_tile_active = rgba(67, 56, 202, 35),
            .item_digit_size = 0,
            .item_digit_color = CLAY_NONE,
            .collapse_label = "Collapse",
            .collapse_hint = {CLAY_FONT_BODY, CLAY_FONT_SIZE_XS, CLAY_TEXT_DIM},
            .footer_grows = true,
            .footer_gap = CLAY_SPACE_6,
            .footer_text = MUTED_12,
        },
    .pipeline =
        {
            .bar_min_height = 50,
            .bar_max_height = 56,
            .bar_padding = {20, 20, 8, 8},
            .bar_gap = CLAY_SPACE_16,
            .bar_bg = CLAY_BG_BAR,
            .bar_separator = CLAY_BORDER_SUBTLE,
            .title_width = 120,
            .title_size = CLAY_FONT_SIZE_LG,
            .steps_box = true,
            .stage_width = 72,
            .stage_height = 32,
            .stage_radius = 6,
            .stage_gap = CLAY_SPACE_2,
            .stage_hover_bg = TINT_HOVER,
            .stage_dots = true,
            .stage_glyph_size = 0,
            .stage_label_size = CLAY_FONT_SIZE_XS,
            .stage_done = CLAY_SUCCESS,
            .stage_current = CLAY_ACCENT,
            .stage_idle = CLAY_TEXT_DIM,
            .line_width = 16,
            .line_height = 2,
            .line_radius = 1,
            .line_done = CLAY_SUCCESS,
            .line_idle = CLAY_BG_CHIP,
            .meter_text_first = false,
            .meter_gap = CLAY_SPACE_8,
            .minibar_width = 64,
            .minibar_track = CLAY_BORDER_SUBTLE,
            .meter_text = MUTED_12,
            .mode_row_padding = CLAY_SPACE_2,
            .mode_row_bg = CLAY_BG_CHIP,
            .mode_row_radius = 6,
            .status_texts = false,
            .status_text = {},
        },
    .bottom_bar =
        {
            .min_height = 48,
            .max_height = 52,
            .padding = {16, 16, 6, 6},
            .gap = CLAY_SPACE_6,
            .bg = CLAY_BG_BAR,
            .separator = CLAY_BORDER_SUBTLE,
            .colored_project_buttons = false,
            .soft_autosave = false,
            .autosave_format = "%s",
        },
    .workspace = {.padding = {20, 20, 12, 12}, .gap = CLAY_SPACE_12},
    .action_log =
        {
            .header_row = true,
            .title = {CLAY_FONT_TITLE, CLAY_FONT_SIZE_XL, CLAY_TEXT_BRIGHT},
            .buttons = INKLOOM_LOG_BUTTONS,
            .view_format = "%d lines, %s first",
            .view_text = MUTED_12,
            .entry_size = CLAY_FONT_SIZE_XS,
            .entry_error = CLAY_ERROR,
            .entry_warning = CLAY_WARNING,
            .entry_ok = CLAY_SUCCESS,
            .nav_height = 34,
            .nav_label_size = CLAY_FONT_SIZE_SM,
            .nav_spacer = true,
        },
    .overlays =
        {
            .backdrop_alpha = 200,
            .help_compact_w = 0.92f,
            .help_compact_h = 0.92f,
            .help_w = 0.70f,
            .help_h = 0.80f,
            .card_padding_help = {28, 28, 24, 24},
            .help_gap = CLAY_SPACE_12,
            .card_bg = CLAY_BG_CARD,
            .card_radius = 20,
            .help_border_width = 1,
            .help_border = CLAY_BORDER,
            .help_header_row = true,
            .help_title = {CLAY_FONT_TITLE, CLAY_FONT_SIZE_XL, CLAY_TEXT_BRIGHT},
            .help_label_captions = true,
            .help_caption = {},
            .help_muted_lines = false,
            .help_line = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_SECONDARY},
            .help_topics = INKLOOM_HELP,
            .help_short_columns = false,
            .help_column_gap = 0,
            .help_close_line = "",
            .help_close_text = {},
            .confirm_w = 0.60f,
            .confirm_min_h = 160,
            .confirm_max_h = 380,
            .confirm_padding = {28, 28, 24, 24},
            .confirm_border = with_alpha(CLAY_ERROR, STATUS_FILL_ALPHA),
            .accent_bar_height = 3,
            .accent_bar = CLAY_ERROR,
            .accent_bar_radius = 2,
            .confirm_title = "Confirm Action",
            .confirm_title_text = {CLAY_FONT_TITLE, CLAY_FONT_SIZE_XL, CLAY_ERROR},
            .confirm_question = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_SECONDARY},
            .confirm_muted_hint = false,
            .toast_min_w = 280,
            .toast_height = 28,
            .toast_padding = {12, 12, 4, 4},
            .toast_radius = 10,
            .toast_border_width = 0,
            .toast_border = CLAY_NONE,
            .toast_warning = CLAY_WARNING,
            .toast_ok = CLAY_SUCCESS,
            .toast_error = CLAY_ERROR,
            .toast_text_size = CLAY_FONT_SIZE_XS,
        },
};

// Lite's record, with mostly larger text sizes and its own colours. Its switches are largely the
// opposite of inkloom's, and again the unused half is left empty: help_line with help_muted_lines
// true, icon_tile_active with icon_tiles false, while item_digit_size 17 and stage_glyph_size are
// set because tiles and dots are off. Item labels are shortened, such as Chars and Commty, but
// keep the same screen order as inkloom's eight. The autosave format puts a symbol before the %s,
// and the help card adds a closing line under its two-column topics.
const Look LITE_LOOK{
    .kit =
        {
            .hover_looks = false,
            .input_height = 40,
            .button_height = 38,
            .button_padding = {16, 16, 8, 8},
            .card_bg = LITE_CARD,
            .card_radius = 8,
            .card_border = LITE_CARD_BORDER,
            .muted = LITE_MUTED_TEXT,
            .chip_min_w = 50,
            .chip_height = 30,
            .chip_radius = 4,
            .chip_label_size = 17,
            .chip_label = LITE_LABEL,
            .chip_active_bg = LITE_ITEM,
            .button_radius = 0.32f,
            .button_label_size = 17,
            .button_label = LITE_BUTTON_LABEL,
            .primary = {rgba(99, 102, 241), rgba(124, 127, 255)},
            .soft = {rgba(55, 50, 120), rgba(70, 65, 140)},
            .danger = {rgba(185, 28, 28), rgba(210, 40, 40)},
            .small_min_w = 40,
            .small_bg = rgba(42, 42, 58),
            .small_radius = 4,
            .small_label_size = 15,
            .small_label = LITE_LABEL,
            .recommended_outline = rgba(99, 102, 241, 60),
            .recommended_label_size = 17,
            .badge_min_w = 70,
            .badge_height = 26,
            .badge_radius = 8,
            .badge_ok = LITE_GREEN,
            .badge_bad = LITE_RED,
            .badge_fill_alpha = 100,
            .badge_label_size = 15,
            .stat_w = 90,
            .stat_h = 34,
            .stat_stacked = false,
            .stat_bg = rgba(40, 40, 55),
            .stat_border = rgba(55, 55, 75),
            .stat_radius = 4,
            .stat_number_size = 15,
            .stat_number = LITE_BUTTON_LABEL,
        },
    .sidebar =
        {
            .logo_box = false,
            .logo_collapsed = {CLAY_FONT_BODY, CLAY_FONT_SIZE_MD, CLAY_ACCENT},
            .logo_expanded = {CLAY_FONT_BODY, CLAY_FONT_SIZE_MD, CLAY_ACCENT},
            .progress_height = 4,
            .progress_track = LITE_TRACK,
            .progress_label_box = false,
            .progress_format = "%lld/4 done",
            .progress_text = LITE_MUTED_TEXT,
            .dividers = false,
            .nav_section = false,
            .item_height_collapsed = 34,
            .item_height_expanded = 34,
            .item_radius = 4,
            .item_padding_expanded = {8, 8, 4, 4},
            .item_gap_expanded = CLAY_SPACE_6,
            .item_active_bg = rgba(67, 56, 202, 25),
            .item_idle_bg = LITE_ITEM,
            .item_active_edge = 3,
            .item_hover_look = false,
            .icon_tiles = false,
            .item_labels = {"Story", "Script", "Chars", "Panels", "Layout", "Bubbles", "Export", "Commty"},
            .icon_tile_active = CLAY_NONE,
            .item_digit_size = 17,
            .item_digit_color = LITE_LABEL,
            .collapse_label = "<<",
            .collapse_hint = LITE_MUTED_TEXT,
            .footer_grows = false,
            .footer_gap = CLAY_SPACE_4,
            .footer_text = LITE_MUTED_TEXT,
        },
    .pipeline =
        {
            // The bar's stored bounds are 54 to 48; the minimum is kept, so
            // the bar is as tall as its stages need and at least 54.
            .bar_min_height = 54,
            .bar_max_height = clay::size_unbounded,
            .bar_padding = {16, 16, 8, 8},
            .bar_gap = CLAY_SPACE_12,
            .bar_bg = LITE_BAR,
            .bar_separator = LITE_SEPARATOR,
            .title_width = 110,
            .title_size = 21,
            .steps_box = false,
            .stage_width = 84,
            .stage_height = 36,
            .stage_radius = 4,
            .stage_gap = 1,
            .stage_hover_bg = LITE_ITEM,
            .stage_dots = false,
            .stage_glyph_size = CLAY_FONT_SIZE_SM,
            .stage_label_size = 15,
            .stage_done = LITE_GREEN,
            .stage_current = CLAY_ACCENT,
            .stage_idle = LITE_MUTED,
            .line_width = 12,
            .line_height = 1,
            .line_radius = 0,
            .line_done = LITE_GREEN,
            .line_idle = rgba(255, 255, 255, 20),
            .meter_text_first = true,
            .meter_gap = CLAY_SPACE_4,
            .minibar_width = 60,
            .minibar_track = LITE_TRACK,
            .meter_text = {CLAY_FONT_BODY, 15, CLAY_ACCENT},
            .mode_row_padding = 0,
            .mode_row_bg = CLAY_NONE,
            .mode_row_radius = 0,
            .status_texts = true,
            .status_text = {CLAY_FONT_BODY, 15, LITE_LABEL},
        },
    .bottom_bar =
        {
            // Stored bounds 50 to 44: the minimum is kept (see the pipeline bar).
            .min_height = 50,
            .max_height = clay::size_unbounded,
            .padding = {12, 12, 6, 6},
            .gap = CLAY_SPACE_8,
            .bg = LITE_BAR,
            .separator = LITE_SEPARATOR,
            .colored_project_buttons = true,
            .soft_autosave = true,
            .autosave_format = "\u23F1 %s",
        },
    .workspace = {.padding = {16, 16, 12, 12}, .gap = CLAY_SPACE_8},
    .action_log =
        {
            .header_row = false,
            .title = {CLAY_FONT_TITLE, 21, CLAY_TEXT_BRIGHT},
            .buttons = LITE_LOG_BUTTONS,
            .view_format = "View: %d lines, %s first",
            .view_text = LITE_MUTED_TEXT,
            .entry_size = 15,
            .entry_error = LITE_RED,
            .entry_warning = LITE_AMBER,
            .entry_ok = LITE_GREEN,
            .nav_height = 36,
            .nav_label_size = 17,
            .nav_spacer = false,
        },
    .overlays =
        {
            .backdrop_alpha = 180,
            .help_compact_w = 0.95f,
            .help_compact_h = 0.95f,
            .help_w = 0.90f,
            .help_h = 0.90f,
            .card_padding_help = {30, 30, 28, 28},
            .help_gap = CLAY_SPACE_16,
            .card_bg = LITE_CARD,
            .card_radius = 12,
            .help_border_width = 2,
            .help_border = LITE_CARD_BORDER,
            .help_header_row = false,
            .help_title = {CLAY_FONT_TITLE, 32, CLAY_ACCENT},
            .help_label_captions = false,
            .help_caption = {CLAY_FONT_BODY, 17, CLAY_ACCENT},
            .help_muted_lines = true,
            .help_line = {},
            .help_topics = LITE_HELP,
            .help_short_columns = true,
            .help_column_gap = CLAY_SPACE_24,
            .help_close_line = "Close help: Esc or /",
            .help_close_text = {CLAY_FONT_BODY, 17, LITE_MUTED},
            .confirm_w = 0.80f,
            .confirm_min_h = 180,
            .confirm_max_h = 400,
            .confirm_padding = {30, 30, 34, 24},
            .confirm_border = LITE_CARD_BORDER,
            .accent_bar_height = 8,
            .accent_bar = CLAY_ACCENT,
            .accent_bar_radius = 4,
            .confirm_title = "Confirm destructive action",
            .confirm_title_text = {CLAY_FONT_TITLE, 26, LITE_RED},
            .confirm_question = {CLAY_FONT_BODY, 17, LITE_LABEL},
            .confirm_muted_hint = true,
            .toast_min_w = 300,
            .toast_height = 34,
            .toast_padding = {12, 12, 6, 6},
            .toast_radius = 8,
            .toast_border_width = 1,
            .toast_border = rgba(255, 255, 255, 40),
            .toast_warning = LITE_AMBER,
            .toast_ok = LITE_GREEN,
            .toast_error = LITE_RED,
            .toast_text_size = 15,
        },
};

}  // namespace

// Each returns a fixed record regardless of the build profile; the reference stays valid for the
// whole run.
const Look& inkloom_look() { return INKLOOM_LOOK; }
const Look& lite_look() { return LITE_LOOK; }

// Reads the build profile on every call; Desktop_Look::Lite gives lite's record and any other
// value gives inkloom's.
const Look& look() {
    return build_profile().desktop_look == Desktop_Look::Lite ? LITE_LOOK : INKLOOM_LOOK;
}

}  // namespace inkloom::gui
