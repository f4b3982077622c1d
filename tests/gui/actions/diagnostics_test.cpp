// The diagnostics line, the action log snapshot and the session report:
// their texts, where they are written, the clipboard, and masked keys.

#include "gui/actions/diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/state.h"
#include "gui/actions/session_helpers.h"
#include "gui/fake_platform.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Scoped_Env;
using test::Scoped_Fake_Platform;

class Diagnostics : public test::Offline_Folder_Test {
protected:
    Scoped_Fake_Platform platform;
    App_Controller c = new_controller(new_initial_state());
    Action_Log log;
    std::string status;
    std::string project_path = "./gui_project.comic.json";
    std::string export_path = "./gui_export.pdf";

    // context() is rebuilt on every call, so a test that changes project_path or export_path first
    // sees the new paths in the next snapshot. LineNamesEveryValueInOrder shows the line these
    // fixed flags and numbers produce.
    Diagnostics_Action_Context context() {
        return make_diagnostics_action_context(c, log, true, false, true, false, 45, project_path, export_path, 4,
                                               true, "generate panels");
    }
    // The fake clock is set before the push, so the entry is stamped at time t. A snapshot
    // measures each age from whatever the clock reads when it is built.
    void push_at(double t, const std::string& msg) {
        platform.state().now = t;
        push_status(status, log, msg);
    }
};

TEST_F(Diagnostics, LineNamesEveryValueInOrder) {
    // Four pages with no panels, and no page layouts, give content=pages:4,panels:0,layouts:0 in
    // the expected line.
    for (int p = 0; p < 4; ++p) c.state.script.pages.push_back({p + 1, Layout_Type::Grid, {}});
    c.state.characters.resize(3);
    // The Bubbles screen is written as "screen=Speech" in the line.
    c.active_screen = App_Screen::Bubbles;
    c.state.workflow.current_step = Workflow_Step::Script_Review;
    // The uptime is printed with one decimal: 12.34 becomes "uptime=12.3s".
    platform.state().now = 12.34;
    EXPECT_EQ(build_diagnostics_snapshot(context()),
              "screen=Speech workflow=Script_Review next=generate panels dirty=yes autosave=no(45s) "
              "content=pages:4,panels:0,layouts:0,chars:3 paths=P:yes,E:no project=./gui_project.comic.json "
              "export=./gui_export.pdf log=4,oldest uptime=12.3s");
}

TEST_F(Diagnostics, LogSnapshotListsTheNewestFirstWithAges) {
    // An empty log yields a fixed placeholder text instead of an empty string.
    EXPECT_EQ(build_action_log_snapshot(log), "(action log empty)");
    push_at(0.0, "long ago");
    push_at(121.6, "recent");
    // Ages are whole seconds, right-aligned in three columns, newest first. At 125.0, "recent"
    // from 121.6 is 3.4 and shows as "[ 3s]", and "long ago" from 0.0 shows as "[125s]".
    platform.state().now = 125.0;
    EXPECT_EQ(build_action_log_snapshot(log), "[ 3s] recent\n[125s] long ago");

    // With twelve entries pushed in all, the snapshot holds eight lines (seven newlines), m10 down
    // to m3. The two older entries and m1, m2 do not appear in it.
    for (int i = 1; i <= 10; ++i) push_at(200.0, "m" + std::to_string(i));
    const std::string ten = build_action_log_snapshot(log);
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(ten.rfind("[ 0s] m10\n[ 0s] m9\n", 0), 0u) << ten;
    EXPECT_EQ(std::count(ten.begin(), ten.end(), '\n'), 7);
    EXPECT_EQ(ten.substr(ten.rfind('\n') + 1), "[ 0s] m3");
}

TEST_F(Diagnostics, ReportHoldsBothAndEndsWithANewline) {
    platform.state().now = 7.0;
    const std::string report = build_session_report(context());
    // The report has a title, a [meta] section with the uptime at one decimal, the diagnostics
    // line, and the log snapshot. Each section is separated by a blank line, and the report ends
    // with a single newline.
    EXPECT_EQ(report, "# inkloom gui session report\n\n[meta]\ngenerated_uptime=7.0s\n\n[diagnostics]\n" +
                          build_diagnostics_snapshot(context()) + "\n\n[action_log]\n(action log empty)\n");
}

TEST_F(Diagnostics, FilesGoBesideTheProjectFile) {
    struct Case {
        std::string project;
        std::string diagnostics;
        std::string report;
    };
    // Both files land in the project file's folder. A "./" prefix or a bare file name gives a bare
    // output name; an absolute folder is kept.
    const Case cases[] = {
        {"projects/story.comic.json", "projects/gui_diagnostics.txt", "projects/gui_session_report.txt"},
        {"./gui_project.comic.json", "gui_diagnostics.txt", "gui_session_report.txt"},
        {"story.comic.json", "gui_diagnostics.txt", "gui_session_report.txt"},
        {"/abs/p.comic.json", "/abs/gui_diagnostics.txt", "/abs/gui_session_report.txt"},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(diagnostics_path_for_project(tc.project), tc.diagnostics) << tc.project;
        EXPECT_EQ(session_report_path_for_project(tc.project), tc.report) << tc.project;
    }

    // The folder is created first because the writers do not create it (see
    // MissingFolderFailsWithoutMakingIt).
    fs::create_directories("projects");
    project_path = "projects/story.comic.json";
    EXPECT_EQ(write_diagnostics_with_message(context()), "Wrote diagnostics file: projects/gui_diagnostics.txt");
    // The written file holds exactly the snapshot text, with no trailing newline added.
    EXPECT_EQ(test::read_file("projects/gui_diagnostics.txt"), build_diagnostics_snapshot(context()));
    EXPECT_EQ(write_session_report_with_message(context()), "Wrote session report: projects/gui_session_report.txt");
    EXPECT_EQ(test::read_file("projects/gui_session_report.txt"), build_session_report(context()));
    // Only the two files are in the folder, so no temporary or extra file is left behind.
    EXPECT_EQ(test::folder_entries("projects"),
              (std::vector<std::string>{"gui_diagnostics.txt", "gui_session_report.txt"}));
}

TEST_F(Diagnostics, MissingFolderFailsWithoutMakingIt) {
    project_path = "nowhere/story.comic.json";
    // When the folder is missing, each writer returns its failure message instead of the path.
    EXPECT_EQ(write_diagnostics_with_message(context()), "Failed writing diagnostics file");
    EXPECT_EQ(write_session_report_with_message(context()), "Failed writing session report");
    EXPECT_FALSE(fs::exists("nowhere"));
}

TEST_F(Diagnostics, CopiesGoToTheClipboard) {
    push_at(1.0, "hello");
    EXPECT_EQ(copy_action_log_snapshot_with_message(context()), "Copied action log snapshot");
    // The entry was pushed at 1.0 and the clock still reads 1.0, so its age is 0.
    EXPECT_EQ(platform.state().clipboard, "[ 0s] hello");
    EXPECT_EQ(copy_diagnostics_with_message(context()), "Copied diagnostics snapshot");
    EXPECT_EQ(platform.state().clipboard, build_diagnostics_snapshot(context()));
    // copy_text_with_status puts the text on the clipboard and returns the status it was given
    // unchanged.
    EXPECT_EQ(copy_text_with_status("./out.cbz", "Copied export path to clipboard"), "Copied export path to clipboard");
    EXPECT_EQ(platform.state().clipboard, "./out.cbz");
}

// The values of the two key variables are replaced by "***" wherever they appear: in paths, log
// entries, the report, the clipboard and written files.
TEST_F(Diagnostics, ServiceKeysNeverLeave) {
    Scoped_Env fal{"FAL_API_KEY", "fal-secret-123"};
    Scoped_Env chat{"DEEPSEEK_API_KEY", "sk-secret-456"};
    export_path = "./fal-secret-123.pdf";
    project_path = "./sk-secret-456.comic.json";
    push_at(1.0, "typed sk-secret-456 by mistake");
    const std::string line = build_diagnostics_snapshot(context());
    // Masking replaces only the key's characters, so the rest of each path stays readable.
    EXPECT_NE(line.find("project=./***.comic.json export=./***.pdf"), std::string::npos) << line;
    for (const std::string& text : {line, build_action_log_snapshot(log), build_session_report(context())}) {
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
    copy_text_with_status("fal-secret-123", "Copied");
    // Text that is entirely a key value is masked as a whole.
    EXPECT_EQ(platform.state().clipboard, "***");
    project_path = "./gui_project.comic.json";
    write_session_report_with_message(context());
    EXPECT_EQ(test::read_file("gui_session_report.txt").find("secret"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
