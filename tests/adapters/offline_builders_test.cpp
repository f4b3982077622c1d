/*
 * Tests the offline builders that work without a model. build_local_script turns an idea into a
 * fixed script of one-panel pages. build_local_panel_images writes one placeholder PNG per panel
 * into a fresh folder under TMPDIR, all from a single python3 run. remove_local_panel_folder
 * deletes such a folder only when it holds nothing but panel files. Each test points TMPDIR at a
 * temporary folder through Scoped_Env, so the created folders land where they can be inspected.
 * PATH is changed to make python3 fail or go missing, and each failure is checked for its exact
 * recoverable Generation error and for leaving no folder behind.
 */
#include "adapters/offline_builders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/script_panels.h"
#include "shared/file_names.h"
#include "support/fake_programs.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Scoped_Env;
using test::Temp_Dir;

TEST(LocalScript, PagesPanelsAndTheirOwnIds) {
    // Twelve pages take the panel ids past nine, so the two-digit ids are checked as well as the
    // one-digit ones.
    const Comic_Script s = build_local_script("A cat in space", 12);
    EXPECT_EQ(s.title, "Local Script");
    EXPECT_EQ(s.synopsis, "A cat in space");
    ASSERT_EQ(s.characters.size(), 1u);
    EXPECT_EQ(s.characters[0].id, "char_001");
    EXPECT_EQ(s.characters[0].name, "Protagonist");
    EXPECT_EQ(s.characters[0].role, Character_Role::Protagonist);
    EXPECT_EQ(s.characters[0].description, "Main character");
    ASSERT_EQ(s.pages.size(), 12u);
    // Every panel has an id of its own, also from the tenth page on.
    const char* expected_ids[] = {"panel_local_001", "panel_local_002", "panel_local_003", "panel_local_004",
                                  "panel_local_005", "panel_local_006", "panel_local_007", "panel_local_008",
                                  "panel_local_009", "panel_local_010", "panel_local_011", "panel_local_012"};
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const Page& page = s.pages[i];
        // Page numbers start at 1: index 0 is page 1 and index 11 is page 12.
        EXPECT_EQ(page.page_number, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(page.layout_type, Layout_Type::Grid);
        ASSERT_EQ(page.panels.size(), 1u);
        const Panel& p = page.panels[0];
        EXPECT_EQ(p.panel_id, expected_ids[i]);
        EXPECT_EQ(p.panel_number, 1);
        EXPECT_EQ(p.shot_type, Shot_Type::Medium);
        EXPECT_EQ(p.description, "A cat in space");
        EXPECT_EQ(p.characters_present, std::vector<std::string>{"char_001"});
        ASSERT_EQ(p.dialogue.size(), 1u);
        EXPECT_EQ(p.dialogue[0], (Dialogue{"char_001", "Let's do this.", Bubble_Type::Normal, Emotion::Neutral}));
        EXPECT_EQ(p.caption, "");
        EXPECT_TRUE(p.sound_effects.empty());
    }
    // A page count of zero or below gives an empty page list, not an error.
    EXPECT_TRUE(build_local_script("x", 0).pages.empty());
    EXPECT_TRUE(build_local_script("x", -3).pages.empty());
    // The index is zero-based, so 999 gives the number 1000, which is wider than three digits and
    // is not cut short. A negative index gets the fixed overflow id instead of a number.
    EXPECT_EQ(local_panel_id_by_index(-1), "panel_local_overflow");
    EXPECT_EQ(local_panel_id_by_index(999), "panel_local_1000");
}

TEST(PlaceholderImages, WhitePngsWithPositionsAsSeedsAllFromOnePython3Run) {
    Temp_Dir tmp;
    Scoped_Env tmpdir("TMPDIR", tmp.path());
    test::Fake_Programs fakes(true);
    // ${PATH#*:} drops the first PATH entry, which here is the fakes' own folder, so the wrapper
    // is recorded before it hands over to the real python3.
    fakes.add("python3", "PATH=${PATH#*:} exec python3 \"$@\"");  // counts the runs, then the real one
    std::vector<Panel> panels = collect_script_panels(build_local_script("story", 12));
    panels.push_back(Panel{.panel_id = "panel_local_003"});  // a repeated id: the later panel wins
    // In all, 13 panels are passed: the twelve from the script plus the repeated one.
    const auto result = build_local_panel_images(panels);
    ASSERT_TRUE(result.is_ok()) << result.error.message;
    // One python3 process draws every panel; the count would grow with the panels if each image
    // were a separate run.
    EXPECT_EQ(fakes.calls_of("python3").size(), 1u);
    // There are 13 panels but 12 keys, because the repeated id takes one map entry.
    ASSERT_EQ(result.value.size(), 12u);
    const Panel_Image& first = result.value.at("panel_local_001");
    EXPECT_EQ(first.width, 1024);
    EXPECT_EQ(first.height, 1024);
    // Seed and prompt come from the panel's 1-based position in the list: the first panel gets
    // seed 1 and "local panel 1".
    EXPECT_EQ(first.seed, 1);
    EXPECT_EQ(first.prompt, "local panel 1");
    const Panel_Image& twelfth = result.value.at("panel_local_012");
    EXPECT_EQ(twelfth.seed, 12);
    EXPECT_EQ(twelfth.prompt, "local panel 12");
    // Seed 13 shows that the entry is the thirteenth panel's, not the third's.
    EXPECT_EQ(result.value.at("panel_local_003").seed, 13);

    ASSERT_EQ(twelfth.url.rfind("file://", 0), 0u);
    const std::filesystem::path file = twelfth.url.substr(7);
    // The file name joins the three-digit position and the id: position 12 and panel_local_012
    // give panel_012_panel_local_012.png.
    EXPECT_EQ(file.filename(), "panel_012_panel_local_012.png");
    const std::filesystem::path folder = file.parent_path();
    // The folder is a direct child of TMPDIR, and its name starts with a fixed prefix.
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(tmp.path()));
    EXPECT_EQ(folder.filename().string().rfind("comic-local-panels-", 0), 0u);
    // A file for every panel, the replaced entry's included, all the same image.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 13);
    const std::string png = test::read_file(file);
    // The replaced panel's file is still on disk under its position 13, and it holds the same
    // bytes.
    EXPECT_EQ(test::read_file(folder / "panel_013_panel_local_003.png"), png);

    // A real PNG: signature and an IHDR of 1024 x 1024, 8-bit RGB.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The chunk type follows the 8-byte signature and the 4-byte chunk length, so it sits at
    // offset 12.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 10), std::string("\0\0\x04\0\0\0\x04\0\x08\x02", 10));
}

TEST(PlaceholderImages, PanelIdsFromAProjectFileStayInsideTheFolder) {
    Temp_Dir tmp;
    Scoped_Env tmpdir("TMPDIR", tmp.path());
    // The id holds parent-folder steps and shell command syntax. The checks below show that it
    // neither moves the file out of the folder nor runs as a command.
    const std::string id = "../../escaped $(touch owned)";
    const auto result = build_local_panel_images({Panel{.panel_id = id}});
    ASSERT_TRUE(result.is_ok()) << result.error.message;
    // The map keeps the panel's own id; only the file name is sanitised.
    const std::filesystem::path file = result.value.at(id).url.substr(7);
    EXPECT_EQ(file.filename(), "panel_001_" + sanitize_file_id(id) + ".png");
    // The grandparent is TMPDIR, so the file sits one level down, in the panels' folder.
    EXPECT_EQ(file.parent_path().parent_path(), std::filesystem::path(tmp.path()));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // Nothing runs the $(...) part, so no file named after it appears.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("escaped $(touch owned)")));
}

TEST(PlaceholderImages, FailuresOfTheChildAndTheFolder) {
    Temp_Dir tmp;
    Scoped_Env tmpdir("TMPDIR", tmp.path());
    const std::vector<Panel> panels = collect_script_panels(build_local_script("story", 2));

    std::filesystem::create_directory(tmp.file("bin"));
    // This python3 prints to stderr and exits with status 1, and it is the only one on PATH inside
    // the block.
    test::write_script(tmp.file("bin/python3"), "echo 'no space left' >&2\nexit 1\n");
    {
        Scoped_Env path("PATH", tmp.file("bin"));
        const auto failing = build_local_panel_images(panels);
        // The child's stderr is appended word for word, trailing newline included, and the error
        // is marked recoverable.
        EXPECT_EQ(failing.error, new_error(App_Error_Code::Generation, "failed to create panel image: no space left\n", true));
        // On failure the map is empty, with no partial images.
        EXPECT_TRUE(failing.value.empty());
    }
    {
        // This PATH folder was never created, so python3 cannot be started, and the message has
        // nothing after its prefix.
        Scoped_Env path("PATH", tmp.file("empty-bin"));
        const auto missing = build_local_panel_images(panels);
        EXPECT_EQ(missing.error, new_error(App_Error_Code::Generation, "failed to create panel image: ", true));
    }
    // A failed run leaves no folder that nothing would name.
    EXPECT_EQ(test::folder_entries(tmp.path()), std::vector<std::string>{"bin"});
    // A TMPDIR that does not exist is refused. The message quotes TMPDIR and then gives the path
    // with the system's error text.
    Scoped_Env gone("TMPDIR", tmp.file("no-such-folder"));
    EXPECT_EQ(build_local_panel_images(panels).error,
              new_error(App_Error_Code::Generation,
                        "failed to create local panel temp dir: TMPDIR \"" + tmp.file("no-such-folder") +
                            "\" is not used: " + tmp.file("no-such-folder") + ": No such file or directory",
                        true));
    // A TMPDIR where another user could rename the private folder and put a
    // link in its place is not used, and the message names it.
    test::make_shared_folder(tmp.file("shared"));
    Scoped_Env shared("TMPDIR", tmp.file("shared"));
    EXPECT_EQ(build_local_panel_images(panels).error,
              new_error(App_Error_Code::Generation,
                        "failed to create local panel temp dir: TMPDIR \"" + tmp.file("shared") +
                            "\" is not used: another user owns " + tmp.file("shared"),
                        true));
    // The refused folder is left exactly as it was.
    EXPECT_TRUE(test::folder_entries(tmp.file("shared")).empty());
}

// A folder of panels that nothing names goes only when it holds nothing
// but panel files: anything else in it, or a link in its place, keeps it
// whole.
TEST(PlaceholderImages, AFolderIsRemovedOnlyWhenItHoldsNothingButPanels) {
    Temp_Dir tmp;
    Scoped_Env tmpdir("TMPDIR", tmp.path());
    const std::vector<Panel> panels = collect_script_panels(build_local_script("story", 2));
    using Add = std::function<void(const std::string& folder)>;  // what else is put into the panels' folder
    // Returns an Add that writes the given bytes under the given name inside the panels' folder.
    const auto file = [](const std::string& name, const std::string& bytes) -> Add {
        return [=](const std::string& folder) { test::write_file(folder + "/" + name, bytes); };
    };
    struct Case {
        const char* name;
        Add add;
        bool removed;
    };
    // Each case builds a new folder of two panels, adds one thing, and says whether removal should
    // happen. A position of four digits still counts as a panel file. Two digits, a hidden file, a
    // directory or a link with a panel-like name do not.
    const Case cases[] = {
        {"only its panels", [](const std::string&) {}, true},
        {"its panels drawn over", file("panel_001_panel_local_001.png", "drawn"), true},
        {"the panels of a long script", file("panel_1000_panel_local_1000.png", "p"), true},
        {"a note", file("notes.txt", "mine"), false},
        {"a hidden file", file(".keep", ""), false},
        {"a file named almost as a panel", file("panel_01_x.png", ""), false},
        {"a folder named as a panel", [](const std::string& f) { fs::create_directory(f + "/panel_009_x.png"); }, false},
        {"a link named as a panel",
         [&](const std::string& f) { fs::create_symlink(tmp.file("elsewhere"), f + "/panel_009_x.png"); }, false},
    };
    // This is the link case's target; it must survive every case.
    test::write_file(tmp.file("elsewhere"), "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = build_local_panel_images(panels);
        ASSERT_TRUE(built.is_ok()) << built.error.message;
        const std::string folder = fs::path(built.value.at("panel_local_001").url.substr(7)).parent_path().string();
        c.add(folder);
        // The entries are taken before removal so that a kept folder can be shown to be untouched:
        // removal is all or nothing.
        const std::vector<std::string> before = test::folder_entries(folder);
        EXPECT_EQ(remove_local_panel_folder(folder), c.removed);
        // symlink_status counts a link itself as existing, whatever it points to.
        EXPECT_EQ(fs::exists(fs::symlink_status(folder)), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(test::folder_entries(folder), before);
        }
    }
    EXPECT_EQ(test::read_file(tmp.file("elsewhere")), "kept");

    // A link in the folder's place is left, and so is what it leads to.
    const auto built = build_local_panel_images(panels);
    ASSERT_TRUE(built.is_ok()) << built.error.message;
    const std::string folder = fs::path(built.value.at("panel_local_001").url.substr(7)).parent_path().string();
    // A link whose name looks like a panel folder, pointing at a real one.
    fs::create_directory_symlink(folder, tmp.file("comic-local-panels-link"));
    EXPECT_FALSE(remove_local_panel_folder(tmp.file("comic-local-panels-link")));
    EXPECT_TRUE(fs::is_symlink(tmp.file("comic-local-panels-link")));
    // The real folder behind the link keeps both of its panel files.
    EXPECT_EQ(test::folder_entries(folder).size(), 2u);
    // A path that does not exist gives false and does not throw.
    EXPECT_FALSE(remove_local_panel_folder(tmp.file("no-such-folder")));
}

}  // namespace
}  // namespace inkloom
