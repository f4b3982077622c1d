#pragma once
// How fast a desktop window runs its frames. While anything moves or happens
// the window runs at its full rate; once no input has arrived and nothing
// has changed for about a second, it waits for input before each frame,
// never longer than a quarter second (less when autosave comes due sooner),
// so the autosave tick, the toast's timeout and a request to end the program
// are still served on time. A frame that woke without input is drawn only
// when it would show something else than the last drawn one: a change, or a
// new step of the clock the window shows (the age of log entries, a text
// cursor's blink). Any input or change brings the full rate back at once.
// A minimised window shows nothing: it waits as an idle one does whatever
// happens, so its jobs and autosave go on at four wakes a second.
// Plain values in and out: the window loop feeds what each frame saw, tests
// feed scripted facts. Shared by all three programs.

#include <cstdint>
#include <limits>

namespace inkloom {

inline constexpr double IDLE_AFTER_SECONDS = 1.0;   // quiet time before the window starts waiting
inline constexpr double IDLE_WAKE_SECONDS = 0.25;   // the longest wait for input
inline constexpr double NEVER = std::numeric_limits<double>::infinity();

// What a frame can change without any input (an autosave's status, a key
// put into the .env file, the window's size): when it differs from the
// previous frame's, something changed.
struct Frame_Mark {
    std::int64_t log_count = 0;  // status messages pushed since the log was last cleared
    bool dirty = false;
    bool has_script_key = false;
    bool has_image_key = false;
    std::int64_t screen = 0;  // the active screen
    bool overlay_open = false;
    bool editor_open = false;
    std::int32_t window_w = 0;
    std::int32_t window_h = 0;
    std::uint64_t images_arrived = 0;  // background image downloads the frame loop has taken in
    // Work that runs beside the frames (the export): how far it has come,
    // -1 when none runs.
    std::int64_t background_progress = -1;
    friend bool operator==(const Frame_Mark&, const Frame_Mark&) = default;
};

// What one frame left behind, read after the frame.
struct Frame_Pace_Facts {
    double now = 0.0;              // the window clock after the frame
    bool input_arrived = false;    // the window system reported input since the previous frame
    Frame_Mark mark;
    bool animating = false;        // the sidebar's width or an overlay's opacity is still moving
    bool toast_showing = false;    // the toast shows a recent status message
    bool stroke_active = false;    // a stroke is being painted in the panel editor
    bool job_pending = false;      // the job list holds a queued or running job
    double autosave_due_at = NEVER;  // when autosave next tries to write
    bool minimised = false;        // the window is minimised or hidden: none of it shows
    // The finest step of the clock the window shows, in seconds: a whole
    // second for the ages of log entries, half of one while a text cursor
    // blinks; NEVER when nothing on screen tells the time.
    double clock_step = 1.0;
};

struct Frame_Pacer {
    bool started = false;
    double last_activity_at = 0.0;  // the latest frame that saw input, movement or a change
    Frame_Mark last_mark;
    double last_drawn_at = -NEVER;  // window clock of the latest drawn frame
};

// Seconds the window may wait for input before its next frame: 0 (the full
// rate) while anything runs or happened within IDLE_AFTER_SECONDS, else
// IDLE_WAKE_SECONDS, cut short so that the next frame comes when autosave
// is due. The first frame counts as activity. A minimised window always
// waits as an idle one.
double frame_wait_seconds(Frame_Pacer& pacer, const Frame_Pace_Facts& facts);

// Whether the frame is to be drawn. Every frame is, except one that woke
// from its wait without input (quiet_wake) and would look as the last drawn
// frame did: nothing changed, nothing moves, no toast, and the shown clock is
// still in the same step. A drawn frame is noted with note_frame_drawn.
bool frame_needs_drawing(const Frame_Pacer& pacer, const Frame_Pace_Facts& facts, bool quiet_wake);
void note_frame_drawn(Frame_Pacer& pacer, double now);

// When the autosave tick will next try to write, as its own conditions have
// it: on, with unsaved changes, a path to write to (not waits_for_path),
// one interval after the last attempt; NEVER otherwise.
double autosave_due_at(bool enabled, bool dirty, bool waits_for_path, double last_autosave_at, double interval_s);

// A frame's dt without the time the window spent waiting for input: the time
// since the previous frame began, less the wait before this one. The first
// frame takes the window library's own measure.
struct Frame_Clock {
    bool started = false;
    double last_frame_at = 0.0;
};
float frame_seconds(Frame_Clock& clock, double now, double waited, float measured);

}  // namespace inkloom
