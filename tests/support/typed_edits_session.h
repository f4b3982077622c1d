#pragma once
// Typing in a real window of inkloom or inkloom-lite under Xvfb with real X
// input events, on a project made offline by the console (autosave off, so
// every save is the session's own): a character's description typed after
// its card's Edit, the field left by a click elsewhere, Ctrl+S; a panel's
// prompt typed after Edit Prompt, left, Ctrl+S; then on the Layout screen
// F12, Ctrl+Backspace and "q/" go into the project path field on the Story
// screen (the "/" opens no help card), which Ctrl+Shift+J then tidies.
// Nothing is left unsaved: Escape ends the window at once.
//
// The run works in a temporary folder of its own, removed at its end.

#include <string>

namespace inkloom::test {

struct Typed_Edits_Run {
    std::string name;     // the run's name in failure messages
    std::string program;  // the program's path
};

// Runs the session and checks what it left; failures are reported to GoogleTest.
void type_edits_in_a_window(const Typed_Edits_Run& run);

}  // namespace inkloom::test
