#pragma once
// Helpers shared by the tests: temporary folders, files, and running the
// built programs as subprocesses in a chosen folder and environment.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shared/config.h"
#include "shared/process.h"
#include "shared/termination.h"

namespace inkloom::test {

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it.
class Temp_Dir {
public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Changes the working folder for a scope and restores it afterwards.
class Scoped_Cwd {
public:
    explicit Scoped_Cwd(const std::string& dir);
    ~Scoped_Cwd();

private:
    std::string previous_;
};

// Sets (or, with nullopt, unsets) an environment variable for a scope.
class Scoped_Env {
public:
    Scoped_Env(std::string name, std::optional<std::string> value);
    ~Scoped_Env();

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The termination watch installed, no request recorded, for a scope; at its
// end the watch is taken away (the handlers it found put back), so that the
// next test finds the process as it was.
class Scoped_Termination_Watch {
public:
    Scoped_Termination_Watch() {
        install_termination_watch();
        clear_termination_request();
    }
    ~Scoped_Termination_Watch() { remove_termination_watch(); }
    Scoped_Termination_Watch(const Scoped_Termination_Watch&) = delete;
    Scoped_Termination_Watch& operator=(const Scoped_Termination_Watch&) = delete;
};

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The user that tests plant links and files of "another user" as (nobody);
// the tests run as root, so this is never the program's own user.
inline constexpr uid_t ANOTHER_USER = 65534;
// A link at link naming target, owned by ANOTHER_USER, as one that someone
// else planted in a shared folder would be.
void plant_link_of_another_user(const std::string& target, const std::string& link);
// A new folder at path that only its owner (the tests' user) may enter
// (0700): where such a link would lead the user's writes.
void make_private_folder(const std::string& path);
// Special files that a write must leave as they are: a character device
// like /dev/null (1:3) and a FIFO; the kind of what is at path ("device",
// "fifo", "file", "folder", "link", "other", or "" for nothing).
void make_null_device(const std::string& path);
void make_fifo(const std::string& path);
std::string file_kind(const std::string& path);
// A PATH value with dir searched first, then the current PATH.
std::string path_with_first(const std::string& dir);
// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::string& dir);
// Writes an executable sh script (for fake curl, magick, python3 ...).
void write_script(const std::string& path, const std::string& body);
// Writes an executable sh script that first notes its process id in
// pid_file (whole: written beside it, then renamed, so a reader that finds
// the file finds the id) and then runs `then` (for example "exec sleep 600\n").
void write_pid_noting_script(const std::string& path, const std::string& pid_file, const std::string& then);

// The children of the process parent whose command (as /proc shows it) is
// one of names.
std::vector<pid_t> children_named(pid_t parent, const std::vector<std::string>& names);

// Whether the process pid ends within a minute: it is gone, or a zombie
// that nobody has reaped yet. For a process the test does not reap itself
// (a grandchild, or a child of a program that ended): killed, it is still
// there for a moment (the signal pending, the process exiting), and on a
// busy machine that moment is long, so a test waits for the end rather
// than looking once.
bool process_ends(pid_t pid);

// A JPEG file of a few hundred bytes (made by ImageMagick: a small grey
// picture) whose header declares width x height pixels; its data ends long
// before. Empty when ImageMagick could not make it.
std::string jpeg_declaring(std::uint16_t width, std::uint16_t height);

// Writes a quick stand-in for ImageMagick as dir/magick: whatever it is
// asked, it writes a small (64 x 64) white image (PNG, or JPEG by the name's
// extension) to its last argument. With dir first on PATH, an export runs
// in a fraction of the time of real page rendering and still gives files
// that img2pdf, pdfinfo and unzip accept. Returns dir.
std::string write_fake_image_program(const std::string& dir);

struct Program_Run {
    std::string cwd;                                              // empty: inherit
    std::vector<std::pair<std::string, std::string>> set_env;     // NAME, value
    std::vector<std::string> unset_env;                           // NAMEs
    std::optional<std::string> input;                             // standard input bytes
};

// Runs program with args through env(1), which applies the folder and the
// environment changes; no shell is involved. A sanitizer report the program
// makes fails the calling test (see support/sanitizer_reports.h).
Process_Result run_program(const std::string& program, const std::vector<std::string>& args,
                           const Program_Run& how = {});

// The environment changes that keep a run offline and free of the developer's
// own keys: both service keys unset. TMPDIR is the run's own folder `cwd`
// (a test's temporary folder), so the temporary folders the program makes
// and keeps (local placeholder panels) go with it.
Program_Run offline_run(const std::string& cwd);

// A test that runs in a fresh folder of its own as working folder, with both
// service keys and "_" unset and an empty .env cache before and after.
class Offline_Folder_Test : public ::testing::Test {
protected:
    void SetUp() override { reset_dotenv_cache_for_tests(); }
    void TearDown() override { reset_dotenv_cache_for_tests(); }

    Temp_Dir dir;
    Scoped_Env no_deepseek{"DEEPSEEK_API_KEY", std::nullopt};
    Scoped_Env no_fal{"FAL_API_KEY", std::nullopt};
    Scoped_Env no_underscore{"_", std::nullopt};
    Scoped_Cwd cwd{dir.path()};
};

}  // namespace inkloom::test
