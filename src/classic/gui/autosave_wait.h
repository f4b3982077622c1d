#pragma once
// Autosave beside the project path field of inkloom-classic's window. A
// field is always selected there and the path field always shown, so the
// path counts as being typed from a key into the field (typed, deleted,
// pasted, cleared) until Enter or another field ends the typing. Only then
// is the path confirmed and autosave writes there (an empty path never is);
// meanwhile autosave goes on writing the project's own file, and a project
// that has none waits.

#include "classic/gui/window_state.h"
#include "platform/frame_input.h"

namespace inkloom::classic {

// The selected field's text was just changed by a key or the Clear Field
// button: when it is the project path, it is being typed from now.
void note_field_edit(Classic_Window& win);
// Enter, or a field other than the project path selected, ends its typing;
// a path not being typed is confirmed (confirm_project_path).
void confirm_project_path_on(Classic_Window& win, const Frame_Input& in);
// When the next autosave attempt may come: the interval's end; NEVER while
// nothing needs saving or there is no path to write to.
double autosave_wakes_at(const Classic_Window& win);
// The frame's autosave tick (autosave_tick_with_message); pushes what there
// is to say.
void autosave_step(Classic_Window& win);

}  // namespace inkloom::classic
