#include "classic/gui/window.h"

#include <utility>

#include "classic/gui/draw.h"
#include "classic/gui/frame.h"
#include "ui/dispose.h"
#include "gui/close_requests.h"
#include "gui/frame_input.h"
#include "gui/platform.h"
#include "gui/session_helpers.h"
#include "gui/window.h"

namespace inkloom::classic {

App_Error run_gui_app(Comic_State& state) {
    const App_Error opened = open_desktop_window();
    if (!is_ok(opened)) return opened;
    Desktop_Platform headless = install_desktop_platform(window_platform());
    Classic_Window win = new_classic_window(std::move(state), gui_now());
    // The user's close request asks about unsaved work before it ends the session.
    watch_close_requests();

    for (;;) {
        const Frame_Input in = read_frame_input();
        const Classic_Frame_Step step = classic_frame_update(win, in);
        if (step.end_session) break;
        classic_frame_draw(win, step);
    }

    // The project goes back to the caller; the session's copy is left empty.
    state = std::move(win.controller.state);
    win.controller.state = Comic_State{};
    win.status_msg.clear();
    action_log_dispose(win.action_log);
    close_desktop_window();
    dispose_job_manager(win.controller.jobs);
    install_desktop_platform(std::move(headless));
    return ok();
}

}  // namespace inkloom::classic
