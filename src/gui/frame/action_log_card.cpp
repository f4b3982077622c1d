/*
 * Declares the action log card: a heading with the log buttons, a line naming how many entries are
 * shown and in which order, then a box of entries. Each clay::Element stays open until it leaves
 * scope, so what is declared after it in the same block becomes its child. The card, the scroll
 * box and the entries therefore nest in the order they are declared in declare_action_log.
 */
#include "gui/frame/action_log_card.h"

#include <algorithm>
#include <cstdint>

#include "gui/kit/kit.h"
#include "platform/platform.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/view_helpers/status_kinds.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// Made signed so it fits in the same std::min as the signed counts.
constexpr std::int64_t LOG_SLOTS = static_cast<std::int64_t>(ACTION_LOG_CAPACITY);

// Errors first: a text with an error word is red even when it also warns.
clay::Color entry_color(const Action_Log_Look& L, std::string_view msg) {
    if (is_error_message(msg)) return L.entry_error;
    if (is_warning_message(msg)) return L.entry_warning;
    return L.entry_ok;
}

void declare_log_buttons(const Action_Log_Look& L) {
    for (const Log_Button& b : L.buttons) declare_button_small(b.id, b.label);
}

void declare_heading(const Action_Log_Look& L) {
    // With header_row, the title, a spacer and the buttons share one row that closes at the
    // return; otherwise the title is plain text and the buttons get a row of their own.
    if (L.header_row) {
        clay::Element header({.id = clay::make_id("ActionLogHeader"),
                              .layout = {.sizing = {clay::grow(), clay::fit()},
                                         .child_gap = CLAY_SPACE_8,
                                         .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        declare_section_header("ActionLogTitle", "Action Log", "");
        declare_spacer("ActionLogHeaderSpacer");
        declare_log_buttons(L);
        return;
    }
    clay_text("Action Log", L.title);
    clay::Element row({.id = clay::make_id("LogBtnRow"), .layout = clay_row_layout()});
    declare_log_buttons(L);
}

// The shown entries: at most log_show_lines, the log's count and 8, newest
// or oldest first, each "[age s] message".
void declare_entries(const GUI_App_State& app, const Action_Log_Look& L) {
    const Action_Log& log = app.action_log;
    // Example: 3 lines to show and 10 entries gives 3; 20 to show and 5 entries gives 5.
    const std::int64_t max_lines = std::min<std::int64_t>({app.log_show_lines, log.count, LOG_SLOTS});
    const double now = gui_now();
    for (std::int64_t line = 0; line < max_lines; ++line) {
        // Example: count 10 and 3 lines reads slots for 7, 8, 9 oldest first, or 9, 8, 7 newest
        // first.
        const std::size_t idx = app.log_oldest_first ? action_log_slot(log.count - max_lines + line)
                                                     : action_log_slot(log.count - 1 - line);
        // Coloured by what it shows of the message.
        const std::string_view msg = shown_text(log.entries[idx]);
        // Age in seconds from gui_now; the format rounds it to whole seconds.
        const double age = now - log.entry_times[idx];
        clay_body_text(frame_format("[%2.0fs] %.*s", age, static_cast<int>(msg.size()), msg.data()), entry_color(L, msg),
                       L.entry_size);
    }
}

}  // namespace

void declare_action_log(const GUI_App_State& app) {
    const Action_Log_Look& L = look().action_log;
    clay::Element card(clay_card_style(clay::make_id("ActionLogCard")));
    declare_heading(L);
    clay_text(frame_format(L.view_format, static_cast<int>(app.log_show_lines),
                           app.log_oldest_first ? "oldest" : "newest"),
              L.view_text);
    // Opened last, so the entries declared next become its children; it closes before the card
    // when the function returns.
    clay::Element scroll({.id = clay::make_id("LogScroll"),
                          .layout = {.sizing = {clay::grow(), clay::grow()},
                                     .child_gap = CLAY_SPACE_2,
                                     .direction = clay::Layout_Direction::Top_To_Bottom}});
    declare_entries(app, L);
}

}  // namespace inkloom
