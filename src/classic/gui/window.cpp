#include "classic/gui/window.h"

#include <utility>

#include "classic/gui/draw.h"
#include "classic/gui/frame.h"
#include "classic/gui/frame_pace_facts.h"
#include "classic/gui/window_jobs.h"
#include "gui/actions/session_helpers.h"
#include "platform/close_requests.h"
#include "platform/frame_input.h"
#include "platform/input_events.h"
#include "platform/platform.h"
#include "gui/runtime/window.h"
#include "gui/runtime/window_idle.h"
#include "ui/dispose.h"

namespace inkloom::classic {

App_Error run_gui_app(Comic_State& state) {
    const App_Error opened = open_desktop_window();
    if (!is_ok(opened)) return opened;
    Desktop_Platform headless = install_desktop_platform(window_platform());
    Classic_Window win = new_classic_window(std::move(state), gui_now());
    // The user's close request asks about unsaved work before it ends the session.
    watch_close_requests();

    // Full-rate frames while anything happens; once the window has been
    // quiet for a while, each frame first waits for input (briefly).
    Paced_Frames pace;
    for (;;) {
        Frame_Input in = next_frame_input(pace);
        Classic_Frame_Step step = classic_frame_update(win, in);
        if (step.end_session) break;
        // The keys and characters the frame left come first in the next one.
        return_input_events(in, step.events_taken);
        const Frame_Pace_Facts facts = classic_frame_pace_facts(win, step.values, gui_now());
        // The presses made from now on meet what the drawn frame shows.
        if (draw_this_frame(pace, facts)) {
            classic_frame_draw(win, step);
            note_frame_shown(win, step);
        }
        end_paced_frame(pace, facts);
    }

    // A job still running ends with the window (its children at once).
    end_jobs(win);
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
