// The command line's save and load, run as the built program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "adapters/storage.h"
#include "core/state.h"
#include "support/hostile_texts.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// The same two banner lines; each expected output below begins with them.
const std::string BANNER = "inkloom: phase6 cli runtime\nDeepSeek configured: false\n";

// Runs the built program with cwd as its working directory, so the relative paths in args resolve
// inside the temporary directory.
Process_Result run(const std::string& cwd, const std::vector<std::string>& args) {
    return test::run_program(INKLOOM_BIN, args, test::offline_run(cwd));
}

TEST(CliStore, SaveWritesTheFreshProject) {
    test::Temp_Dir dir;
    // Only the first path is used; the check on ignored.json shows that save writes nothing for
    // the extra argument.
    const Process_Result r = run(dir.path(), {"save", "out/p.comic.json", "ignored.json"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, BANNER + "Saved project to out/p.comic.json\n");
    EXPECT_EQ(r.exit_code, 0);
    // Save also creates an assets folder next to the project file: out/p.comic.json gives
    // out/assets, the same value the file records as assetCacheDir.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("out/assets")));
    EXPECT_FALSE(test::file_exists(dir.file("ignored.json")));

    const std::string text = test::read_file(dir.file("out/p.comic.json"));
    // rfind with start 0 only matches at position 0, so this is a prefix check. The file must open
    // with schemaVersion 1 and then assetCacheDir, in that order, with two-space indentation.
    EXPECT_EQ(text.rfind("{\n  \"schemaVersion\": 1,\n  \"assetCacheDir\": \"out/assets\",\n", 0), 0u);
    const Result<Comic_State> loaded = load_project(dir.file("out/p.comic.json"));
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    // Loading what save wrote gives back a state equal to a fresh one.
    EXPECT_EQ(loaded.value, new_initial_state());
}

TEST(CliStore, LoadReadsAProject) {
    test::Temp_Dir dir;
    Comic_State state = new_initial_state();
    state.story_idea = "a lighthouse keeper";
    ASSERT_TRUE(is_ok(save_project(dir.file("p.json"), state)));
    const Process_Result r = run(dir.path(), {"load", "p.json"});
    EXPECT_EQ(r.out, BANNER + "Loaded project from p.json\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
}

TEST(CliStore, StoreErrorsPrintOneLine) {
    test::Temp_Dir dir;
    // A directory named folder.json makes both load and save fail, and the operating system's
    // reason, Is a directory, is appended to the message.
    std::filesystem::create_directory(dir.file("folder.json"));
    test::write_file(dir.file("broken.json"), "{ not json");
    // This is valid JSON, but schemaVersion 2 is refused with a message that names only the
    // version.
    test::write_file(dir.file("future.json"), R"({"schemaVersion": 2, "state": {}})");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"load", "missing.json"}, "project file does not exist: missing.json"},
        {{"load", "folder.json"}, "failed to read project file: folder.json: Is a directory"},
        {{"load", "broken.json"}, "failed to decode project payload: broken.json: expected ':' at line 1 column 7"},
        {{"load", "future.json"}, "unsupported schemaVersion: 2"},
        {{"save", "folder.json"}, "failed to write project file: folder.json: Is a directory"},
    };
    for (const Case& c : cases) {
        const Process_Result r = run(dir.path(), c.args);
        // The error line only: no empty output line after it.
        EXPECT_EQ(r.out, BANNER + "Error: " + c.message + "\n") << c.args[1];
        // Any nonzero status passes here; the hostile-text test below pins decode failures to exit
        // code 1.
        EXPECT_NE(r.exit_code, 0) << c.args[1];
    }
}

// A path named on the command line and a message quoting a file's bytes are
// printed with their control characters made visible.
TEST(CliStore, PathsAndQuotedBytesArePrintedWithVisibleControls) {
    test::Temp_Dir dir;
    for (const test::Hostile_Text& h : test::hostile_texts()) {
        if (h.raw.find('\0') != std::string::npos) continue;  // no argument holds a NUL byte
        SCOPED_TRACE(h.what);
        // The hostile text sits inside the file name, so both the save and the load messages must
        // echo it.
        const std::string name = "p" + h.raw + ".json";
        Process_Result r = run(dir.path(), {"save", name});
        // h.shown is the visible form the program is expected to print in place of h.raw.
        EXPECT_EQ(r.out, BANNER + "Saved project to p" + h.shown + ".json\n");
        r = run(dir.path(), {"load", name});
        EXPECT_EQ(r.out, BANNER + "Loaded project from p" + h.shown + ".json\n");
        // The hostile bytes stand where a JSON value belongs, so decoding fails with a message
        // that may quote them.
        test::write_file(dir.file("broken.json"), "{ \"a\": " + h.raw + " }");
        r = run(dir.path(), {"load", "broken.json"});
        EXPECT_TRUE(r.out.starts_with(BANNER + "Error: failed to decode project payload: ")) << r.out;
        // An empty result means no raw control character reached the output.
        EXPECT_EQ(test::raw_controls(r.out), "") << r.out;
        EXPECT_EQ(r.exit_code, 1);
    }
}

// A project file that is too large or has a number that is not finite is
// refused by every program's load, which the console's open and the
// windows' Open share; one with a layout cell off its page opens.
TEST(CliStore, EveryProgramRefusesAHostileProjectFile) {
    test::Temp_Dir dir;
    // The file is written as {} and truncate then grows it to 300,000,000 bytes, over the 256 MB
    // limit. The message reports that exact size.
    test::write_file(dir.file("huge.json"), "{}");
    ASSERT_EQ(::truncate(dir.file("huge.json").c_str(), 300'000'000), 0);  // sparse: costs no disk
    // A cell at x 0, y 0, w 4, h 3 must still load, as the loop below checks for each program.
    test::write_file(dir.file("cell.json"), R"({"schemaVersion": 1, "state": {"page_layouts": [{"panels": [
        {"panel_id": "p1", "layout_cell": {"x": 0, "y": 0, "w": 4, "h": 3}}]}]}})");
    // 1e999 overflows a double to infinity, so decoding rejects x and names its full path in the
    // state.
    test::write_file(dir.file("infinite.json"), R"({"schemaVersion": 1, "state": {"page_layouts": [{"panels": [
        {"panel_id": "p1", "layout_cell": {"x": 1e999, "y": 0, "w": 0.5, "h": 0.5}}]}]}})");
    // A panel id of 10 × 1024 × 1024 = 10485760 bytes is far over the 1024-byte id limit.
    test::write_file(dir.file("long_id.json"), R"({"schemaVersion": 1, "state": {"script": {"pages": [{"panels": [
        {"panel_id": ")" + std::string(10 * 1024 * 1024, 'p') + R"("}]}]}}})");
    struct Case {
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"huge.json", "project file too large: huge.json: 300000000 bytes, more than the 256 MB limit"},
        {"infinite.json", "failed to decode project payload: infinite.json: "
                          "page_layouts[0].panels[0].layout_cell.x: expected a finite number"},
        {"long_id.json", "id too long: long_id.json: script.pages[0].panels[0].panel_id: an id of 10485760 bytes, "
                         "more than the 1024-byte limit"},
    };
    // Each of the three programs must give the same refusals and the same successful load, since
    // they share one project loader.
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN, INKLOOM_CLASSIC_BIN}) {
        for (const Case& c : cases) {
            const Process_Result r = test::run_program(program, {"load", c.file}, test::offline_run(dir.path()));
            EXPECT_EQ(r.out, BANNER + "Error: " + c.message + "\n") << program << " " << c.file;
            EXPECT_NE(r.exit_code, 0) << program << " " << c.file;
        }
        const Process_Result cell = test::run_program(program, {"load", "cell.json"}, test::offline_run(dir.path()));
        EXPECT_EQ(cell.out, BANNER + "Loaded project from cell.json\n") << program;
        EXPECT_EQ(cell.exit_code, 0) << program;
    }
}

// Ids that are no UTF-8 open renamed in every program, and its load says so,
// a line for each, the id's bytes shown as escapes: what it prints is UTF-8.
TEST(CliStore, EveryProgramsLoadNamesTheIdsItRenamed) {
    test::Temp_Dir dir;
    // Two panel ids hold the invalid UTF-8 bytes 0xff and 0xfe, and each also keys an entry in
    // panel_images.
    test::write_file(dir.file("odd.json"), "{\"schemaVersion\": 1, \"state\": {\"script\": {\"pages\": [{\"panels\": ["
                                           "{\"panel_id\": \"a\xff\"}, {\"panel_id\": \"a\xfe\"}]}]}, \"panel_images\": {"
                                           "\"a\xff\": {\"url\": \"https://cdn.example/red.png\"}, "
                                           "\"a\xfe\": {\"url\": \"https://cdn.example/blue.png\"}}}}");
    // The UTF-8 encoding of U+FFFD, the replacement character that takes the place of each bad
    // byte.
    const std::string FFFD = "\xef\xbf\xbd";
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN, INKLOOM_CLASSIC_BIN}) {
        const Process_Result r = test::run_program(program, {"load", "odd.json"}, test::offline_run(dir.path()));
        // Both ids become a followed by FFFD. The first one reported keeps that name, and the
        // second gets a (2) suffix so the two stay distinct. The report lists \xfe before \xff,
        // which is the reverse of their order in the file.
        EXPECT_EQ(r.out, BANNER + "Loaded project from odd.json\n"
                                  "panel id \"a\\xfe\" is not UTF-8: opened as \"a" + FFFD +
                             "\", the id the next save writes\n"
                             "panel id \"a\\xff\" is not UTF-8: opened as \"a" + FFFD +
                             " (2)\", the id the next save writes\n")
            << program;
        EXPECT_EQ(r.exit_code, 0) << program;
    }
}

}  // namespace
}  // namespace inkloom
