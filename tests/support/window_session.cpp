#include "support/window_session.h"

#include "support/test_support.h"

namespace inkloom::test {

std::string window_screenshot_session() {
    // On a busy machine the frames can be counted before the window shows
    // them: the screenshot is taken again (for up to 30 s) while the point
    // (20,400), inside the window's sidebar, is still the X root's black.
    return std::string(START_WINDOW_AND_WAIT_FOR_FRAMES) +
           "i=0\n"
           "while import -window root shot.png && [ $i -lt 60 ]; do\n"
           "  case \"$(convert shot.png -format '%[pixel:p{20,400}]' info:)\" in\n"
           "    black|'srgb(0,0,0)') i=$((i+1)); sleep 0.5 ;;\n"
           "    *) break ;;\n"
           "  esac\n"
           "done\n"
           "kill -TERM $pid\n"
           "wait $pid\n"
           "echo $? > status.txt\n";
}

Process_Result run_under_xvfb(const std::string& script, const std::string& program, const std::string& dir,
                              int screen_w, int screen_h) {
    return run_under_xvfb(script, program, offline_run(dir), screen_w, screen_h);
}

Process_Result run_under_xvfb(const std::string& script, const std::string& program, const Program_Run& how,
                              int screen_w, int screen_h) {
    const std::string screen = "-screen 0 " + std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x24";
    return run_program("xvfb-run", {"-a", "-s", screen, "sh", "-c", script, "sh", program}, how);
}

std::string pixel(const std::string& image, int x, int y) {
    const Process_Result r = run_process(
        {"convert", image, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
    return r.out;
}

}  // namespace inkloom::test
