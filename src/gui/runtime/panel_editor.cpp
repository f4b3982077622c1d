// The panel editor as the desktop window calls it: the desktop state's
// wrappers around the editor's session, input and drawing.

#include "gui/runtime/panel_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/editor_canvas.h"
#include "editor/editor_controls.h"
#include "editor/editor_render.h"
#include "editor/editor_session.h"
#include "editor/pen_input.h"
#include "gui/actions/background_run.h"
#include "gui/actions/job_actions.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/session_helpers.h"
#include "gui/images/image_decodes.h"
#include "gui/images/image_paths.h"
#include "gui/images/texture_cache.h"
#include "gui/runtime/animations.h"
#include "layout_engine/layout_engine.h"
#include "platform/panel_image_file.h"
#include "platform/platform.h"
#include "platform/pointer_path.h"
#include "shared/layout.h"
#include "shared/profile.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

std::int32_t editor_sidebar_width(const GUI_App_State& app, std::int32_t screen_w, std::int32_t screen_h) {
    return sidebar_width(breakpoint(screen_w, screen_h), app.sidebar_collapsed, app.sidebar_anim);
}

// The toolbar's top: below the line of editor hints that the workspace
// shows under the pipeline bar (lower while that bar takes two rows in a
// narrow window), from the latest finished layout.
float editor_toolbar_top() {
    const clay::Element_Data hint = clay::get_element_data(clay::make_id("EditorHint"));
    if (!hint.found) return EDITOR_TOP_BAR_H;
    return std::max(EDITOR_TOP_BAR_H, hint.bounding_box.y + hint.bounding_box.height + EDITOR_GAP);
}

// The room below the editor: the bottom bar (taller while it takes two
// rows in a narrow window) and a gap, from the latest finished layout.
float editor_bottom_room(std::int32_t screen_h) {
    const clay::Element_Data bar = clay::get_element_data(clay::make_id("BottomBar"));
    if (!bar.found) return EDITOR_BOTTOM_ROOM;
    return std::max(EDITOR_BOTTOM_ROOM, static_cast<float>(screen_h) - bar.bounding_box.y + EDITOR_GAP);
}

// Opens the editor without its image and queues the image's read and
// decode for a decode worker, which leaves the pixels in the editor's load.
void start_image_load(Panel_Editor_State& ed, const std::string& panel_id, const std::string& path) {
    editor_open_without_image(ed, panel_id);
    auto load = std::make_shared<Editor_Image_Load>();
    const std::uint64_t max_bytes = resource_limits().max_image_bytes;
    ed.loading = load;
    ed.loading_ticket = queue_image_decode(Image_Decode_Queue::Editor, panel_id, [load, path, max_bytes] {
        Decoded_Panel_Image done;
        done.problem = decode_checked_image_file(path, max_bytes, [&](const Panel_Image_File& image) {
            Result<Rgba_Image> decoded = decode_rgba_image(image);
            if (!decoded.is_ok()) return decoded.error.message;
            // The canvas is built here too: the frame that takes it only uploads it.
            *load = editor_prepare_image(std::move(decoded.value));
            return std::string();
        });
        return done;
    });
}

// The written commit taken in: the panel points at its file (the panel
// card loads it anew) and the project is changed, or the editor keeps the
// edit. The commit's status ("" when none was written).
std::string land_commit(GUI_App_State& app, std::string panel_id) {
    const Editor_Commit_Outcome outcome = editor_finish_commit(app.editor, app.controller.state);
    if (outcome.saved) {
        evict_panel_texture(app.panel_textures, panel_id);
        app.is_dirty = true;
    }
    return outcome.status;
}

}  // namespace

bool editor_open(GUI_App_State& app, std::string_view panel_id, std::string* why) {
    if (why != nullptr) why->clear();
    editor_close(app);
    if (!build_profile().panel_editor) return false;  // inkloom-lite has no editor
    const Comic_State& state = app.controller.state;
    const auto found = state.panel_images.find(std::string(panel_id));
    if (found == state.panel_images.end()) return false;
    const std::string& url = found->second.url;
    std::string problem;
    const Image_Path where = find_image_path(url, panel_id);
    if (where.state == Image_Path_State::Fetching) {
        problem = "its image is still downloading";
    } else if (where.state == Image_Path_State::Failed) {
        if (!where.error.empty()) problem = "download of " + url + " failed: " + where.error;
    } else if (decodes_beside_frame(desktop_platform())) {
        start_image_load(app.editor, std::string(panel_id), where.path);
        return true;
    } else {
        const Read_Panel_Image read = read_panel_image_file(where.path, resource_limits().max_image_bytes);
        std::string not_decoded;
        if (!read.problem.empty()) {
            problem = where.path + ": " + read.problem;
        } else if (editor_open_image(app.editor, std::string(panel_id), read.image, &not_decoded)) {
            return true;
        } else {
            problem = where.path + ": " + not_decoded;
        }
    }
    if (why != nullptr) *why = std::move(problem);
    return false;
}

std::string editor_unavailable_text(std::string_view panel_id, const std::string& why) {
    if (why.empty()) return "Cannot open editor: image not available";
    return "Cannot open editor: image not available for panel " + std::string(panel_id) + ": " + why;
}

void editor_take_loaded_image(GUI_App_State& app) {
    Panel_Editor_State& ed = app.editor;
    for (Decoded_Panel_Image& done : take_decoded_images(Image_Decode_Queue::Editor)) {
        if (!ed.active || ed.loading_ticket == 0 || done.ticket != ed.loading_ticket) continue;
        ++app.images_arrived;  // the canvas shows the image from this frame on
        if (done.problem.empty() && ed.loading && !ed.loading->image.empty()) {
            Editor_Image_Load loaded = std::move(*ed.loading);
            editor_take_image(ed, std::move(loaded));
            continue;
        }
        const std::string panel_id = ed.panel_id;
        editor_close(app);
        push_status(app.status_msg, app.action_log,
                    editor_unavailable_text(panel_id, done.problem.empty() ? "the image does not decode" : done.problem));
    }
}

void editor_close(GUI_App_State& app) {
    if (app.editor.loading_ticket != 0) stop_image_decodes(Image_Decode_Queue::Editor);
    // A commit still written is dropped: its thread writes nothing more and
    // is let go of once it ended. One whose write has not begun need not be
    // waited for even at the window's end (its encode cannot be cut short);
    // a write under way ends whole there.
    if (app.editor_save_run) {
        ask_background_run_to_stop(*app.editor_save_run);
        if (app.editor.saving && editor_drop_save(*app.editor.saving)) app.editor_save_run->may_let_go.store(true);
        app.stopped_runs.push_back(std::move(app.editor_save_run));
        app.editor_save_run.reset();
    }
    app.save_project_after_edit = false;
    editor_close(app.editor);
}

std::string editor_commit(GUI_App_State& app) {
    const std::string panel_id = app.editor.panel_id;
    // An image is never saved under a panel the script does not have (a new
    // script may have come while the editor was open): the edit stays open.
    if (app.editor.active && !app.editor.saving && editor_has_edits(app.editor) &&
        find_script_panel(app.controller.state.script, panel_id) == nullptr) {
        return "Failed to save edited image: the script has no panel " + panel_id + " (Esc drops the edit)";
    }
    Editor_Commit_Start start = editor_begin_commit(app.editor, app.project_files.project_file);
    if (!start.save) return start.status;
    std::shared_ptr<Editor_Save> save = start.save;
    if (!decodes_beside_frame(desktop_platform())) {
        // A platform without a window's work beside the frame: at once.
        editor_write_edit(*save, nullptr);
        return land_commit(app, panel_id);
    }
    // The pixel work and the write run beside the frame, which takes the end
    // in (editor_take_saved_image). What the work throws is its failure.
    app.editor_save_run = start_background_run(
        [save](Background_Run& run) {
            editor_write_edit(*save, [&run] { return run.stop.load(); });
        },
        desktop_platform().wake_frame, [save](const std::string& why) { save->problem = why; });
    return start.status;
}

bool editor_saving(const GUI_App_State& app) { return app.editor.active && app.editor.saving != nullptr; }

bool editor_take_saved_image(GUI_App_State& app) {
    const std::shared_ptr<Background_Run> run = app.editor_save_run;
    if (!run || !background_run_finished(*run)) return false;
    join_background_run(*run);
    app.editor_save_run.reset();
    const bool then_save = std::exchange(app.save_project_after_edit, false);
    const std::string panel_id = app.editor.panel_id;
    const std::string status = land_commit(app, panel_id);
    if (status.empty()) return false;
    // The prompt of a question asked meanwhile (Esc right after Commit)
    // stays on the status line; the news goes to the action log.
    push_quiet_status_if_nonempty(app.status_msg, app.action_log, status, app.show_confirm_overlay);
    // A question about this edit that is open now (Esc's cancel, a new
    // script's) says from now on that it was saved, and so does its answer.
    const Pending_Confirm_Action asked = app.pending_confirm;
    if (!app.editor.active && app.show_confirm_overlay &&
        (asked == Pending_Confirm_Action::Discard_Edit || asked == Pending_Confirm_Action::Replace_Script)) {
        app.edit_saved_while_asked = panel_id;
        if (asked == Pending_Confirm_Action::Replace_Script && app.script_waiting) {
            app.script_question = waiting_script_question(app);
        }
    }
    // Saved: the editor closed.
    return then_save && !app.editor.active;
}

Editor_Layout editor_frame_layout(const GUI_App_State& app, int screen_w, int screen_h) {
    return editor_layout(screen_w, screen_h, editor_sidebar_width(app, screen_w, screen_h), app.editor.show_adjust_panel,
                         editor_toolbar_top(), editor_bottom_room(screen_h));
}

namespace {

Editor_Layout_Of frame_layout_of(const GUI_App_State& app, const Frame_Input& in) {
    return [&app, w = in.screen_w, h = in.screen_h](const Panel_Editor_State&) { return editor_frame_layout(app, w, h); };
}

// What Commit, Apply or Cancel asked for, at once: a stroke made before
// them is in the commit, and what comes after them finds the editor closed.
void take_editor_request(GUI_App_State& app) {
    Panel_Editor_State& ed = app.editor;
    const Editor_Request request = std::exchange(ed.pending_request, Editor_Request::None);
    if (request == Editor_Request::Commit) {
        push_status(app.status_msg, app.action_log, editor_commit(app));
    } else if (request == Editor_Request::Cancel) {
        editor_close(app);
        push_status(app.status_msg, app.action_log, "Edit cancelled");
    }
}

}  // namespace

void editor_take_pointer(GUI_App_State& app, const Frame_Input& in, std::size_t& path_from, std::size_t event) {
    std::vector<Pointer_Step> steps = pointer_steps_to(in, path_from, event);
    if (!app.editor.active || steps.empty()) return;
    editor_take_steps(app.editor, app.pen, frame_layout_of(app, in), std::move(steps));
    take_editor_request(app);
}

void editor_end_frame(GUI_App_State& app, const Frame_Input& in) {
    Panel_Editor_State& ed = app.editor;
    if (!ed.active) return;
    pen_tablet_poll(app.pen, in);
    const Editor_Layout layout = editor_frame_layout(app, in.screen_w, in.screen_h);
    ed.canvas_rect = layout.canvas;
    // The pan follows the right button in the walk of the events and ends
    // at its release there. One whose release the editor did not walk (an
    // overlay lay over it: the frame hands it none of its events) ends once
    // the button is up.
    if (in.event_count == 0 && !in.right_down) ed.is_panning = false;
    editor_end_frame_input(ed, in);
}

void editor_take_wheel(GUI_App_State& app, const Frame_Input& in) {
    Panel_Editor_State& ed = app.editor;
    if (!ed.active || !ed.base_image_valid || ed.saving) return;
    const Editor_Layout layout = editor_frame_layout(app, in.screen_w, in.screen_h);
    editor_wheel_input(ed, in, [&](Vector2 p) { return editor_over_controls(ed, layout, p); });
}

void editor_render(GUI_App_State& app) {
    if (!app.editor.active) return;
    editor_render_screen(app.editor, app.pen, editor_frame_layout(app, GetScreenWidth(), GetScreenHeight()));
}

}  // namespace inkloom
