#pragma once
// The ways to lose work, tried in a real window of inkloom or inkloom-lite
// under Xvfb with real X input events, on a project made offline by the
// console: Casual or Pro switched, then Escape asks before the window ends;
// bubble text typed, the field left by a click elsewhere and clicked again,
// more typed, then Ctrl+S saves the typed text. With the panel editor
// (inkloom): Escape with a stroke asks and N keeps the editor open; with the
// edited image's folder blocked by a file, Ctrl+S leaves the editor open
// and the status line on the commit's error (nothing saved); Y to Escape's
// question drops the edit and a clean window ends on Escape.
//
// The run works in a temporary folder of its own, removed at its end.

#include <string>

namespace inkloom::test {

struct Unsaved_Work_Run {
    std::string name;     // the run's name in failure messages
    std::string program;  // the program's path
    bool with_editor = false;
};

// Runs the session and checks what it left; failures are reported to GoogleTest.
void try_to_lose_work_in_a_window(const Unsaved_Work_Run& run);

}  // namespace inkloom::test
