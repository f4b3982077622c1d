#include "classic/gui/widget_rules.h"

#include <algorithm>
#include <cstdio>

#include "classic/gui/palette.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/view_helpers/status_kinds.h"

namespace inkloom::classic {

namespace {

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";  // U+2026
constexpr int MIN_FITTED_CHARS = 4;

bool inside(Vector2 p, const Rectangle& r) { return CheckCollisionPointRec(p, r); }

}  // namespace

std::string fit_text_for_width(std::string_view text, int width_px, int px_per_char) {
    if (px_per_char <= 0) return std::string(text);
    const std::size_t max_chars = static_cast<std::size_t>(std::max(width_px / px_per_char, MIN_FITTED_CHARS));
    if (text.size() <= max_chars) return std::string(text);
    return std::string(text.substr(0, max_chars - 1)) + std::string(ELLIPSIS);
}

std::vector<std::string> wrap_text_lines(std::string_view text, std::size_t max_chars, std::size_t max_lines) {
    std::vector<std::string> lines;
    if (max_chars == 0 || max_lines == 0) return lines;
    while (!text.empty()) {
        if (lines.size() + 1 == max_lines || text.size() <= max_chars) {
            lines.push_back(fit_text_for_width(text, static_cast<int>(max_chars), 1));
            break;
        }
        std::size_t cut = text.rfind(' ', max_chars);
        if (cut == std::string_view::npos || cut == 0) cut = max_chars;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
}

std::string default_font_text(std::string_view text) {
    static constexpr std::string_view SWAPS[][2] = {
        {ELLIPSIS, "..."}, {"\xE2\x80\xA2", "*"}, {"\xE2\x97\x8F", "*"}, {"\xE2\x97\x8B", "o"}};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool swapped = false;
        for (const auto& swap : SWAPS) {
            if (text.substr(i, swap[0].size()) == swap[0]) {
                out += swap[1];
                i += swap[0].size();
                swapped = true;
                break;
            }
        }
        if (!swapped) out += text[i++];
    }
    return out;
}

std::string button_readiness_hint(Vector2 mouse, const Rectangle& panels_btn, const Rectangle& layout_btn,
                                  const Rectangle& export_btn, bool can_generate_panels, bool can_layout,
                                  bool can_export) {
    if (inside(mouse, panels_btn) && !can_generate_panels) return "Panels requires a generated script";
    if (inside(mouse, layout_btn) && !can_layout) return "Layout requires generated panels";
    if (inside(mouse, export_btn) && !can_export) return "Export requires panels + layout";
    return "";
}

std::vector<std::size_t> action_log_row_slots(const Action_Log& log, std::int32_t max_visible, bool oldest_first) {
    std::int64_t lines = std::min<std::int64_t>(static_cast<std::int64_t>(ACTION_LOG_CAPACITY), log.count);
    if (max_visible > 0 && max_visible < lines) lines = max_visible;
    std::vector<std::size_t> slots;
    for (std::int64_t row = 0; row < lines; ++row) {
        slots.push_back(action_log_slot(oldest_first ? log.count - lines + row : log.count - 1 - row));
    }
    return slots;
}

std::string action_log_row_text(const Action_Log& log, std::size_t slot, double now) {
    char age[32];
    std::snprintf(age, sizeof age, "[%2.0fs] ", now - log.entry_times[slot]);
    return age + log.entries[slot];
}

Color status_text_color(std::string_view msg) {
    if (is_error_message(msg)) return palette::ERROR_RED;
    if (is_warning_message(msg)) return palette::AMBER;
    return palette::OK_GREEN;
}

Color toast_bg_color(std::string_view msg) {
    if (is_error_message(msg)) return Color{150, 50, 50, 235};
    if (is_warning_message(msg)) return Color{140, 100, 30, 235};
    return Color{28, 120, 80, 235};
}

bool toast_visible(const Action_Log& log, double now) {
    // A hair of slack, so that an age of exactly 2.8 s still counts after
    // the subtraction's rounding.
    return log.count > 0 && now - log.last_push_at <= TOAST_SECONDS + 1e-9;
}

std::string newest_log_message(const Action_Log& log) {
    if (log.count <= 0) return "";
    return log.entries[action_log_slot(log.count - 1)];
}

int sidebar_shortcuts_top(int screen_h) { return std::max(screen_h - 280, 120); }

Color readable_or(Color color, Color fallback) {
    return color.r + color.g + color.b < 260 ? fallback : color;
}

}  // namespace inkloom::classic
