// inkloom-classic's console driven through a pipe: the offline pipeline to
// each export format without ImageMagick, sh or img2pdf, and the online
// commands through a fake curl with the keys kept off every argument vector.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "classic/placeholders.h"
#include "support/console_run.h"
#include "support/fake_curl.h"
#include "support/fake_programs.h"
#include "support/other_users.h"
#include "support/shared_pictures.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Temp_Dir;

const std::string FAL_KEY = "fal-key-classic-3e9d";
const std::string DEEPSEEK_KEY = "ds-key-classic-7a41";

class Classic_Console : public ::testing::Test {
protected:
    Process_Result console(const std::vector<std::string>& commands,
                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return test::run_console(INKLOOM_CLASSIC_BIN, dir.path(), tmp.path(), commands, env);
    }

    Temp_Dir dir;
    Temp_Dir tmp;
};

struct Format_Case {
    const char* name;
    std::string format;
    std::string file;
    std::string entries;  // empty for the PDF
};

void PrintTo(const Format_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Console_Format : public Classic_Console, public ::testing::WithParamInterface<Format_Case> {};

// One line from an idea to the exported file; the text placeholders go into
// the archive as they are, and no ImageMagick, sh or img2pdf ever starts.
TEST_P(Classic_Console_Format, OneLineFromIdeaToTheExport) {
    const Format_Case& c = GetParam();
    test::Fake_Programs watch(true);
    for (const char* image_tool : {"magick", "convert", "img2pdf", "sh"}) watch.add(image_tool, "exit 1");

    const std::string command = "auto all local " + c.format + " ./out/" + c.file + " 3";
    const Process_Result r = console({"set idea a cat runs a night bakery", command, "status"});
    test::expect_console_answers(r, {"auto all local exported ./out/" + c.file + " (3 pages)"});
    EXPECT_NE(r.out.find("screen=Export step=Complete"), std::string::npos) << r.out;
    EXPECT_TRUE(watch.calls().empty());

    const std::string out = dir.file("out/" + c.file);
    if (c.entries.empty()) {
        EXPECT_NE(test::read_file(out).find("(Comic Export - Panels: 3) Tj"), std::string::npos);
        test::tool_output({"qpdf", "--check", out});
    } else {
        EXPECT_EQ(test::tool_output({"unzip", "-Z1", out}), c.entries);
        EXPECT_EQ(test::tool_output({"unzip", "-p", out, "002_page001_panel001.png"}), classic::LOCAL_PANEL_FILE_BYTES);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Classic_Console_Format,
    ::testing::Values(Format_Case{"pdf", "pdf", "comic.pdf", ""},
                      Format_Case{"cbz", "cbz", "comic.cbz",
                                  "001_page001_panel001.png\n002_page001_panel001.png\n003_page001_panel001.png\n"
                                  "ComicInfo.xml\n"},
                      Format_Case{"png", "png", "comic.zip",
                                  "001_page001_panel001.png\n002_page001_panel001.png\n003_page001_panel001.png\n"}),
    [](const ::testing::TestParamInfo<Format_Case>& info) { return std::string(info.param.name); });

// Step by step, with the classic screen rule, a saved project opened again
// and the window that is not there yet.
TEST_F(Classic_Console, WalkSaveAndOpenAgain) {
    const Process_Result r = console({
        "goto characters",
        "generate script local 2",
        "goto characters",
        "generate panels local",
        "layout auto",
        "export cbz out/walk.cbz",
        "saveas out/walk.json",
    });
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.out.find("> error: screen blocked by workflow guards\n"), std::string::npos) << r.out;
    for (const char* answer : {"local script generated (2 pages)", "screen: Characters",
                               "local panel images generated (2)", "exported out/walk.cbz", "saved to out/walk.json"}) {
        EXPECT_NE(r.out.find(std::string("> ") + answer + "\n"), std::string::npos) << answer << "\n" << r.out;
    }
    int folders = 0;
    for (const std::string& name : test::folder_entries(tmp.path())) folders += name.starts_with("comic-local-panels-");
    EXPECT_EQ(folders, 1);

    const Process_Result again = console({"load out/walk.json", "export pdf out/again.pdf"});
    test::expect_console_answers(again, {"loaded from out/walk.json", "exported out/again.pdf"});
    EXPECT_NE(test::read_file(dir.file("out/again.pdf")).find("(Comic Export - Panels: 2) Tj"), std::string::npos);

    test::Program_Run how = test::offline_run(dir.path());
    const Process_Result gui = test::run_program(INKLOOM_CLASSIC_BIN, {"gui"}, how);
    EXPECT_EQ(gui.out, "inkloom: phase6 cli runtime\nDeepSeek configured: false\n");
    EXPECT_EQ(gui.err, "Error: cannot open the desktop window: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    EXPECT_EQ(gui.exit_code, 1);
}

// Local generations in one session, each into a folder of its own, leave
// the folder of the panels the project points at alone.
TEST_F(Classic_Console, ReplacedPlaceholderPanelsLeaveNoFolder) {
    const Process_Result r = console({"generate script local 2", "generate panels local", "generate panels local",
                                      "auto all local pdf out/a.pdf 2", "generate panels local"});
    test::expect_console_answers(r, {"auto all local exported out/a.pdf (2 pages)", "local panel images generated (2)"});
    std::vector<std::string> folders;
    for (const std::string& name : test::folder_entries(tmp.path())) {
        if (name.starts_with("comic-local-panels-")) folders.push_back(name);
    }
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(test::folder_entries(tmp.file(folders[0])),
              (std::vector<std::string>{"panel_001_panel_local_001.png", "panel_002_panel_local_002.png"}));
}

// An export onto a folder says which path it refused, in every format.
TEST_F(Classic_Console, AnExportOntoAFolderNamesIt) {
    std::filesystem::create_directories(dir.file("shared"));
    const Process_Result r = console({"generate script local 1", "generate panels local", "layout auto",
                                      "export pdf shared", "export cbz shared", "export png shared"});
    ASSERT_TRUE(r.started);
    for (const char* line : {"error: failed to write pdf: shared: Is a directory\n",
                             "error: failed to create export output file: shared: Is a directory\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_TRUE(test::folder_entries(dir.file("shared")).empty());
}

// The online commands run through curl with this program's request bodies;
// the keys travel on curl's standard input and never reach its argument
// vector or the console's output.
TEST_F(Classic_Console, OnlineRequestsThroughCurl) {
    test::Fake_Curl curl;
    curl.answer("{\"error\":{\"message\":\"bad key " + DEEPSEEK_KEY + "\"}}\n__STATUS__:401");
    const Process_Result script = console({"set idea a fox \"Red\"", "generate script 2"}, {{"DEEPSEEK_API_KEY", DEEPSEEK_KEY}});
    ASSERT_TRUE(script.started);
    EXPECT_NE(script.out.find("error: deepseek request failed (401): bad key ***"), std::string::npos) << script.out;
    EXPECT_EQ(script.out.find(DEEPSEEK_KEY), std::string::npos);
    EXPECT_EQ(curl.runs(), 1);
    for (const std::string& word : curl.argv()) EXPECT_EQ(word.find(DEEPSEEK_KEY), std::string::npos) << word;
    EXPECT_NE(curl.input().find("Authorization: Bearer " + DEEPSEEK_KEY), std::string::npos) << curl.input();
    EXPECT_NE(curl.input().find(R"(Create a 2-page comic script. Idea: a fox \\\"Red\\\". Genre: action.)"),
              std::string::npos)
        << curl.input();
    EXPECT_NE(curl.input().find("\\\"temperature\\\":0.80000001}"), std::string::npos);

    curl.answer("{\"images\":[{\"url\":\"https://cdn.example/p.png\"}]}\n__STATUS__:200");
    const Process_Result panels = console({"set idea a fox", "generate script local 2", "generate panels"},
                                          {{"FAL_API_KEY", FAL_KEY}});
    test::expect_console_answers(panels, {"panel images generated (2)"});
    EXPECT_EQ(curl.runs(), 3);
    for (const std::string& word : curl.argv()) EXPECT_EQ(word.find(FAL_KEY), std::string::npos) << word;
    EXPECT_NE(curl.input().find("Authorization: Key " + FAL_KEY), std::string::npos);
    EXPECT_NE(curl.input().find(R"({\"prompt\":\"manga comic panel. a fox\",\"seed\":)"), std::string::npos)
        << curl.input();
}

// The program holds no page export: the ImageMagick pipeline is not linked.
TEST(Classic_Program, LinksNoPageExport) {
    const Process_Result nm = run_process({"nm", "-C", INKLOOM_CLASSIC_BIN});
    ASSERT_TRUE(nm.succeeded()) << nm.err;
    EXPECT_NE(nm.out.find("inkloom::classic::export_comic("), std::string::npos);
    for (const char* symbol : {"inkloom::export_comic(", "inkloom::export_comic_stub(", "render_page_to_image",
                               "download_or_copy_panel"}) {
        EXPECT_EQ(nm.out.find(symbol), std::string::npos) << symbol;
    }
}

// A project in a shared sticky folder whose panel picture another user
// turned into a link to the user's private photo, or reached through a
// link of theirs, or the user's own link where others may write: the
// export stages none of it, as root and as an ordinary user, fails naming
// the link and writes nothing. The user's own link in the user's own
// folder is staged: the archive holds the photo's bytes.
TEST(Classic_Console_Shared_Pictures, APictureIsReadThroughNoLinkAnotherUserCouldHavePlaced) {
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const test::Shared_Pictures_Scene scene(writer);
        for (const test::Picture_Link how :
             {test::Picture_Link::theirs, test::Picture_Link::own_in_open_folder,
              test::Picture_Link::theirs_on_the_way, test::Picture_Link::own_in_own_folder}) {
            const std::string refusal = scene.make_p2(how);
            SCOPED_TRACE("writer " + std::to_string(writer) + ": " + (refusal.empty() ? "read" : refusal));
            const Process_Result r = scene.console(INKLOOM_CLASSIC_BIN, {"export cbz out.cbz"});
            ASSERT_TRUE(r.started) << r.start_error;
            const std::string out = scene.share + "/out.cbz";
            if (refusal.empty()) {
                test::expect_console_answers(r, {"exported out.cbz"});
                EXPECT_EQ(test::tool_output({"unzip", "-p", out, "002_page001_panel002.png"}), scene.photo_bytes);
                std::filesystem::remove(out);
                continue;
            }
            const std::string line = "error: failed to copy local panel image p2 (./pics/p2.png): " + refusal + "\n";
            EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_FALSE(test::file_exists(out));
        }
    }
}

}  // namespace
}  // namespace inkloom
