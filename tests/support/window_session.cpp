#include "support/window_session.h"

#include "support/test_support.h"

namespace inkloom::test {

std::string window_screenshot_session() {
    return std::string(START_WINDOW_AND_WAIT_FOR_FRAMES) +
           "import -window root shot.png\n"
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
