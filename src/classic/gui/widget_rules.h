#pragma once
// The rules behind inkloom-classic's drawn widgets that do not need a
// window: how a label is cut to its width, how clips nest, which action-log
// rows show and
// how they read, the status and toast colours, when the toast shows, the
// hint for a pipeline button that cannot run yet, and where the sidebar's
// quick-keys card sits. The widgets draw what these return.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/types.h"
#include "raylib.h"

namespace inkloom::classic {

// Cut to width_px / px_per_char bytes (at least 4), the last one replaced
// by "…"; unchanged when it fits or px_per_char is 0 or less.
std::string fit_text_for_width(std::string_view text, int width_px, int px_per_char);

// The boxes drawing is cut to, the innermost last. raylib's scissor does not
// nest (its end lets everything through), so a clip opened inside another
// is cut to the outer one, and its end puts the outer one back.
struct Clip_Stack {
    std::vector<Rectangle> boxes;
};
// Opens a clip to box inside the innermost one; the box to cut to now: the
// two boxes' overlap (0 wide or high where they do not meet).
Rectangle push_clip(Clip_Stack& clips, const Rectangle& box);
// Closes the innermost clip; the box to cut to now, none when no clip is
// left open (nothing is cut).
std::optional<Rectangle> pop_clip(Clip_Stack& clips);

// Where a card's content may be drawn: inside its outline, 4 pixels in from
// its left and right edges and 2 from its top and bottom.
Rectangle card_inside(const Rectangle& card);

// How wide a text is drawn, in pixels (or any unit the caller picks).
using Text_Width = std::function<int(std::string_view text)>;

// The text when it is at most `width` wide by `measure`, else its longest
// start of whole characters that, followed by "…", is: a line that ends
// inside its card whatever its letters' widths. "" for a width of 0 or less.
std::string fit_text_measured(std::string_view text, int width, const Text_Width& measure);

// The text in lines at most `width` wide by `measure`, broken at spaces (a
// word wider than a line is cut between characters), at most max_lines
// lines: the last one then ends fitted with "…". No lines for a width or a
// line count of 0.
std::vector<std::string> wrap_text_lines(std::string_view text, int width, std::size_t max_lines,
                                         const Text_Width& measure);

// The confirmation dialog's question as drawn between its title and its
// buttons: at size 18 in lines 20 apart while three lines hold it, else at
// size 15 in up to four lines 17 apart, each line at most `width` wide by
// `measure` (text, font size). Either way the lines end above the buttons.
struct Question_Lines {
    int font_size = 0;
    int line_step = 0;
    std::vector<std::string> lines;
};
Question_Lines confirm_question_lines(std::string_view question, int width,
                                      const std::function<int(std::string_view text, int font_size)>& measure);

// The text as raylib's built-in font can show it: the font has ASCII only,
// so the ellipsis becomes "...", a bullet or a filled dot "*" and a hollow
// dot "o" (anything else it lacks still shows as its "?" glyph). The texts
// themselves stay as they are; only what is drawn changes.
std::string default_font_text(std::string_view text);

// What a hovered pipeline button that cannot run yet needs, else "".
std::string button_readiness_hint(Vector2 mouse, const Rectangle& panels_btn, const Rectangle& layout_btn,
                                  const Rectangle& export_btn, bool can_generate_panels, bool can_layout,
                                  bool can_export);

// The log slots shown, top row first: at most 8 and at most max_visible
// (when above 0), the newest first unless oldest_first.
std::vector<std::size_t> action_log_row_slots(const Action_Log& log, std::int32_t max_visible, bool oldest_first);
// "[%2.0fs] %s": the message's age at now and the message.
std::string action_log_row_text(const Action_Log& log, std::size_t slot, double now);

Color status_text_color(std::string_view msg);
Color toast_bg_color(std::string_view msg);

// The toast shows the newest message for 2.8 s after it was pushed.
inline constexpr double TOAST_SECONDS = 2.8;
bool toast_visible(const Action_Log& log, double now);
// The newest message; "" for an empty log.
std::string newest_log_message(const Action_Log& log);

// The top of the sidebar's quick-keys card: 280 above the window's bottom, never above 120.
int sidebar_shortcuts_top(int screen_h);

// A summary line's colour: the widget's own default instead of a colour
// too dark to read (r + g + b below 260).
Color readable_or(Color color, Color fallback);

}  // namespace inkloom::classic
