#include "gui/runtime/runtime.h"

#include <cstdio>
#include <utility>

#include "gui/actions/app_actions.h"
#include "gui/actions/click_dispatch.h"
#include "gui/actions/export_job.h"
#include "gui/actions/service_jobs.h"
#include "gui/actions/field_numbers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "editor/editor_controls.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/images/image_decodes.h"
#include "gui/images/image_paths.h"
#include "gui/images/texture_cache.h"
#include "platform/close_requests.h"
#include "platform/event_stepper.h"
#include "platform/input_events.h"
#include "platform/platform.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/element_boxes.h"
#include "gui/runtime/frame_arena.h"
#include "gui/runtime/frame_pace_facts.h"
#include "gui/runtime/keys.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/press_targets.h"
#include "gui/runtime/text_fields.h"
#include "gui/runtime/window.h"
#include "gui/runtime/window_idle.h"
#include "gui/views.h"
#include "raylib.h"
#include "shared/config.h"
#include "shared/profile.h"
#include "shared/words.h"
#include "ui/dispose.h"

namespace inkloom {

namespace {

constexpr std::int64_t DEFAULT_PAGES = 2;
constexpr std::int64_t DEFAULT_AUTOSAVE_SECONDS = 20;
constexpr std::int64_t PROJECT_PATH_FIELD = 5;
constexpr std::int64_t AUTOSAVE_FIELD = 6;

clay::Color rgba_color(std::uint32_t rgba) {
    return clay::Color{static_cast<float>((rgba >> 24) & 0xFF), static_cast<float>((rgba >> 16) & 0xFF),
                       static_cast<float>((rgba >> 8) & 0xFF), static_cast<float>(rgba & 0xFF)};
}

Color raylib_color(std::uint32_t rgba) {
    return Color{static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                 static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)};
}

// The project path becomes the path autosave writes to once confirmed:
// Enter in its field, or the field not being typed in (never selected, left,
// or on a screen not shown) while it holds a path. A path being typed is
// never a place to save.
void confirm_project_path_unless_typed(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    const bool in_field = app.selected_field == PROJECT_PATH_FIELD && selected_field_shown(app);
    const bool entered = fv.field_has_keyboard && app.selected_field == PROJECT_PATH_FIELD &&
                         (in.pressed(KEY_ENTER) || in.pressed(KEY_KP_ENTER));
    if (!in_field || entered) confirm_project_path(app.project_files, app.project_path);
}

const char* breakpoint_name(Breakpoint bp) {
    switch (bp) {
        case Breakpoint::Compact: return "Compact";
        case Breakpoint::Standard: return "Standard";
        case Breakpoint::Wide: return "Wide";
    }
    return "Standard";
}

// The workspace keeps one scroll position per screen (and one for the panel
// editor's hint): when the workspace is to show another one than in the
// latest layout, that one's position is put aside and this one's brought
// back: at the frame's start, before its wheel moves it, and before its
// layout, once its keys may have switched screens.
void keep_workspace_scroll_per_screen(GUI_App_State& app) {
    const std::int64_t slot = app.editor.active ? static_cast<std::int64_t>(WORKSPACE_SCROLL_SLOTS) - 1
                                                : static_cast<std::int64_t>(app.controller.active_screen);
    if (slot == app.workspace_scroll_slot || slot < 0 || slot >= static_cast<std::int64_t>(WORKSPACE_SCROLL_SLOTS)) {
        return;
    }
    const clay::Element_Id workspace = clay::make_id("Workspace");
    const clay::Scroll_Container_Data shown = clay::get_scroll_container_data(workspace);
    if (shown.found && app.workspace_scroll_slot >= 0) {
        app.workspace_scroll_y[static_cast<std::size_t>(app.workspace_scroll_slot)] = shown.scroll_position.y;
    }
    clay::set_scroll_position(workspace, {0.0f, app.workspace_scroll_y[static_cast<std::size_t>(slot)]});
    app.workspace_scroll_slot = slot;
}

// The overlays (help card, confirmation, toast) are the layout's floating
// layers, which come after the main tree in the commands: the index of the
// first of them.
std::size_t first_overlay_command(std::span<const clay::Render_Command> commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].z_index > 0) return i;
    }
    return commands.size();
}

// What the open panel editor reads while an overlay lies over it: the
// pointer's place and held buttons, but no event and no press, so nothing
// on the canvas or the editor's controls answers a click meant for the
// overlay.
Frame_Input under_overlay(const Frame_Input& in) {
    Frame_Input still = in;
    still.event_count = 0;
    still.left_pressed = false;
    still.right_pressed = false;
    still.middle_pressed = false;
    still.click = Input_Event{};
    return still;
}

// An emptied autosave field is refilled with the interval in use once
// another field takes the keyboard.
void refill_autosave_field(GUI_App_State& app, std::int64_t autosave_secs) {
    if (app.selected_field != AUTOSAVE_FIELD && trim_space(app.autosave_interval_text).empty()) {
        app.autosave_interval_text = std::to_string(autosave_secs);
    }
}

// What the image caches recorded for URLs the open project's panels no
// longer hold (an earlier project's, a replaced image's) is let go once
// they hold more than the project does, so they stay as large as it is.
void forget_image_urls_of_other_projects(const Comic_State& state) {
    if (recorded_image_urls() <= state.panel_images.size()) return;
    std::vector<std::string_view> urls;
    urls.reserve(state.panel_images.size());
    for (const auto& [id, image] : state.panel_images) urls.emplace_back(image.url);
    keep_image_urls_only(urls);
}

// Where the keyboard is: the selected field, the screen, the overlays and
// which side has the keys of a question, the editor, the project. A key
// that changes any of it ends the frame's keys.
struct Keyboard_Place {
    std::int64_t field = NO_FIELD;
    App_Screen screen = App_Screen::Story;
    bool help = false;
    bool confirm = false;
    bool confirm_leaves_keys_to_field = false;
    bool editor = false;
    std::uint64_t project = 0;
    bool session_ends = false;
    bool operator==(const Keyboard_Place&) const = default;
};

Keyboard_Place keyboard_place(const GUI_App_State& app) {
    return Keyboard_Place{app.selected_field,
                          app.controller.active_screen,
                          app.show_help_overlay,
                          app.show_confirm_overlay,
                          app.confirm_leaves_keys_to_field,
                          app.editor.active,
                          app.project_serial,
                          app.session_end_requested};
}

// The key part of a frame for one event (or for none: the close request and
// the dialog's buttons): the field's editing while it has the keyboard, the
// plain keys, the screen keys, the values the shortcuts need, the
// confirmation keys and the shortcuts.
void run_frame_keys(GUI_App_State& app, const Frame_Input& in, Frame_Values& fv) {
    fv.field_has_keyboard = !app.editor.active && field_has_keyboard(app, app.selected_field);
    if (fv.field_has_keyboard) edit_selected_field(app, in);
    handle_plain_keys(app, in, fv);
    fold_sidebar_for_breakpoint(app, fv.bp);
    handle_screen_keys(app, in, fv);

    fv.pages_count = parse_pages_or_default(app.local_script_pages, DEFAULT_PAGES);
    fv.autosave_secs = parse_autosave_interval(app.autosave_interval_text, DEFAULT_AUTOSAVE_SECONDS);
    app.autosave_interval_s = static_cast<double>(fv.autosave_secs);
    refill_autosave_field(app, fv.autosave_secs);

    const Comic_State& state = app.controller.state;
    fv.can_generate_panels = !state.script.pages.empty();
    fv.can_layout = !state.panel_images.empty();
    fv.can_export = !state.page_layouts.empty() && !state.panel_images.empty();
    fv.project_path_ok = project_path_is_normalized(app.project_path);
    fv.export_path_ok = export_path_matches_format(app.export_path, app.export_format);

    handle_confirmation_keys(app, in, fv);
    if (!fv.interaction_locked) handle_shortcut_keys(app, in, fv);
    confirm_project_path_unless_typed(app, in, fv);
}

// The event read while the picture of frame `seen` was on screen was made
// while the open question showed: only such an event answers it.
bool question_seen(const GUI_App_State& app, std::uint64_t seen) {
    return app.question_shown.saw(app.show_confirm_overlay, app.pending_confirm, seen);
}

// A question answered or replaced in a step is not the one that showed.
void forget_question_if_gone(GUI_App_State& app) {
    app.question_shown.forget_if_gone(app.show_confirm_overlay, app.pending_confirm);
}

// The help card or the confirmation lies over the open panel editor: it
// takes none of the pointer's events.
bool editor_covered(const GUI_App_State& app, const Frame_Values& fv) {
    return fv.interaction_locked || app.show_help_overlay || app.show_confirm_overlay;
}

// This program's steps of the frame's events (event_stepper.h).
struct Gui_Steps {
    GUI_App_State& app;
    Frame_Values& fv;
    const Frame_Input& in;
    std::uint64_t frame;         // the frame's own number: what a step of no event counts as read with
    std::size_t path_taken = 0;  // the pointer's path points walked so far

    Keyboard_Place place() const { return keyboard_place(app); }
    bool ended() const { return false; }
    // The open editor takes the pointer's way and every button's presses
    // and releases in their place among the keys (none while an overlay
    // lies over it: the way is passed over).
    void pointer(const Frame_Input& all, std::size_t index) {
        if (!app.editor.active || editor_covered(app, fv)) {
            path_taken = std::max(path_taken, std::min(all.events[index].path_end, all.left_path_count));
            return;
        }
        editor_take_pointer(app, all, path_taken, index);
    }
    void run(const Frame_Input& one, std::size_t index) {
        fv.question_seen = question_seen(app, index == NO_PRESS ? frame : seen_of(index));
        run_frame_keys(app, one, fv);
        forget_question_if_gone(app);
    }
    // The dialog's keys while they answer it (not while a field keeps them),
    // and presses on its buttons, of events made while it showed.
    Answer answer(const Frame_Input& all, std::size_t index) const {
        if (!app.show_confirm_overlay || app.show_help_overlay) return Answer::None;
        const Input_Event& e = all.events[index];
        if (!question_seen(app, e.seen)) return Answer::None;
        if (e.is_press()) {
            if (e.button != MOUSE_BUTTON_LEFT) return Answer::None;
            if (e.under.holds(clay::make_id("confirm_no").value)) return Answer::No;
            return e.under.holds(clay::make_id("confirm_yes").value) ? Answer::Yes : Answer::None;
        }
        return app.confirm_leaves_keys_to_field ? Answer::None : answer_key(e);
    }
    // Answered as N alone answers it: what the answer did holds the status line.
    void decline() {
        if (app.show_confirm_overlay) push_answer_if_nonempty(app.status_msg, app.action_log, decline_app_confirmation(app));
        forget_question_if_gone(app);
    }

    std::uint64_t seen_of(std::size_t index) const { return index < in.event_count ? in.events[index].seen : frame; }
};

}  // namespace

Frame_Step frame_update(GUI_App_State& app, Frame_Input& in, std::FILE* trace) {
    frame_arena().clear();
    // Each press and notch new to the frame keeps what lay under it in the
    // picture on screen when it was read; events not read from the window
    // were made while the latest picture showed.
    const std::uint64_t frame = ++app.frame_count;
    in.read_events(latest_shown_frame(app), [&](const Input_Event& e, Under_Point& under) { place_event(app, e, under); });
    begin_panel_texture_frame(app.panel_textures);
    editor_take_loaded_image(app);
    // A commit written beside the frame that ended; the project's save that
    // waited for it.
    if (editor_take_saved_image(app)) push_status_if_nonempty(app.status_msg, app.action_log, save_app_project(app));
    // Web images downloaded since the last frame are drawn from this one on.
    app.images_arrived += collect_image_fetches().size();
    forget_image_urls_of_other_projects(app.controller.state);
    Frame_Step step;
    Frame_Values& fv = step.values;

    // Window size, breakpoint and the animations that follow them.
    fv.screen_w = in.screen_w;
    fv.screen_h = in.screen_h;
    fv.bp = breakpoint(fv.screen_w, fv.screen_h);
    fv.dt = in.dt;
    update_sidebar_anim(app, fv.bp, fv.dt);
    update_overlay_anim(app, fv.dt);
    fv.sidebar_w = sidebar_width(fv.bp, app.sidebar_collapsed, app.sidebar_anim);
    fv.main_w = compute_main_width(fv.screen_w, fv.sidebar_w);

    // Keys put into the environment or the .env file count from the next frame on.
    fv.cfg = load_config();
    fv.has_deepseek_key = !fv.cfg.deepseek_api_key.empty();
    fv.has_fal_key = !fv.cfg.fal_api_key.empty();

    gui::clay_update_dimensions(fv.screen_w, fv.screen_h);
    keep_workspace_scroll_per_screen(app);
    fv.interaction_locked = app.show_help_overlay || app.show_confirm_overlay;
    // The pointer is where the frame's first press went down (the one press
    // the frame may click with), for what lights up under it and a drag.
    Frame_Input pointer_in = in;
    if (const std::size_t press = in.first_press(); press < in.event_count) {
        pointer_in.mouse_x = in.events[press].x;
        pointer_in.mouse_y = in.events[press].y;
    }
    // Nothing beneath the help card or the confirmation dialog scrolls, by
    // wheel or by dragging, also in the frame they open, before their
    // backdrop takes the pointer (the overlays themselves do not scroll).
    if (fv.interaction_locked) {
        Frame_Input still = pointer_in;
        still.left_down = false;
        gui::clay_update_input(still);
    } else {
        gui::clay_update_input(pointer_in);
    }
    fv.shift_down = in.shift_held();
    fv.ctrl_down = in.held(KEY_LEFT_CONTROL) || in.held(KEY_RIGHT_CONTROL);
    // While the panel editor is open nothing outside it switches screens: a
    // step that a shortcut or a bar button runs (layout, export, the next
    // step, ...) does its work, and the screen behind the editor stays.
    const App_Screen screen_behind_editor = app.controller.active_screen;
    // The export that runs on its own thread: its page count, or its end;
    // the service requests beside the frame: their progress, or their end.
    // The frame's keys come after them: what a key says is the newest news.
    push_job_result_if_nonempty(app.status_msg, app.action_log, update_app_export(app));
    update_app_jobs(app);
    // The wheel notches the frame takes come before its keys (the stepper
    // leaves a later one to the next frame), each where it was made.
    apply_frame_notches(app, in, fv.interaction_locked);
    // The frame's keys, characters, presses and releases act one at a time,
    // in the order they came: a character goes to the field that has the
    // keyboard at its place in the list, an editing key edits it there, the
    // open editor takes its strokes and controls there, a press clicks what
    // lay under it when it was made. After a press, a key that moved the
    // keyboard or a shortcut the frame takes no more: the rest wait for the
    // next frame, laid out where the keyboard then is.
    Gui_Steps steps{app, fv, in, frame};
    const Stepped_Events stepped = step_frame_events(in, steps);
    step.events_taken = stepped.taken;
    step.press = stepped.press;
    app.pictures.note_waiting(in, stepped.taken);
    const Frame_Input clicks_in = frame_buttons(in, stepped.taken, stepped.press);
    // The rest of the pointer's way the frame took and the pen, for the
    // open editor.
    if (app.editor.active) {
        if (editor_covered(app, fv)) {
            editor_end_frame(app, under_overlay(clicks_in));
        } else {
            Frame_Input taken = in;
            taken.keep_events(stepped.taken);
            editor_take_pointer(app, taken, steps.path_taken, NO_PRESS);
            editor_end_frame(app, clicks_in);
        }
    }
    // Autosave's news is quiet: it never hides an error the user has not
    // read, nor the prompt of an open question.
    push_quiet_status_if_nonempty(app.status_msg, app.action_log, autosave_app_project(app), app.show_confirm_overlay);

    write_layout_trace(app, fv, trace);

    // A key that switched screens (or opened the editor) shows the new one
    // at its own scroll in this frame's picture already.
    keep_workspace_scroll_per_screen(app);
    clay::begin_layout();
    declare_frame(app, fv);
    step.commands = clay::end_layout();

    // A press on the open panel editor was the editor's alone: the
    // interface under the editor never sees it.
    if (editor_under_holds_any(clicks_in.click.under)) {
        Frame_Input under_editor = clicks_in;
        under_editor.left_pressed = false;
        process_clicks(app, under_editor, fv);
    } else {
        process_clicks(app, clicks_in, fv);
    }
    // A question open now shows in this frame's picture.
    app.question_shown.note_frame(app.show_confirm_overlay, app.pending_confirm, frame);
    if (app.editor.active) app.controller.active_screen = screen_behind_editor;
    // The clicks act after the layout: what a click changed (a field it
    // opened with the keyboard in it, a card, a screen) is laid out again at
    // once, so that the frame draws it and the keys waiting behind the click
    // meet it, as they meet what a key changed before them (the letters
    // typed after a click on a card's Edit go into the field it opened).
    if (clicks_in.left_pressed) {
        keep_workspace_scroll_per_screen(app);
        clay::begin_layout();
        declare_frame(app, fv);
        step.commands = clay::end_layout();
    }
    // A panel image that did not load (here, or while the last frame drew
    // the page wireframe) is said once on the status line.
    for (const std::string& report : take_panel_image_reports(app.panel_textures)) {
        push_status(app.status_msg, app.action_log, report);
    }
    // Once that panel's picture loads (its file was mended), a status line
    // still naming the failure says so instead.
    for (const auto& [failure, loaded] : take_mended_panel_images(app.panel_textures)) {
        if (app.status_msg == failure) push_status(app.status_msg, app.action_log, loaded);
    }
    // A termination ends the session at once; the user's own wish to leave
    // was asked about by the keys when there was unsaved work.
    step.end_session = in.close_requested || std::exchange(app.session_end_requested, false);
    return step;
}

void keep_frame_events(Frame_Input& in, const Frame_Step& step) {
    return_input_events(in, step.events_taken);
    in = frame_buttons(in, step.events_taken, step.press);
    in.keep_events(step.events_taken);
}

std::string layout_trace_line(const GUI_App_State& app, const Frame_Values& fv) {
    char line[160];
    std::snprintf(line, sizeof line, "LAYOUT: screen=%dx%d sidebar_w=%.0f sidebar_anim=%.0f collapsed=%s bp=%s\n",
                  fv.screen_w, fv.screen_h, static_cast<double>(sidebar_width(fv.bp, app.sidebar_collapsed, 0.0f)),
                  static_cast<double>(app.sidebar_anim), app.sidebar_collapsed ? "true" : "false",
                  breakpoint_name(fv.bp));
    return line;
}

void write_layout_trace(GUI_App_State& app, const Frame_Values& fv, std::FILE* trace) {
    if (trace == nullptr) return;
    std::string line = layout_trace_line(app, fv);
    if (line == app.layout_trace_written) return;
    std::fputs(line.c_str(), trace);
    app.layout_trace_written = std::move(line);
}

void declare_frame(GUI_App_State& app, const Frame_Values& fv) {
    const Build_Profile& profile = build_profile();
    {
        clay::Element root({
            .id = clay::make_id("Root"),
            .layout = {.sizing = {clay::grow(), clay::grow()}, .direction = clay::Layout_Direction::Left_To_Right},
            .background_color = rgba_color(profile.frame_background_rgba),
        });
        {
            clay::Element sidebar({
                .id = clay::make_id("Sidebar"),
                .layout = {.sizing = {clay::fixed(static_cast<float>(fv.sidebar_w)), clay::grow()},
                           .padding = clay::Padding::all(profile.sidebar_padding),
                           .child_gap = profile.sidebar_gap,
                           .direction = clay::Layout_Direction::Top_To_Bottom},
                .background_color = rgba_color(profile.sidebar_background_rgba),
            });
            declare_sidebar(app, fv.bp);
        }
        {
            clay::Element main_area({
                .id = clay::make_id("MainArea"),
                .layout = {.sizing = {clay::grow(), clay::grow()}, .direction = clay::Layout_Direction::Top_To_Bottom},
            });
            declare_pipeline_bar(app, fv.bp);
            declare_workspace(app, fv.can_generate_panels, fv.can_layout, fv.can_export, fv.project_path_ok,
                              fv.export_path_ok, fv.has_deepseek_key, fv.pages_count, fv.bp, fv.main_w);
            declare_bottom_bar(app, fv.can_generate_panels, fv.can_layout, fv.can_export,
                               gui_next_hint(app.controller), fv.has_fal_key, fv.bp);
        }
    }
    declare_overlays(app, fv.bp, static_cast<float>(fv.screen_w));
}

void frame_draw(GUI_App_State& app, const Frame_Step& step) {
    BeginDrawing();
    EndScissorMode();
    ClearBackground(raylib_color(build_profile().frame_background_rgba));
    // The frame under the overlays, what is painted over it, then the
    // overlays on top of everything (also of the open panel editor).
    const std::size_t overlays = first_overlay_command(step.commands);
    gui::clay_raylib_render(step.commands.first(overlays));
    if (!app.editor.active) {
        draw_layout_wireframe(app);
    } else {
        editor_render(app);
    }
    // The text box under an open overlay only for a field that keeps the
    // keys beside a question (its typing shows through the backdrop).
    if (!step.values.interaction_locked || step.values.field_has_keyboard) {
        render_raygui_fields(app, step.commands);
        EndScissorMode();
    }
    gui::clay_raylib_render(step.commands.subspan(overlays));
    // The presses and notches read from now on meet this picture; those made
    // meanwhile are read before it shows.
    note_frame_shown(app, step.values.screen_w, step.values.screen_h);
    end_frame_drawing(app.frame_count);
}

App_Error run_gui_app(Comic_State& state) {
    const App_Error opened = open_desktop_window();
    if (!is_ok(opened)) return opened;
    // The user's close request asks about unsaved work before it ends the session.
    watch_close_requests();
    Desktop_Platform headless = install_desktop_platform(window_platform());
    gui::clay_init(WINDOW_OPEN_WIDTH, WINDOW_OPEN_HEIGHT);

    GUI_App_State app = new_gui_app_state(std::move(state), gui_now());
    // A finished background download or decode wakes an idling frame loop at once.
    set_image_fetch_wake(desktop_platform().wake_frame);
    set_image_decode_wake(desktop_platform().wake_frame);
    const bool has_editor = build_profile().panel_editor;
    if (has_editor) pen_tablet_init(app.pen);
    Element_Box_Dump box_dump = element_box_dump_from_environment();

    // Full-rate frames while anything happens; once the window has been
    // quiet for a while, each frame first waits for input (briefly).
    Paced_Frames pace;
    for (;;) {
        Frame_Input in = next_frame_input(pace);
        if (in.close_requested) break;
        const Frame_Step step = frame_update(app, in, stderr);
        keep_frame_events(in, step);
        const Frame_Pace_Facts facts = gui_frame_pace_facts(app, step.values, gui_now());
        if (draw_this_frame(pace, facts)) frame_draw(app, step);
        // After drawing: the open editor places its canvas while it draws.
        update_element_box_dump(box_dump, app, in);
        if (step.end_session) break;
        end_paced_frame(pace, facts);
    }

    // A running export or service request ends with the window (its children
    // at once); a commit still written writes nothing more.
    if (has_editor) editor_close(app);
    stop_export_job(app.export_job);
    stop_service_jobs(app);
    // The project goes back to the caller; the session's copy is left empty.
    state = std::move(app.controller.state);
    app.controller.state = Comic_State{};

    if (has_editor) {
        pen_tablet_cleanup(app.pen);
        editor_close(app);
    }
    // Downloads still running end now, their curls with them; a decode
    // still running is left to finish unwanted.
    set_image_fetch_wake(nullptr);
    stop_image_downloads();
    set_image_decode_wake(nullptr);
    stop_image_decodes();
    unload_panel_textures(app.panel_textures);
    app.status_msg.clear();
    action_log_dispose(app.action_log);
    gui::clay_shutdown();
    close_desktop_window();
    dispose_job_manager(app.controller.jobs);
    install_desktop_platform(std::move(headless));
    return ok();
}

}  // namespace inkloom
