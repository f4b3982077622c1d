#pragma once
// The immediate-mode pieces inkloom-classic's window draws itself from with
// raylib: buttons, small buttons, selectable items, text fields, cards,
// strips, pills, badges, titles, summary lines, the action log, the toast,
// the help card, the sidebar's quick keys and the confirmation dialog. Each
// draws at the place it is given and keeps nothing between frames; hover is
// read from the pointer while drawing.

#include <string>
#include <string_view>

#include "gui/types.h"
#include "raylib.h"

namespace inkloom::classic {

void draw_text_fitted(std::string_view text, int x, int y, int font_size, int width_px, int px_per_char,
                      Color color);

void draw_button(const Rectangle& r, std::string_view label);
void draw_button_primary(const Rectangle& r, std::string_view label);
void draw_button_danger(const Rectangle& r, std::string_view label);
void draw_button_warning(const Rectangle& r, std::string_view label);
void draw_button_soft_accent(const Rectangle& r, std::string_view label);
// draw_button when enabled, else the disabled look (no hover).
void draw_button_state(const Rectangle& r, std::string_view label, bool enabled);
// A halo round the button, then draw_button: the pipeline's next step.
void draw_button_recommended(const Rectangle& r, std::string_view label);
void draw_small_button_state(const Rectangle& r, std::string_view label, bool enabled);
void draw_small_button(const Rectangle& r, std::string_view label);
void draw_nav_item(const Rectangle& r, std::string_view label, bool active);
// Selected: a halo and the whole value; otherwise the value cut to the field.
void draw_input_field(const Rectangle& r, std::string_view value, bool selected);

void draw_card(const Rectangle& r);
void draw_subtle_strip(const Rectangle& r);
void draw_hint_pill(const Rectangle& r, std::string_view label, bool accent);
void draw_status_badge(const Rectangle& r, std::string_view label, bool ok);
void draw_section_title(int x, int y, std::string_view label);
// Size 18 (line) or 16 (subline), 438 wide; too dark a colour gives way to the default.
void draw_summary_line(int x, int y, std::string_view text, Color color);
void draw_summary_subline(int x, int y, std::string_view text, Color color);

// The log's rows from (x, y), their text at most `width` (and 430) wide.
void draw_action_log(const Action_Log& log, int x, int y, int width, std::int32_t max_visible, bool oldest_first);
// The newest message over a background of its kind while it is fresh.
void draw_toast(const Action_Log& log, int x, int y, int w);
void draw_help_overlay();
void draw_sidebar_shortcuts(int screen_h);
// The dimmed window and the dialog card with its question (in up to two
// lines), without its buttons.
void draw_confirm_overlay(std::string_view question);

Rectangle rect_of(int x, int y, int w, int h);
// Drawing until the matching end_clip is cut to box, within the clip open
// around it (clips nest; see Clip_Stack).
void begin_clip(const Rectangle& box);
void end_clip();
// A filled rounded rectangle and its outline.
void draw_rounded(const Rectangle& r, float roundness, int segments, Color fill, Color outline, float thickness);

}  // namespace inkloom::classic
