/*
 * Text-fitting and widget rules for the classic window, with no drawing of their own. The fitting
 * helpers step through UTF-8 one whole character at a time. fit_text_measured and wrap_text_lines
 * grow a prefix until the caller's width measure rejects it, and confirm_question_lines tries
 * wrap_text_lines at two sizes. The clip helpers keep a stack of intersected boxes, so each push
 * must be paired with a pop. The action-log helpers turn running entry counts into slots and text,
 * and the colour helpers pick a colour from a message's kind.
 */
#include "classic/gui/widget_rules.h"

#include <algorithm>
#include <cstdio>

#include "classic/gui/palette.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/view_helpers/status_kinds.h"

namespace inkloom::classic {

namespace {

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";  // U+2026
// The floor on max_chars, so even a tiny width keeps 3 bytes plus the ellipsis.
constexpr int MIN_FITTED_CHARS = 4;

bool inside(Vector2 p, const Rectangle& r) { return CheckCollisionPointRec(p, r); }

// The bytes of the UTF-8 character that starts the text (1 for a stray byte).
std::size_t utf8_char_length(std::string_view text) {
    if (text.empty()) return 0;
    // Starts past the lead byte and counts the bytes of the form 10xxxxxx that follow it.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return n;
}

// The most bytes of whole characters at the text's start for which `fits` holds (0 when none).
std::size_t longest_fitting_prefix(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    std::size_t keep = 0;
    // Grows the prefix one whole character at a time and stops at the first one that fails `fits`,
    // so longer prefixes are never tried after a failure. `next > keep` also ends the loop when a
    // step adds 0 bytes.
    for (std::size_t next = utf8_char_length(text); next <= text.size() && next > keep && fits(text.substr(0, next));
         next += utf8_char_length(text.substr(next))) {
        keep = next;
        // At the text's end the next step would be 0 bytes, so the loop ends here.
        if (next == text.size()) break;
    }
    return keep;
}

}  // namespace

// Counts bytes, not pixels. For example, 100 px at 8 px per char allows 12 bytes, so a 20-byte
// text becomes its first 11 bytes plus the ellipsis.
std::string fit_text_for_width(std::string_view text, int width_px, int px_per_char) {
    if (px_per_char <= 0) return std::string(text);
    const std::size_t max_chars = static_cast<std::size_t>(std::max(width_px / px_per_char, MIN_FITTED_CHARS));
    if (text.size() <= max_chars) return std::string(text);
    return std::string(text.substr(0, max_chars - 1)) + std::string(ELLIPSIS);
}

Rectangle push_clip(Clip_Stack& clips, const Rectangle& box) {
    Rectangle cut = box;
    if (!clips.boxes.empty()) {
        const Rectangle& outer = clips.boxes.back();
        const float left = std::max(box.x, outer.x);
        const float top = std::max(box.y, outer.y);
        const float right = std::min(box.x + box.width, outer.x + outer.width);
        const float bottom = std::min(box.y + box.height, outer.y + outer.height);
        cut = Rectangle{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
    }
    clips.boxes.push_back(cut);
    return cut;
}

std::optional<Rectangle> pop_clip(Clip_Stack& clips) {
    if (!clips.boxes.empty()) clips.boxes.pop_back();
    if (clips.boxes.empty()) return std::nullopt;
    return clips.boxes.back();
}

Rectangle card_inside(const Rectangle& card) {
    return Rectangle{card.x + 4, card.y + 2, std::max(card.width - 8, 0.0f), std::max(card.height - 4, 0.0f)};
}

std::string fit_text_measured(std::string_view text, int width, const Text_Width& measure) {
    if (width <= 0) return "";
    // The whole text is kept without any search when it already fits.
    if (measure(text) <= width) return std::string(text);
    const std::size_t keep = longest_fitting_prefix(
        text, [&](std::string_view part) { return measure(std::string(part) + std::string(ELLIPSIS)) <= width; });
    // Gives "" only when not even a bare ellipsis fits. Otherwise keep 0 yields the ellipsis
    // alone.
    if (keep == 0 && measure(ELLIPSIS) > width) return "";
    return std::string(text.substr(0, keep)) + std::string(ELLIPSIS);
}

std::vector<std::string> wrap_text_lines(std::string_view text, int width, std::size_t max_lines,
                                         const Text_Width& measure) {
    std::vector<std::string> lines;
    // Each pass of the loop below emits one line and drops it, with its following spaces, from
    // `text`.
    if (width <= 0 || max_lines == 0) return lines;
    const auto fits = [&](std::string_view part) { return measure(part) <= width; };
    while (!text.empty()) {
        if (fits(text)) {
            lines.emplace_back(text);
            break;
        }
        // On the last allowed line the rest is cut with the ellipsis instead of being broken at a
        // space.
        if (lines.size() + 1 == max_lines) {
            // The longest start that leaves room for the ellipsis.
            std::size_t keep = longest_fitting_prefix(text, [&](std::string_view part) {
                return fits(std::string(part) + std::string(ELLIPSIS));
            });
            lines.push_back(std::string(text.substr(0, keep)) + std::string(ELLIPSIS));
            break;
        }
        // The most whole words that fit, else as much of the first word as fits.
        std::size_t cut = 0;
        // Searching from 1 means a leading space can never give an empty cut. `cut` ends at the
        // last space whose prefix still fits.
        for (std::size_t space = text.find(' ', 1); space != std::string_view::npos && fits(text.substr(0, space));
             space = text.find(' ', space + 1)) {
            cut = space;
        }
        // No space fits, so the word is cut between characters. Taking at least one character
        // keeps the loop moving even when a single glyph is wider than `width`.
        if (cut == 0) cut = std::max<std::size_t>(longest_fitting_prefix(text, fits), utf8_char_length(text));
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
}

Question_Lines confirm_question_lines(std::string_view question, int width,
                                      const std::function<int(std::string_view text, int font_size)>& measure) {
    struct Size_Step {
        int font_size, line_step;
        std::size_t max_lines;
    };
    // Both end above the buttons: 3 lines at 20 take 58 pixels, 4 at 17 take 66.
    constexpr Size_Step LARGE{18, 20, 3};
    constexpr Size_Step SMALL{15, 17, 4};
    for (const Size_Step& step : {LARGE, SMALL}) {
        const Text_Width at_size = [&](std::string_view text) { return measure(text, step.font_size); };
        std::vector<std::string> lines = wrap_text_lines(question, width, step.max_lines, at_size);
        // A trailing ellipsis marks a cut only when the question itself did not already end with
        // one.
        const bool whole = lines.empty() || !std::string_view(lines.back()).ends_with(ELLIPSIS) ||
                           std::string_view(question).ends_with(ELLIPSIS);
        // The smaller size is returned even when it still had to cut, since no further step
        // exists.
        if (whole || step.font_size == SMALL.font_size) return {step.font_size, step.line_step, std::move(lines)};
    }
    return {};
}

std::string default_font_text(std::string_view text) {
    static constexpr std::string_view SWAPS[][2] = {
        {ELLIPSIS, "..."}, {"\xE2\x80\xA2", "*"}, {"\xE2\x97\x8F", "*"}, {"\xE2\x97\x8B", "o"}};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool swapped = false;
        // The first matching sequence wins, and its whole byte length is skipped.
        for (const auto& swap : SWAPS) {
            if (text.substr(i, swap[0].size()) == swap[0]) {
                out += swap[1];
                i += swap[0].size();
                swapped = true;
                break;
            }
        }
        // Bytes that match no sequence are copied one at a time, so any other multi-byte character
        // passes through unchanged.
        if (!swapped) out += text[i++];
    }
    return out;
}

std::string button_readiness_hint(Vector2 mouse, const Rectangle& panels_btn, const Rectangle& layout_btn,
                                  const Rectangle& export_btn, bool can_generate_panels, bool can_layout,
                                  bool can_export) {
    // Checked in the order panels, layout, export, and only a button that cannot run gives a hint.
    if (inside(mouse, panels_btn) && !can_generate_panels) return "Panels requires a generated script";
    if (inside(mouse, layout_btn) && !can_layout) return "Layout requires generated panels";
    if (inside(mouse, export_btn) && !can_export) return "Export requires panels + layout";
    return "";
}

std::vector<std::size_t> action_log_row_slots(const Action_Log& log, std::int32_t max_visible, bool oldest_first) {
    // Rows are capped by the log's capacity and its count, then by max_visible.
    std::int64_t lines = std::min<std::int64_t>(static_cast<std::int64_t>(ACTION_LOG_CAPACITY), log.count);
    if (max_visible > 0 && max_visible < lines) lines = max_visible;
    std::vector<std::size_t> slots;
    for (std::int64_t row = 0; row < lines; ++row) {
        // For example, with 12 entries and 5 rows, oldest first gives entries 7..11 and newest
        // first gives 11 down to 7, each passed through action_log_slot.
        slots.push_back(action_log_slot(oldest_first ? log.count - lines + row : log.count - 1 - row));
    }
    return slots;
}

std::string action_log_row_text(const Action_Log& log, std::size_t slot, double now) {
    char age[32];
    // The age is rounded to whole seconds and padded to 2 characters, e.g. "[ 3s] ".
    std::snprintf(age, sizeof age, "[%2.0fs] ", now - log.entry_times[slot]);
    return age + log.entries[slot];
}

Color status_text_color(std::string_view msg) {
    // Errors are tested first, so a message that reads as both an error and a warning is red.
    if (is_error_message(msg)) return palette::ERROR_RED;
    if (is_warning_message(msg)) return palette::AMBER;
    return palette::OK_GREEN;
}

Color toast_bg_color(std::string_view msg) {
    // Opaque: the toast is drawn over the cards, and nothing under it shows through.
    if (is_error_message(msg)) return Color{150, 50, 50, 255};
    if (is_warning_message(msg)) return Color{140, 100, 30, 255};
    return Color{28, 120, 80, 255};
}

bool toast_visible(const Action_Log& log, double now) {
    // A hair of slack, so that an age of exactly 2.8 s still counts after
    // the subtraction's rounding.
    return log.count > 0 && now - log.last_push_at <= TOAST_SECONDS + 1e-9;
}

std::string newest_log_message(const Action_Log& log) {
    // A count of 0 or less means nothing has been pushed.
    if (log.count <= 0) return "";
    return log.entries[action_log_slot(log.count - 1)];
}

// For example, a 720-high window gives 440, while a 300-high one would give 20 and is held at 120.
int sidebar_shortcuts_top(int screen_h) { return std::max(screen_h - 280, 120); }

Color readable_or(Color color, Color fallback) {
    // For example, View_Line's default of 80, 80, 80 sums to 240, so it draws in the fallback.
    return color.r + color.g + color.b < 260 ? fallback : color;
}

}  // namespace inkloom::classic
