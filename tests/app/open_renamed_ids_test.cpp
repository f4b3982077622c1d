// Each program's open of a project whose ids are no UTF-8 says which ids
// it renamed, and to what: the command line, the console and the desktop
// windows.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/cli.h"
#include "app/console_commands.h"
#include "core/dispose.h"
#include "core/state.h"
#include "gui/actions/project_actions.h"
#include "gui/fake_platform.h"
#include "support/raw_id_projects.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

using test::file_with_raw_ids;
using test::Ids;
using test::project_of;
using test::replace_all;
using test::write_file;

// The bytes each renamed id carries in its opened name; every expected name below is built from
// "a" plus FFFD.
const std::string FFFD = "\xef\xbf\xbd";

// Each front end that opens a project says which ids the open renamed,
// beside its own words for the open, and holds the renamed project: the
// command line and the console a line each, the desktop windows (inkloom,
// inkloom-lite and inkloom-classic share their Open) on the status line,
// the first few only.
TEST(ProjectIds, EveryOpenSaysWhichIdsItRenamed) {
    test::Temp_Dir dir;
    // The working folder is the temporary folder, so the desktop open's relative export path
    // "comic.pdf" is expected as dir.file("comic.pdf") in desktop_opened.
    test::Scoped_Cwd cwd{dir.path()};
    test::Scoped_Fake_Platform platform;
    const std::string path = dir.file("odd.comic.json");
    // Expected message for one renamed id; the id arrives as printable escaped text such as
    // "a\\xfe", not as its raw bytes.
    const auto line = [](const std::string& id, const std::string& name) {
        return "panel id \"" + id + "\" is not UTF-8: opened as \"" + name + "\", the id the next save writes";
    };
    using Open = std::function<std::string(App_Controller&)>;
    const Open command_line = [&](App_Controller& c) {
        const Result<std::string> r = run_cli_command({CLI_Command_Kind::Load, path}, c.state);
        EXPECT_TRUE(is_ok(r.error)) << r.error.message;
        return r.value;
    };
    const Open console = [&](App_Controller& c) {
        std::int64_t last_job_id = 0;
        const Console_Command_Result r = run_tui_command(c, "open " + path, last_job_id);
        EXPECT_TRUE(is_ok(r.error)) << r.error.message;
        return r.output;
    };
    // Drives the desktop windows' shared Open with the session fields it updates in place; opened
    // reports whether the project was taken.
    const Open desktop = [&](App_Controller& c) {
        std::string project_path = path;
        std::string export_path = "comic.pdf";
        // Starts true so the check below proves the open itself cleared it.
        bool dirty = true;
        double last_autosave_at = 0.0;
        Session_Project_Files files;
        bool opened = false;
        const std::string text = open_project_session(c, project_path, export_path, Export_Format::PDF, dirty,
                                                      last_autosave_at, files, &opened);
        EXPECT_TRUE(opened) << text;
        EXPECT_FALSE(dirty) << "the file is as it was: nothing to ask about on leaving";
        return text;
    };
    const std::string desktop_opened = "Opened project: " + path + " (export -> " + dir.file("comic.pdf") + ")";
    struct Case {
        const char* name;
        const Open* open;
        Ids ids;
        std::string text;
        Ids shown;
    };
    // Both ids open as the same name: the expected text gives "a\\xfe" the plain name and lists it
    // first, and "a\\xff" takes " (2)".
    const Ids two = {.panels = {"a\xff", "a\xfe"}};
    const Ids two_shown = {.panels = {"a" + FFFD + " (2)", "a" + FFFD}};
    const std::string two_lines_after = line("a\\xfe", "a" + FFFD) + "@" + line("a\\xff", "a" + FFFD + " (2)");
    // "@" marks where the separator goes between the two lines; the separator also comes before
    // the first: "\n" for the command line and console, "; " for the desktop status line.
    const auto two_lines = [&](const std::string& separator) {
        std::string text = two_lines_after;
        replace_all(text, "@", separator);
        return separator + text;
    };
    // In the many-ids case, six ids open as the plain name then " (2)" to " (6)", but the status
    // line spells out only the first three and counts the other 3.
    const std::vector<Case> cases = {
        {"command line", &command_line, two, "Loaded project from " + path + two_lines("\n"), two_shown},
        {"console", &console, two, "loaded from " + path + two_lines("\n"), two_shown},
        {"desktop", &desktop, two, desktop_opened + two_lines("; "), two_shown},
        {"desktop, many ids",
         &desktop,
         {.panels = {"a\x81", "a\x82", "a\x83", "a\x84", "a\x85", "a\x86"}},
         desktop_opened + "; " + line("a\\x81", "a" + FFFD) + "; " + line("a\\x82", "a" + FFFD + " (2)") + "; " +
             line("a\\x83", "a" + FFFD + " (3)") +
             "; 3 more ids are not UTF-8: each opened as the id the next save writes",
         {.panels = {"a" + FFFD, "a" + FFFD + " (2)", "a" + FFFD + " (3)", "a" + FFFD + " (4)", "a" + FFFD + " (5)",
                     "a" + FFFD + " (6)"}}},
        {"command line, every id UTF-8", &command_line, {.panels = {"p1", "p2"}}, "Loaded project from " + path,
         {.panels = {"p1", "p2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path, file_with_raw_ids(c.ids));
        // A fresh controller each case, so no earlier case's project is compared; dispose_state
        // releases it before the next.
        App_Controller controller = new_controller(new_initial_state());
        EXPECT_EQ((*c.open)(controller), c.text);
        // The state must hold the renamed ids, the same names the messages say the next save
        // writes.
        EXPECT_EQ(controller.state, project_of(c.shown)) << "the project holds the names the save writes";
        dispose_state(controller.state);
    }
}

}  // namespace
}  // namespace inkloom
