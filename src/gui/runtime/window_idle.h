#pragma once
// The open window's side of idling: it counts the input the window system
// reports, waits for input before a frame when the frame pace allows it,
// reads the next frame's input with a dt that leaves the wait out (so no
// animation leaps after a wait), and tells whether a frame is to be drawn.
// Both window loops (inkloom and inkloom-lite, inkloom-classic) run their
// frames through it:
//
//   in = next_frame_input(pace); ...update...
//   facts = <the program's facts>;
//   if (draw_this_frame(pace, facts)) ...draw...
//   end_paced_frame(pace, facts);

#include <cstdint>

#include "platform/frame_input.h"
#include "gui/runtime/frame_pace.h"

namespace inkloom {

struct Paced_Frames {
    Frame_Pacer pacer;
    Frame_Clock clock;
    bool watching = false;         // the input count runs for this window
    std::uint64_t input_seen = 0;  // the input count when the previous frame ended
    double wait_s = 0.0;           // how long the next frame may wait for input
    bool quiet_wake = false;       // this frame waited and no input came
    bool polled = true;            // the window's input was taken in since the last snapshot
};

// The next frame's input snapshot, read after waiting for input (at most
// pace.wait_s) when the window idles.
Frame_Input next_frame_input(Paced_Frames& pace);

// Whether this frame is drawn (frame_needs_drawing); a frame that is not
// leaves the window library's input poll, which ends every drawing, to the
// next next_frame_input.
bool draw_this_frame(Paced_Frames& pace, const Frame_Pace_Facts& facts);

// After the frame: whether input arrived meanwhile (counted here;
// facts.input_arrived is set from it) and whether the window is minimised
// (facts.minimised), and the wait allowed before the next.
void end_paced_frame(Paced_Frames& pace, Frame_Pace_Facts facts);

// Input events (keys, typing, pointer, window changes, quit) the window
// system has reported since the window opened.
std::uint64_t window_input_count();

}  // namespace inkloom
