/*
 * Builds the window's starting state, routes Save through the shared save-or-ask helper, and works
 * out each frame's layout from the window size and the main column's scroll. frame_geometry fixes
 * the column widths and the lower cards' place first, then hands the scroll to set_main_scroll,
 * which a frame can call again on its own when the wheel moves the column.
 */
#include "classic/gui/window_state.h"

#include <algorithm>
#include <utility>

#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"

namespace inkloom::classic {

Classic_Window new_classic_window(Comic_State state, double now) {
    Classic_Window win;
    win.controller = new_controller(std::move(state));
    win.last_autosave_at = now;
    // The path the window starts with is where autosave writes, until another is confirmed.
    confirm_project_path(win.project_files, win.project_path);
    push_status(win.status_msg, win.action_log, "GUI ready");
    return win;
}

std::string save_classic_project(Classic_Window& win) {
    return save_project_or_ask(win.project_path, win.controller.state, win.is_dirty, win.last_autosave_at,
                               win.last_save_at, win.project_files, win.show_confirm_overlay,
                               win.show_help_overlay, win.pending_confirm_action);
}

// For a 1200 x 700 window: main_w = max(898, 960) = 960, status_w = 479, log_x = 763, detail_w =
// 479; content_lower_y = max(448, 784) = 784, so max_scroll = 784 + 240 - 700 = 324.
Classic_Frame_Values frame_geometry(std::int32_t screen_w, std::int32_t screen_h, std::int32_t scroll) {
    Classic_Frame_Values fv;
    fv.screen_w = screen_w;
    fv.screen_h = screen_h;
    fv.compact_mode = screen_h < 860;
    fv.main_w = std::max(screen_w - 302, 960);
    fv.status_w = (fv.main_w - 2) / 2;
    fv.log_x = fv.status_w + 284;
    fv.content_lower_y = std::max(screen_h - 252, MIN_LOWER_Y);
    fv.max_scroll = std::max(fv.content_lower_y + CONTENT_BELOW_LOWER_Y - screen_h, 0);
    fv.detail_w = fv.main_w - fv.status_w - 2;
    // This runs last because clamping the scroll needs max_scroll, which is worked out above.
    set_main_scroll(fv, scroll);
    return fv;
}

void set_main_scroll(Classic_Frame_Values& fv, std::int32_t scroll) {
    fv.scroll = std::clamp(scroll, 0, fv.max_scroll);
    fv.main_dy = -fv.scroll;
    fv.lower_y = fv.content_lower_y - fv.scroll;
}

bool in_main_view(const Classic_Frame_Values& fv, Vector2 point) {
    return point.x >= static_cast<float>(SIDEBAR_W) && point.y >= static_cast<float>(HEADER_H) &&
           point.x < static_cast<float>(fv.screen_w) && point.y < static_cast<float>(fv.screen_h);
}

}  // namespace inkloom::classic
