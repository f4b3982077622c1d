/*
 * Turns one frame's input events into changes to the classic window: number-row screen switches,
 * Tab and function-key field selection, F5–F10 job starts, Control and Control+Shift shortcuts,
 * and typing, Backspace and paste into the selected text field. Every field edit goes through
 * selected_field_ptr, which maps the window's selected_field index to one string held in the comic
 * state or the window. Each accepted edit marks the window dirty and calls note_field_edit. Action
 * messages reach the status line and action log through push or push_dirty. Help-key
 * classification walks the frame's event list by index and checks the neighbouring event to tell a
 * key stroke from the text it brings.
 */
#include "classic/gui/keys.h"

#include "platform/event_stepper.h"

#include <algorithm>
#include <optional>

#include "classic/gui/actions.h"
#include "classic/gui/autosave_wait.h"
#include "classic/gui/window_jobs.h"
#include "gui/actions/field_numbers.h"
#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/runtime/text_fields.h"
#include "platform/event_stepper.h"
#include "platform/platform.h"
#include "shared/utf8.h"
#include "ui/navigation.h"

namespace inkloom::classic {

namespace {

// Seconds that Ctrl+- and Ctrl+= take off or add to the interval fv read at the start of this
// frame.
constexpr std::int64_t AUTOSAVE_KEY_STEP = 5;

// The message goes to both the status line and the action log.
void push(Classic_Window& win, const std::string& text) { push_status(win.status_msg, win.action_log, text); }
// Same as push, but also passes the dirty flag to push_dirty_status.
void push_dirty(Classic_Window& win, const std::string& text) {
    push_dirty_status(win.is_dirty, win.status_msg, win.action_log, text);
}

// Copies the selected field's current text; an index with no field copies an empty string.
std::string copy_field_to_clipboard(Classic_Window& win) {
    return copy_text_with_status(selected_field_value(win, win.selected_field), "Copied selected field to clipboard");
}

// count_of(1, "character") gives "1 character" and count_of(3, "character") gives "3 characters";
// zero also takes the plural.
std::string count_of(std::size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Ctrl+V into the interval field keeps what typing would: the clipboard's
// digits go at the end of the field, every other character is left out, and
// a paste that would make the interval more than its bound is refused (the
// field would otherwise read a larger number than the interval in use).
std::string paste_interval_digits(std::string& text, std::string_view clipboard, bool& pasted) {
    // Cleared first so every refusal below leaves it false; the caller marks the window dirty only
    // when it is true.
    pasted = false;
    if (clipboard.empty()) return "The clipboard holds no text to paste";
    std::string digits;
    std::size_t others = 0;
    // ASCII digits are kept one byte at a time. decode_utf8 moves `at` past one whole character,
    // so a multi-byte character counts as one left out. For example, "1é2" gives digits "12" and
    // others 1.
    for (std::size_t at = 0; at < clipboard.size();) {
        if (clipboard[at] >= '0' && clipboard[at] <= '9') {
            digits += clipboard[at++];
            continue;
        }
        decode_utf8(clipboard, at);  // one character, or one run of bytes that is no text
        ++others;
    }
    if (digits.empty()) return "Paste refused: the autosave interval takes digits only";
    // The value the field would read, counted no further than past the bound.
    std::int64_t value = 0;
    // Reads the existing text plus the new digits and skips non-digits. Each step clamps at the
    // bound plus one, so a long run of digits cannot overflow and any value past the bound is
    // refused.
    for (const char c : text + digits) {
        if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), AUTOSAVE_MAX_SECONDS + 1);
    }
    if (value > AUTOSAVE_MAX_SECONDS) {
        return "Paste refused: the autosave interval is at most " + std::to_string(AUTOSAVE_MAX_SECONDS) + " seconds";
    }
    // The digits are appended only here, so a refused paste leaves the field as it was.
    text += digits;
    pasted = true;
    std::string report = "Pasted " + count_of(digits.size(), "character") + " into the autosave interval";
    if (others > 0) report += " (" + count_of(others, "character") + " other than digits left out)";
    return report;
}

}  // namespace

// Adds one byte; type_character only passes printable ASCII.
void append_char(std::string& dst, char ch) { dst.push_back(ch); }

// Drops bytes from the end until it drops one that is not a UTF-8 continuation byte (10xxxxxx), so
// a whole multi-byte character goes at once. For example, "aé" (61 C3 A9) loses A9, then C3, and
// stops. An empty string stays empty.
void pop_char(std::string& dst) {
    while (!dst.empty()) {
        const auto byte = static_cast<unsigned char>(dst.back());
        dst.pop_back();
        if ((byte & 0xC0) != 0x80) break;  // a character's first byte (or ASCII)
    }
}

// Delegates to the const overload and casts the const away; the strings it points to belong to the
// non-const window passed in.
std::string* selected_field_ptr(Classic_Window& win, std::int64_t field) {
    return const_cast<std::string*>(selected_field_ptr(static_cast<const Classic_Window&>(win), field));
}

// Indices 0–2 are the story fields in the comic state, and 3–6 are the window's export path, local
// script pages, project path and interval text. Any other index gives nullptr, which every caller
// treats as no text field selected.
const std::string* selected_field_ptr(const Classic_Window& win, std::int64_t field) {
    const Comic_State& state = win.controller.state;
    switch (field) {
        case 0: return &state.story_idea;
        case 1: return &state.story_genre;
        case 2: return &state.target_audience;
        case 3: return &win.export_path;
        case 4: return &win.local_script_pages;
        case 5: return &win.project_path;
        case 6: return &win.autosave_interval_text;
        default: return nullptr;
    }
}

std::string selected_field_value(Classic_Window& win, std::int64_t field) {
    const std::string* text = selected_field_ptr(win, field);
    return text ? *text : std::string();
}

// Switches between 6 and 4 lines; any value other than 6 becomes 6.
std::string toggle_log_lines_with_message(std::int32_t& log_show_lines) {
    log_show_lines = log_show_lines == 6 ? 4 : 6;
    return "Log lines: " + std::to_string(log_show_lines);
}

std::string toggle_log_order_with_message(bool& log_oldest_first) {
    log_oldest_first = !log_oldest_first;
    return std::string("Log order: ") + (log_oldest_first ? "oldest" : "newest") + " first";
}

// Bundles the window fields and this frame's path checks and interval that the diagnostics actions
// read. The hint is passed in so callers work it out only when a diagnostics shortcut fires.
Diagnostics_Action_Context diagnostics_context(const Classic_Window& win, const Classic_Frame_Values& fv,
                                               const std::string& next_hint) {
    return make_diagnostics_action_context(win.controller, win.action_log, win.is_dirty, win.autosave_enabled,
                                           fv.project_path_ok, fv.export_path_ok, fv.autosave_secs, win.project_path,
                                           win.export_path, win.log_show_lines, win.log_oldest_first, next_hint);
}

// Local is always accepted. DeepSeek is chosen only when a key is present; otherwise the flag is
// left as it was and the missing-key message is returned.
std::string select_script_source(bool& use_deepseek_script, bool deepseek, bool has_deepseek_key) {
    if (!deepseek) {
        use_deepseek_script = false;
        return "Script source: Local";
    }
    if (!has_deepseek_key) return std::string(DEEPSEEK_KEY_MISSING);
    use_deepseek_script = true;
    return "Script source: DeepSeek";
}

// On the Script screen this steps over script pages, and on the Panels screen over every panel in
// the script. Other screens, or a count of zero, change nothing and report nothing. The message is
// 1-based: cursor 2 of 5 pages reads "Viewing script page 3/5".
void step_summary_cursor(Classic_Window& win, App_Screen screen, std::int64_t delta) {
    const Comic_Script& script = win.controller.state.script;
    if (screen == App_Screen::Script) {
        const auto count = static_cast<std::int64_t>(script.pages.size());
        if (count == 0) return;
        std::int64_t& cursor = win.summary_opts.script_page_cursor;
        cursor = step_cursor(count, cursor, delta);
        push(win, "Viewing script page " + std::to_string(cursor + 1) + "/" + std::to_string(count));
    } else if (screen == App_Screen::Panels) {
        const std::int64_t count = count_script_panels(script);
        if (count == 0) return;
        std::int64_t& cursor = win.summary_opts.panel_cursor;
        cursor = step_cursor(count, cursor, delta);
        push(win, "Viewing panel " + std::to_string(cursor + 1) + "/" + std::to_string(count));
    }
}

// Whether the field had text is read before clearing, so note_field_edit runs only when the clear
// actually removed something.
std::string clear_field_with_message(Classic_Window& win) {
    const std::string* field = selected_field_ptr(win, win.selected_field);
    const bool had_text = field != nullptr && !field->empty();
    std::string text = clear_selected_field_with_message(win.selected_field, win.controller.state, win.export_path,
                                                         win.local_script_pages, win.project_path,
                                                         win.autosave_interval_text, win.is_dirty);
    if (had_text) note_field_edit(win);
    return text;
}

// New and Open ask first while there is unsaved work or a job runs, unless
// Shift is held; either way a request for the project that goes is stopped
// and an export goes on for its own project.
void request_reset(Classic_Window& win, bool shift_down) {
    if ((win.is_dirty || job_running(win)) && !shift_down) {
        push(win, request_confirmation(win.show_confirm_overlay, win.show_help_overlay, win.pending_confirm_action,
                                       Pending_Confirm_Action::Reset_Project, "Confirm reset?"));
        return;
    }
    std::string text =
        reset_project_session(win.controller, win.is_dirty, win.last_autosave_at, false, win.project_files);
    // note_project_replaced's text is appended to the reset message.
    push(win, text + note_project_replaced(win));
}

void request_open(Classic_Window& win, bool shift_down) {
    if ((win.is_dirty || job_running(win)) && !shift_down) {
        push(win, request_confirmation(win.show_confirm_overlay, win.show_help_overlay, win.pending_confirm_action,
                                       Pending_Confirm_Action::Open_Project, "Confirm open?"));
        return;
    }
    // Set only when a project actually took the old one's place. A failed open keeps the current
    // project and skips note_project_replaced.
    bool opened = false;
    std::string text = open_project_session(win.controller, win.project_path, win.export_path, win.export_format,
                                            win.is_dirty, win.last_autosave_at, win.project_files, &opened);
    if (opened) text += note_project_replaced(win);
    push(win, text);
}

namespace {

// Whether a press of the number row's key for `digit` is a screen key: it
// types that digit, or types nothing of its own as a shortcut (Control or
// Left Alt held) or unshifted. A key that brings another character (the "é"
// of a French 2, Shift+2's "@") is typing, and so is a shifted key that
// brings none: a dead key (Shift+6's circumflex on US-international) waiting
// to compose with the next key.
bool digit_switches_screen(const Input_Event& e, char digit, std::int32_t brings) {
    // When the key brought a character, only its own digit makes it a screen key; with none, a
    // shortcut or an unshifted press does.
    if (brings != 0) return brings == digit;
    return e.shortcut() || !e.shift;
}

}  // namespace

bool apply_screen_and_field_keys(Classic_Window& win, const Frame_Input& in, std::int32_t brings) {
    // Keys 1–8 map to screens 0–7 through the App_Screen cast. One non-repeat press anywhere in
    // the frame's events counts, and several different digits in one frame are navigated to in key
    // order.
    for (int i = 0; i < 8; ++i) {
        const int key = KEY_ONE + i;
        const auto screen_key = [&](const Input_Event& e) {
            return e.key == key && !e.repeat && digit_switches_screen(e, static_cast<char>('1' + i), brings);
        };
        if (std::none_of(in.events.begin(), in.events.begin() + static_cast<std::ptrdiff_t>(in.event_count),
                         screen_key)) {
            continue;
        }
        // A refused screen changes nothing and says nothing.
        (void)navigate_to_screen(win.controller, static_cast<App_Screen>(i));
    }
    bool field_key = false;
    if (in.pressed(KEY_TAB)) {
        // Tab wraps to field 0 after field CLASSIC_FIELD_COUNT - 1.
        win.selected_field = (win.selected_field + 1) % CLASSIC_FIELD_COUNT;
        field_key = true;
    }
    // F1–F4, F11 and F12 select fields 0–5 directly; no key here selects field 6, the interval.
    constexpr int select_keys[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F11, KEY_F12};
    for (int i = 0; i < 6; ++i) {
        if (!in.pressed(select_keys[i])) continue;
        win.selected_field = i;
        field_key = true;
    }
    // True when Tab or any selection key changed the selected field this frame.
    return field_key;
}

void apply_function_keys(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in) {
    // The time is read once, so jobs started by several keys in one frame share one start time. F7
    // runs the layout at once rather than as a job.
    const double now = gui_now();
    if (in.pressed(KEY_F5)) push(win, start_script_job(win, fv.pages_count, now));
    if (in.pressed(KEY_F6)) push(win, start_panels_job(win, now));
    if (in.pressed(KEY_F7)) push(win, run_layout_action(win.controller, fv.can_layout, win.is_dirty));
    if (in.pressed(KEY_F8)) push(win, start_export_job(win, now));
    if (in.pressed(KEY_F9)) push(win, start_next_step(win, fv.pages_count, now));
    if (in.pressed(KEY_F10)) push(win, start_auto_all(win, fv.pages_count, false, now));
}

void apply_ctrl_shortcuts(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in) {
    // A shortcut is a key that went down while Control was down (Shift with
    // it for the second group): the letters typed around it are typing.
    const auto key = [&](int k) { return in.ctrl_pressed(k); };
    const auto shifted = [&](int k) { return in.ctrl_shift_pressed(k); };
    App_Controller& c = win.controller;
    const App_Screen screen = c.active_screen;

    // Ctrl+N and Ctrl+O pass whether Shift was also down, so Ctrl+Shift+N or Ctrl+Shift+O skips
    // the confirmation that unsaved work or a running job would ask for.
    if (key(KEY_S)) push(win, save_classic_project(win));
    if (key(KEY_N)) request_reset(win, shifted(KEY_N));
    if (key(KEY_O)) request_open(win, shifted(KEY_O));
    if (key(KEY_E)) push(win, start_export_job(win, gui_now()));
    // Ctrl+Shift+G belongs to the shifted group below, so plain Ctrl+G alone flips the script
    // source; J and L follow the same split.
    if (key(KEY_G) && !shifted(KEY_G)) {
        push(win, select_script_source(win.use_deepseek_script, !win.use_deepseek_script, fv.has_deepseek_key));
    }
    if (key(KEY_H)) {
        push_status_if_nonempty(win.status_msg, win.action_log, toggle_summary_show_if_supported(screen, win.summary_opts));
    }
    if (key(KEY_J) && !shifted(KEY_J)) {
        push_status_if_nonempty(win.status_msg, win.action_log,
                                toggle_summary_sort_if_supported(screen, win.summary_opts));
    }
    if (key(KEY_LEFT_BRACKET)) step_summary_cursor(win, win.controller.active_screen, -1);
    if (key(KEY_RIGHT_BRACKET)) step_summary_cursor(win, win.controller.active_screen, +1);
    if (key(KEY_MINUS)) {
        // Steps from fv.autosave_secs, the interval read at the start of the frame, not from the
        // field's current text.
        push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, fv.autosave_secs - AUTOSAVE_KEY_STEP));
    }
    if (key(KEY_EQUAL)) {
        push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, fv.autosave_secs + AUTOSAVE_KEY_STEP));
    }
    // Ctrl+7, Ctrl+8 and Ctrl+9 set the interval to 15, 30 and 60 seconds.
    if (key(KEY_SEVEN)) push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, 15));
    if (key(KEY_EIGHT)) push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, 30));
    if (key(KEY_NINE)) push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, 60));
    if (key(KEY_ZERO)) {
        push_dirty(win, reset_helper_fields_with_message(win.export_path, win.local_script_pages,
                                                         win.autosave_interval_text, win.export_format));
    }
    // Sets only the status rather than pushing, so the clearing message does not land in the log
    // it just emptied.
    if (key(KEY_L) && !shifted(KEY_L)) set_status(win.status_msg, clear_action_log_with_message(win.action_log));
    if (key(KEY_V)) {
        push_status_if_nonempty(win.status_msg, win.action_log, paste_clipboard_into_selected_field_with_message(win));
    }
    // Ctrl+Backspace empties the whole selected field; removing one character is apply_backspace's
    // job.
    if (key(KEY_BACKSPACE)) push(win, clear_field_with_message(win));

    // Worked out only for the diagnostics a shortcut asks for.
    const auto hint = [&] { return classic::gui_next_hint(c); };
    if (shifted(KEY_L)) push(win, copy_action_log_snapshot_with_message(diagnostics_context(win, fv, hint())));
    if (shifted(KEY_Z)) push(win, reset_log_view_with_message(win.log_show_lines, win.log_oldest_first));
    if (shifted(KEY_W)) push(win, write_session_report_with_message(diagnostics_context(win, fv, hint())));
    if (shifted(KEY_I)) push(win, copy_field_to_clipboard(win));
    if (shifted(KEY_C)) push(win, copy_text_with_status(win.status_msg, "Copied status to clipboard"));
    if (shifted(KEY_Y)) push(win, copy_diagnostics_with_message(diagnostics_context(win, fv, hint())));
    if (shifted(KEY_T)) push(win, toggle_log_lines_with_message(win.log_show_lines));
    if (shifted(KEY_B)) push(win, toggle_log_order_with_message(win.log_oldest_first));
    if (shifted(KEY_R)) push(win, write_diagnostics_with_message(diagnostics_context(win, fv, hint())));
    if (shifted(KEY_X)) push(win, copy_text_with_status(win.export_path, "Copied export path to clipboard"));
    if (shifted(KEY_P)) push_dirty(win, set_export_preset_with_message(win.export_path, win.export_format));
    if (shifted(KEY_D)) {
        push_dirty(win, set_export_path_from_project_with_message(win.export_path, win.project_path,
                                                                  win.export_format));
    }
    if (shifted(KEY_G)) push_dirty(win, set_project_path_from_export_with_message(win.project_path, win.export_path));
    if (shifted(KEY_J) || shifted(KEY_K)) push_dirty(win, normalize_project_path_with_message(win.project_path));
    if (shifted(KEY_M) || shifted(KEY_F)) {
        push_dirty(win, normalize_export_path_with_message(win.export_path, win.export_format));
    }
    if (shifted(KEY_U)) {
        push_dirty(win, fix_all_paths_with_message(win.project_path, win.export_path, win.export_format));
    }
    if (shifted(KEY_A)) push(win, toggle_autosave_with_message(win.autosave_enabled));
}

// A "/" text event after a repeating key that types a character is Held; any other "/" text is
// Typed_Stroke. A non-repeat slash key with Ctrl or Alt is a Stroke, since no text follows a
// shortcut. A plain slash key followed by text is None, because that text event counts in its
// place. For example, [key /, text "/"] gives None then Typed_Stroke. Out-of-range indices give
// None.
Help_Key help_key_of(const Frame_Input& in, std::size_t index) {
    if (index >= in.event_count) return Help_Key::None;
    const Input_Event& e = in.events[index];
    if (e.is_text()) {
        if (e.text != '/') return Help_Key::None;
        // The text right after a key is that key's: a held key's repeat
        // brings its "/" again, which strikes nothing.
        const bool after_repeat =
            index > 0 && in.events[index - 1].repeat && types_a_character(in.events[index - 1]);
        return after_repeat ? Help_Key::Held : Help_Key::Typed_Stroke;
    }
    if (e.key != KEY_SLASH || e.repeat) return Help_Key::None;
    if (e.ctrl || e.alt) return Help_Key::Stroke;  // a shortcut's own text never comes
    const bool brings_text = index + 1 < in.event_count && in.events[index + 1].is_text();
    return brings_text ? Help_Key::None : Help_Key::Stroke;
}

bool type_character(Classic_Window& win, std::int32_t code) {
    std::string* field = selected_field_ptr(win, win.selected_field);
    // Only printable ASCII 32–126 enters a field, and the interval field takes digits only. A
    // refusal returns false and changes nothing.
    if (!field || code < 32 || code > 126) return false;
    if (win.selected_field == CLASSIC_INTERVAL_FIELD && (code < '0' || code > '9')) return false;
    append_char(*field, static_cast<char>(code));
    win.is_dirty = true;
    note_field_edit(win);
    return true;
}

bool apply_backspace(Classic_Window& win, const Frame_Input& in) {
    std::string* field = selected_field_ptr(win, win.selected_field);
    // Returns false when no text field is selected or Backspace was not pressed. Otherwise one
    // character is removed and the window is marked dirty, even when the field was already empty.
    if (!field || !in.pressed(KEY_BACKSPACE)) return false;
    pop_char(*field);
    win.is_dirty = true;
    note_field_edit(win);
    return true;
}

std::string paste_clipboard_into_selected_field_with_message(Classic_Window& win) {
    std::string* field = selected_field_ptr(win, win.selected_field);
    const std::optional<std::string> clipboard = desktop_platform().get_clipboard_text();
    // With no clipboard text the report is empty, which push_status_if_nonempty skips, so nothing
    // is said.
    if (!clipboard) return "";
    if (!field) return "Select a text field to paste into";
    // The paste position starts at the field's end, so other fields get the text appended.
    std::size_t end = field->size();
    bool pasted = false;
    std::string report = win.selected_field == CLASSIC_INTERVAL_FIELD
                             ? paste_interval_digits(*field, *clipboard, pasted)
                             : paste_text_at(win.selected_field, *field, end, *clipboard, pasted);
    // Dirty and note_field_edit follow only an accepted paste; a refused one leaves the window as
    // it was.
    if (pasted) {
        win.is_dirty = true;
        note_field_edit(win);
    }
    return report;
}

}  // namespace inkloom::classic
