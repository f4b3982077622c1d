#include "support/window_session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/sanitizer_build.h"
#include "support/test_support.h"

namespace inkloom::test {

std::string window_session_script(std::string_view body) {
    std::string script = ". '" INKLOOM_SOURCE_DIR "/tests/support/window_session.sh'\n";
    // Every wait's deadline grows with a sanitizer build's slowness.
    if (SANITIZER_SLOWDOWN > 1) {
        script += "WAIT_SECONDS=$(( WAIT_SECONDS * " + std::to_string(SANITIZER_SLOWDOWN) + " ))\n";
    }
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
stop_with_children
note ended
)sh");
    return window_session_script(body);
}

void expect_minimised_autosave_run(const Process_Result& run, const std::string& dir) {
    const std::string walk_file = dir + "/walk.txt";
    const std::string walk = file_exists(walk_file) ? read_file(walk_file) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "minimised\nautosaved while minimised\nended\n");
    EXPECT_EQ(read_file(dir + "/status.txt"), "0\n");
    EXPECT_NE(read_file(dir + "/out.txt").find("GUI session ended\n"), std::string::npos);
}

std::string no_new_files_session(std::string_view start, std::string_view presses) {
    std::string body(start);
    // A file counts as written when its name is new or it changed after
    // the mark: raylib's capture, for one, numbers its files from 000 in
    // every session, overwriting an earlier session's.
    body.append(R"sh(beside=$(dirname "$1")
touch .before_keys
names_here=$(ls -A)
)sh");
    body.append(presses);
    // Files written on the way out count too; the window's record, its
    // output and walk.txt and status.txt are the session's own.
    body.append(R"sh(stop
{
  ls -A | grep -vxF -e "$names_here" -e walk.txt -e status.txt
  find . -maxdepth 1 -type f -newer .before_keys ! -name "$RECORD" ! -name out.txt ! -name err.txt \
    ! -name walk.txt ! -name status.txt | sed 's|^\./||'
} | sort -u | sed 's/^/written here: /' >> walk.txt
find "$beside" -mindepth 1 -maxdepth 1 -newer .before_keys | sed 's|^.*/||; s/^/written beside the program: /' >> walk.txt
note checked
)sh");
    return window_session_script(body);
}

void expect_no_new_files_run(const Process_Result& run, const std::string& dir) {
    const std::string walk_file = dir + "/walk.txt";
    const std::string walk = file_exists(walk_file) ? read_file(walk_file) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "checked\n");
    EXPECT_EQ(read_file(dir + "/status.txt"), "0\n") << read_file(dir + "/err.txt");
}

Process_Result run_under_xvfb(const std::string& script, const std::string& program, const std::string& dir,
                              int screen_w, int screen_h) {
    return run_under_xvfb(script, program, offline_run(dir), screen_w, screen_h);
}

Process_Result run_under_xvfb(const std::string& script, const std::string& program, const Program_Run& how,
                              int screen_w, int screen_h) {
    // Key repeat off (-r): a key held across a stalled frame is read once,
    // whatever the machine's load. No reset (-noreset): by default the X
    // server resets whenever its last client leaves, and a window that
    // connects while a screenshot's connection closes (a session polling
    // the screen as the program starts) finds no server and ends.
    const std::string server =
        "-r -noreset -screen 0 " + std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x24";
    // In a sanitizer build, no leak check in the windows: SDL's D-Bus
    // connection leaves blocks behind whose allocation stacks cannot be
    // unwound (libdbus keeps no frame pointers), so no suppression could
    // name them. Every other check stays on.
    Program_Run window = how;
    window.set_env.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
    // The X server's own messages, kept apart from the session's folder
    // (whose files some sessions list): a session that gives up shows them.
    const Temp_Dir server_messages;
    const std::string server_file = server_messages.file("xvfb.txt");
    window.set_env.emplace_back("XVFB_MESSAGES", server_file);
    // Mesa keeps the shaders it compiled in a cache, by default in the
    // user's ~/.cache: the window's go to this run's own folder, removed
    // with it.
    window.set_env.emplace_back("MESA_SHADER_CACHE_DIR", server_messages.file("mesa_shader_cache"));
    // A UTF-8 locale for the session's tools, whatever the caller's (a
    // minimal root sets none): xdotool types a non-ASCII letter only when
    // it can read it as UTF-8. C.UTF-8 comes with the C library itself.
    window.set_env.emplace_back("LC_ALL", "C.UTF-8");
    return run_program("xvfb-run", {"-a", "-e", server_file, "-s", server, "sh", "-c", script, "sh", program}, window);
}

std::string missing_window_program() {
    for (const char* program : {"xvfb-run", "xdotool", "import", "convert"}) {
        if (!run_process({"which", program}).succeeded()) return program;
    }
    return "";
}

bool make_offline_comic(const std::string& dir, const std::string& program) {
    Program_Run console = offline_run(dir);
    console.set_env.emplace_back("PATH", path_with_first(write_fake_image_program(dir + "/image-bin")));
    console.input = "quick local all ./gui_project.comic.json pdf ./made.pdf 2\n";
    return run_program(program, {"tui"}, console).succeeded();
}

std::string pixel(const std::string& image, int x, int y) {
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const Process_Result r = run_process({"convert", image, "-format",
                                          "srgb(%[fx:round(255*" + at + ".r)],%[fx:round(255*" + at +
                                              ".g)],%[fx:round(255*" + at + ".b)])",
                                          "info:"});
    return r.out;
}

Record_Box record_box(const std::string& record, const std::string& label, int index) {
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string l;
        int i = -1;
        Record_Box b;
        if (words >> l >> i >> b.x >> b.y >> b.w >> b.h && l == label && i == index) {
            b.found = true;
            return b;
        }
    }
    return {};
}

}  // namespace inkloom::test
