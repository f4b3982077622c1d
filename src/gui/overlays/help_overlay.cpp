// The help card: a darkened backdrop and a centred card listing the
// keyboard shortcuts by topic.

#include <cmath>
#include <string_view>

#include "gui/kit/kit.h"
#include "gui/overlays/overlay_layers.h"
#include "gui/theme/theme.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

// Without help_header_row the title stands alone. With it, the title is joined by a spacer pushing
// the "Esc or /" hint to the far right, and a divider follows the row.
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

// Each caption and each line becomes its own text child, which is how one_column_fits counts them.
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

// caption_look and line_look make the same flag choices as declare_help_topic, so the fitting test
// measures text in the look it is drawn with.
Text_Look caption_look(const Overlay_Look& L) {
    return L.help_label_captions ? Text_Look{CLAY_FONT_BODY, CLAY_FONT_SIZE_XS, CLAY_TEXT_MUTED} : L.help_caption;
}

Text_Look line_look(const Overlay_Look& L) { return L.help_muted_lines ? look().kit.muted : L.help_line; }

// The height a text takes in the given width: one line, or as many as it
// wraps into (counted with one to spare, as words leave the lines ragged).
float text_height(std::string_view text, const Text_Look& t, float width) {
    const clay::Dimensions d = clay::measure_text(text, {.font_id = t.font, .font_size = t.size});
    // A width of 0 or below, such as a card narrower than its padding, skips the division.
    // Example: a line measuring 500 by 20 in a width of 200 counts ceil(2.5) + 1 = 4 lines, 80
    // high.
    if (d.width <= width || width <= 0) return d.height;
    return d.height * (std::ceil(d.width / width) + 1);
}

// Whether the card, share_w x share_h of the window, holds every line of
// the help in one column.
bool one_column_fits(const Overlay_Look& L, float share_w, float share_h) {
    const clay::Dimensions window = clay::layout_dimensions();
    // Example: a 1000 by 800 window at shares 0.6 by 0.7 with 24 of padding on each side leaves an
    // inner area of 552 by 512.
    const float inner_w = window.width * share_w - static_cast<float>(L.card_padding_help.left + L.card_padding_help.right);
    const float inner_h = window.height * share_h - static_cast<float>(L.card_padding_help.top + L.card_padding_help.bottom);
    float h = text_height("Keyboard Shortcuts", L.help_title, inner_w);
    // Starts at 1 for the title. Each topic adds its caption and its lines, and the close line
    // adds one more.
    int children = 1;
    for (const Help_Topic& topic : L.help_topics) {
        h += text_height(topic.caption, caption_look(L), inner_w);
        for (std::string_view line : topic.lines) h += text_height(line, line_look(L), inner_w);
        children += 1 + static_cast<int>(topic.lines.size());
    }
    if (!L.help_close_line.empty()) {
        h += text_height(L.help_close_line, L.help_close_text, inner_w);
        ++children;
    }
    // Between n children there are n - 1 gaps of help_gap, added to the summed text heights.
    return h + static_cast<float>((children - 1) * L.help_gap) <= inner_h;
}

// A card too short for one column holds the topics in two side by side,
// the first half at the left, so that every line down to the last shows;
// a long line wraps inside its column.
void declare_help_columns(const Overlay_Look& L) {
    clay::Element columns({.id = clay::make_id("HelpColumns"),
                           .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = L.help_column_gap}});
    // Rounds up, so with 5 topics the left column takes 3 and the right 2. With one topic the
    // right column stays empty.
    const std::size_t half = (L.help_topics.size() + 1) / 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        // The column index goes into the id, keeping the two columns' ids distinct.
        clay::Element column({.id = clay::make_id("HelpColumn", c),
                              .layout = {.sizing = {clay::grow(), clay::fit()},
                                         .child_gap = L.help_gap,
                                         .direction = clay::Layout_Direction::Top_To_Bottom}});
        const std::size_t from = c == 0 ? 0 : half;
        const std::size_t to = c == 0 ? half : L.help_topics.size();
        for (std::size_t i = from; i < to; ++i) declare_help_topic(L, L.help_topics[i]);
    }
}

}  // namespace

// The card is centred in the window, so its top sits at half the leftover height. Adding the top
// padding gives where its content starts. Example: screen 800 at share 0.7 gives a 560-high card,
// so the content starts at 120 + 24 padding = 144. The share chosen here must match
// declare_help_overlay's.
float help_card_content_top(Breakpoint bp, float screen_h) {
    const Overlay_Look& L = look().overlays;
    const float share_h = bp == Breakpoint::Compact ? L.help_compact_h : L.help_h;
    return (screen_h - screen_h * share_h) / 2 + static_cast<float>(L.card_padding_help.top);
}

void declare_help_overlay(Breakpoint bp, float alpha, bool closed) {
    const Overlay_Look& L = look().overlays;
    // Once closed, the fading card and backdrop let a press through to what lies beneath.
    const clay::Pointer_Capture capture = closed ? clay::Pointer_Capture::Passthrough : clay::Pointer_Capture::Capture;
    // The backdrop sits at layer 5, under the card's layer 10.
    declare_backdrop("HelpBackdrop", 5, alpha, capture);
    const bool compact = bp == Breakpoint::Compact;
    const float share_w = compact ? L.help_compact_w : L.help_w;
    const float share_h = compact ? L.help_compact_h : L.help_h;
    clay::Element card({.id = clay::make_id("HelpCard"),
                        .layout = {.sizing = {clay::percent(share_w), clay::percent(share_h)},
                                   .padding = L.card_padding_help,
                                   .child_gap = L.help_gap,
                                   .direction = clay::Layout_Direction::Top_To_Bottom},
                        .background_color = L.card_bg,
                        .corner_radius = clay::Corner_Radius::all(L.card_radius),
                        .floating = window_layer(10, clay::Attach_Point::Center_Center, {}, capture),
                        .border = {.color = L.help_border, .width = clay::Border_Width::outside(L.help_border_width)}});
    declare_help_heading(L);
    // The two-column layout is tried only while help_short_columns is set. Otherwise the topics
    // stay in one column even when they overrun the card.
    if (L.help_short_columns && !one_column_fits(L, share_w, share_h)) {
        declare_help_columns(L);
    } else {
        for (const Help_Topic& topic : L.help_topics) declare_help_topic(L, topic);
    }
    // The close line comes last, after the topics in either arrangement.
    if (!L.help_close_line.empty()) clay_text(L.help_close_line, L.help_close_text);
}

}  // namespace inkloom
