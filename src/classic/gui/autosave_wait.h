#pragma once
// Autosave beside the project path field of inkloom-classic's window. A
// field is always selected there and the path field always shown, so
// autosave waits only while the path is being typed: from a key into the
// field (typed, deleted, pasted, cleared) until Enter, another field, or
// PATH_TYPING_PAUSE_SECONDS without a key into it. The status line says so
// once when a save falls due meanwhile.

#include <string>

#include "classic/gui/window_state.h"
#include "platform/frame_input.h"

namespace inkloom::classic {

inline constexpr double PATH_TYPING_PAUSE_SECONDS = 3.0;

// The selected field's text was just changed by a key or the Clear Field
// button: when it is the project path, its typing goes on from now.
void note_field_edit(Classic_Window& win, double now);
// Enter, or a field other than the project path selected, ends its typing.
void end_path_typing_on(Classic_Window& win, const Frame_Input& in);
// The project path is being typed at `now`.
bool project_path_typing(const Classic_Window& win, double now);
// When the next autosave attempt may come: the interval's end, or the end of
// the path's typing when that is later; NEVER while nothing needs saving.
double autosave_wakes_at(const Classic_Window& win);

// "Autosave waits while the project path is typed: ..."
std::string autosave_wait_message();
// The frame's autosave tick: while the path is typed a due save waits (said
// once); otherwise the shared tick runs. Pushes what there is to say.
void autosave_step(Classic_Window& win, double now);

}  // namespace inkloom::classic
