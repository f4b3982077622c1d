// The console ended by SIGTERM or SIGINT: during an export whose page
// drawing never ends (a slow stand-in for ImageMagick first on PATH), and
// while it waits for a command. It stops its children, removes its
// temporary folders and files, leaves the target as it was, and ends by
// the signal.

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/console_run.h"
#include "support/sanitizer_build.h"
#include "support/test_support.h"

extern char** environ;

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A console of the program running in the background, its commands fed
// through a pipe that stays open until the test closes it.
class Background_Console {
public:
    // Standard output goes to the file output.
    Background_Console(const std::string& cwd, const std::vector<std::string>& env, const std::string& output) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        input_ = fds[1];
        std::vector<std::string> words{"env", "--chdir=" + cwd, "--unset=DEEPSEEK_API_KEY", "--unset=FAL_API_KEY"};
        words.insert(words.end(), env.begin(), env.end());
        words.insert(words.end(), {INKLOOM_BIN, "tui"});
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::posix_spawnp(&pid_, "env", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
    }
    ~Background_Console() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void signal(int sig) { ::kill(pid_, sig); }
    pid_t pid() const { return pid_; }

    // The wait status once the console ended, within the deadline; nullopt
    // when it still runs then.
    std::optional<int> wait_for_end(std::chrono::seconds deadline) {
        const auto end = Clock::now() + deadline;
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
};

// Waits until the file holds text.
bool wait_for_text(const std::string& path, const std::string& text, std::chrono::seconds deadline) {
    const auto end = Clock::now() + deadline;
    while (!test::file_exists(path) || test::read_file(path).find(text) == std::string::npos) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Waits until the stand-in image tool in bin has started a drawing.
bool wait_for_drawing(const std::string& bin) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        for (const std::string& name : test::folder_entries(bin)) {
            if (name.starts_with("started.")) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> comic_folders(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& name : test::folder_entries(dir)) {
        if (name.starts_with("comic-")) names.push_back(name);
    }
    return names;
}

TEST(Console_Termination, EndsCleanlyBySignalDuringAnExportAndAtThePrompt) {
    // A project with placeholder panels, made by an ordinary console run
    // whose TMPDIR (where the panels stay) is not the one checked below.
    test::Temp_Dir work;
    test::Temp_Dir panels_tmp;
    const Process_Result made = test::run_console(
        INKLOOM_BIN, work.path(), panels_tmp.path(),
        {"set idea A lighthouse keeper befriends a storm", "generate script local 3", "generate panels local",
         "layout auto", "saveas ./project.json"});
    test::expect_console_answers(made, {});
    ASSERT_TRUE(test::file_exists(work.file("project.json")));

    // Drawing a page never ends; each drawing says that it started.
    test::Temp_Dir bin;
    test::write_script(bin.file("magick"), "touch \"" + bin.path() + "/started.$$\"\nexec /bin/sleep 600\n");

    struct Case {
        const char* name;
        int sig;
        bool exporting;
    };
    const Case cases[] = {
        {"SIGTERM during a PDF export", SIGTERM, true},
        {"SIGINT during a CBZ export", SIGINT, true},
        {"SIGTERM at the prompt", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Temp_Dir tmp;
        fs::create_directories(work.file("out"));
        const std::string target = work.file(c.sig == SIGINT ? "out/comic.cbz" : "out/comic.pdf");
        test::write_file(target, "previous good export");
        for (const std::string& name : test::folder_entries(bin.path())) {
            if (name.starts_with("started.")) fs::remove(bin.file(name));
        }

        const std::string output = tmp.file("console.out");
        Background_Console console(work.path(), {"TMPDIR=" + tmp.path(), "PATH=" + test::path_with_first(bin.path())},
                                   output);
        console.send("open ./project.json");
        ASSERT_TRUE(wait_for_text(output, "loaded from ./project.json", std::chrono::seconds(30)));
        if (c.exporting) {
            console.send(std::string("export ") + (c.sig == SIGINT ? "cbz " : "pdf ") + target);
            // Pages are being drawn: the export's temporary folder is there.
            ASSERT_TRUE(wait_for_drawing(bin.path()));
            EXPECT_EQ(comic_folders(tmp.path()).size(), 1u);
        }
        console.signal(c.sig);
        const std::optional<int> status = console.wait_for_end(std::chrono::seconds(30));
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig) << *status;

        EXPECT_TRUE(comic_folders(tmp.path()).empty());
        // No drawing outlived the console (each ends, under a bound: the
        // console that started it is gone, and nobody here reaps it).
        for (const std::string& name : test::folder_entries(bin.path())) {
            if (name.starts_with("started.")) {
                EXPECT_TRUE(test::process_ends(std::stoi(name.substr(8)))) << name;
            }
        }
        EXPECT_EQ(test::read_file(target), "previous good export");
        EXPECT_EQ(test::folder_entries(work.file("out")), std::vector<std::string>{fs::path(target).filename().string()});
        fs::remove(target);
    }
}

// A configuration file of ImageMagick's that is a FIFO where ImageMagick
// looks (policy.xml or log.xml in the user's MAGICK_CONFIGURE_PATH,
// $HOME/.config/ImageMagick, $HOME/.magick, $XDG_CONFIG_HOME/ImageMagick;
// also a link to one), or a sparse 1 GB policy.xml, is refused at once (the
// export never opens it, so it never waits on it), and SIGTERM during an
// export that hangs in its image tool ends the console without waiting for
// the tool, its temporary folder removed.
TEST(Console_Termination, AFifoOrHugeImageMagickConfigurationIsRefusedAtOnceAndSigtermEndsAnExportHangingInItsTool) {
    test::Temp_Dir work;
    test::Temp_Dir tmp;
    const std::string red = work.file("red.png");
    ASSERT_TRUE(run_process({"convert", "-size", "16x12", "xc:red", red}).succeeded());
    test::write_file(work.file("project.json"),
                     R"({"schemaVersion": 1, "state": {"page_size": 4, "panel_images": {"p1": {"url": "file://)" + red +
                         R"("}}, "page_layouts": [{"page_number": 1, "pattern_id": "custom", "width": 1080,
                         "height": 1080, "panels": [{"panel_id": "p1", "panel_number": 1,
                         "layout_cell": {"x": 0, "y": 0, "w": 1, "h": 1}}]}]}})");
    const std::string home = work.file("home");
    for (const std::string& folder : {work.file("fifo"), home + "/.config/ImageMagick", home + "/.magick",
                                      work.file("xdg/ImageMagick")}) {
        fs::create_directories(folder);
    }
    ASSERT_EQ(::mkfifo(work.file("fifo/policy.xml").c_str(), 0600), 0);
    test::Temp_Dir bin;
    test::write_script(bin.file("magick"), "touch \"" + bin.path() + "/started.$$\"\nexec /bin/sleep 600\n");

    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::string file;  // the configuration file named in the refusal; empty: the export hangs in its image tool
        std::string problem = "not a regular file";
    };
    const Case cases[] = {
        {"MAGICK_CONFIGURE_PATH", {"MAGICK_CONFIGURE_PATH=" + work.file("fifo")}, work.file("fifo/policy.xml")},
        {"$HOME/.config/ImageMagick", {"HOME=" + home}, home + "/.config/ImageMagick/policy.xml"},
        {"$HOME/.magick", {"HOME=" + home}, home + "/.magick/policy.xml"},
        {"$XDG_CONFIG_HOME/ImageMagick", {"XDG_CONFIG_HOME=" + work.file("xdg")}, work.file("xdg/ImageMagick/policy.xml")},
        {"log.xml in $HOME/.config/ImageMagick", {"HOME=" + home}, home + "/.config/ImageMagick/log.xml"},
        {"a sparse 1 GB policy.xml", {"HOME=" + home}, home + "/.magick/policy.xml", "larger than the 1 MB limit"},
        {"hanging image tool", {"PATH=" + test::path_with_first(bin.path())}, ""},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool home_place = c.file.starts_with(home) || c.file.starts_with(work.file("xdg"));
        // The user's places hold a link to the FIFO, or the sparse file.
        if (home_place && c.problem == "not a regular file") fs::create_symlink(work.file("fifo/policy.xml"), c.file);
        if (home_place && c.problem != "not a regular file") {
            test::write_file(c.file, "");
            fs::resize_file(c.file, std::uintmax_t{1} << 30);
        }
        const std::string output = tmp.file("console_" + std::to_string(++run) + ".out");
        std::vector<std::string> env{"TMPDIR=" + tmp.path()};
        env.insert(env.end(), c.env.begin(), c.env.end());
        Background_Console console(work.path(), env, output);
        console.send("open ./project.json");
        ASSERT_TRUE(wait_for_text(output, "loaded from ./project.json", std::chrono::seconds(30)));
        console.send("export pdf ./out.pdf");
        if (!c.file.empty()) {
            // A FIFO opened would hold the export for good: the refusal comes first.
            ASSERT_TRUE(wait_for_text(output, "ImageMagick configuration " + c.file + ": " + c.problem,
                                      std::chrono::seconds(60)));
        } else {
            ASSERT_TRUE(wait_for_drawing(bin.path()));
        }
        // The image tool sleeps for 10 minutes: an end within the minute
        // did not wait for it.
        console.signal(SIGTERM);
        const std::optional<int> status = console.wait_for_end(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
        EXPECT_TRUE(comic_folders(tmp.path()).empty());
        EXPECT_FALSE(test::file_exists(work.file("out.pdf")));
        if (home_place) fs::remove(c.file);
    }
}

// Bytes of the files below dir (0 when it is gone).
std::uintmax_t bytes_below(const std::string& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code size_ec;
        if (it->is_regular_file(size_ec)) total += it->file_size(size_ec);
    }
    return total;
}

// Pictures whose headers declare 11000 x 11000 pixels, in a few bytes, each
// on an A4 page of its own: the export decodes them near the page's size,
// so four take seconds and far less than 1 GB of temporary disk, and
// SIGTERM meanwhile ends the console and ImageMagick, the archive unwritten.
TEST(Console_Termination, HugeJpegHeadersExportQuicklyAndSigtermEndsTheirExport) {
    test::Temp_Dir work;
    const std::string jpeg = test::jpeg_declaring(11000, 11000);
    ASSERT_FALSE(jpeg.empty());
    std::string images, pages;
    for (int i = 1; i <= 4; ++i) {
        const std::string id = "p" + std::to_string(i);
        test::write_file(work.file(id + ".jpg"), jpeg);
        images += std::string(i > 1 ? ", " : "") + "\"" + id + "\": {\"url\": \"file://" + work.file(id + ".jpg") + "\"}";
        pages += std::string(i > 1 ? ", " : "") + "{\"page_number\": " + std::to_string(i) +
                 ", \"pattern_id\": \"custom\", \"width\": 2480, \"height\": 3508, \"panels\": [{\"panel_id\": \"" + id +
                 "\", \"panel_number\": 1, \"layout_cell\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}]}";
    }
    test::write_file(work.file("project.json"), "{\"schemaVersion\": 1, \"state\": {\"page_size\": 0, \"panel_images\": {" +
                                                    images + "}, \"page_layouts\": [" + pages + "]}}");

    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "SIGTERM during a CBZ export" : "a whole PDF export");
        test::Temp_Dir tmp;
        const std::string output = tmp.file("console.out");
        Background_Console console(work.path(), {"TMPDIR=" + tmp.path()}, output);
        console.send("open ./project.json");
        ASSERT_TRUE(wait_for_text(output, "loaded from ./project.json", std::chrono::seconds(30)));
        const auto started = Clock::now();
        console.send(stopped ? "export cbz ./out.cbz" : "export pdf ./out.pdf");
        if (!stopped) {
            // A hang guard a busy machine does not reach (the export takes
            // minutes under a load of 50 on 8 cores); the temporary disk
            // looked at all along.
            std::uintmax_t peak = 0;
            const auto end = started + std::chrono::seconds(600 * test::SANITIZER_SLOWDOWN);
            while (test::read_file(output).find("exported ./out.pdf") == std::string::npos && Clock::now() < end) {
                peak = std::max(peak, bytes_below(tmp.path()));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_NE(test::read_file(output).find("exported ./out.pdf"), std::string::npos) << test::read_file(output);
            EXPECT_LT(peak, 1000u * 1000 * 1000);
            console.send("quit");
            EXPECT_TRUE(console.wait_for_end(std::chrono::seconds(30)).has_value());
            continue;
        }
        // SIGTERM once ImageMagick draws a page.
        std::vector<pid_t> drawing;
        const auto end = started + std::chrono::seconds(60);
        while (drawing.empty() && Clock::now() < end) {
            drawing = test::children_named(console.pid(), {"convert", "magick"});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(drawing.empty());
        console.signal(SIGTERM);
        const std::optional<int> status = console.wait_for_end(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
        for (const pid_t child : drawing) EXPECT_TRUE(test::process_ends(child)) << child;
        EXPECT_TRUE(comic_folders(tmp.path()).empty());
        EXPECT_FALSE(test::file_exists(work.file("out.cbz")));
    }
}

}  // namespace
}  // namespace inkloom
