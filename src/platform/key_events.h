#pragma once
// The window system's key and text events between two frames, in the order
// it reports them. raylib keeps, per poll, which keys went down and which
// characters were typed, but neither which modifiers each key came with nor
// which key typed which character: a letter typed just before Ctrl+S would
// read as part of the chord, and the "2" of Alt+2 (which the window system
// types) as typing. Here each key keeps the modifiers of its own event, and
// the text a key brings while Control or Alt is down is that shortcut's, not
// typing.

#include <SDL2/SDL_events.h>

#include "platform/frame_input.h"

namespace inkloom {

// Starts watching the window system's events (the window is open); calling
// it again does nothing.
void watch_key_events();

// Moves what the watch saw since the last call into `in`: keys_with_ctrl,
// keys_with_alt and keys_with_shift, and the typed characters that are
// typing (at most FRAME_TYPED_CAPACITY; the text past them waits for the
// next frame, so nothing typed is lost, while the keys are this frame's).
void take_key_events(Frame_Input& in);

// The watch itself, called for every event in order: a key that went down
// (or repeated) is noted with its modifiers, text with the key that went
// down last. Always 1 (the event goes on to raylib).
int note_key_event(void* user, SDL_Event* event);

// raylib's key code of a window system key (an SDL scancode); 0 (KEY_NULL)
// for a key raylib does not know.
int key_of_scancode(int scancode);

}  // namespace inkloom
