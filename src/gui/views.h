#pragma once
// What the frame calls of the views: the contents of the frame's containers,
// the overlays and the page wireframe. Views declare layout elements from the
// state and change nothing in it, except that the panel cards and the page
// wireframe fill the panel texture cache when they first show an image, and
// the wireframe records its cell rectangles for the next frame's clicks.

#include <cstdint>
#include <string_view>

#include "gui/types.h"
#include "shared/layout.h"

namespace inkloom {

// Inside "Sidebar": the screen entries "Nav" 0 to 7, "btn_help", "btn_toggle_sidebar".
void declare_sidebar(const GUI_App_State& app, Breakpoint bp);
// First in "MainArea": the screen title, the steps "PStep" 0 to 3, the progress, the mode chips.
void declare_pipeline_bar(const GUI_App_State& app, Breakpoint bp);
// The "Workspace" container with the active screen's view (or the editor hint).
void declare_workspace(GUI_App_State& app, bool can_generate_panels, bool can_layout, bool can_export,
                       bool project_path_ok, bool export_path_ok, bool has_deepseek_key, std::int64_t pages_count,
                       Breakpoint bp, std::int32_t main_w);
// Last in "MainArea": the project, pipeline and autosave buttons; "btn_next" shows next_hint.
void declare_bottom_bar(const GUI_App_State& app, bool can_generate_panels, bool can_layout, bool can_export,
                        std::string_view next_hint, bool has_fal_key, Breakpoint bp);

// Floating over the root, after it is closed: the help card and the
// confirmation dialog while they are open and during their own fade-out
// (never because the other one is open), and the toast (screen_w: the
// window's width, inside which the toast stays).
void declare_overlays(const GUI_App_State& app, Breakpoint bp, float screen_w);
// A closed help card (closed true) fades out: it is only a look, and a
// press goes through it to what lies beneath.
void declare_help_overlay(Breakpoint bp, float alpha, bool closed = false);
// job_question, when not empty, is asked instead of the action's own
// question (work runs beside the frame); keys_hint, when not empty, is shown
// in place of the dialog's keys (a field keeps the keys beside the question).
// An answered question (answered true) fades out: it is only a look, and a
// press goes through its backdrop and its card to what lies beneath (a
// stroke on the panel editor's canvas, a button).
void declare_confirm_overlay(Pending_Confirm_Action action, Breakpoint bp, float alpha,
                             std::string_view job_question = {}, std::string_view keys_hint = {},
                             bool answered = false);
// The toast ends inside the window's width; a longer message is cut at its
// box. Its top is `top` (toast_top).
void declare_toast(const Action_Log& log, float screen_w, float top);
// The toast's top: its own place near the window's top left, raised (down to
// the window's top edge) so that the toast, `toast_height` high, ends above
// `keep_clear_from` (the first line of an open help card, the panel editor's
// line of hints), which it would otherwise hide.
float toast_top(float toast_height, float keep_clear_from);
// Where the help card's first line starts in a window `screen_h` high.
float help_card_content_top(Breakpoint bp, float screen_h);
// Whether the toast shows at the window clock now: a message was pushed
// within the toast's time.
bool toast_showing(const Action_Log& log, double now);
// Whether the help card or the confirmation dialog is on screen: open, or
// still fading out after it was closed.
bool overlay_on_screen(const GUI_App_State& app);

// Drawn after the render commands while the panel editor is closed; not
// while an overlay is on screen.
void draw_layout_wireframe(GUI_App_State& app);

}  // namespace inkloom
