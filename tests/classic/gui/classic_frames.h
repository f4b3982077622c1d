#pragma once
// Frames of inkloom-classic's window without a window: a window state in a
// fresh offline folder (placeholders there too) and input snapshots whose
// events are a click, key presses, typed text or wheel notches.

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <thread>

#include "classic/gui/frame.h"
#include "classic/gui/window_jobs.h"
#include "classic/gui/window_state.h"
#include "core/state.h"
#include "gui/fake_platform.h"
#include "support/held_modifiers.h"
#include "support/test_support.h"

namespace inkloom::test {

inline Frame_Input classic_frame(int w = 1600, int h = 1000) {
    Frame_Input in;
    in.screen_w = w;
    in.screen_h = h;
    in.mouse_x = -1.0f;
    in.mouse_y = -1.0f;
    return in;
}

// The left button pressed and let go at (x, y): the frame takes the press,
// the next one its release.
inline Frame_Input click_at_frame(float x, float y, int w = 1600, int h = 1000) {
    Frame_Input in = classic_frame(w, h);
    in.mouse_x = x;
    in.mouse_y = y;
    in.add_event(button_event(MOUSE_BUTTON_LEFT, false, x, y));
    in.add_event(button_event(MOUSE_BUTTON_LEFT, true, x, y));
    return in;
}

// The same on the middle of the rectangle.
inline Frame_Input click_frame(const Rectangle& r, int w = 1600, int h = 1000) {
    return click_at_frame(r.x + r.width / 2, r.y + r.height / 2, w, h);
}

// `notches` of the wheel (positive: away from the user) at (x, y), as one movement.
inline Frame_Input wheel_at(float x, float y, float notches, int w = 1600, int h = 1000) {
    Frame_Input in = classic_frame(w, h);
    in.mouse_x = x;
    in.mouse_y = y;
    in.add_event(wheel_event(0.0f, notches, x, y));
    return in;
}

// Keys pressed in this frame while the held ones (modifiers) are held.
inline Frame_Input key_frame(std::initializer_list<int> pressed, std::initializer_list<int> held = {}) {
    Frame_Input in = classic_frame();
    for (int k : held) in.keys_down.set(static_cast<std::size_t>(k));
    for (int k : pressed) {
        in.keys_down.set(static_cast<std::size_t>(k));
        press_with_held_modifiers(in, k);
    }
    return in;
}

inline Frame_Input typed_frame(const std::string& text) {
    Frame_Input in = classic_frame();
    add_typed(in, text);
    return in;
}

// The frame after `in` as the window loop makes it when the frame left
// events: the same window, pointer and held keys, no click, and the events
// from `from` on.
inline Frame_Input rest_of_frame(const Frame_Input& in, std::size_t from) {
    Frame_Input next = classic_frame(in.screen_w, in.screen_h);
    next.mouse_x = in.mouse_x;
    next.mouse_y = in.mouse_y;
    next.left_down = in.left_down;
    next.keys_down = in.keys_down;
    for (std::size_t i = from; i < in.event_count; ++i) next.add_event(in.events[i]);
    return next;
}

class Classic_Frame_Test : public Offline_Folder_Test {
protected:
    // One frame as it is, with no second frame for what it leaves; its
    // picture counts as drawn (the next frame's presses meet what it shows).
    classic::Classic_Frame_Step run_one(Frame_Input in) { return frame(in); }
    // The frame, then (as the window does) the frames that take the events
    // it left, until all are taken or the session ends; the last step. The
    // events left keep what the frame that read them found under them.
    classic::Classic_Frame_Step run(const Frame_Input& in) {
        Frame_Input rest = in;
        classic::Classic_Frame_Step step = frame(rest);
        while (!step.end_session && step.events_taken < rest.event_count) {
            rest = rest_of_frame(rest, step.events_taken);
            step = frame(rest);
        }
        return step;
    }
    // One frame, drawn as the window draws every frame that has something new.
    classic::Classic_Frame_Step frame(Frame_Input& in) {
        classic::Classic_Frame_Step step = classic::classic_frame_update(win, in);
        classic::Classic_Frame_Step shown = step;
        classic::note_frame_shown(win, shown);
        return step;
    }
    classic::Classic_Controls controls() { return classic::build_controls(classic::frame_geometry(1600, 1000)); }
    void click(const Rectangle& r) { run(click_frame(r)); }
    // Runs frames until no job runs (each job of a chain taken in and the
    // next one started), waiting for each job's thread between frames; at
    // most a minute in all. False when a job still runs then.
    bool finish_jobs() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (classic::job_running(win)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!win.job.run->finished.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            run(classic_frame());
        }
        return true;
    }
    // A click, then its job (if it started one) to its end.
    void click_and_finish(const Rectangle& r) {
        click(r);
        EXPECT_TRUE(finish_jobs());
    }
    void keys_and_finish(const Frame_Input& in) {
        run(in);
        EXPECT_TRUE(finish_jobs());
    }

    Scoped_Env tmpdir{"TMPDIR", dir.path()};
    Scoped_Fake_Platform platform;
    classic::Classic_Window win = classic::new_classic_window(new_initial_state(), 0.0);
};

}  // namespace inkloom::test
