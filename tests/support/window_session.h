#pragma once
// A desktop program's window on a fresh X server (Xvfb) of a given screen
// size: the program runs "gui" in a folder of its own, the session waits
// until about a second of frames has been drawn (at most 60 s: on a busy
// machine software rendering shares the processors with other tests),
// takes a screenshot of the whole screen and ends the program with SIGTERM.
// The folder then holds out.txt, err.txt, shot.png and status.txt (the
// program's exit status).

#include <string>
#include <string_view>

#include "shared/process.h"

namespace inkloom::test {

// Starts the program in the background and waits for its frames; the shell
// variable pid holds its process id. Further shell lines can follow.
inline constexpr std::string_view START_WINDOW_AND_WAIT_FOR_FRAMES =
    "\"$1\" gui > out.txt 2> err.txt &\n"
    "pid=$!\n"
    "i=0\n"
    "while [ $i -lt 600 ] && [ \"$(grep -c '^LAYOUT: ' err.txt)\" -lt 60 ]; do sleep 0.1; i=$((i+1)); done\n";

// The whole session, from start to SIGTERM.
std::string window_screenshot_session();

// Runs `script` (with the program as $1) under xvfb-run in `dir`, offline.
Process_Result run_under_xvfb(const std::string& script, const std::string& program, const std::string& dir,
                              int screen_w = 1280, int screen_h = 800);

// The colour of one pixel of an image, as ImageMagick writes it ("srgb(14,14,22)").
std::string pixel(const std::string& image, int x, int y);

}  // namespace inkloom::test
