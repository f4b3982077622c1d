/*
 * Turns one frame's left press into the desktop's actions. process_clicks builds a Dispatch over
 * the app state, the frame's input and its precomputed values. It first closes a bubble text edit
 * that no longer matches the Bubbles screen's selection. Then, only on a press while interaction
 * is not locked, it runs the handlers in a fixed order: navigation, fields, export format, the
 * action buttons, per-screen cursors, and the active screen's detail cards. Every button test goes
 * through clicked, which reports the label and index to the click probe when one is set. The
 * status texts reach status_msg and action_log through Dispatch's push helpers.
 */
#include "gui/actions/click_dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dispose.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/bubble_actions.h"
#include "gui/actions/character_actions.h"
#include "gui/actions/diagnostics.h"
#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/actions/unsaved_work.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/press_targets.h"
#include "gui/view_helpers/element_ids.h"
#include "layout_engine/layout_engine.h"
#include "shared/config.h"
#include "shared/profile.h"

namespace inkloom {

namespace {

// The sidebar's entries in order: a press on the "Nav" id with index i opens NAV_SCREENS[i], so
// Nav index 2 opens Characters.
constexpr std::array<App_Screen, 8> NAV_SCREENS{App_Screen::Story,  App_Screen::Script,  App_Screen::Characters,
                                                App_Screen::Panels, App_Screen::Layout,  App_Screen::Bubbles,
                                                App_Screen::Export, App_Screen::Community};
// The pipeline bar's steps: "PStep" index i opens STEP_SCREENS[i], so index 3 opens Export.
constexpr std::array<App_Screen, 4> STEP_SCREENS{App_Screen::Script, App_Screen::Panels, App_Screen::Layout,
                                                 App_Screen::Export};
// A field's position here is the value stored in selected_field when it is pressed, so a press on
// field_pages stores 4.
constexpr std::array<std::string_view, 6> FIELD_IDS{"field_idea",   "field_genre", "field_audience",
                                                     "field_export", "field_pages", "field_project"};
// Each word forms a chip id with the "btn_genre_" prefix and is stored as story_genre as it
// stands.
constexpr std::array<std::string_view, 9> GENRES{"action",  "comedy", "drama",   "scifi",        "fantasy",
                                                 "horror",  "romance", "mystery", "slice-of-life"};
// Chip words for "btn_style_", stored in art_style.
constexpr std::array<std::string_view, 8> STYLES{"manga", "western-comic", "pixel-art", "watercolor",
                                                 "noir",  "chibi",         "sketch",    "cyberpunk"};
// Chip words for "btn_aud_", stored in target_audience.
constexpr std::array<std::string_view, 4> AUDIENCES{"general", "children", "teen", "mature"};
// Each pattern forms the id "btn_pattern_" plus the pattern and is passed to auto_layout_pages as
// the page pattern.
constexpr std::array<std::string_view, 8> PATTERNS{"grid-2x2",      "manga-3-tier",   "action-dynamic",
                                                   "splash-page",   "webtoon-scroll", "western-3x3",
                                                   "dialogue-heavy", "cinematic-widescreen"};
// Pairs a page size with the name that the status message shows.
struct Page_Size_Choice {
    Page_Size_Name size;
    const char* name;
};
// Button "btn_pgsize_i" picks entry i, so btn_pgsize_2 sets Manga and pushes "Page size: Manga".
constexpr std::array<Page_Size_Choice, 5> PAGE_SIZES{{{Page_Size_Name::A4, "A4"},
                                                      {Page_Size_Name::Letter, "Letter"},
                                                      {Page_Size_Name::Manga, "Manga"},
                                                      {Page_Size_Name::Webtoon, "Webtoon"},
                                                      {Page_Size_Name::Square, "Square"}}};
// Button "btn_btype_t" gives the selected bubble type t, so btn_btype_4 makes it Narration.
constexpr std::array<Bubble_Type, 6> BUBBLE_TYPES{Bubble_Type::Normal,   Bubble_Type::Thought,   Bubble_Type::Shout,
                                                  Bubble_Type::Whisper,  Bubble_Type::Narration, Bubble_Type::Sound_Effect};
// An Export screen button and the format it writes.
struct Export_Button {
    std::string_view id;
    Export_Format format;
};
// Each of these buttons sets its format and then runs the export.
constexpr std::array<Export_Button, 3> EXPORT_BUTTONS{{{"btn_export_now", Export_Format::PDF},
                                                       {"btn_export_png", Export_Format::PNG},
                                                       {"btn_export_cbz", Export_Format::CBZ}}};
// selected_field values for fields outside FIELD_IDS. They lie past its positions 0 to 5, so they
// never alias one of those fields.
constexpr std::int64_t BUBBLE_TEXT_FIELD = 7;
constexpr std::int64_t CHAR_DESC_FIELD = 8;
constexpr std::int64_t PANEL_DESC_FIELD = 9;
// The panel card's description boxes that select the panel description field.
constexpr std::array<const char*, 4> PANEL_DESC_FIELD_IDS{"field_panel_prompt", "field_panel_desc",
                                                          "field_panel_desc_missing", "field_panel_desc_no_img"};

// Created on first use. set_click_probe replaces it, and clicked calls it only when it tests true.
Click_Probe& click_probe() {
    static Click_Probe probe;
    return probe;
}

// One frame's click test and the state it acts on.
struct Dispatch {
    // References only: a Dispatch is built inside process_clicks for one frame and owns none of
    // them.
    GUI_App_State& app;
    const Frame_Input& in;
    const Frame_Values& fv;

    // Goes through the namespace-level clicked so that the probe sees every tested id.
    bool clicked(std::string_view label, std::uint32_t index = 0) const { return inkloom::clicked(in, label, index); }
    // push sets the status and logs it; the _if_nonempty form skips an empty text; push_dirty also
    // hands is_dirty to push_dirty_status for actions that change the project.
    void push(std::string_view text) { push_status(app.status_msg, app.action_log, text); }
    void push_if_nonempty(std::string_view text) { push_status_if_nonempty(app.status_msg, app.action_log, text); }
    void push_dirty(std::string_view text) { push_dirty_status(app.is_dirty, app.status_msg, app.action_log, text); }
    // An empty text leaves the status, the log and is_dirty untouched.
    void push_dirty_if_nonempty(std::string_view text) {
        if (!text.empty()) push_dirty(text);
    }
    // The project state lives in the controller; handlers reach it through here each time they
    // need it.
    Comic_State& state() { return app.controller.state; }
    // Reads the active screen at call time, so a navigation press earlier in the same frame
    // changes which later handlers run.
    bool on(App_Screen screen) const { return app.controller.active_screen == screen; }
};

// While the panel editor is open nothing outside it switches screens: the
// sidebar's entries and the pipeline bar's steps do nothing.
void handle_nav_clicks(Dispatch& d) {
    // The editor keeps the current screen until it is closed.
    if (d.app.editor.active) return;
    // Every index is tested, and the pressed entry's screen is opened with its status text.
    for (std::size_t i = 0; i < NAV_SCREENS.size(); ++i) {
        if (d.clicked("Nav", static_cast<std::uint32_t>(i))) {
            d.push(navigate_screen_with_status(d.app.controller, NAV_SCREENS[i]));
        }
    }
    // Pipeline steps work like the sidebar entries, with their own screen table.
    for (std::size_t i = 0; i < STEP_SCREENS.size(); ++i) {
        if (d.clicked("PStep", static_cast<std::uint32_t>(i))) {
            d.push(navigate_screen_with_status(d.app.controller, STEP_SCREENS[i]));
        }
    }
}

// A press on a field selects it; a press anywhere else leaves the field
// that had the keyboard (the actions below may select another one).
void handle_field_clicks(Dispatch& d) {
    // Gathers whether the press hit any known field, including the bubble, character and panel
    // description boxes that have no FIELD_IDS position. Once one matches, the || skips testing
    // the rest.
    bool on_field = false;
    for (const std::string_view id : FIELD_IDS) on_field = on_field || d.clicked(id);
    for (const char* id : {"field_bubble_text", "field_char_desc"}) on_field = on_field || d.clicked(id);
    for (const char* id : PANEL_DESC_FIELD_IDS) on_field = on_field || d.clicked(id);
    // Cleared only off every field. Presses on the description boxes keep the selection, and later
    // handlers set their own field value.
    if (!on_field) d.app.selected_field = NO_FIELD;
    // A press on a FIELD_IDS field selects it by its position.
    for (std::size_t i = 0; i < FIELD_IDS.size(); ++i) {
        if (d.clicked(FIELD_IDS[i])) d.app.selected_field = static_cast<std::int64_t>(i);
    }
}

// The window's export format and path are its own, not kept in the project
// file: choosing a format leaves the project as it was.
std::string choose_export_format(GUI_App_State& app, Export_Format format) {
    bool window_only = false;
    // Writes the app's own export_format and export_path, not Comic_State, so callers push the
    // message without marking the project changed.
    return set_export_format_with_message(app.export_format, app.export_path, format, window_only);
}

// These buttons only choose the format. The Export screen's buttons in handle_action_clicks also
// run the export.
void handle_format_clicks(Dispatch& d) {
    const std::array<std::pair<const char*, Export_Format>, 3> formats{
        {{"btn_pdf", Export_Format::PDF}, {"btn_png", Export_Format::PNG}, {"btn_cbz", Export_Format::CBZ}}};
    for (const auto& [id, format] : formats) {
        if (d.clicked(id)) d.push(choose_export_format(d.app, format));
    }
}

// Casual or Professional: the project file keeps the mode, so a switch is a change.
void choose_user_mode(Dispatch& d, User_Mode mode, std::string_view status) {
    // Choosing the mode already in use still shows the status but leaves is_dirty as it was.
    if (d.state().user_mode == mode) {
        d.push(status);
        return;
    }
    d.state().user_mode = mode;
    d.push_dirty(status);
}

// A chip that stores its word in one of the project's texts.
void handle_word_chips(Dispatch& d, std::string_view prefix, std::span<const std::string_view> words,
                       std::string Comic_State::*field, std::string_view label) {
    // A pointer to a member lets one loop serve genre, style and audience. For example, prefix
    // "btn_genre_" and word "horror" test "btn_genre_horror", store "horror" in story_genre and
    // push "Genre: horror". This marks the project changed even when the same word was already
    // stored.
    for (const std::string_view word : words) {
        if (!d.clicked(std::string(prefix) + std::string(word))) continue;
        d.state().*field = std::string(word);
        d.push_dirty(std::string(label) + std::string(word));
    }
}

// The log card's buttons; handle_action_clicks runs them last.
void handle_log_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    // Built once, so that every log button sees the state as it was before any of them acted.
    const std::string next_hint(gui_next_hint(app.controller));
    // The context bundles the controller, the log, flags, frame values and paths for the
    // diagnostics actions that take it.
    const Diagnostics_Action_Context ctx = make_diagnostics_action_context(
        app.controller, app.action_log, app.is_dirty, app.autosave_enabled, d.fv.project_path_ok,
        d.fv.export_path_ok, d.fv.autosave_secs, app.project_path, app.export_path, app.log_show_lines,
        app.log_oldest_first, next_hint);
    // The context refers to the live texts: each button builds its text before anything changes them.
    if (d.clicked("btn_log_reset")) d.push(reset_log_view_with_message(app.log_show_lines, app.log_oldest_first));
    // set_status, not push: the message goes only to the status line, not into the log that was
    // just cleared.
    if (d.clicked("btn_log_clear")) set_status(app.status_msg, clear_action_log_with_message(app.action_log));
    if (d.clicked("btn_log_report")) d.push(write_session_report_with_message(ctx));
    if (d.clicked("btn_log_copy")) d.push(copy_action_log_snapshot_with_message(ctx));
    if (d.clicked("btn_log_diag")) d.push(write_diagnostics_with_message(ctx));
    // Copies the current status text itself.
    if (d.clicked("btn_log_status_copy")) d.push(copy_text_with_status(app.status_msg, "Copied status to clipboard"));
    if (d.clicked("btn_log_diag_copy")) d.push(copy_diagnostics_with_message(ctx));
}

void handle_action_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    const Frame_Values& fv = d.fv;
    // Asked only when a discard is asked for: it may look at the editor's pixels.
    const auto unguarded = [&] { return fv.shift_down || (!has_unsaved_work(app) && !app_jobs_running(app)); };
    if (d.clicked("btn_new")) {
        d.push(unguarded() ? reset_app_project(app, false)
                         : request_app_confirmation(app, Pending_Confirm_Action::Reset_Project));
    }
    // The page count comes from the frame values.
    if (d.clicked("btn_script")) d.push(generate_app_script(app, fv.pages_count));
    // Only points at the FAL toggle and the Panels step; nothing is generated here.
    if (d.clicked("btn_panels")) d.push("Click [FAL] then [Panels] to generate via FAL");
    // can_layout and can_export are computed for the frame and passed to the action, which decides
    // what to report.
    if (d.clicked("btn_layout")) d.push(run_app_layout(app, fv.can_layout));
    if (d.clicked("btn_export")) d.push(run_app_export(app, fv.can_export));
    // The Export screen's buttons write the format they name: each sets it first.
    for (const auto& [id, format] : EXPORT_BUTTONS) {
        if (!d.clicked(id)) continue;
        d.push(choose_export_format(app, format));
        d.push(run_app_export(app, fv.can_export));
    }
    if (d.clicked("btn_next")) d.push(run_app_next(app, fv.pages_count));
    if (d.clicked("btn_auto")) d.push(run_app_auto_all(app, fv.pages_count));
    // As Ctrl+S: the open panel editor's edit is committed first.
    if (d.clicked("btn_save")) d.push_if_nonempty(save_app_project_with_edit(app));
    if (d.clicked("btn_open")) {
        d.push(unguarded() ? open_app_project(app) : request_app_confirmation(app, Pending_Confirm_Action::Open_Project));
    }
    if (d.clicked("btn_autosave_toggle")) d.push(toggle_autosave_with_message(app.autosave_enabled));
    if (d.clicked("btn_mode_casual")) choose_user_mode(d, User_Mode::Casual, "Mode: Casual");
    if (d.clicked("btn_mode_pro")) choose_user_mode(d, User_Mode::Professional, "Mode: Professional");
    handle_word_chips(d, "btn_genre_", GENRES, &Comic_State::story_genre, "Genre: ");
    handle_word_chips(d, "btn_style_", STYLES, &Comic_State::art_style, "Style: ");
    // is_dirty is set whatever text the batch returns.
    if (d.clicked("btn_char_gen_all")) {
        d.push(generate_app_character_references(app));
        app.is_dirty = true;
    }
    if (d.clicked("btn_panels_gen_all")) {
        // The configuration is loaded at the time of the press to check the key. With an empty key
        // the generator is not called.
        d.push(load_config().fal_api_key.empty() ? std::string("FAL key missing") : generate_app_panels(app));
    }
    // Page sizes are chosen by their index in PAGE_SIZES, and the choice marks the project
    // changed.
    for (std::size_t i = 0; i < PAGE_SIZES.size(); ++i) {
        if (!d.clicked("btn_pgsize_" + std::to_string(i))) continue;
        d.state().page_size = PAGE_SIZES[i].size;
        d.push_dirty(std::string("Page size: ") + PAGE_SIZES[i].name);
    }
    // Without panel images the pattern only reports. Otherwise the script's panels are laid out
    // again with the current page size, genre and the pressed pattern.
    for (const std::string_view pattern : PATTERNS) {
        if (!d.clicked("btn_pattern_" + std::string(pattern))) continue;
        Comic_State& state = d.state();
        if (state.panel_images.empty()) {
            d.push("Generate panels first");
            continue;
        }
        const std::vector<Panel> panels = collect_script_panels(state.script);
        // The old layouts go through dispose_page_layouts before the new list overwrites them.
        dispose_page_layouts(state.page_layouts);
        state.page_layouts = auto_layout_pages(panels, state.page_size, state.story_genre, pattern);
        d.push_dirty("Layout: " + std::string(pattern));
    }
    handle_word_chips(d, "btn_aud_", AUDIENCES, &Comic_State::target_audience, "Audience: ");
    // Toggles the help overlay without a status message.
    if (d.clicked("btn_help")) toggle_help_overlay(app.show_help_overlay);
    if (d.clicked("btn_toggle_sidebar")) {
        app.sidebar_collapsed = !app.sidebar_collapsed;
        d.push(app.sidebar_collapsed ? "Sidebar: collapsed" : "Sidebar: expanded");
    }
    // The toggle uses the frame's has_fal_key. With no key it stays as it was and the status names
    // the missing variable.
    if (d.clicked("btn_fal_panels")) {
        if (fv.has_fal_key) {
            app.use_fal_panels = !app.use_fal_panels;
            d.push(app.use_fal_panels ? "FAL panels: ON" : "FAL panels: OFF");
        } else {
            d.push("FAL key missing (set FAL_API_KEY)");
        }
    }
    // Log buttons see the state after every action above.
    handle_log_clicks(d);
}

// ------------------------------------------------------------ screen navigators

void handle_workspace_nav(Dispatch& d) {
    // Moves the per-screen cursors in summary_opts. Each block runs only on its own screen.
    GUI_App_State& app = d.app;
    Summary_View_Options& opts = app.summary_opts;
    const Comic_State& state = d.state();
    // The Script screen's toggles flip summary options and report their new state; prev and next
    // step the page cursor over the script's pages.
    if (d.on(App_Screen::Script)) {
        if (d.clicked("btn_toggle_chars")) {
            opts.script_show_all = !opts.script_show_all;
            d.push(opts.script_show_all ? "Characters: shown" : "Characters: hidden");
        }
        if (d.clicked("btn_toggle_panels")) {
            opts.script_desc = !opts.script_desc;
            d.push(opts.script_desc ? "Panels: shown" : "Panels: hidden");
        }
        const auto pages = static_cast<std::int64_t>(state.script.pages.size());
        // step_cursor is given the item count, the current cursor and the step of -1 or 1.
        if (d.clicked("btn_script_prev")) opts.script_page_cursor = step_cursor(pages, opts.script_page_cursor, -1);
        if (d.clicked("btn_script_next")) opts.script_page_cursor = step_cursor(pages, opts.script_page_cursor, 1);
    }
    if (d.on(App_Screen::Panels)) {
        // The Panels cursor steps over every panel of the script as one flat list.
        const std::int64_t panels = count_script_panels(state.script);
        if (d.clicked("btn_panels_prev")) opts.panel_cursor = step_cursor(panels, opts.panel_cursor, -1);
        if (d.clicked("btn_panels_next")) opts.panel_cursor = step_cursor(panels, opts.panel_cursor, 1);
    }
    // Counted once for both the Layout and Bubbles screens.
    const auto layouts = static_cast<std::int64_t>(state.page_layouts.size());
    if (d.on(App_Screen::Layout)) {
        for (const auto& [id, delta] : {std::pair{"btn_layout_prev", -1}, std::pair{"btn_layout_next", 1}}) {
            // With no page layouts the press is ignored and the cursors keep their values.
            if (!d.clicked(id) || layouts <= 0) continue;
            opts.layout_page_cursor = step_cursor(layouts, opts.layout_page_cursor, delta);
            // A selected wireframe cell is an index into the previous page's cells, so it is
            // cleared.
            app.layout_selected_panel = -1;
        }
    }
    if (d.on(App_Screen::Bubbles)) {
        for (const auto& [id, delta] :
             {std::pair{"btn_bubbles_prev_page", -1}, std::pair{"btn_bubbles_next_page", 1}}) {
            if (!d.clicked(id) || layouts <= 0) continue;
            // The typed bubble text is written to its own bubble before the cursor moves. The
            // panel and bubble cursors then restart at 0 on the new page.
            d.push_dirty_if_nonempty(leave_bubble_edit(app));
            opts.bubble_page_cursor = step_cursor(layouts, opts.bubble_page_cursor, delta);
            opts.bubble_panel_cursor = 0;
            opts.bubble_edit_cursor = 0;
        }
        for (const auto& [id, delta] :
             {std::pair{"btn_bubbles_prev_panel", -1}, std::pair{"btn_bubbles_next_panel", 1}}) {
            if (!d.clicked(id) || layouts <= 0) continue;
            // The current page is the one the clamped cursor shows. A page with no panels ignores
            // the panel buttons.
            const Page_Layout& page =
                state.page_layouts[static_cast<std::size_t>(clamp_layout_cursor(layouts, opts.bubble_page_cursor))];
            const auto count = static_cast<std::int64_t>(page.panels.size());
            if (count <= 0) continue;
            d.push_dirty_if_nonempty(leave_bubble_edit(app));
            opts.bubble_panel_cursor = step_cursor(count, opts.bubble_panel_cursor, delta);
            opts.bubble_edit_cursor = 0;
        }
    }
}

// ------------------------------------------------------------ detail cards

void handle_character_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    // Parsing every description reports through push_dirty with the action's text.
    if (d.clicked("btn_char_parse_all")) d.push_dirty(action_parse_character_descriptions(app.controller));
    // The list as it is now: an action below may rebuild it.
    std::vector<std::string> ids;
    for (const Character& c : d.state().characters) ids.push_back(c.id);
    bool edit_field_clicked = false;
    for (const std::string& id : ids) {
        // The card's buttons carry a bounded key of the id, as the card declares it.
        const std::string_view key = element_key(id);
        // The card being edited tests only its save button; every other card tests its edit
        // button.
        if (app.editing_char_id == id) {
            if (d.clicked(object_element_id("btn_char_save_%s", key))) {
                // Saves the typed text as the description and closes the edit.
                d.push_dirty(action_update_character_desc(app.controller, id, app.char_edit_text));
                app.editing_char_id.clear();
                app.selected_field = 0;
            }
        } else if (d.clicked(object_element_id("btn_char_edit_%s", key))) {
            // The description typed for another character goes into that one first.
            d.push_dirty_if_nonempty(write_pending_character_description(app));
            // Looks the id up again, since the pending write may have changed the list. If the id
            // is gone, no edit opens.
            for (const Character& c : d.state().characters) {
                if (c.id != id) continue;
                app.editing_char_id = id;
                app.char_edit_text = c.description;
                app.selected_field = CHAR_DESC_FIELD;
                break;
            }
        }
        // The reference and sheet buttons are tested on every card, editing or not. Their text is
        // pushed as the whole-app action returns it.
        if (d.clicked(object_element_id("btn_char_ref_%s", key))) d.push(generate_app_character_reference(app, id));
        if (d.clicked(object_element_id("btn_char_sheet_%s", key))) d.push(generate_app_character_sheet(app, id));
        // Only the card being edited owns field_char_desc; the field is selected after the loop.
        if (app.editing_char_id == id) edit_field_clicked = edit_field_clicked || d.clicked("field_char_desc");
    }
    if (edit_field_clicked) app.selected_field = CHAR_DESC_FIELD;
}

void handle_panel_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    // Works on the one panel under the clamped flat cursor; a script with no panels skips to the
    // row list.
    const std::int64_t panel_count = count_script_panels(d.state().script);
    if (panel_count > 0) {
        const std::int64_t index = clamp_panel_cursor(panel_count, app.summary_opts.panel_cursor);
        const Flat_Panel current = panel_by_flat_index(d.state().script, index);
        // With no panel at that index, none of the card's buttons are tested.
        if (current.panel) {
            // Copied: the actions below may change the script.
            const std::string panel_id = current.panel->panel_id;
            const bool editing = app.editing_panel_id == panel_id;
            // The same edit and save pattern as the character cards: save closes the edit, and
            // edit loads the panel's description as the text to change.
            if (editing && d.clicked("btn_panel_save")) {
                d.push_dirty(action_update_panel_prompt(app.controller, panel_id, app.panel_edit_text));
                app.editing_panel_id.clear();
                app.selected_field = 0;
            } else if (!editing && d.clicked("btn_panel_edit")) {
                // The prompt typed for another panel goes into that one first.
                d.push_dirty_if_nonempty(write_pending_panel_prompt(app));
                app.editing_panel_id = panel_id;
                app.panel_edit_text = current.panel->description;
                app.selected_field = PANEL_DESC_FIELD;
            }
            if (d.clicked("btn_panel_regenerate")) d.push(regenerate_app_panel(app, panel_id));
            // The draw button is tested only in builds whose profile enables the panel editor.
            if (build_profile().panel_editor && d.clicked("btn_panel_draw")) {
                std::string why;
                // editor_open fills why when it cannot open; the message is built from the panel
                // id and that reason.
                if (editor_open(app, panel_id, &why)) {
                    d.push("Editing panel " + panel_id);
                } else {
                    // The reason, when there is one, names the panel and what is wrong with its image.
                    d.push(editor_unavailable_text(panel_id, why));
                }
            }
            // The panel description boxes select the field only while this panel is being edited.
            if (app.editing_panel_id == panel_id) {
                for (const char* id : PANEL_DESC_FIELD_IDS) {
                    if (d.clicked(id)) app.selected_field = PANEL_DESC_FIELD;
                }
            }
        }
    }
    // Row i moves the cursor there. The status counts from 1, so row 0 of 12 panels shows "Viewing
    // panel 1/12".
    for (std::int64_t i = 0; i < panel_count; ++i) {
        if (!d.clicked("panel_row_" + std::to_string(i))) continue;
        app.summary_opts.panel_cursor = i;
        d.push("Viewing panel " + std::to_string(i + 1) + "/" + std::to_string(panel_count));
    }
}

void handle_layout_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    const auto layouts = static_cast<std::int64_t>(d.state().page_layouts.size());
    // With layouts the cursor is clamped to an existing page. With none, the cursor is passed
    // unclamped.
    if (d.clicked("btn_layout_regen")) {
        const std::int64_t page = layouts > 0 ? clamp_layout_cursor(layouts, app.summary_opts.layout_page_cursor)
                                              : app.summary_opts.layout_page_cursor;
        d.push_dirty(action_regenerate_page_layout(app.controller, page));
    }
    // A row press picks its page and clears the wireframe selection, which indexes the previous
    // page's cells; the status counts from 1.
    for (std::int64_t i = 0; i < layouts; ++i) {
        if (!d.clicked("layout_row_" + std::to_string(i))) continue;
        app.summary_opts.layout_page_cursor = i;
        app.layout_selected_panel = -1;
        d.push("Viewing layout page " + std::to_string(i + 1) + "/" + std::to_string(layouts));
    }
    // The cells the page wireframe drew, as they lay under the press.
    if (app.wireframe_cell_count <= 0 || !d.in.left_pressed) return;
    // Capped so only ids the wireframe can have are tested. These presses go to left_press_on
    // directly, so the probe does not see them.
    const std::int64_t cells = std::min<std::int64_t>(app.wireframe_cell_count, WIREFRAME_CELL_CAPACITY);
    for (std::int64_t i = 0; i < cells; ++i) {
        if (!d.in.left_press_on(wireframe_cell_id(i))) continue;
        // Pressing the selected cell again clears the selection to -1. The first matching cell
        // ends the handler.
        app.layout_selected_panel = app.layout_selected_panel == i ? -1 : i;
        return;
    }
}

// The Bubbles screen's current page, panel and bubble, clamped as the views clamp them.
struct Bubble_Selection {
    const Page_Layout* page = nullptr;  // nullptr without page layouts
    std::string panel_id;               // empty when the page has no panels
    std::int64_t count = 0;             // bubbles of the panel
    std::int64_t bubble = 0;            // the selected bubble, valid when count > 0
};

// Clamps each cursor in turn: the page among the layouts, the panel among that page's panels, and
// the bubble among that panel's bubbles. It stops at the first empty level, leaving the rest at
// their defaults.
Bubble_Selection bubble_selection(const GUI_App_State& app) {
    const Comic_State& state = app.controller.state;
    Bubble_Selection sel;
    const auto layouts = static_cast<std::int64_t>(state.page_layouts.size());
    if (layouts <= 0) return sel;
    const Summary_View_Options& opts = app.summary_opts;
    sel.page = &state.page_layouts[static_cast<std::size_t>(clamp_layout_cursor(layouts, opts.bubble_page_cursor))];
    const auto panels = static_cast<std::int64_t>(sel.page->panels.size());
    if (panels <= 0) return sel;
    sel.panel_id = sel.page->panels[static_cast<std::size_t>(clamp_bubble_cursor(panels, opts.bubble_panel_cursor))].panel_id;
    sel.count = count_bubbles_for_panel(state.speech_bubbles, sel.panel_id);
    sel.bubble = clamp_bubble_cursor(sel.count, opts.bubble_edit_cursor);
    return sel;
}

// speech_bubbles maps a panel id to its bubbles. A missing panel or an index outside 0 to size-1
// gives nullptr.
const Speech_Bubble* bubble_at(const Comic_State& state, const std::string& panel_id, std::int64_t idx) {
    const auto it = state.speech_bubbles.find(panel_id);
    if (it == state.speech_bubbles.end() || idx < 0 || idx >= static_cast<std::int64_t>(it->second.size())) {
        return nullptr;
    }
    return &it->second[static_cast<std::size_t>(idx)];
}

// An open bubble text edit belongs to the bubble the editor showed when it
// was opened. Once the editor shows another one (the page layouts were
// replaced, a cursor moved), the typed text goes into its own bubble and the
// edit is closed, so that its text never lands on another bubble and the
// text box never shows it over another one.
void close_stale_bubble_edit(Dispatch& d) {
    GUI_App_State& app = d.app;
    const Bubble_Edit_Target& target = app.editing_bubble;
    // An empty panel id means no edit is open.
    if (target.panel_id.empty()) return;
    const Bubble_Selection sel = bubble_selection(app);
    // Closes the edit when the selection has no bubble, or shows a different panel or a different
    // bubble index.
    if (sel.count <= 0 || sel.panel_id != target.panel_id || sel.bubble != target.bubble_idx) {
        d.push_dirty_if_nonempty(leave_bubble_edit(app));
    }
}

void handle_bubble_clicks(Dispatch& d) {
    GUI_App_State& app = d.app;
    Summary_View_Options& opts = app.summary_opts;
    // Nothing on this screen works without page layouts.
    Bubble_Selection sel = bubble_selection(app);
    if (!sel.page) return;
    const bool has_panel = !sel.panel_id.empty();
    // The page layout is copied: the bubble actions do not touch layouts, but
    // the pointer must not outlive a change of the list.
    const Page_Layout page = *sel.page;
    // Auto-placement runs only when the page has a panel.
    if (has_panel && d.clicked("btn_bubble_auto_place")) {
        // The typed text goes into its bubble first; the new bubbles replace it.
        if (app.editing_bubble.panel_id == sel.panel_id) d.push_dirty_if_nonempty(leave_bubble_edit(app));
        d.push_dirty(action_auto_place_bubbles_for_panel(app.controller, sel.panel_id, page));
    }
    // The new bubble changes the panel's count, which the selection re-read below picks up.
    if (has_panel && d.clicked("btn_bubble_add")) d.push_dirty(action_add_bubble(app.controller, sel.panel_id));
    // Re-read after auto-placement or an add, since the bubble count and the clamped index may
    // have changed.
    sel = bubble_selection(app);
    if (has_panel && sel.count > 0 && d.clicked("field_bubble_text")) {
        // Back on the bubble whose text was typed: the typed text, not the bubble's.
        const bool same_bubble =
            app.editing_bubble.panel_id == sel.panel_id && app.editing_bubble.bubble_idx == sel.bubble;
        if (!same_bubble) {
            // Opening a new edit loads the bubble's stored text and records its panel and index as
            // the edit's target.
            app.bubble_edit_text = bubble_at(d.state(), sel.panel_id, sel.bubble)->text;
            app.editing_bubble = {sel.panel_id, sel.bubble};
        }
        app.selected_field = BUBBLE_TEXT_FIELD;
    }
    // Tested even on a page with no panels, so an open edit can still be saved.
    if (d.clicked("btn_bubble_save_text")) {
        // The text goes to the bubble it was taken from, never to another one.
        d.push_dirty_if_nonempty(write_bubble_edit(app));
        app.selected_field = 0;
    }
    if (!has_panel) return;

    // n is the bubble count read before any delete in this loop.
    const std::int64_t n = sel.count;
    for (std::int64_t i = 0; i < n; ++i) {
        if (d.clicked("bubble_row_" + std::to_string(i))) {
            // Pressing another row of the panel being edited writes the typed text to its own
            // bubble before the cursor moves.
            if (app.editing_bubble.panel_id == sel.panel_id && app.editing_bubble.bubble_idx != i) {
                d.push_dirty_if_nonempty(leave_bubble_edit(app));
            }
            opts.bubble_edit_cursor = i;
        }
        if (d.clicked("btn_bubble_delete_" + std::to_string(i))) {
            // The typed text goes into its bubble before the list shifts.
            if (app.editing_bubble.panel_id == sel.panel_id) d.push_dirty_if_nonempty(leave_bubble_edit(app));
            d.push_dirty(action_delete_bubble(app.controller, sel.panel_id, i));
            // The cursor moves to the bubble before the one shown, clamped against the count
            // before the delete: shown 3 becomes 2, and 0 stays 0.
            const std::int64_t shown = clamp_bubble_cursor(n, opts.bubble_edit_cursor);
            opts.bubble_edit_cursor = shown > 0 ? shown - 1 : shown;
        }
    }

    // Re-read after deletes; if the panel has no bubbles left, the type and move buttons are not
    // tested.
    sel = bubble_selection(app);
    if (sel.count <= 0) return;
    const std::int64_t current = sel.bubble;
    for (std::size_t t = 0; t < BUBBLE_TYPES.size(); ++t) {
        if (d.clicked("btn_btype_" + std::to_string(t))) {
            // The bubble keeps its index and gets the pressed type, with an empty text argument
            // passed alongside it.
            d.push_dirty(action_update_bubble(app.controller, sel.panel_id, current, BUBBLE_TYPES[t], ""));
        }
    }
    // Each press moves the bubble by the same share of its panel, whatever its units.
    const std::array<std::pair<const char*, Position>, 4> moves{{{"btn_bubble_left", {-1, 0}},
                                                                  {"btn_bubble_right", {1, 0}},
                                                                  {"btn_bubble_up", {0, -1}},
                                                                  {"btn_bubble_down", {0, 1}}}};
    // The id and position are copied before the action changes the bubbles. The new position is
    // the old one plus the direction times the step: with a step width of 12, "right" moves x from
    // 100 to 112.
    for (const auto& [id, direction] : moves) {
        if (!d.clicked(id)) continue;
        const Speech_Bubble* bubble = bubble_at(d.state(), sel.panel_id, current);
        if (!bubble) continue;
        const std::string bubble_id = bubble->id;
        const Position at = bubble->position;
        const Size step = bubble_move_step(*bubble, panel_pixel_size(page, sel.panel_id));
        d.push_dirty(action_reposition_bubble(app.controller, bubble_id, at.x + direction.x * step.width,
                                              at.y + direction.y * step.height));
    }
}

// Each check reads the active screen at call time and runs that screen's card handler.
void handle_detail_clicks(Dispatch& d) {
    if (d.on(App_Screen::Characters)) handle_character_clicks(d);
    if (d.on(App_Screen::Panels)) handle_panel_clicks(d);
    if (d.on(App_Screen::Layout)) handle_layout_clicks(d);
    if (d.on(App_Screen::Bubbles)) handle_bubble_clicks(d);
}

}  // namespace

// Replaces the probe that clicked reports every tested id to.
void set_click_probe(Click_Probe probe) { click_probe() = std::move(probe); }

// Reports the label and index to the probe on every call, pressed or not. It then asks whether the
// press landed on the element id that clay::make_id builds from them.
bool clicked(const Frame_Input& in, std::string_view label, std::uint32_t index) {
    if (click_probe()) click_probe()(label, index);
    return in.left_press_on(clay::make_id(label, index).value);
}

// The order of steps matters: the stale edit is closed first, and each handler sees the state the
// earlier ones left.
void process_clicks(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv) {
    Dispatch d{app, in, fv};
    // Runs every frame, even without a press, so a selection change made by keys or by replaced
    // layouts closes the edit.
    close_stale_bubble_edit(d);
    // Only a press can click. Nothing under the help card or the confirmation
    // dialog reacts; the dialog's own buttons are answered with its keys.
    if (in.left_pressed && !fv.interaction_locked) {
        handle_nav_clicks(d);
        handle_field_clicks(d);
        handle_format_clicks(d);
        handle_action_clicks(d);
        handle_workspace_nav(d);
        handle_detail_clicks(d);
    }
}

}  // namespace inkloom
