/*
 * Holds two fixed sets of looks for the Layout and Bubbles screens: the default look and the lite
 * look. A choice is made on every call from the build profile's desktop look. Each set is a
 * namespace-scope constant, so the references returned live for the whole program. Lite-only
 * colours are defined here; the other colours and sizes come from the theme headers.
 */
#include "gui/screens/layout_bubbles_look.h"

#include <array>

#include "gui/theme/colors.h"
#include "gui/theme/metrics.h"
#include "shared/profile.h"

namespace inkloom::gui {

namespace {

// inkloom-lite's own colours.
constexpr clay::Color LITE_INSET = rgba(32, 32, 46);
// Used as the lite pattern card's border.
constexpr clay::Color LITE_CARD_BORDER = rgba(40, 40, 58);
// Used for the idle background of lite bubble type buttons.
constexpr clay::Color LITE_BUTTON = rgba(42, 42, 58);
// Used for the lite text field's border when it is not selected.
constexpr clay::Color LITE_FIELD_BORDER = rgba(55, 55, 75);

// The default empty state's message already says to run Layout Auto first, so its hint adds only
// the next step. Lite's message just says there are no layouts, so its single hint carries the
// whole instruction.
constexpr std::array<std::string_view, 1> BUBBLES_HINT = {"Then use this screen to edit speech bubbles"};
constexpr std::array<std::string_view, 1> LITE_BUBBLES_HINTS = {
    "Run Layout Auto first, then use this screen to edit speech bubbles"};

// Default layout look: uppercase captions, hoverable pattern cards, an info row and a left column,
// and page rows with highlight and a mono font.
const Layout_Look INKLOOM_LAYOUT{
    .empty_message = "",
    .empty_hint = "",
    .caption_labels = true,
    .page_size_caption = "PAGE SIZE",
    .pattern_caption = "LAYOUT PATTERN",
    .chip_gap = CLAY_SPACE_4,
    .card_gap = CLAY_SPACE_6,
    .pattern_card = {.width = 88,
                     .height = 52,
                     .padding = clay::Padding::all(6),
                     .hover = true,
                     .bg = CLAY_BG_CHIP,
                     .hover_bg = CLAY_BG_HOVER,
                     .radius = 6,
                     .border = CLAY_BG_CHIP,
                     .name = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT},
                     .max = {CLAY_FONT_BODY, CLAY_FONT_SIZE_XS, CLAY_TEXT_MUTED}},
    .info_row = true,
    .info_size = CLAY_FONT_SIZE_SM,
    .content_gap = CLAY_SPACE_12,
    .left_column = true,
    .wireframe_width = 0.7f,
    .wireframe_bg = CLAY_BG_CHIP,
    .wireframe_radius = 10,
    .pages_caption = true,
    .page_list_gap = CLAY_SPACE_2,
    .page_row = {.height = 24,
                 .padding = {6, 6, 2, 2},
                 .highlight = true,
                 .mono = true,
                 .text_size = CLAY_FONT_SIZE_XS,
                 .idle = CLAY_TEXT_MUTED},
};

// In the lite pattern card, hover is off and hover_bg equals bg, so hovering changes nothing
// either way.
const Layout_Look LITE_LAYOUT{
    .empty_message = "No layouts yet.",
    .empty_hint = "Generate panels first, then click 'Layout Pages' or press F7",
    .caption_labels = false,
    .page_size_caption = "Page Size",
    .pattern_caption = "Layout Pattern",
    .chip_gap = CLAY_SPACE_2,
    .card_gap = CLAY_SPACE_4,
    .pattern_card = {.width = 90,
                     .height = 56,
                     .padding = {6, 6, 4, 4},
                     .hover = false,
                     .bg = LITE_INSET,
                     .hover_bg = LITE_INSET,
                     .radius = 4,
                     .border = LITE_CARD_BORDER,
                     .name = {CLAY_FONT_BODY, 15, LITE_TEXT},
                     .max = {CLAY_FONT_BODY, 15, LITE_MUTED}},
    .info_row = false,
    .info_size = 15,
    .content_gap = CLAY_SPACE_8,
    .left_column = false,
    .wireframe_width = 0.4f,
    .wireframe_bg = LITE_INSET,
    .wireframe_radius = 4,
    .pages_caption = false,
    .page_list_gap = 1,
    .page_row = {.height = 20, .padding = {4, 0, 2, 0}, .highlight = false, .mono = false, .text_size = 15,
                 .idle = LITE_MUTED},
};

// page_format expects three long long arguments: the page number, the page count and the panel
// count. Callers must pass values of that type.
const Bubbles_Look INKLOOM_BUBBLES{
    .empty = {.boxed = true,
              .title = "No Bubbles Yet",
              .message = "Run Layout Auto first to create page layouts",
              .hints = BUBBLES_HINT},
    .nav_height = 34,
    .nav_gap = CLAY_SPACE_6,
    .nav_split = true,
    .nav_size = CLAY_FONT_SIZE_SM,
    .no_panels = {CLAY_FONT_BODY, CLAY_FONT_SIZE_SM, CLAY_TEXT_MUTED},
    .page_format = "Page %lld/%lld - %lld panels",
    .page_size = CLAY_FONT_SIZE_SM,
    .spacers = true,
    .count_size = CLAY_FONT_SIZE_SM,
    .list_gap = CLAY_SPACE_2,
    .row = {.height = 26,
            .padding = {6, 6, 2, 2},
            .highlight = true,
            .mono = false,
            .text_size = CLAY_FONT_SIZE_XS,
            .idle = CLAY_TEXT_MUTED},
    .editor_grows = true,
    .editor_padding = {12, 12, 10, 10},
    .editor_gap = CLAY_SPACE_6,
    .editor_bg = CLAY_BG_INSET,
    .editor_radius = 10,
    .editor_border = true,
    .editing_size = CLAY_FONT_SIZE_SM,
    .type_button = {.min_width = 44,
                    .height = 24,
                    .padding = {6, 6, 2, 2},
                    .radius = 6,
                    .hover = true,
                    .active_bg = CLAY_ACCENT,
                    .idle_bg = CLAY_BG_BUTTON,
                    .text_size = CLAY_FONT_SIZE_XS,
                    .active_text = CLAY_TEXT_BRIGHT,
                    .idle_text = CLAY_TEXT_SECONDARY},
    .text_caption_label = true,
    .field = {.height = 28,
              .padding = {8, 8, 6, 6},
              .bg = CLAY_BG_INPUT,
              .radius = 6,
              .border_selected = CLAY_ACCENT,
              .border_idle = CLAY_BORDER_INPUT,
              .text_size = CLAY_FONT_SIZE_SM,
              .text_selected = CLAY_TEXT,
              .text_idle = CLAY_TEXT_SECONDARY},
};

// The lite page_format has the same three %lld conversions as the default, so one formatting call
// works with either look. Only the separator between the conversions differs.
const Bubbles_Look LITE_BUBBLES{
    .empty = {.boxed = false, .title = "Bubbles", .message = "No layouts yet.", .hints = LITE_BUBBLES_HINTS},
    .nav_height = 36,
    .nav_gap = CLAY_SPACE_8,
    .nav_split = false,
    .nav_size = 17,
    .no_panels = {CLAY_FONT_BODY, 15, LITE_LABEL},
    .page_format = "Page %lld/%lld \xE2\x80\xA2 %lld panels",
    .page_size = 15,
    .spacers = false,
    .count_size = 15,
    .list_gap = 1,
    .row = {.height = 26, .padding = {4, 0, 2, 0}, .highlight = false, .mono = false, .text_size = 15,
            .idle = LITE_MUTED},
    .editor_grows = false,
    .editor_padding = {8, 8, 4, 4},
    .editor_gap = CLAY_SPACE_4,
    .editor_bg = LITE_INSET,
    .editor_radius = 4,
    .editor_border = false,
    .editing_size = 15,
    .type_button = {.min_width = 50,
                    .height = 26,
                    .padding = {4, 4, 2, 2},
                    .radius = 4,
                    .hover = false,
                    .active_bg = CLAY_ACCENT,
                    .idle_bg = LITE_BUTTON,
                    .text_size = 15,
                    .active_text = CLAY_TEXT_BRIGHT,
                    .idle_text = LITE_LABEL},
    .text_caption_label = false,
    .field = {.height = 34,
              .padding = {8, 8, 6, 6},
              .bg = LITE_FIELD,
              .radius = 4,
              .border_selected = CLAY_ACCENT,
              .border_idle = LITE_FIELD_BORDER,
              .text_size = 15,
              .text_selected = LITE_TEXT,
              .text_idle = LITE_LABEL},
};

// Reads the build profile on every call instead of caching it, so the two getters below always
// agree with the current profile.
bool lite() { return build_profile().desktop_look == Desktop_Look::Lite; }

}  // namespace

// Each getter returns a reference to one of the two constants above. Neither getter copies or
// builds a look.
const Layout_Look& layout_look() { return lite() ? LITE_LAYOUT : INKLOOM_LAYOUT; }
const Bubbles_Look& bubbles_look() { return lite() ? LITE_BUBBLES : INKLOOM_BUBBLES; }

}  // namespace inkloom::gui
