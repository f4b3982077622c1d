#pragma once
// The window system's key and text events between two frames, in the order
// it reports them. raylib keeps, per poll, which keys went down and which
// characters were typed, but neither their order, nor which modifiers each
// key came with, nor which key typed which character: "ab", Backspace, "c"
// in one slow frame would read as "abc" and then one Backspace, a letter
// typed just before Ctrl+S as part of the chord, and the "2" of Alt+2
// (which the window system types) as typing. Here the events keep their
// order, each key the modifiers of its own event, and the text that a key
// pressed as a shortcut brings is that shortcut's, not typing. Text that
// comes without a key of its own (an input method, a compose key, a tool
// typing characters the layout lacks) is typing.

#include <SDL2/SDL_events.h>

#include <cstddef>
#include <cstdint>

#include "platform/frame_input.h"

namespace inkloom {

// Starts watching the window system's events (the window is open); calling
// it again does nothing.
void watch_input_events();

// Just before a frame's picture is swapped in: the events the window system
// holds now are read into the watch (they were made while the picture
// before it was on screen, and keep that one's frame), and every event read
// from then on (raylib's poll after the swap, a wait for input) was made
// while the picture of `frame` was: it keeps `frame` (Input_Event::seen).
void read_events_before_swap(std::uint64_t frame);

// Moves the oldest events the watch saw, at most FRAME_EVENT_CAPACITY of
// them, with the points the pointer passed with a mouse button held before
// and after them (at most FRAME_PATH_CAPACITY), into `in` (replacing what it
// held); the rest wait, in order.
void take_input_events(Frame_Input& in);

// Gives the events of `in` from `from` on back to the watch, with the path
// points after the first of them: they come first, in order, in the next
// take. The frame acted on the ones before and on the points up to `from`
// (Frame_Input::keep_events).
void return_input_events(const Frame_Input& in, std::size_t from);

// The watch itself, called for every event in order, each read with the
// picture on screen (read_events_before_swap): a key that went down
// (or repeated) is noted with its modifiers, text as typed characters
// unless it is the text of a key pressed just before as a shortcut, a mouse
// button's press or release with where the pointer was, a point the pointer
// passed with a mouse button held, a wheel movement with where the pointer
// was and whether Shift was held. Always 1 (the event goes on to raylib).
int note_input_event(void* user, SDL_Event* event);

// raylib's key code of a window system key (an SDL scancode); 0 (KEY_NULL)
// for a key raylib does not know.
int key_of_scancode(int scancode);

// raylib's key code of a key the window system reports by its place (an SDL
// scancode) and by what the user's layout types on it unshifted (an SDL
// keycode, 0 when unknown). A letter is the letter the layout types, as the
// key's label shows, wherever the key lies (German Z where US has Y, French
// A where US has Q); a letter's place that types an ASCII sign in the
// layout is that sign's key (the French comma where US has M). The number
// row stays its digits whatever the layout types there (the screen keys),
// and a letter's place that types no Latin letter (a Cyrillic layout) stays
// the letter of its place, so the shortcuts stay on their keys.
int key_of_keycode(int scancode, int keycode);

}  // namespace inkloom
