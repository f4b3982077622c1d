#include "classic/gui/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic/config.h"
#include "classic/gui/actions.h"
#include "classic/gui/autosave_wait.h"
#include "classic/gui/keys.h"
#include "classic/gui/summary_views.h"
#include "classic/gui/window_jobs.h"
#include "gui/actions/diagnostics.h"
#include "gui/actions/field_numbers.h"
#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "platform/event_stepper.h"
#include "platform/platform.h"
#include "shared/termination.h"
#include "shared/words.h"

namespace inkloom::classic {

namespace {

void push(Classic_Window& win, const std::string& text) { push_status(win.status_msg, win.action_log, text); }
void push_dirty(Classic_Window& win, const std::string& text) {
    push_dirty_status(win.is_dirty, win.status_msg, win.action_log, text);
}

// The confirmation dialog answered no: it closes and its action is dropped.
void cancel_confirmation(Classic_Window& win) {
    win.show_confirm_overlay = false;
    win.pending_confirm_action = Pending_Confirm_Action::None;
    push(win, "Cancelled destructive action");
}

// The confirmation dialog's answer: No first, then Yes. Yes to leaving ends
// the session.
void confirmation_step(Classic_Window& win, const Classic_Controls& c, const Frame_Input& in,
                       Classic_Frame_Step& step) {
    const Answer by_keys = keys_answer(in);
    const bool no = button_clicked(c.confirm_no_btn, in) || by_keys == Answer::No;
    const bool yes = button_clicked(c.confirm_yes_btn, in) || by_keys == Answer::Yes;
    if (no) {
        cancel_confirmation(win);
        return;
    }
    if (!yes) return;
    const Pending_Confirm_Action action = win.pending_confirm_action;
    win.show_confirm_overlay = false;
    win.pending_confirm_action = Pending_Confirm_Action::None;
    if (action == Pending_Confirm_Action::Leave_Session) {
        step.end_session = true;
        return;
    }
    bool replaced = false;
    std::string text = resolve_confirm_action_with_message(action, win.controller, win.project_path, win.export_path,
                                                           win.export_format, win.is_dirty, win.last_autosave_at,
                                                           win.last_save_at, win.project_files, &replaced);
    // The question said so: a request for the project that went is stopped.
    if (replaced) text += note_project_replaced(win);
    push(win, text);
}

// The window system asked to close the window: a clean project with no job
// running ends the session; unsaved changes and a running job are asked
// about first.
void close_request_step(Classic_Window& win, Classic_Frame_Step& step) {
    if (!win.is_dirty && !job_running(win)) {
        step.end_session = true;
        return;
    }
    push(win, request_confirmation(win.show_confirm_overlay, win.show_help_overlay, win.pending_confirm_action,
                                   Pending_Confirm_Action::Leave_Session, "Confirm quit?"));
}

// main_in is the frame's input for the main column's controls: its press
// counts only where the column shows (not under the header).
void screen_and_field_clicks(Classic_Window& win, const Classic_Controls& c, const Frame_Input& in,
                             const Frame_Input& main_in) {
    for (int i = 0; i < NAV_ITEM_COUNT; ++i) {
        if (button_clicked(c.nav[static_cast<std::size_t>(i)], in)) {
            push(win, navigate_screen_with_status(win.controller, static_cast<App_Screen>(i)));
        }
    }
    for (std::int64_t field = 0; field < CLASSIC_FIELD_COUNT; ++field) {
        // The pages field sits in the header; the others scroll with the main column.
        if (button_clicked(field_rect(c, field), field == CLASSIC_PAGES_FIELD ? in : main_in)) win.selected_field = field;
    }
    const auto preset = [&](const Rectangle& r, std::int64_t seconds) {
        if (button_clicked(r, main_in)) push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, seconds));
    };
    preset(c.autosave_15_btn, 15);
    preset(c.autosave_30_btn, 30);
    preset(c.autosave_60_btn, 60);
}

// Scrolls the main column so that r, one of its controls, shows whole.
void bring_into_view(Classic_Frame_Values& fv, const Rectangle& r) {
    constexpr int margin = 8;
    const int top = static_cast<int>(r.y);
    const int bottom = static_cast<int>(r.y + r.height);
    int scroll = fv.scroll;
    if (top < HEADER_H + margin) {
        scroll -= HEADER_H + margin - top;
    } else if (bottom > fv.screen_h - margin) {
        scroll += bottom - (fv.screen_h - margin);
    }
    set_main_scroll(fv, scroll);
}

// The frame's values that follow the fields and the project: the pages and
// the interval in use (an emptied interval field refilled once it is left),
// what can run, whether the paths are tidy.
void derive_values(Classic_Window& win, Classic_Frame_Values& fv, const Frame_Input& in) {
    fv.pages_count = parse_pages_or_default(win.local_script_pages, DEFAULT_SCRIPT_PAGES);
    fv.autosave_secs = parse_autosave_interval(win.autosave_interval_text, DEFAULT_AUTOSAVE_SECONDS);
    win.autosave_interval_s = static_cast<double>(fv.autosave_secs);
    if (win.selected_field != CLASSIC_INTERVAL_FIELD && trim_space(win.autosave_interval_text).empty()) {
        win.autosave_interval_text = std::to_string(fv.autosave_secs);
    }
    const Comic_State& state = win.controller.state;
    fv.shift_down = in.shift_held();
    fv.can_generate_panels = !state.script.pages.empty();
    fv.can_layout = !state.panel_images.empty();
    fv.can_export = !state.page_layouts.empty() && !state.panel_images.empty();
    fv.project_path_ok = project_path_is_normalized(win.project_path);
    fv.export_path_ok = export_path_matches_format(win.export_path, win.export_format);
}

// Where the keyboard goes: the selected field, the screen, the overlays.
struct Keyboard_Place {
    std::int64_t field = 0;
    App_Screen screen = App_Screen::Story;
    bool help = false;
    bool confirm = false;
    bool operator==(const Keyboard_Place&) const = default;
};

Keyboard_Place keyboard_place(const Classic_Window& win) {
    return Keyboard_Place{win.selected_field, win.controller.active_screen, win.show_help_overlay,
                          win.show_confirm_overlay};
}

// Scrolls the main column to the selected field (the pages field sits in
// the header and always shows).
void bring_selected_field_into_view(Classic_Window& win, Classic_Frame_Step& step) {
    if (win.selected_field == CLASSIC_PAGES_FIELD) return;
    bring_into_view(step.values, field_rect(step.controls, win.selected_field));
    win.main_scroll = step.values.scroll;
    step.controls = build_controls(step.values);
}

// One key or typed character of the frame, at its place in the order: the
// help card's "/" and Escape (also with an overlay open), then, unless an
// overlay shows, typing, Backspace and the screen and field keys, the
// confirmation's keys while it shows (one that showed as the frame began),
// and, unless an overlay showed, the function keys and shortcuts. `one`
// holds this event only and no click (no event: only the frame's values);
// `brings` is the character the key brings (0: none).
void key_event_step(Classic_Window& win, Classic_Frame_Step& step, const Frame_Input& one, Help_Key help,
                    bool confirm_was_open, std::int32_t brings) {
    if (one.event_count == 0) {
        derive_values(win, step.values, one);
        return;
    }
    const Key_Event& e = one.events[0];
    bool typed_slash = false;
    if (help == Help_Key::Stroke || help == Help_Key::Typed_Stroke) {
        const bool help_was_open = win.show_help_overlay;
        toggle_help_overlay(win.show_help_overlay);
        // The stroke that closes the card types "/" (never under the confirmation).
        typed_slash = help == Help_Key::Typed_Stroke && help_was_open && !win.show_confirm_overlay;
    }
    if (one.pressed(KEY_ESCAPE)) close_help_overlay_if_open(win.show_help_overlay);
    const bool locked = win.show_help_overlay || win.show_confirm_overlay;

    // A character or an editing key brings the field it goes to into view.
    bool edits_field = false;
    if (typed_slash) edits_field = type_character(win, '/');
    if (!locked) {
        if (e.is_text() && help == Help_Key::None) {
            (void)type_character(win, e.text);
            edits_field = true;
        }
        edits_field = apply_backspace(win, one) || edits_field;
        const App_Screen screen = win.controller.active_screen;
        if (apply_screen_and_field_keys(win, one, brings)) bring_selected_field_into_view(win, step);
        // A digit that switched screens types itself too (its character is
        // the key's and goes with it).
        if (win.controller.active_screen != screen && e.key >= KEY_ZERO && e.key <= KEY_NINE &&
            brings == '0' + (e.key - KEY_ZERO)) {
            edits_field = type_character(win, brings) || edits_field;
        }
    }
    derive_values(win, step.values, one);
    if (confirm_was_open && win.show_confirm_overlay) {
        confirmation_step(win, step.controls, one, step);
        if (step.end_session) return;
    }
    if (!locked) {
        apply_function_keys(win, step.values, one);
        apply_ctrl_shortcuts(win, step.values, one);
        edits_field = edits_field || one.ctrl_pressed(KEY_V);
    }
    if (edits_field) bring_selected_field_into_view(win, step);
}

void set_format(Classic_Window& win, Export_Format f) {
    push(win, set_export_format_with_message(win.export_format, win.export_path, f, win.is_dirty));
}

void button_clicks(Classic_Window& win, const Classic_Frame_Values& fv, const Classic_Controls& c,
                   const Frame_Input& in) {
    App_Controller& ctl = win.controller;
    const App_Screen screen = ctl.active_screen;
    auto clicked = [&](const Rectangle& r) { return button_clicked(r, in); };

    if (clicked(c.export_copy_btn)) push(win, copy_text_with_status(win.export_path, "Copied export path to clipboard"));
    if (clicked(c.export_preset_btn)) push_dirty(win, set_export_preset_with_message(win.export_path, win.export_format));
    if (clicked(c.path_fix_btn)) push_dirty(win, normalize_export_path_with_message(win.export_path, win.export_format));
    if (clicked(c.project_fix_btn)) push_dirty(win, normalize_project_path_with_message(win.project_path));
    if (clicked(c.project_from_export_btn)) {
        push_dirty(win, set_project_path_from_export_with_message(win.project_path, win.export_path));
    }
    if (clicked(c.export_project_btn)) {
        push_dirty(win, set_export_path_from_project_with_message(win.export_path, win.project_path,
                                                                  win.export_format));
    }
    if (clicked(c.path_fix_project_status_btn) && !fv.project_path_ok) {
        push_dirty(win, normalize_project_path_with_message(win.project_path));
    }
    if (clicked(c.path_fix_export_status_btn) && !fv.export_path_ok) {
        push_dirty(win, normalize_export_path_with_message(win.export_path, win.export_format));
    }
    if (clicked(c.path_fix_all_status_btn) && (!fv.project_path_ok || !fv.export_path_ok)) {
        push_dirty(win, fix_all_paths_with_message(win.project_path, win.export_path, win.export_format));
    }
    if (clicked(c.pdf_format_btn)) set_format(win, Export_Format::PDF);
    if (clicked(c.png_format_btn)) set_format(win, Export_Format::PNG);
    if (clicked(c.cbz_format_btn)) set_format(win, Export_Format::CBZ);
    if (clicked(c.script_src_local_btn)) push(win, select_script_source(win.use_deepseek_script, false, fv.has_deepseek_key));
    if (clicked(c.script_src_deepseek_btn)) {
        push(win, select_script_source(win.use_deepseek_script, true, fv.has_deepseek_key));
    }
    if (clicked(c.summary_show_btn)) {
        push_status_if_nonempty(win.status_msg, win.action_log, toggle_summary_show_if_supported(screen, win.summary_opts));
    }
    if (clicked(c.summary_sort_btn)) {
        push_status_if_nonempty(win.status_msg, win.action_log, toggle_summary_sort_if_supported(screen, win.summary_opts));
    }
    if (screen == App_Screen::Script || screen == App_Screen::Panels) {
        if (clicked(c.summary_prev_btn)) step_summary_cursor(win, -1);
        if (clicked(c.summary_next_btn)) step_summary_cursor(win, +1);
    }
    if (clicked(c.new_btn)) request_reset(win, fv.shift_down);
    if (clicked(c.save_btn)) push(win, save_classic_project(win));
    if (clicked(c.open_btn)) request_open(win, fv.shift_down);
    if (clicked(c.auto_save_btn)) push(win, start_auto_all(win, fv.pages_count, true, gui_now()));
    if (clicked(c.autosave_btn)) push(win, toggle_autosave_with_message(win.autosave_enabled));
    if (clicked(c.help_btn)) toggle_help_overlay(win.show_help_overlay);
    if (clicked(c.clear_field_btn)) push(win, clear_field_with_message(win));
    if (clicked(c.reset_helpers_btn)) {
        push_dirty(win, reset_helper_fields_with_message(win.export_path, win.local_script_pages,
                                                         win.autosave_interval_text, win.export_format));
    }

    // The action-log card's buttons exist where the card is shown.
    if (screen != App_Screen::Script && screen != App_Screen::Panels) {
        const std::string hint = classic::gui_next_hint(ctl);
        if (clicked(c.log_reset_btn)) push(win, reset_log_view_with_message(win.log_show_lines, win.log_oldest_first));
        if (clicked(c.report_file_btn)) push(win, write_session_report_with_message(diagnostics_context(win, fv, hint)));
        if (clicked(c.log_copy_btn)) push(win, copy_action_log_snapshot_with_message(diagnostics_context(win, fv, hint)));
        if (clicked(c.diag_file_btn)) push(win, write_diagnostics_with_message(diagnostics_context(win, fv, hint)));
        if (clicked(c.log_clear_btn)) set_status(win.status_msg, clear_action_log_with_message(win.action_log));
        if (clicked(c.status_copy_btn)) push(win, copy_text_with_status(win.status_msg, "Copied status to clipboard"));
        if (clicked(c.diag_copy_btn)) push(win, copy_diagnostics_with_message(diagnostics_context(win, fv, hint)));
    }
    if (screen == App_Screen::Script) {
        if (clicked(c.script_copy_page_btn)) {
            push(win, copy_text_with_status(build_script_page_detail_text(ctl.state, win.summary_opts.script_page_cursor),
                                            "Copied script page detail"));
        }
        if (clicked(c.script_copy_all_btn)) push(win, copy_text_with_status(build_full_script_text(ctl.state), "Copied full script"));
    }

    if (clicked(c.script_btn)) push(win, start_script_job(win, fv.pages_count, gui_now()));
    if (clicked(c.panels_btn)) push(win, start_panels_job(win, gui_now()));
    if (clicked(c.layout_btn)) push(win, run_layout_action(ctl, fv.can_layout, win.is_dirty));
    if (clicked(c.export_btn)) push(win, start_export_job(win, gui_now()));
    if (clicked(c.next_btn)) push(win, start_next_step(win, fv.pages_count, gui_now()));
    if (clicked(c.auto_btn)) push(win, start_auto_all(win, fv.pages_count, false, gui_now()));
}

std::string viewing_panel(std::int64_t cursor, std::int64_t count) {
    return "Viewing panel " + std::to_string(cursor + 1) + "/" + std::to_string(count);
}

Rectangle panels_card_rect(const Classic_Frame_Values& fv) {
    return Rectangle{static_cast<float>(fv.log_x), static_cast<float>(fv.lower_y), static_cast<float>(fv.detail_w),
                     static_cast<float>(DETAIL_CARD_H)};
}

// The wheel moves the Panels screen's panel cursor when the whole main
// column shows, or when the pointer is over the panel card; otherwise it
// scrolls the main column.
bool wheel_moves_panel_cursor(const Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in) {
    if (win.controller.active_screen != App_Screen::Panels) return false;
    return fv.max_scroll == 0 || (in_main_view(fv, in.mouse()) && CheckCollisionPointRec(in.mouse(), panels_card_rect(fv)));
}

// The Panels screen's card: a click on a list row moves the panel cursor, a
// click on its button generates the panel at the cursor again, and the wheel
// (where it serves the card) moves the cursor (clamped to the panels).
void panels_card_step(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in) {
    App_Controller& ctl = win.controller;
    if (ctl.active_screen != App_Screen::Panels) return;
    std::int64_t& cursor = win.summary_opts.panel_cursor;
    const std::int64_t count = count_script_panels(ctl.state.script);
    const Panels_Detail view = panels_detail_view(ctl.state, fv.log_x, fv.lower_y, fv.detail_w, DETAIL_CARD_H, cursor);
    const Panels_Card_Result result = panels_detail_clicks(view, cursor, in);
    if (result.new_cursor != cursor) {
        cursor = result.new_cursor;
        push(win, viewing_panel(cursor, count));
    }
    if (result.retry_clicked) {
        const Flat_Panel found = panel_by_flat_index(ctl.state.script, clamp_panel_cursor(count, cursor));
        if (found.panel != nullptr) push(win, start_panel_job(win, found.panel->panel_id, gui_now()));
    }
    if (in.wheel != 0.0f && count > 0 && wheel_moves_panel_cursor(win, fv, in)) {
        cursor = std::clamp<std::int64_t>(cursor - static_cast<std::int64_t>(in.wheel), 0, count - 1);
        push(win, viewing_panel(cursor, count));
    }
}

// The window as it showed when the frame began: what the frame's presses
// were aimed at.
struct Shown_Window {
    App_Screen screen = App_Screen::Story;
    bool help = false;
    bool confirm = false;
    Classic_Frame_Values fv;
    Classic_Controls controls;
};

enum class Where { Always, Log_Card, Script, Script_Or_Panels };

// The confirmation dialog's size, centred in the window (its buttons are
// placed from it in the controls).
constexpr int CONFIRM_DIALOG_W = 520;
constexpr int CONFIRM_DIALOG_H = 230;

// What a press at p meets in the shown window: a dialog button or the
// dialog, the help card, a control by its name and place, "" for nothing.
// Beside the dialog it meets what lies beneath (an answered question takes
// no press there).
std::string press_target(const Shown_Window& w, Vector2 p) {
    const Classic_Controls& c = w.controls;
    const auto on = [&](const Rectangle& r) { return CheckCollisionPointRec(p, r); };
    const auto named = [](const std::string& name, const Rectangle& r) {
        return name + "@" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y));
    };
    if (w.confirm) {
        if (on(c.confirm_yes_btn)) return "confirm_yes";
        if (on(c.confirm_no_btn)) return "confirm_no";
        const Rectangle dialog{static_cast<float>((w.fv.screen_w - CONFIRM_DIALOG_W) / 2),
                               static_cast<float>((w.fv.screen_h - CONFIRM_DIALOG_H) / 2),
                               static_cast<float>(CONFIRM_DIALOG_W), static_cast<float>(CONFIRM_DIALOG_H)};
        if (on(dialog)) return "dialog";
    }
    if (w.help) return "help";
    for (std::size_t i = 0; i < c.nav.size(); ++i) {
        if (on(c.nav[i])) return named("nav" + std::to_string(i), c.nav[i]);
    }
    if (on(c.pages_rec)) return named("pages", c.pages_rec);
    if (!in_main_view(w.fv, p)) return "";
    for (std::int64_t field = 0; field < CLASSIC_FIELD_COUNT; ++field) {
        if (field != CLASSIC_PAGES_FIELD && on(field_rect(c, field))) return named("field" + std::to_string(field), field_rect(c, field));
    }
    const bool script = w.screen == App_Screen::Script;
    const bool panels = w.screen == App_Screen::Panels;
    const std::pair<const Rectangle*, Where> controls[] = {
        {&c.export_copy_btn, Where::Always}, {&c.export_preset_btn, Where::Always}, {&c.path_fix_btn, Where::Always},
        {&c.project_fix_btn, Where::Always}, {&c.project_from_export_btn, Where::Always},
        {&c.export_project_btn, Where::Always}, {&c.pdf_format_btn, Where::Always}, {&c.png_format_btn, Where::Always},
        {&c.cbz_format_btn, Where::Always}, {&c.script_src_local_btn, Where::Always},
        {&c.script_src_deepseek_btn, Where::Always}, {&c.new_btn, Where::Always}, {&c.script_btn, Where::Always},
        {&c.panels_btn, Where::Always}, {&c.layout_btn, Where::Always}, {&c.export_btn, Where::Always},
        {&c.save_btn, Where::Always}, {&c.open_btn, Where::Always}, {&c.next_btn, Where::Always},
        {&c.auto_btn, Where::Always}, {&c.auto_save_btn, Where::Always}, {&c.autosave_btn, Where::Always},
        {&c.autosave_15_btn, Where::Always}, {&c.autosave_30_btn, Where::Always}, {&c.autosave_60_btn, Where::Always},
        {&c.help_btn, Where::Always}, {&c.clear_field_btn, Where::Always}, {&c.reset_helpers_btn, Where::Always},
        {&c.path_fix_project_status_btn, Where::Always}, {&c.path_fix_export_status_btn, Where::Always},
        {&c.path_fix_all_status_btn, Where::Always}, {&c.summary_show_btn, Where::Always},
        {&c.summary_sort_btn, Where::Always}, {&c.summary_prev_btn, Where::Script_Or_Panels},
        {&c.summary_next_btn, Where::Script_Or_Panels}, {&c.log_reset_btn, Where::Log_Card},
        {&c.report_file_btn, Where::Log_Card}, {&c.log_copy_btn, Where::Log_Card}, {&c.diag_file_btn, Where::Log_Card},
        {&c.status_copy_btn, Where::Log_Card}, {&c.log_clear_btn, Where::Log_Card}, {&c.diag_copy_btn, Where::Log_Card},
        {&c.script_copy_page_btn, Where::Script}, {&c.script_copy_all_btn, Where::Script},
    };
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const auto& [r, where] = controls[i];
        const bool shown = where == Where::Always || (where == Where::Log_Card && !script && !panels) ||
                           (where == Where::Script && script) || (where == Where::Script_Or_Panels && (script || panels));
        if (shown && on(*r)) return named("control" + std::to_string(i), *r);
    }
    if (panels && on(panels_card_rect(w.fv))) return named("panel card", panels_card_rect(w.fv));
    return "";
}

bool is_held_press(const Classic_Window& win, const Key_Event& e) {
    return win.held_press.held && e.is_press() && e.button == win.held_press.button && e.x == win.held_press.x &&
           e.y == win.held_press.y;
}

// This program's steps of the frame's events (event_stepper.h).
struct Classic_Steps {
    Classic_Window& win;
    Classic_Frame_Step& step;
    const Frame_Input& in;
    bool confirm_was_open;
    std::size_t stale_press;  // a press that meets another control than it was aimed at (NO_PRESS: none)

    Keyboard_Place place() const { return keyboard_place(win); }
    bool ended() const { return step.end_session; }
    void run(const Frame_Input& one, std::size_t index) {
        if (one.close_asked) {
            close_request_step(win, step);
            if (step.end_session) return;
        }
        // The character a key brings (0: none), right after it; a shortcut
        // brings none (its text never comes).
        const bool key = index < in.event_count && in.events[index].is_key() && !in.events[index].shortcut();
        const std::int32_t brings =
            key && index + 1 < in.event_count && in.events[index + 1].is_text() ? in.events[index + 1].text : 0;
        // The dialog's buttons are clicked with the frame's clicks, after the keys.
        Frame_Input keys = one;
        keys.left_pressed = false;
        key_event_step(win, step, keys, help_key_of(in, index), confirm_was_open, brings);
    }
    // The dialog's keys and presses on its buttons, while it shows and
    // showed as the frame began.
    Answer answer(const Frame_Input& frame, std::size_t index) const {
        if (!confirm_was_open || !win.show_confirm_overlay || win.show_help_overlay) return Answer::None;
        const Key_Event& e = frame.events[index];
        if (e.is_press()) {
            if (e.button != MOUSE_BUTTON_LEFT || index == stale_press) return Answer::None;
            const Vector2 at{e.x, e.y};
            if (CheckCollisionPointRec(at, step.controls.confirm_no_btn)) return Answer::No;
            return CheckCollisionPointRec(at, step.controls.confirm_yes_btn) ? Answer::Yes : Answer::None;
        }
        return answer_key(e);
    }
    void decline() {
        if (win.show_confirm_overlay) cancel_confirmation(win);
    }
};

}  // namespace

Classic_Frame_Step classic_frame_update(Classic_Window& win, const Frame_Input& in) {
    Classic_Frame_Step step;
    Classic_Frame_Values& fv = step.values;
    fv = frame_geometry(in.screen_w, in.screen_h, win.main_scroll);
    win.main_scroll = fv.scroll;  // held within what this window size needs
    fv.has_deepseek_key = !classic::load_config().deepseek_api_key.empty();
    step.controls = build_controls(fv);
    const Classic_Controls& c = step.controls;

    // A termination request (SIGTERM, SIGINT) ends the session at once, never asking.
    if (in.close_requested || termination_requested()) {
        step.end_session = true;
        return step;
    }
    // A job's progress and end come first: this frame's keys see its result.
    job_frame_step(win, gui_now());

    // The window system's close request comes first, as a step of its own:
    // a dialog it opens is answered by the keys of the next frame.
    const bool confirm_was_open = win.show_confirm_overlay;

    // The keys, typed characters and presses, one at a time in order, before
    // the frame's clicks: a button that takes a field's text (Save, Script,
    // Export ...) takes the characters typed before it. A press, a key that
    // moves the keyboard or a shortcut ends the frame's share; the rest wait.
    // A press an earlier frame left over clicks only the very control it
    // was aimed at, where the window shows it still.
    const Shown_Window shown{win.controller.active_screen, win.show_help_overlay, win.show_confirm_overlay, fv,
                             step.controls};
    const std::size_t first_press = in.first_press();
    const bool held_here = first_press < in.event_count && is_held_press(win, in.events[first_press]);
    const bool stale = held_here && press_target(shown, {in.events[first_press].x, in.events[first_press].y}) !=
                                        win.held_press.target;
    Classic_Steps steps{win, step, in, confirm_was_open, stale ? first_press : NO_PRESS};
    const Stepped_Events stepped = step_frame_events(in, steps);
    step.events_taken = stepped.taken;
    step.press = stepped.press;
    // The first press left to the next frame keeps what it was aimed at here;
    // one kept from an earlier frame stays until its press is taken.
    // (Not one that waits for the question of the close request: it comes
    // after that question; nor one behind the frame's wheel notches: it
    // clicks what they scrolled.)
    if (!(held_here && first_press >= stepped.taken)) {
        win.held_press = {};
        const bool free = stepped.close_asked_first || stepped.press_after_notches;
        for (std::size_t i = stepped.taken; i < in.event_count && !free; ++i) {
            const Key_Event& e = in.events[i];
            if (!e.is_press()) continue;
            win.held_press = {.held = true, .x = e.x, .y = e.y, .button = e.button, .target = press_target(shown, {e.x, e.y})};
            break;
        }
    }
    if (step.end_session) return step;
    Frame_Input clicks_in = frame_buttons(in, stepped.taken, stepped.press);
    if (stale && stepped.press == first_press) clicks_in.left_pressed = false;
    clicks_in.event_count = 0;
    Frame_Input main_in = clicks_in;
    if (!in_main_view(fv, clicks_in.mouse())) main_in.left_pressed = false;

    // Escape never ends the session; the clicks wait while an overlay shows,
    // and in the frame that answered the confirmation.
    fv.interaction_locked = win.show_help_overlay || win.show_confirm_overlay;
    const bool clicks_locked = fv.interaction_locked || confirm_was_open;
    if (!clicks_locked) screen_and_field_clicks(win, c, clicks_in, main_in);
    derive_values(win, fv, in);

    // A dialog opened in this frame waits for the next frame's answer.
    if (win.show_confirm_overlay && confirm_was_open) {
        confirmation_step(win, c, clicks_in, step);
        if (step.end_session) return step;
    }
    if (!clicks_locked) button_clicks(win, fv, c, main_in);
    Frame_Input taken_in = in;
    taken_in.event_count = step.events_taken;
    confirm_project_path_on(win, taken_in);
    autosave_step(win);
    if (!win.show_help_overlay && !win.show_confirm_overlay) {
        panels_card_step(win, fv, main_in);
        if (in.wheel != 0.0f && fv.max_scroll > 0 && !wheel_moves_panel_cursor(win, fv, in)) {
            set_main_scroll(fv, fv.scroll - static_cast<std::int32_t>(in.wheel * static_cast<float>(SCROLL_STEP)));
            win.main_scroll = fv.scroll;
            step.controls = build_controls(fv);
        }
    }
    return step;
}

}  // namespace inkloom::classic
