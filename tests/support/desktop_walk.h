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
// The run's folder (the program's working folder, with its screenshots
// shot_*.png, the element records shot_*.boxes of the same moments, the
// project and the exports) is a temporary folder removed when the walk
// ends, unless the person running the tests names a folder to keep it in
// with INKLOOM_KEEP_WALK: then it is <that folder>/<name>, kept.

#include <string>

namespace inkloom::test {

inline constexpr const char* KEEP_WALK_VARIABLE = "INKLOOM_KEEP_WALK";

// The folder INKLOOM_KEEP_WALK names, made absolute from the working
// folder; empty when it is not set.
std::string walk_keep_folder();

struct Desktop_Walk {
    std::string name;     // the run's folder name
    std::string program;  // the program's path
    bool with_editor = false;
    std::string keep_in;  // where the run's folder is kept; empty: nowhere
};

// Runs the walk and checks what it left; failures are reported to GoogleTest.
void walk_the_desktop(const Desktop_Walk& walk);

}  // namespace inkloom::test
