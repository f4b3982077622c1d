#include "gui/runtime/keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "gui/actions/app_actions.h"
#include "gui/actions/click_dispatch.h"
#include "gui/actions/diagnostics.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/actions/unsaved_work.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/text_fields.h"
#include "platform/event_stepper.h"
#include "ui/navigation.h"

namespace inkloom {

namespace {

constexpr float BRUSH_MIN = 1.0f;
constexpr float BRUSH_MAX = 80.0f;
constexpr float BRUSH_STEP = 2.0f;
constexpr float ZOOM_MIN = 0.25f;
constexpr float ZOOM_MAX = 8.0f;
constexpr float ZOOM_STEP = 0.25f;

constexpr std::array<App_Screen, 8> DIGIT_SCREENS{App_Screen::Story,  App_Screen::Script, App_Screen::Characters,
                                                  App_Screen::Panels, App_Screen::Layout, App_Screen::Bubbles,
                                                  App_Screen::Export, App_Screen::Community};

// The keys the open panel editor binds with Control held as well: while it
// is open, such a key does the editor's action only, not the window's
// shortcut on the same letter. (Ctrl+S is the editor's commit and then the
// window's save; B, C and A are the editor's only without Control.)
constexpr std::array<int, 12> EDITOR_CONTROL_KEYS{KEY_E,     KEY_L,      KEY_R,           KEY_I,
                                                   KEY_ZERO,  KEY_EQUAL,  KEY_KP_ADD,      KEY_MINUS,
                                                   KEY_KP_SUBTRACT, KEY_LEFT_BRACKET, KEY_RIGHT_BRACKET, KEY_Z};

bool editor_takes(const GUI_App_State& app, int key) {
    return app.editor.active && std::find(EDITOR_CONTROL_KEYS.begin(), EDITOR_CONTROL_KEYS.end(), key) !=
                                    EDITOR_CONTROL_KEYS.end();
}

void push(GUI_App_State& app, std::string_view text) { push_status(app.status_msg, app.action_log, text); }

void handle_editor_keys(GUI_App_State& app, const Frame_Input& in) {
    Panel_Editor_State& ed = app.editor;
    const auto plain = [&](int key) { return in.pressed(key) && !in.ctrl_pressed(key); };
    if (plain(KEY_B)) ed.current_tool = Editor_Tool::Pen;
    if (in.pressed(KEY_E)) ed.current_tool = Editor_Tool::Eraser;
    if (in.pressed(KEY_L)) ed.current_tool = Editor_Tool::Line;
    if (in.pressed(KEY_R)) ed.current_tool = Editor_Tool::Rectangle;
    if (plain(KEY_C)) ed.current_tool = Editor_Tool::Circle;
    if (in.pressed(KEY_I)) ed.current_tool = Editor_Tool::Color_Pick;
    if (in.pressed(KEY_LEFT_BRACKET)) ed.brush_size = std::max(BRUSH_MIN, ed.brush_size - BRUSH_STEP);
    if (in.pressed(KEY_RIGHT_BRACKET)) ed.brush_size = std::min(BRUSH_MAX, ed.brush_size + BRUSH_STEP);
    // Zooming places the same canvas elsewhere: nothing is uploaded anew.
    if (in.pressed(KEY_ZERO)) {
        ed.zoom = 1.0f;
        ed.pan_offset = Vector2{0.0f, 0.0f};
    }
    if (in.pressed(KEY_EQUAL) || in.pressed(KEY_KP_ADD)) {
        ed.zoom = std::min(ZOOM_MAX, ed.zoom + ZOOM_STEP);
    }
    if (in.pressed(KEY_MINUS) || in.pressed(KEY_KP_SUBTRACT)) {
        ed.zoom = std::max(ZOOM_MIN, ed.zoom - ZOOM_STEP);
    }
    // With Control too (Ctrl+Shift+A stays the autosave switch).
    if (in.pressed(KEY_A) && !in.ctrl_shift_pressed(KEY_A)) ed.show_adjust_panel = !ed.show_adjust_panel;
}

// Escape in the panel editor: an edit with nothing to lose is cancelled at
// once; strokes, paint or adjustments are dropped only once the user
// confirms (the toolbar's Cancel drops them without asking).
void cancel_the_edit_or_ask(GUI_App_State& app) {
    if (editor_has_unsaved_edit(app.editor)) {
        push(app, request_app_confirmation(app, Pending_Confirm_Action::Discard_Edit));
        return;
    }
    editor_close(app);
    push(app, "Edit cancelled");
}

// Ending the session: at once without unsaved work and with no job running,
// else through the confirmation dialog (once: a second request while it
// asks changes nothing).
void ask_to_leave(GUI_App_State& app) {
    if (!has_unsaved_work(app) && !app_jobs_running(app)) {
        app.session_end_requested = true;
        return;
    }
    if (app.show_confirm_overlay && app.pending_confirm == Pending_Confirm_Action::Leave_Session) return;
    push(app, request_app_confirmation(app, Pending_Confirm_Action::Leave_Session));
}

}  // namespace

void handle_plain_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    if (in.close_asked) ask_to_leave(app);
    // "/" is typed into a field that has the keyboard; else it opens the
    // help card, and closes an open one.
    if (in.pressed(KEY_SLASH)) {
        if (app.show_help_overlay) {
            app.show_help_overlay = false;
            push(app, "Closed help overlay");
        } else if (!app.show_confirm_overlay && !fv.field_has_keyboard) {
            app.show_help_overlay = true;
        }
    }
    // Escape closes the topmost thing only: the help card, else the
    // confirmation (answered with the confirmation keys), else the editor
    // (asking first when that drops an edit); with nothing open it ends the
    // session, asking first about unsaved work.
    if (in.pressed(KEY_ESCAPE)) {
        if (app.show_help_overlay) {
            app.show_help_overlay = false;
            push(app, "Closed help overlay");
        } else if (app.show_confirm_overlay) {
            // Cancelled by the confirmation keys, in their place of the frame.
        } else if (app.editor.active) {
            cancel_the_edit_or_ask(app);
        } else {
            ask_to_leave(app);
        }
    }
    // The editor's keys and its undo act only while no overlay lies over it.
    if (!app.editor.active || fv.interaction_locked) return;
    if (in.ctrl_pressed(KEY_Z)) editor_undo(app.editor);
    handle_editor_keys(app, in);
}

void handle_screen_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    if (fv.interaction_locked || app.editor.active) return;
    if (in.ctrl_pressed(KEY_B)) {
        app.sidebar_collapsed = !app.sidebar_collapsed;
        push(app, app.sidebar_collapsed ? "Sidebar collapsed" : "Sidebar expanded");
    }
    // A digit is typed into a field that has the keyboard; pressed with
    // Left Alt down, or with no such field, it switches screens. A screen
    // key hands the keyboard to no field, as the sidebar's entries do: the
    // digits after it switch screens again, also on a screen that shows the
    // field selected before.
    for (std::size_t i = 0; i < DIGIT_SCREENS.size(); ++i) {
        const int digit = KEY_ONE + static_cast<int>(i);
        if (!in.pressed(digit)) continue;
        if (fv.field_has_keyboard && !in.alt_pressed(digit)) continue;
        // A screen the workflow does not open yet is refused without a word.
        const App_Screen before = app.controller.active_screen;
        navigate_to_screen(app.controller, DIGIT_SCREENS[i]);
        if (app.controller.active_screen != before) app.selected_field = NO_FIELD;
    }
    if (in.pressed(KEY_TAB)) app.selected_field = (app.selected_field + 1) % 7;
    const std::array<std::pair<int, std::int64_t>, 6> field_keys{
        {{KEY_F1, 0}, {KEY_F2, 1}, {KEY_F3, 2}, {KEY_F4, 3}, {KEY_F11, 4}, {KEY_F12, 5}}};
    // A field key also brings the Story screen, which shows the field, so
    // that the typing that follows goes into it.
    for (const auto& [key, field] : field_keys) {
        if (!in.pressed(key)) continue;
        app.selected_field = field;
        navigate_to_screen(app.controller, App_Screen::Story);
    }
}

void handle_confirmation_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    // Only what was made while the question showed answers it.
    if (!app.show_confirm_overlay || !fv.question_seen) return;
    // A question a job asked while a field had the keys leaves them to the
    // field (what is typed there is no answer) while the field is shown.
    if (app.confirm_leaves_keys_to_field && !fv.field_has_keyboard) give_keys_to_question(app);
    const bool keys = !app.confirm_leaves_keys_to_field;
    const Answer by_keys = keys ? keys_answer(in) : Answer::None;
    const bool yes = by_keys == Answer::Yes || clicked(in, "confirm_yes");
    const bool no = by_keys == Answer::No || clicked(in, "confirm_no");
    if (no) {
        push_answer_if_nonempty(app.status_msg, app.action_log, decline_app_confirmation(app));
    } else if (yes) {
        push_answer_if_nonempty(app.status_msg, app.action_log, resolve_app_confirmation(app));
    } else if (!keys && (in.pressed(KEY_ESCAPE) || in.pressed(KEY_TAB) || clicked(in, "ConfirmCard") ||
                         clicked(in, "ConfirmBackdrop"))) {
        // Leaving the field (Escape, Tab, a click on the dialog) answers
        // nothing: the dialog's keys answer from the next frame on. The
        // field the user let go stays let go once the question is answered:
        // the keys after the answer are the window's (a digit switches
        // screens), as after a click outside every field.
        give_keys_to_question(app);
        app.selected_field = NO_FIELD;
    }
}

void handle_shortcut_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    // Each shortcut is a key that went down while Control was down (and
    // Shift, for the Ctrl+Shift ones): the letters typed before it went into
    // the field at their place, and are no shortcut.
    const auto ctrl_key = [&](int key) { return in.ctrl_pressed(key) && !editor_takes(app, key); };
    const auto ctrl_shift_key = [&](int key) { return in.ctrl_shift_pressed(key); };
    // Asked only when a discard is asked for: it may look at the editor's pixels.
    const auto unguarded = [&](int key) {
        return in.ctrl_shift_pressed(key) || (!has_unsaved_work(app) && !app_jobs_running(app));
    };

    if (ctrl_key(KEY_S)) push_status_if_nonempty(app.status_msg, app.action_log, save_app_project_with_edit(app));
    if (ctrl_key(KEY_N)) {
        push(app, unguarded(KEY_N) ? reset_app_project(app, true)
                                   : request_app_confirmation(app, Pending_Confirm_Action::Reset_Project));
    }
    if (ctrl_key(KEY_O)) {
        push(app, unguarded(KEY_O) ? open_app_project(app)
                                   : request_app_confirmation(app, Pending_Confirm_Action::Open_Project));
    }
    if (ctrl_key(KEY_E)) push(app, run_app_export(app, fv.can_export));
    if (ctrl_key(KEY_H)) {
        push_status_if_nonempty(app.status_msg, app.action_log,
                                toggle_summary_show_if_supported(app.controller.active_screen, app.summary_opts));
    }
    if (ctrl_key(KEY_J)) {
        push_status_if_nonempty(app.status_msg, app.action_log,
                                toggle_summary_sort_if_supported(app.controller.active_screen, app.summary_opts));
    }
    const std::array<std::pair<int, std::int64_t>, 5> interval_keys{{{KEY_MINUS, fv.autosave_secs - 5},
                                                                     {KEY_EQUAL, fv.autosave_secs + 5},
                                                                     {KEY_SEVEN, 15},
                                                                     {KEY_EIGHT, 30},
                                                                     {KEY_NINE, 60}}};
    // The interval, the paths and the page count are the window's own, not
    // kept in the project file: changing them leaves the project clean.
    for (const auto& [key, seconds] : interval_keys) {
        if (ctrl_key(key)) push(app, set_autosave_interval_text(app.autosave_interval_text, seconds));
    }
    if (ctrl_key(KEY_ZERO)) {
        push(app, reset_helper_fields_with_message(app.export_path, app.local_script_pages,
                                                   app.autosave_interval_text, app.export_format));
    }
    if (ctrl_key(KEY_L) && !ctrl_shift_key(KEY_L)) set_status(app.status_msg, clear_action_log_with_message(app.action_log));
    if (ctrl_key(KEY_V)) push(app, paste_into_selected_field_with_message(app));
    if (ctrl_key(KEY_BACKSPACE)) push(app, clear_selected_field_with_message(app));
    if (ctrl_shift_key(KEY_C)) push(app, copy_text_with_status(app.status_msg, "Copied status to clipboard"));
    if (ctrl_shift_key(KEY_A)) push(app, toggle_autosave_with_message(app.autosave_enabled));
    if (ctrl_shift_key(KEY_X)) push(app, copy_text_with_status(app.export_path, "Copied export path to clipboard"));
    if (ctrl_shift_key(KEY_P)) push(app, set_export_preset_with_message(app.export_path, app.export_format));
    if (ctrl_shift_key(KEY_D)) {
        push(app, set_export_path_from_project_with_message(app.export_path, app.project_path, app.export_format));
    }
    if (ctrl_shift_key(KEY_G)) {
        push(app, set_project_path_from_export_with_message(app.project_path, app.export_path));
    }
    if (ctrl_shift_key(KEY_J)) push(app, normalize_project_path_with_message(app.project_path));
    if (ctrl_shift_key(KEY_K)) push(app, normalize_project_path_with_message(app.project_path));
    if (ctrl_shift_key(KEY_M)) push(app, normalize_export_path_with_message(app.export_path, app.export_format));
    if (ctrl_shift_key(KEY_U)) {
        push(app, fix_all_paths_with_message(app.project_path, app.export_path, app.export_format));
    }
    if (ctrl_shift_key(KEY_F)) push(app, normalize_export_path_with_message(app.export_path, app.export_format));

    if (in.pressed(KEY_F5)) push(app, generate_app_script(app, fv.pages_count));
    if (in.pressed(KEY_F6)) push(app, "Use FAL panel button to generate panels");
    if (in.pressed(KEY_F7)) push(app, run_app_layout(app, fv.can_layout));
    if (in.pressed(KEY_F8)) push(app, run_app_export(app, fv.can_export));
    if (in.pressed(KEY_F9)) push(app, run_app_next(app, fv.pages_count));
    if (in.pressed(KEY_F10)) push(app, run_app_auto_all(app, fv.pages_count));
}

}  // namespace inkloom
