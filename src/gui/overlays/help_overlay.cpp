// The help card: a darkened backdrop and a centred card listing the
// keyboard shortcuts by topic.

#include "gui/kit/kit.h"
#include "gui/overlays/overlay_layers.h"
#include "gui/theme/theme.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

void declare_help_heading(const Overlay_Look& L) {
    if (!L.help_header_row) {
        clay_text("Keyboard Shortcuts", L.help_title);
        return;
    }
    {
        clay::Element header({.id = clay::make_id("HelpHeader"),
                              .layout = {.sizing = {clay::grow(), clay::fit()},
                                         .child_gap = CLAY_SPACE_8,
                                         .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        clay_text("Keyboard Shortcuts", L.help_title);
        declare_spacer("HelpHeaderSpacer");
        clay_body_text("Esc or /", CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS);
    }
    declare_divider("HelpDiv1");
}

void declare_help_topic(const Overlay_Look& L, const Help_Topic& topic) {
    if (L.help_label_captions) {
        clay_label_text(topic.caption);
    } else {
        clay_text(topic.caption, L.help_caption);
    }
    for (std::string_view line : topic.lines) {
        if (L.help_muted_lines) {
            clay_muted_text(line);
        } else {
            clay_text(line, L.help_line);
        }
    }
}

}  // namespace

void declare_help_overlay(Breakpoint bp, float alpha) {
    const Overlay_Look& L = look().overlays;
    declare_backdrop("HelpBackdrop", 5, alpha);
    const bool compact = bp == Breakpoint::Compact;
    clay::Element card({.id = clay::make_id("HelpCard"),
                        .layout = {.sizing = {clay::percent(compact ? L.help_compact_w : L.help_w),
                                              clay::percent(compact ? L.help_compact_h : L.help_h)},
                                   .padding = L.card_padding_help,
                                   .child_gap = L.help_gap,
                                   .direction = clay::Layout_Direction::Top_To_Bottom},
                        .background_color = L.card_bg,
                        .corner_radius = clay::Corner_Radius::all(L.card_radius),
                        .floating = window_layer(10, clay::Attach_Point::Center_Center),
                        .border = {.color = L.help_border, .width = clay::Border_Width::outside(L.help_border_width)}});
    declare_help_heading(L);
    for (const Help_Topic& topic : L.help_topics) declare_help_topic(L, topic);
    if (!L.help_close_line.empty()) clay_text(L.help_close_line, L.help_close_text);
}

}  // namespace inkloom
