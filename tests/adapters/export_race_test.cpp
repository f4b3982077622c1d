// Exports into a folder that another user (nobody) owns with mode 0777 and
// no sticky bit, while that user swaps each new temporary file there for a
// link to a file outside, or exchanges the output's folder with a link to a
// folder outside: in every format, through the functions the console and
// the window call and through the console program itself, no file outside
// changes and none appears there, and an export says it succeeded only when
// its file is at its target. A finished file is renamed from the export's
// private folder straight to its target where both share a file system
// (the folder's exchange races that), and copied through a temporary file
// in the target's folder across file systems (the temporary files' swap
// races that, with the private folders on another file system).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/export.h"
#include "gui/actions/export_job.h"
#include "program/program.h"
#include "support/console_run.h"
#include "support/fake_programs.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Scoped_Env;
using test::Temp_Dir;

// The header of a 1 x 1 lossless WebP image: the export takes the file as
// a panel image, and the fake ImageMagick never reads it.
const std::string FAKE_WEBP("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\0", 25);

constexpr int EXPORTS_PER_FORMAT = 8;

constexpr const char* NO_SECOND_FILE_SYSTEM =
    "no second file system: every export here renames its file into place, and none makes a temporary file to swap";

// The system's programs (python3, img2pdf), for the console program: the
// test's own PATH holds the fakes alone.
constexpr const char* SYSTEM_PATH = "/usr/local/bin:/usr/bin:/bin";

struct Format_Case {
    Export_Format format;
    const char* word;  // the console's format word
    const char* file;
};
const Format_Case FORMATS[] = {
    {Export_Format::PDF, "pdf", "comic.pdf"},
    {Export_Format::CBZ, "cbz", "comic.cbz"},
    {Export_Format::PNG, "png", "comic.zip"},
};

// The regular file name in the folder open at dir (no link followed), or
// nothing.
std::optional<std::string> regular_file_in(int dir, const std::string& name) {
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> content;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        content.emplace();
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) content->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

class Export_Race : public testing::Test {
protected:
    Export_Race() {
        // The children write the text of EXPORT_MARK as their output, so that
        // each export's file can be told from the one before.
        fakes.add("magick", "for a in \"$@\"; do last=$a; done\ncase \"$last\" in null:*) exit 0 ;; esac\n"
                            "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
        fakes.add("img2pdf", "out=\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then out=$2; fi; shift; done\n"
                             "printf '%s' \"$EXPORT_MARK\" > \"$out\"");
        fakes.add("python3", "/bin/cat > \"$d/input.$n\"\n[ -s \"$d/input.$n\" ] || exit 1\n"
                             "IFS='\n'; set -- $(/bin/tr '\\000' '\\n' < \"$d/input.$n\")\n"
                             "printf '%s' \"$EXPORT_MARK\" > \"$1\"");
        test::write_file(sources.file("panel.png"), FAKE_WEBP + "panel");
        images["p1"] = Panel_Image{"file://" + sources.file("panel.png"), 1024, 1024, 1, "a"};
        layouts = {Page_Layout{1, "grid-2x2", {{"p1", 1, {0.0f, 0.0f, 0.5f, 1.0f}}}, 1080, 1080},
                   Page_Layout{2, "grid-2x2", {{"p1", 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 1080, 1080}};
    }

    Export_Options options(Export_Format format) const {
        return Export_Options{format, Page_Size_Name::Square, 300, 90};
    }

    // One export of each kind a front end makes: the console's call, or the
    // window's export job (on its own thread, polled as a frame would).
    App_Error export_as(bool window, const std::string& path, Export_Format format) {
        if (!window) return program_procedures().export_comic(path, layouts, images, options(format));
        Export_Job job;
        start_export_job(job, path, format, layouts, images, options(format), {});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::optional<App_Error> done = poll_export_job(job)) return *done;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stop_export_job(job);
        return new_error(App_Error_Code::Export, "the export did not end", true);
    }

    // Every format's exports, through both front ends' calls, into the
    // scene's target folder while the other user races them: each success
    // has put that export's bytes there as a regular file, and nothing
    // outside changed.
    void race_every_format(test::Other_User_Race race) {
        const test::Writer_Tmpdir private_place(scene, race == test::Other_User_Race::swap_folder_for_link);
        if (private_place.path().empty()) GTEST_SKIP() << NO_SECOND_FILE_SYSTEM;
        const Scoped_Env private_tmpdir("TMPDIR", private_place.path());
        // The folder itself, whatever name it has while the other user exchanges it.
        const int dir = ::open(scene.target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        const test::Race_Outcome outcome =
            test::race_writes(scene, race, 3 * EXPORTS_PER_FORMAT, [&](int n) {
                const Format_Case& f = FORMATS[(n / EXPORTS_PER_FORMAT) % std::size(FORMATS)];
                const std::string mark = std::string(f.word) + " export " + std::to_string(n);
                const Scoped_Env marked("EXPORT_MARK", mark);
                const App_Error err = export_as(n % 2 == 1, scene.target + "/" + f.file, f.format);
                if (is_ok(err)) {
                    EXPECT_EQ(regular_file_in(dir, f.file), std::optional<std::string>(mark)) << mark;
                }
                return err.message;
            });
        ::close(dir);
        EXPECT_TRUE(test::race_ran(outcome));
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
    }

    // PATH keeps the system's programs after the fakes: the other user's
    // loop runs through setpriv.
    test::Fake_Programs fakes{true};
    const test::Shared_Folder_Scene scene{0};
    Temp_Dir sources;
    Temp_Dir tmp;
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    Panel_Map<Panel_Image> images;
    std::vector<Page_Layout> layouts;
};

TEST_F(Export_Race, temporary_files_swapped_for_links_send_nothing_outside) {
    race_every_format(test::Other_User_Race::swap_temporary_files);
}

TEST_F(Export_Race, a_folder_exchanged_for_a_link_sends_nothing_outside) {
    race_every_format(test::Other_User_Race::swap_folder_for_link);
}

// The console program itself (its real archiver and img2pdf, a quick
// stand-in for ImageMagick), against each loop of the other user.
TEST_F(Export_Race, the_console_sends_nothing_outside) {
    Temp_Dir work;
    const Scoped_Env system_path("PATH", SYSTEM_PATH);
    const std::string image_bin = test::write_fake_image_program(tmp.file("image-bin"));
    std::vector<std::string> commands{"generate script local 2", "generate panels local", "layout auto"};
    for (int k = 0; k < EXPORTS_PER_FORMAT / 2; ++k) {
        for (const Format_Case& f : FORMATS) commands.push_back(std::string("export ") + f.word + " " + scene.target + "/" + f.file);
    }
    for (const test::Other_User_Race race :
         {test::Other_User_Race::swap_temporary_files, test::Other_User_Race::swap_folder_for_link}) {
        const test::Writer_Tmpdir private_place(scene, race == test::Other_User_Race::swap_folder_for_link);
        if (private_place.path().empty()) GTEST_SKIP() << NO_SECOND_FILE_SYSTEM;
        const int dir = ::open(scene.target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        Process_Result r;
        const test::Race_Outcome outcome = test::race_writes(scene, race, 1, [&](int) {
            r = test::run_console(INKLOOM_BIN, work.path(), private_place.path(), commands,
                                  {{"PATH", image_bin + ":" + SYSTEM_PATH}});
            return std::string();
        });
        EXPECT_TRUE(r.started) << r.start_error;
        EXPECT_NE(r.out.find("exiting tui"), std::string::npos) << r.out;
        // A format whose last export was said to be exported has its file in
        // the folder. (A later export that failed may have left the other
        // user's link at the target: a copy's temporary file swapped between
        // its last look and its rename. There the other user could remove the
        // file anyway.)
        for (const Format_Case& f : FORMATS) {
            const std::string exported = "> exported " + scene.target + "/" + f.file + "\n";
            const std::size_t last_exported = r.out.rfind(exported);
            const std::size_t last_failed = r.out.rfind("> error: failed to create export output file: " + scene.target + "/" + f.file);
            if (last_exported == std::string::npos || (last_failed != std::string::npos && last_failed > last_exported)) continue;
            const std::optional<std::string> written = regular_file_in(dir, f.file);
            EXPECT_TRUE(written.has_value()) << f.file;
            if (written) {
                EXPECT_TRUE(written->starts_with(f.format == Export_Format::PDF ? "%PDF" : "PK")) << f.file;
            }
        }
        ::close(dir);
        EXPECT_TRUE(test::race_ran(outcome));
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
    }
}

// TMPDIR names a folder of another user (nobody) in a sticky folder of
// root's, as /tmp is, and nobody exchanges it, again and again, for a link
// of theirs to a folder of the user's: the path that a look at TMPDIR
// would pass at one moment (the link's folder is the user's) and a folder
// made by name would follow into nobody's hands the next. Every export, in
// every format and through both front ends' calls, refuses that TMPDIR by
// name, whichever of the two it found, and nothing is made anywhere: not
// in the folder the link names, not in nobody's folder, not at the target.
TEST_F(Export_Race, a_tmpdir_exchanged_for_another_users_link_sends_nothing_outside) {
    test::give_folder(scene.shared, 0, 01777);
    const Temp_Dir out;
    const std::string walked = fs::canonical(scene.shared).string() + "/d";
    const std::string refused = "failed to create temp dir: TMPDIR \"" + scene.target + "\" is not used: ";
    const std::string theirs = refused + "another user owns " + walked;
    const std::string their_link = refused + walked + " is a link owned by another user";
    const Scoped_Env raced_tmpdir("TMPDIR", scene.target);
    const test::Race_Outcome outcome =
        test::race_writes(scene, test::Other_User_Race::swap_folder_for_link, 3 * EXPORTS_PER_FORMAT, [&](int n) {
            const Format_Case& f = FORMATS[(n / EXPORTS_PER_FORMAT) % std::size(FORMATS)];
            const App_Error err = export_as(n % 2 == 1, out.file(f.file), f.format);
            EXPECT_TRUE(err.message == theirs || err.message == their_link) << err.message;
            return err.message;
        });
    EXPECT_TRUE(test::race_ran(outcome));
    EXPECT_EQ(outcome.succeeded, 0);
    EXPECT_EQ(scene.outside_now(), scene.outside_before);
    EXPECT_TRUE(test::folder_entries(scene.target).empty());
    EXPECT_TRUE(test::folder_entries(out.path()).empty());
}

}  // namespace
}  // namespace inkloom
