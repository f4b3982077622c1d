/*
 * Draws the classic window's widgets with raylib. Buttons, pills and badges each pick a fixed
 * colour set, and hover is read from the mouse on every draw call. Every label passes through
 * draw_text_fitted, which cuts roughly by characters, then cuts by measured width, then swaps
 * glyphs the built-in font lacks. Clipping goes through one shared Clip_Stack, so begin_clip and
 * end_clip must be called in nested pairs. The overlays centre fixed-size cards on the window and
 * lay out their text at fixed offsets.
 */
#include "classic/gui/widgets.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "classic/gui/actions.h"
#include "classic/gui/palette.h"
#include "classic/gui/widget_rules.h"
#include "platform/platform.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom::classic {

namespace {

using namespace palette;

// The translucent wash drawn over the whole window under the help and confirm cards.
constexpr Color DIM{8, 8, 12, 180};
constexpr Color HEADING{130, 132, 210, 255};
constexpr Color LILAC{170, 148, 240, 255};

// Hover switches only the fill and outline, and the label colour stays the same.
struct Button_Look {
    Color fill, hover_fill, outline, hover_outline, label;
};

// Reads the mouse at draw time, so hover shows the current frame's position.
bool hovered(const Rectangle& r) { return CheckCollisionPointRec(GetMousePosition(), r); }
int ix(float v) { return static_cast<int>(v); }

// The label is inset 10 px left and right and 8 px down, and cut at size 18 with 8 px per
// character as the rough guess.
void button_with(const Rectangle& r, std::string_view label, const Button_Look& look) {
    const bool hover = hovered(r);
    draw_rounded(r, 0.32f, 8, hover ? look.hover_fill : look.fill, hover ? look.hover_outline : look.outline, 1.2f);
    draw_text_fitted(label, ix(r.x) + 10, ix(r.y) + 8, 18, ix(r.width) - 20, 8, look.label);
}

constexpr Button_Look PLAIN{{32, 32, 44, 255}, {40, 40, 54, 255}, {52, 52, 68, 255}, {80, 82, 140, 255}, TEXT};
constexpr Button_Look PRIMARY{{99, 102, 241, 255}, {120, 122, 248, 255}, {68, 70, 180, 255}, {99, 102, 241, 255},
                              BRIGHT};
constexpr Button_Look DANGER{{153, 50, 58, 255}, {172, 60, 68, 255}, {130, 42, 48, 255}, {130, 42, 48, 255}, BRIGHT};
constexpr Button_Look WARNING{{80, 64, 30, 255}, {95, 76, 36, 255}, {110, 88, 40, 255}, {110, 88, 40, 255},
                              {253, 224, 120, 255}};
constexpr Button_Look SOFT{{28, 30, 48, 255}, {36, 38, 58, 255}, {60, 62, 100, 255}, {60, 62, 100, 255},
                           {160, 162, 220, 255}};
// Hover and normal colours are equal, so a disabled button does not react to the mouse.
constexpr Button_Look DISABLED{{24, 24, 32, 255}, {24, 24, 32, 255}, {36, 36, 48, 255}, {36, 36, 48, 255},
                               {68, 68, 88, 255}};

// 820 wide keeps lines that start 30 px into the 860-wide help card inside it.
void help_line(int x, int y, std::string_view text) { draw_text_fitted(text, x, y, 16, 820, 8, LABEL); }
// 220 wide from x 26 ends at 246, inside the 236-wide sidebar card that starts at x 14.
void sidebar_line(int x, int y, std::string_view text, Color color) { draw_text_fitted(text, x, y, 14, 220, 7, color); }
struct Pill_Look {
    Color fill, outline, text;
};
constexpr Pill_Look ACCENT_PILL{{30, 30, 56, 255}, {68, 70, 180, 255}, {180, 182, 255, 255}};
constexpr Pill_Look PLAIN_PILL{{28, 28, 38, 255}, {44, 44, 58, 255}, LABEL};
constexpr Pill_Look GOOD_BADGE{{16, 42, 32, 255}, {40, 100, 74, 255}, {110, 231, 183, 255}};
constexpr Pill_Look BAD_BADGE{{50, 18, 18, 255}, {120, 50, 50, 255}, {254, 178, 178, 255}};

// Pills and badges: a rounded shape and the label fitted inside it.
void pill(const Rectangle& r, float roundness, std::string_view label, const Pill_Look& look) {
    draw_rounded(r, roundness, 8, look.fill, look.outline, 1.0f);
    draw_text_fitted(label, ix(r.x) + 8, ix(r.y) + 4, 13, ix(r.width) - 16, 7, look.text);
}

// The window's open clips; only the frame loop's thread draws.
Clip_Stack& open_clips() {
    // Shared by begin_clip and end_clip. An end_clip without a matching begin_clip would pop an
    // outer clip.
    static Clip_Stack clips;
    return clips;
}

void scissor_to(const Rectangle& box) {
    // raylib's scissor takes integers, so the box's float edges are truncated.
    BeginScissorMode(ix(box.x), ix(box.y), ix(box.width), ix(box.height));
}

}  // namespace

// Cuts drawing to the new box's overlap with the clip already open, not to the box alone.
void begin_clip(const Rectangle& box) { scissor_to(push_clip(open_clips(), box)); }

void end_clip() {
    const std::optional<Rectangle> outer = pop_clip(open_clips());
    // The outer clip is restored when one is still open. Otherwise scissoring ends, letting
    // everything through.
    if (outer) {
        scissor_to(*outer);
    } else {
        EndScissorMode();
    }
}

void draw_rounded(const Rectangle& r, float roundness, int segments, Color fill, Color outline, float thickness) {
    // The fill goes first so the outline is drawn on top of it.
    DrawRectangleRounded(r, roundness, segments, fill);
    DrawRectangleRoundedLinesEx(r, roundness, segments, thickness, outline);
}

Rectangle rect_of(int x, int y, int w, int h) {
    return Rectangle{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

void draw_text_fitted(std::string_view text, int x, int y, int font_size, int width_px, int px_per_char,
                      Color color) {
    // The rough cut by characters bounds the work; the measured one keeps
    // the line inside width_px whatever its letters' widths.
    const std::string rough = fit_text_for_width(text, width_px, px_per_char);
    // Widths are measured after the glyph swaps, because the swapped text is what DrawText draws,
    // and "..." is wider than one glyph.
    const std::string shown = fit_text_measured(rough, width_px, [font_size](std::string_view part) {
        return MeasureText(default_font_text(part).c_str(), font_size);
    });
    // Swapping after fitting also turns the appended ellipsis into "...".
    DrawText(default_font_text(shown).c_str(), x, y, font_size, color);
}

void draw_button(const Rectangle& r, std::string_view label) { button_with(r, label, PLAIN); }
void draw_button_primary(const Rectangle& r, std::string_view label) { button_with(r, label, PRIMARY); }
void draw_button_danger(const Rectangle& r, std::string_view label) { button_with(r, label, DANGER); }
void draw_button_warning(const Rectangle& r, std::string_view label) { button_with(r, label, WARNING); }
void draw_button_soft_accent(const Rectangle& r, std::string_view label) { button_with(r, label, SOFT); }

void draw_button_state(const Rectangle& r, std::string_view label, bool enabled) {
    button_with(r, label, enabled ? PLAIN : DISABLED);
}

void draw_button_recommended(const Rectangle& r, std::string_view label) {
    // A halo 2 px larger on each side is drawn first, and the plain button then covers its middle.
    draw_rounded(Rectangle{r.x - 2, r.y - 2, r.width + 4, r.height + 4}, 0.32f, 8, Color{50, 50, 100, 255},
            Color{120, 122, 248, 255}, 1.4f);
    draw_button(r, label);
}

void draw_small_button_state(const Rectangle& r, std::string_view label, bool enabled) {
    // Hover counts only when enabled, so a disabled small button never lights up.
    const bool hover = enabled && hovered(r);
    const Color fill = !enabled ? Color{24, 24, 32, 255} : hover ? Color{40, 40, 54, 255} : Color{30, 30, 42, 255};
    const Color outline = !enabled ? Color{36, 36, 48, 255} : hover ? Color{80, 82, 140, 255} : Color{50, 50, 66, 255};
    draw_rounded(r, 0.2f, 6, fill, outline, 1.0f);
    draw_text_fitted(label, ix(r.x) + 8, ix(r.y) + 4, 14, ix(r.width) - 12, 7,
                     enabled ? Color{188, 188, 210, 255} : Color{68, 68, 88, 255});
}

void draw_small_button(const Rectangle& r, std::string_view label) { draw_small_button_state(r, label, true); }

void draw_nav_item(const Rectangle& r, std::string_view label, bool active) {
    // An active item draws a solid fill and a 4 px bar at its left, with the label moved to x + 14
    // to clear the bar. It ignores hover.
    if (active) {
        draw_rounded(r, 0.28f, 8, Color{99, 102, 241, 255}, Color{99, 102, 241, 255}, 1.0f);
        DrawRectangleRounded(Rectangle{r.x + 2, r.y + 4, 4, r.height - 8}, 0.5f, 8, Color{180, 182, 255, 255});
        draw_text_fitted(label, ix(r.x) + 14, ix(r.y) + 6, 18, ix(r.width) - 22, 8, BRIGHT);
        return;
    }
    const bool hover = hovered(r);
    draw_rounded(r, 0.28f, 8, hover ? Color{32, 32, 44, 255} : Color{24, 24, 32, 255},
            hover ? Color{70, 72, 120, 255} : Color{40, 40, 52, 255}, 1.0f);
    draw_text_fitted(label, ix(r.x) + 8, ix(r.y) + 6, 18, ix(r.width) - 16, 8, Color{168, 168, 188, 255});
}

void draw_input_field(const Rectangle& r, std::string_view value, bool selected) {
    // Unselected, the start of the value is shown, fitted with an ellipsis.
    if (!selected) {
        draw_rounded(r, 0.24f, 8, Color{16, 16, 24, 255}, Color{40, 40, 54, 255}, 1.2f);
        draw_text_fitted(value, ix(r.x) + 8, ix(r.y) + 6, 18, ix(r.width) - 16, 8, TEXT);
        return;
    }
    // A selected field gets a translucent glow 2 px outside its box.
    draw_rounded(Rectangle{r.x - 2, r.y - 2, r.width + 4, r.height + 4}, 0.24f, 8, Color{99, 102, 241, 80},
            Color{99, 102, 241, 255}, 1.0f);
    draw_rounded(r, 0.24f, 8, Color{20, 20, 30, 255}, Color{99, 102, 241, 255}, 1.2f);
    // The end of the text, where typing goes, inside the box: only what fits
    // is measured and drawn, however long the text.
    const int room = std::max(1, ix(r.width) - 16);
    const std::string shown = default_font_text(utf8_suffix(value, static_cast<std::size_t>(room / 4)));
    const int width = MeasureText(shown.c_str(), 18);
    // The clip sits 2 px inside the box's sides, so text shifted left is hidden before it reaches
    // the outline.
    begin_clip(rect_of(ix(r.x) + 2, ix(r.y), std::max(1, ix(r.width) - 4), ix(r.height)));
    // When the text is wider than the room it is shifted left by the excess, so its end sits at
    // the room's right. For example, room 200 and width 260 draw from r.x + 8 - 60.
    DrawText(shown.c_str(), width > room ? ix(r.x) + 8 + room - width : ix(r.x) + 8, ix(r.y) + 6, 18, BRIGHT);
    end_clip();
}

void draw_card(const Rectangle& r) { draw_rounded(r, 0.14f, 8, Color{24, 24, 32, 255}, Color{40, 40, 52, 255}, 1.0f); }

void draw_subtle_strip(const Rectangle& r) {
    draw_rounded(r, 0.2f, 8, Color{22, 22, 30, 255}, Color{36, 36, 48, 255}, 1.0f);
}

void draw_hint_pill(const Rectangle& r, std::string_view label, bool accent) {
    pill(r, 0.5f, label, accent ? ACCENT_PILL : PLAIN_PILL);
}

void draw_status_badge(const Rectangle& r, std::string_view label, bool ok) {
    pill(r, 0.42f, label, ok ? GOOD_BADGE : BAD_BADGE);
}

void draw_section_title(int x, int y, std::string_view label) {
    draw_text_fitted(label, x, y, 17, 180, 8, Color{148, 150, 210, 255});
    DrawLine(x, y + 20, x + 180, y + 20, Color{44, 44, 60, 255});
}

void draw_summary_line(int x, int y, std::string_view text, Color color) {
    draw_text_fitted(text, x, y, 18, 438, 8, readable_or(color, TEXT));
}

void draw_summary_subline(int x, int y, std::string_view text, Color color) {
    draw_text_fitted(text, x, y, 16, 438, 7, readable_or(color, LABEL));
}

// Rows are 22 px apart, each with the age prefix and cut to `room` at size 15.
void draw_action_log(const Action_Log& log, int x, int y, int width, std::int32_t max_visible, bool oldest_first) {
    const double now = gui_now();
    // 430 wide at most, and never past the card the rows are in.
    const int room = std::max(1, std::min(430, width));
    int row = 0;
    for (std::size_t slot : action_log_row_slots(log, max_visible, oldest_first)) {
        const int top = y + 22 * row;
        // Rows 0, 2, 4 and so on get a stripe 12 px wider than the room and starting 4 px left of
        // the text.
        if (row % 2 == 0) DrawRectangleRounded(rect_of(x - 4, top - 2, room + 12, 20), 0.2f, 6, Color{22, 22, 30, 255});
        draw_text_fitted(action_log_row_text(log, slot, now), x, top, 15, room, 7, Color{158, 158, 178, 255});
        ++row;
    }
}

void draw_toast(const Action_Log& log, int x, int y, int w) {
    // Nothing is drawn once the newest message is older than the toast time or the log is empty.
    if (!toast_visible(log, gui_now())) return;
    const std::string msg = newest_log_message(log);
    // A faint shadow 2 px lower is drawn before the toast card.
    DrawRectangleRounded(rect_of(x, y + 2, w, 34), 0.4f, 8, Color{0, 0, 0, 60});
    draw_rounded(rect_of(x, y, w, 34), 0.4f, 8, toast_bg_color(msg), Color{255, 255, 255, 40}, 1.0f);
    draw_text_fitted(msg, x + 10, y + 8, 16, w - 20, 8, BRIGHT);
}

void draw_help_overlay() {
    const int sw = GetScreenWidth();
    const int sh = GetScreenHeight();
    DrawRectangle(0, 0, sw, sh, DIM);
    // Centres an 860 x 642 card. For example, a 1280 x 720 window gives a top-left corner of (210,
    // 39).
    const int cx = (sw - 860) / 2;
    const int cy = (sh - 642) / 2;
    draw_card(rect_of(cx, cy, 860, 642));
    const int x = cx + 30;
    auto heading = [x](int y, const char* text) { DrawText(text, x, y, 20, HEADING); };
    DrawText("Keyboard Shortcuts", x, cy + 28, 28, BRIGHT);
    heading(cy + 72, "Navigation");
    help_line(x, cy + 100, "1..8 screens | TAB fields | click to focus | F11 pages | F12 project");
    heading(cy + 134, "Core Actions");
    help_line(x, cy + 162, "F5 script  F6 panels  F7 layout  F8 export  F9 next  F10 auto-all");
    help_line(x, cy + 188, "Ctrl+S save | Ctrl+O open | Ctrl+N new | Ctrl+E export | Ctrl+H/J summary");
    heading(cy + 224, "Clipboard + Logs");
    help_line(x, cy + 252, "Ctrl+L clear log | Ctrl+Shift+L copy log | Ctrl+Shift+T/B log view | Ctrl+Shift+Z reset");
    help_line(x, cy + 276, "Ctrl+Shift+C status");
    help_line(x, cy + 300, "Ctrl+Shift+Y diag copy | Ctrl+Shift+R diag file | Ctrl+Shift+W report");
    help_line(x, cy + 324, "Ctrl+0 reset helpers | Ctrl+V paste | Ctrl+Shift+I copy | Ctrl+Backspace clear");
    heading(cy + 360, "Paths");
    help_line(x, cy + 388, "Ctrl+Shift+X copy export | P preset | D exp-from-project | G proj-from-export");
    help_line(x, cy + 414, "Ctrl+Shift+J fix project | F fix export | K/M quick-fix P/E | U fix all");
    heading(cy + 450, "Autosave");
    help_line(x, cy + 478, "Ctrl+Shift+A toggle | Ctrl+-/= adjust | Ctrl+7/8/9 set 15/30/60");
    heading(cy + 514, "Safety");
    help_line(x, cy + 542, "Dirty guard: Shift-click New/Open | Keyboard confirm: Ctrl+Shift+N / Ctrl+Shift+O");
    DrawText("Close help: Esc or /", x, cy + 570, 18, LILAC);
    help_line(x, cy + 600, "A path's /: press / twice (the first opens this card, the second closes it and types /)");
}

void draw_sidebar_shortcuts(int screen_h) {
    const int base = sidebar_shortcuts_top(screen_h);
    // The card runs 210 px down from base, so with base at screen_h - 280 it ends 70 px above the
    // window's bottom.
    draw_card(rect_of(14, base, 236, 210));
    DrawText("Quick Keys", 26, base + 12, 18, Color{130, 132, 200, 255});
    sidebar_line(26, base + 36, "F5/F6/F7/F8  generate/layout/export", MUTED);
    sidebar_line(26, base + 54, "Ctrl+S save   Ctrl+O open", MUTED);
    sidebar_line(26, base + 72, "Ctrl+N new", MUTED);
    sidebar_line(26, base + 90, "F9 next   F10 auto-all", MUTED);
    sidebar_line(26, base + 108, "/ full shortcut help", MUTED);
    DrawText("Press / for all shortcuts", 26, base + 140, 14, Color{80, 80, 100, 255});
}

void draw_confirm_overlay(std::string_view question) {
    const int sw = GetScreenWidth();
    const int sh = GetScreenHeight();
    DrawRectangle(0, 0, sw, sh, DIM);
    // Centres a 520 x 230 card, topped by an 8 px accent strip.
    const int bx = (sw - 520) / 2;
    const int by = (sh - 230) / 2;
    draw_card(rect_of(bx, by, 520, 230));
    DrawRectangleRounded(rect_of(bx, by, 520, 8), 0.08f, 8, Color{99, 102, 241, 255});
    const int x = bx + 30;
    const int y = by + 34;
    DrawText("Confirm destructive action", x, y, 26, BRIGHT);
    // The question in lines measured with the font it is drawn in, smaller
    // when three lines at the usual size do not hold it; with more than two
    // lines the key hint goes under the buttons.
    const Question_Lines question_lines =
        confirm_question_lines(question, 470, [](std::string_view text, int font_size) {
            return MeasureText(default_font_text(text).c_str(), font_size);
        });
    int line_y = y + 42;
    for (const std::string& line : question_lines.lines) {
        DrawText(default_font_text(line).c_str(), x, line_y, question_lines.font_size, LABEL);
        line_y += question_lines.line_step;
    }
    // With one line at step 20, line_y is y + 62, so the hint goes at y + 72. Two lines give y +
    // 90. Three or more lines put it at by + 198, which is y + 164.
    const int hint_y = question_lines.lines.size() > 2 ? by + 198 : std::max(y + 72, line_y + 8);
    // The hint goes through default_font_text like the question, so its separator is swapped for a
    // glyph the built-in font has.
    DrawText(default_font_text("Enter/Y confirm  \xE2\x80\xA2  Esc/N cancel").c_str(), x, hint_y, 16, LILAC);
}

}  // namespace inkloom::classic
