#include "classic/gui/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "classic/config.h"
#include "classic/gui/actions.h"
#include "classic/gui/autosave_wait.h"
#include "classic/gui/frame_shows.h"
#include "classic/gui/keys.h"
#include "classic/gui/press_targets.h"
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
void confirmation_step(Classic_Window& win, const Frame_Input& in, Classic_Frame_Step& step) {
    const Answer by_keys = keys_answer(in);
    const bool no = pressed_on(in, Classic_Part::Confirm_No) || by_keys == Answer::No;
    const bool yes = pressed_on(in, Classic_Part::Confirm_Yes) || by_keys == Answer::Yes;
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

// The sidebar's entries, the fields and the interval presets, each by the
// press that lay on it.
void screen_and_field_clicks(Classic_Window& win, const Frame_Input& in) {
    for (int i = 0; i < NAV_ITEM_COUNT; ++i) {
        if (pressed_on(in, Classic_Part::Nav, i)) {
            push(win, navigate_screen_with_status(win.controller, static_cast<App_Screen>(i)));
        }
    }
    for (std::int64_t field = 0; field < CLASSIC_FIELD_COUNT; ++field) {
        if (pressed_on(in, Classic_Part::Field, field)) win.selected_field = field;
    }
    const auto preset = [&](Classic_Part part, std::int64_t seconds) {
        if (pressed_on(in, part)) push_dirty(win, set_autosave_interval_text(win.autosave_interval_text, seconds));
    };
    preset(Classic_Part::Interval_15, 15);
    preset(Classic_Part::Interval_30, 30);
    preset(Classic_Part::Interval_60, 60);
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
// confirmation's keys while it shows (when the key was made while it showed),
// and, unless an overlay showed, the function keys and shortcuts. `one`
// holds this event only and no click (no event: only the frame's values);
// `brings` is the character the key brings (0: none).
void key_event_step(Classic_Window& win, Classic_Frame_Step& step, const Frame_Input& one, Help_Key help,
                    bool question_seen, std::int32_t brings) {
    if (one.event_count == 0) {
        derive_values(win, step.values, one);
        return;
    }
    const Input_Event& e = one.events[0];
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
    if (question_seen && win.show_confirm_overlay) {
        confirmation_step(win, one, step);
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

// The buttons, each by the press that lay on it where the frame the press
// was made on showed it: a button acts only where it was drawn.
void button_clicks(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in) {
    App_Controller& ctl = win.controller;
    auto clicked = [&](Classic_Part part) { return pressed_on(in, part); };

    if (clicked(Classic_Part::Copy_Export)) push(win, copy_text_with_status(win.export_path, "Copied export path to clipboard"));
    if (clicked(Classic_Part::Export_Preset)) push_dirty(win, set_export_preset_with_message(win.export_path, win.export_format));
    if (clicked(Classic_Part::Fix_Export)) push_dirty(win, normalize_export_path_with_message(win.export_path, win.export_format));
    if (clicked(Classic_Part::Fix_Project)) push_dirty(win, normalize_project_path_with_message(win.project_path));
    if (clicked(Classic_Part::Project_From_Export)) {
        push_dirty(win, set_project_path_from_export_with_message(win.project_path, win.export_path));
    }
    if (clicked(Classic_Part::Export_From_Project)) {
        push_dirty(win, set_export_path_from_project_with_message(win.export_path, win.project_path,
                                                                  win.export_format));
    }
    if (clicked(Classic_Part::Fix_Project_Status) && !fv.project_path_ok) {
        push_dirty(win, normalize_project_path_with_message(win.project_path));
    }
    if (clicked(Classic_Part::Fix_Export_Status) && !fv.export_path_ok) {
        push_dirty(win, normalize_export_path_with_message(win.export_path, win.export_format));
    }
    if (clicked(Classic_Part::Fix_All_Status) && (!fv.project_path_ok || !fv.export_path_ok)) {
        push_dirty(win, fix_all_paths_with_message(win.project_path, win.export_path, win.export_format));
    }
    if (clicked(Classic_Part::Format_Pdf)) set_format(win, Export_Format::PDF);
    if (clicked(Classic_Part::Format_Png)) set_format(win, Export_Format::PNG);
    if (clicked(Classic_Part::Format_Cbz)) set_format(win, Export_Format::CBZ);
    if (clicked(Classic_Part::Source_Local)) push(win, select_script_source(win.use_deepseek_script, false, fv.has_deepseek_key));
    if (clicked(Classic_Part::Source_Deepseek)) {
        push(win, select_script_source(win.use_deepseek_script, true, fv.has_deepseek_key));
    }
    // The switches and steps under the summary act on the screen they were drawn for.
    const auto toggle = [&](Classic_Part part, App_Screen screen, bool show) {
        if (!clicked(part)) return;
        push_status_if_nonempty(win.status_msg, win.action_log,
                                show ? toggle_summary_show_if_supported(screen, win.summary_opts)
                                     : toggle_summary_sort_if_supported(screen, win.summary_opts));
    };
    toggle(Classic_Part::Script_Show, App_Screen::Script, true);
    toggle(Classic_Part::Script_Sort, App_Screen::Script, false);
    toggle(Classic_Part::Layout_Show, App_Screen::Layout, true);
    toggle(Classic_Part::Layout_Sort, App_Screen::Layout, false);
    if (clicked(Classic_Part::Page_Previous)) step_summary_cursor(win, App_Screen::Script, -1);
    if (clicked(Classic_Part::Page_Next)) step_summary_cursor(win, App_Screen::Script, +1);
    if (clicked(Classic_Part::Panel_Previous)) step_summary_cursor(win, App_Screen::Panels, -1);
    if (clicked(Classic_Part::Panel_Next)) step_summary_cursor(win, App_Screen::Panels, +1);
    if (clicked(Classic_Part::New)) request_reset(win, fv.shift_down);
    if (clicked(Classic_Part::Save)) push(win, save_classic_project(win));
    if (clicked(Classic_Part::Open)) request_open(win, fv.shift_down);
    if (clicked(Classic_Part::Auto_All_Save)) push(win, start_auto_all(win, fv.pages_count, true, gui_now()));
    if (clicked(Classic_Part::Autosave_Switch)) push(win, toggle_autosave_with_message(win.autosave_enabled));
    if (clicked(Classic_Part::Help)) toggle_help_overlay(win.show_help_overlay);
    if (clicked(Classic_Part::Clear_Field)) push(win, clear_field_with_message(win));
    if (clicked(Classic_Part::Reset_Helpers)) {
        push_dirty(win, reset_helper_fields_with_message(win.export_path, win.local_script_pages,
                                                         win.autosave_interval_text, win.export_format));
    }

    // The action log card's buttons.
    if (clicked(Classic_Part::Log_Reset)) push(win, reset_log_view_with_message(win.log_show_lines, win.log_oldest_first));
    const bool diagnostics = clicked(Classic_Part::Report_File) || clicked(Classic_Part::Log_Copy) ||
                             clicked(Classic_Part::Diag_File) || clicked(Classic_Part::Diag_Copy);
    const std::string hint = diagnostics ? classic::gui_next_hint(ctl) : std::string();
    if (clicked(Classic_Part::Report_File)) push(win, write_session_report_with_message(diagnostics_context(win, fv, hint)));
    if (clicked(Classic_Part::Log_Copy)) push(win, copy_action_log_snapshot_with_message(diagnostics_context(win, fv, hint)));
    if (clicked(Classic_Part::Diag_File)) push(win, write_diagnostics_with_message(diagnostics_context(win, fv, hint)));
    if (clicked(Classic_Part::Log_Clear)) set_status(win.status_msg, clear_action_log_with_message(win.action_log));
    if (clicked(Classic_Part::Status_Copy)) push(win, copy_text_with_status(win.status_msg, "Copied status to clipboard"));
    if (clicked(Classic_Part::Diag_Copy)) push(win, copy_diagnostics_with_message(diagnostics_context(win, fv, hint)));
    // The Script screen's page card.
    if (clicked(Classic_Part::Copy_Page)) {
        push(win, copy_text_with_status(build_script_page_detail_text(ctl.state, win.summary_opts.script_page_cursor),
                                        "Copied script page detail"));
    }
    if (clicked(Classic_Part::Copy_All)) push(win, copy_text_with_status(build_full_script_text(ctl.state), "Copied full script"));

    if (clicked(Classic_Part::Script)) push(win, start_script_job(win, fv.pages_count, gui_now()));
    if (clicked(Classic_Part::Panels)) push(win, start_panels_job(win, gui_now()));
    if (clicked(Classic_Part::Layout)) push(win, run_layout_action(ctl, fv.can_layout, win.is_dirty));
    if (clicked(Classic_Part::Export)) push(win, start_export_job(win, gui_now()));
    if (clicked(Classic_Part::Next)) push(win, start_next_step(win, fv.pages_count, gui_now()));
    if (clicked(Classic_Part::Auto_All)) push(win, start_auto_all(win, fv.pages_count, false, gui_now()));
}

std::string viewing_panel(std::int64_t cursor, std::int64_t count) {
    return "Viewing panel " + std::to_string(cursor + 1) + "/" + std::to_string(count);
}

// The Panels screen's card: a click on a list row moves the panel cursor, a
// click on its button generates the panel at the cursor again.
void panels_card_step(Classic_Window& win, const Frame_Input& in) {
    App_Controller& ctl = win.controller;
    if (!in.left_pressed) return;
    std::int64_t& cursor = win.summary_opts.panel_cursor;
    const std::int64_t count = count_script_panels(ctl.state.script);
    if (const std::optional<std::int64_t> row = pressed_index(in, Classic_Part::Panel_Row);
        row && *row < count && *row != cursor) {
        cursor = *row;
        push(win, viewing_panel(cursor, count));
    }
    if (pressed_on(in, Classic_Part::Panel_Generate)) {
        const Flat_Panel found = panel_by_flat_index(ctl.state.script, clamp_panel_cursor(count, cursor));
        if (found.panel != nullptr) push(win, start_panel_job(win, found.panel->panel_id, gui_now()));
    }
}

// The frame's wheel notches (those it takes, before any other event), each
// at its own place in the picture it was read with, placed as place_event
// places it (the column and the card's list where the notches read with
// that picture before it moved them): on the Panels
// screen one over the panel card (or any, while the whole column shows)
// steps the panel cursor, else it scrolls the main column. The presses and
// notches read with the same picture after it are then found anew where
// the column and the card's list then lie. Nothing moves under an overlay,
// nor in a frame with the window's close request.
void apply_frame_notches(Classic_Window& win, Classic_Frame_Values& fv, Frame_Input& in) {
    if (in.close_asked || win.show_help_overlay || win.show_confirm_overlay) return;
    App_Controller& ctl = win.controller;
    const auto notch = [&](const Input_Event& e) {
        const int steps = static_cast<int>(e.wheel_y);
        if (steps == 0) return false;
        Classic_Notch_Moves& moves = win.notch_moves;
        if (moves.frame != e.seen) moves = Classic_Notch_Moves{.frame = e.seen};
        Under_Point under;
        place_event(win, e, under);
        const std::int64_t panels = count_script_panels(ctl.state.script);
        const bool on_card = ctl.active_screen == App_Screen::Panels && panels > 0 &&
                             (fv.max_scroll == 0 || under.holds(part_id(Classic_Part::Panel_Card)));
        if (on_card) {
            std::int64_t& cursor = win.summary_opts.panel_cursor;
            const std::int64_t before = clamp_panel_cursor(panels, cursor);
            cursor = std::clamp<std::int64_t>(before - steps, 0, panels - 1);
            push(win, viewing_panel(cursor, panels));
            moves.card = moves.card || cursor != before;
            return cursor != before;
        }
        if (fv.max_scroll <= 0) return false;
        const std::int32_t before = fv.scroll;
        set_main_scroll(fv, fv.scroll - steps * SCROLL_STEP);
        win.main_scroll = fv.scroll;
        moves.column = moves.column || fv.scroll != before;
        return fv.scroll != before;
    };
    apply_notches(in, notch, [&](const Input_Event& e, Under_Point& under) { place_event(win, e, under); });
}

// The event read while the picture of frame `seen` was on screen was made
// while the open question showed: only such an event answers it.
bool question_seen(const Classic_Window& win, std::uint64_t seen) {
    return win.question_shown.saw(win.show_confirm_overlay, win.pending_confirm_action, seen);
}

// A question answered or replaced is not the one that showed.
void forget_question_if_gone(Classic_Window& win) {
    win.question_shown.forget_if_gone(win.show_confirm_overlay, win.pending_confirm_action);
}

// This program's steps of the frame's events (event_stepper.h).
struct Classic_Steps {
    Classic_Window& win;
    Classic_Frame_Step& step;
    const Frame_Input& in;
    std::uint64_t frame;  // the frame's own number: what a step of no event counts as read with

    Keyboard_Place place() const { return keyboard_place(win); }
    bool ended() const { return step.end_session; }
    void pointer(const Frame_Input&, std::size_t) {}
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
        const std::uint64_t seen = index < in.event_count ? in.events[index].seen : frame;
        key_event_step(win, step, keys, help_key_of(in, index), question_seen(win, seen), brings);
        forget_question_if_gone(win);
    }
    // The dialog's keys and presses on its buttons, made while it showed.
    Answer answer(const Frame_Input& all, std::size_t index) const {
        if (!win.show_confirm_overlay || win.show_help_overlay) return Answer::None;
        const Input_Event& e = all.events[index];
        if (!question_seen(win, e.seen)) return Answer::None;
        if (e.is_press()) {
            if (e.button != MOUSE_BUTTON_LEFT) return Answer::None;
            if (e.under.holds(part_id(Classic_Part::Confirm_No))) return Answer::No;
            return e.under.holds(part_id(Classic_Part::Confirm_Yes)) ? Answer::Yes : Answer::None;
        }
        return answer_key(e);
    }
    void decline() {
        if (win.show_confirm_overlay) cancel_confirmation(win);
        forget_question_if_gone(win);
    }
};

}  // namespace

Classic_Frame_Step classic_frame_update(Classic_Window& win, Frame_Input& in) {
    Classic_Frame_Step step;
    Classic_Frame_Values& fv = step.values;
    fv = frame_geometry(in.screen_w, in.screen_h, win.main_scroll);
    win.main_scroll = fv.scroll;  // held within what this window size needs
    fv.has_deepseek_key = !classic::load_config().deepseek_api_key.empty();
    step.controls = build_controls(fv);

    // Each press and notch new to the frame keeps what lay under it in the
    // picture on screen when it was read (before any, the window as it
    // stands); events not read from the window were made while the latest
    // picture showed.
    const std::uint64_t frame = ++win.frame_count;
    if (win.shown.latest() == nullptr) {
        Shown_Frame before = frame_shows(win, fv);
        before.frame = frame - 1;
        win.shown.keep(std::move(before));
    }
    in.read_events(win.shown.latest()->frame,
                   [&](const Input_Event& e, Under_Point& under) { place_event(win, e, under); });

    // A termination request (SIGTERM, SIGINT) ends the session at once, never asking.
    if (in.close_requested || termination_requested()) {
        step.end_session = true;
        return step;
    }
    // A job's progress and end come first: this frame's keys see its result.
    job_frame_step(win, gui_now());
    const bool confirm_was_open = win.show_confirm_overlay;

    // The wheel notches the frame takes come first, each where it was made.
    const std::int32_t scroll_before = fv.scroll;
    apply_frame_notches(win, fv, in);
    if (fv.scroll != scroll_before) step.controls = build_controls(fv);

    // The keys, typed characters and presses, one at a time in order, before
    // the frame's clicks: a button that takes a field's text (Save, Script,
    // Export ...) takes the characters typed before it. A press, a key that
    // moves the keyboard or a shortcut ends the frame's share; the rest wait.
    // The window's close request comes first, as a step of its own: a
    // question it asks takes only what comes once it showed.
    Classic_Steps steps{win, step, in, frame};
    const Stepped_Events stepped = step_frame_events(in, steps);
    step.events_taken = stepped.taken;
    win.shown.note_waiting(in, stepped.taken);
    step.press = stepped.press;
    if (step.end_session) return step;
    Frame_Input clicks_in = frame_buttons(in, stepped.taken, stepped.press);
    clicks_in.event_count = 0;

    // Escape never ends the session; the clicks wait while an overlay shows,
    // and in the frame that answered the confirmation.
    fv.interaction_locked = win.show_help_overlay || win.show_confirm_overlay;
    const bool clicks_locked = fv.interaction_locked || confirm_was_open;
    if (!clicks_locked) screen_and_field_clicks(win, clicks_in);
    derive_values(win, fv, in);

    // The dialog's buttons, pressed while it showed.
    const std::uint64_t press_seen = stepped.press < in.event_count ? in.events[stepped.press].seen : frame;
    if (win.show_confirm_overlay && question_seen(win, press_seen)) {
        confirmation_step(win, clicks_in, step);
        forget_question_if_gone(win);
        if (step.end_session) return step;
    }
    if (!clicks_locked) button_clicks(win, fv, clicks_in);
    Frame_Input taken_in = in;
    taken_in.event_count = step.events_taken;
    confirm_project_path_on(win, taken_in);
    autosave_step(win);
    if (!win.show_help_overlay && !win.show_confirm_overlay) panels_card_step(win, clicks_in);
    // What this frame shows once drawn, for the presses made while it is on
    // screen; a question open now shows in its picture.
    step.shows = frame_shows(win, fv);
    step.shows.frame = frame;
    win.question_shown.note_frame(win.show_confirm_overlay, win.pending_confirm_action, frame);
    return step;
}

void note_frame_shown(Classic_Window& win, Classic_Frame_Step& step) {
    if (step.shows.valid) win.shown.keep(std::move(step.shows));
}

}  // namespace inkloom::classic
