#include "support/window_session.h"

#include <cstdlib>

#include "support/test_support.h"

namespace inkloom::test {

std::string window_session_script(std::string_view body) {
    std::string script = ". '" INKLOOM_SOURCE_DIR "/tests/support/window_session.sh'\n";
    script.append(body);
    return script;
}

std::string window_screenshot_session(int sidebar_w) {
    const std::string width = std::to_string(sidebar_w);
    return window_session_script(
        "start_window \"$1\" gui\n"
        "wait_window\n"
        "wait_until \"[ \\\"\\$(box Sidebar | cut -d' ' -f5)\\\" = " + width + " ]\" 'the sidebar " + width +
        " wide'\n"
        "shot window\n"
        "stop\n");
}

std::string minimised_autosave_session(std::string_view shown, std::string_view save, std::string_view change) {
    std::string body = "start_window_manager\nstart_window \"$1\" gui\n";
    body.append(shown).append(save).append(change);
    // A save writes a new file and renames it over the old one: a new inode.
    body.append(R"sh(saved=$(stat -c %i gui_project.comic.json)
minimise
note minimised
[ "$(stat -c %i gui_project.comic.json)" = "$saved" ] || note 'autosaved before it was minimised'
wait_until "[ \"\$(stat -c %i gui_project.comic.json)\" != '$saved' ]" 'the autosave'
is_minimised && note 'autosaved while minimised'
term_at=$(date +%s%N)
stop
note "ended in $(( ($(date +%s%N) - term_at) / 1000000 )) ms"
)sh");
    return window_session_script(body);
}

long ended_in_ms(const std::string& walk) {
    const std::string lead = "ended in ";
    const std::size_t at = walk.find(lead);
    if (at == std::string::npos) return -1;
    return std::strtol(walk.c_str() + at + lead.size(), nullptr, 10);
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
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const Process_Result r = run_process({"convert", image, "-format",
                                          "srgb(%[fx:round(255*" + at + ".r)],%[fx:round(255*" + at +
                                              ".g)],%[fx:round(255*" + at + ".b)])",
                                          "info:"});
    return r.out;
}

}  // namespace inkloom::test
