#pragma once
// The desktop window of inkloom or inkloom-lite walked as a person uses it,
// under Xvfb with real X input events: a story idea typed, the script from
// a chat server of the test's own on 127.0.0.1, the panel images from a fake
// `curl` standing in for the image service, the pages laid out, (inkloom
// only) a stroke painted in the panel editor and committed, a bubble added
// and its text typed, the project saved, the comic exported as PDF, CBZ and
// PNG, and the program ended with SIGTERM. Then the files are checked with
// pdfinfo, qpdf, unzip and the project store, and every screenshot for the
// colours the running program's look puts at known places.
//
// The run's folder (kept, with its screenshots shot_*.png and the element
// records shot_*.boxes of the same moments) is window_walk/<name> under the
// working folder.

#include <string>

namespace inkloom::test {

struct Desktop_Walk {
    std::string name;     // the run's folder name
    std::string program;  // the program's path
    bool with_editor = false;
};

// Runs the walk and checks what it left; failures are reported to GoogleTest.
void walk_the_desktop(const Desktop_Walk& walk);

}  // namespace inkloom::test
