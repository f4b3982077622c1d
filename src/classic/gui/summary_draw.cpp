/*
 * Paints the summary cards with raylib from the line and chip lists that summary_views.cpp builds.
 * Each card draws its outline, clips to its inside, draws its lines by style and ends the clip, so
 * every begin_card_clip is matched by an end_clip. The panel card also lets a callback paint its
 * button and list rows before the clip ends.
 */
#include "classic/gui/summary_draw.h"

#include <cmath>
#include <string>

#include "classic/gui/widget_rules.h"
#include "classic/gui/widgets.h"

namespace inkloom::classic {

namespace {

constexpr Color CHIP_FILL{28, 28, 38, 255};
constexpr Color CHIP_OUTLINE{44, 44, 58, 255};

void chip_shape(const Rectangle& r, Color fill, Color outline) { draw_rounded(r, 0.42f, 8, fill, outline, 1.0f); }

// Line_Style picks the drawing call; Plain lines go straight to DrawText at size 18, through
// default_font_text.
void draw_lines(const std::vector<View_Line>& lines) {
    for (const View_Line& line : lines) {
        switch (line.style) {
            case Line_Style::Line: draw_summary_line(line.x, line.y, line.text, line.color); break;
            case Line_Style::Subline: draw_summary_subline(line.x, line.y, line.text, line.color); break;
            case Line_Style::Plain: DrawText(default_font_text(line.text).c_str(), line.x, line.y, 18, line.color); break;
        }
    }
}

void draw_stat_chip(const Stat_Chip& chip) {
    // The chip is 80 by 28, with the label at its left and the value starting 56 px in.
    chip_shape(rect_of(chip.x, chip.y, 80, 28), CHIP_FILL, CHIP_OUTLINE);
    draw_text_fitted(chip.label, chip.x + 10, chip.y + 8, 12, 40, 6, Color{148, 148, 168, 255});
    draw_text_fitted(std::to_string(chip.value), chip.x + 56, chip.y + 6, 14, 20, 7, Color{228, 228, 240, 255});
}

void draw_readiness_chip(int x, int y, int w, const Readiness_Chip& chip) {
    // A ready stage gets a green fill and green text, with its own mark before the label;
    // otherwise the chip takes the plain chip colours and the other mark.
    if (chip.ok) {
        chip_shape(rect_of(x, y, w, 26), Color{16, 42, 32, 255}, Color{40, 100, 74, 255});
        draw_text_fitted("\xE2\x97\x8F " + chip.label, x + 10, y + 7, 12, w - 20, 6, Color{110, 231, 183, 255});
    } else {
        chip_shape(rect_of(x, y, w, 26), CHIP_FILL, CHIP_OUTLINE);
        draw_text_fitted("\xE2\x97\x8B " + chip.label, x + 10, y + 7, 12, w - 20, 6, Color{98, 98, 118, 255});
    }
}

void header_band(int x, int y, int w) { draw_subtle_strip(rect_of(x + 12, y, w - 24, 34)); }

// A card's lines are cut to the inside of its outline: a long id or URL
// ends at the card's edge.
void begin_card_clip(const Rectangle& card) { begin_clip(card_inside(card)); }

}  // namespace

void draw_readiness_row(const Comic_State& state, int x, int y, int w) {
    // Chips step by their width plus a 6 px gap. For example, w 500 gives a width of 120, so the
    // chips sit at x, x+126, x+252 and x+378.
    const int chip_w = readiness_chip_width(w);
    int i = 0;
    for (const Readiness_Chip& chip : readiness_chips(state)) draw_readiness_chip(x + (chip_w + 6) * i++, y, chip_w, chip);
}

void draw_progress_bar(int x, int y, int w, float progress) {
    DrawRectangleRounded(rect_of(x, y, w, 12), 0.6f, 8, Color{28, 28, 40, 255});
    // The fill is w times progress, truncated. For example, w 300 at 0.5 fills 150 px; under 1 px,
    // only the track is drawn.
    const int fill = static_cast<int>(std::trunc(static_cast<float>(w) * progress));
    if (fill > 0) DrawRectangleRounded(rect_of(x, y, fill, 12), 0.6f, 8, Color{99, 102, 241, 255});
}

void draw_screen_summary(const App_Controller& controller, std::string_view export_path, int x, int y, int w,
                         const Summary_View_Options& opts) {
    // The card starts 18 px left of and 12 px above the text origin, and is always 200 high.
    const Rectangle card = rect_of(x - 18, y - 12, w, 200);
    draw_card(card);
    begin_card_clip(card);
    DrawText("Screen Summary", x, y, 22, Color{170, 172, 230, 255});
    for (const Stat_Chip& chip : screen_summary_chips(controller.state, x, y, w)) draw_stat_chip(chip);
    draw_lines(screen_summary_lines(controller, export_path, x, y, w, opts));
    end_clip();
}

void draw_script_detail_panel(const Comic_State& state, int x, int y, int w, int h, std::int64_t cursor) {
    draw_card(rect_of(x, y, w, h));
    header_band(x, y, w);
    begin_card_clip(rect_of(x, y, w, h));
    draw_lines(script_detail_lines(state, x, y, w, h, cursor));
    end_clip();
}

void draw_panels_detail_panel(const std::vector<View_Line>& lines, int x, int y, int w, int h,
                              const std::function<void()>& controls) {
    draw_card(rect_of(x, y, w, h));
    header_band(x, y, w);
    begin_card_clip(rect_of(x, y, w, h));
    draw_lines(lines);
    // controls runs inside the card's clip, so its button and rows are cut at the card's inside
    // just like the lines.
    controls();
    end_clip();
}

}  // namespace inkloom::classic
