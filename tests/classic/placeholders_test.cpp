/*
 * Checks the placeholder script and panel images that the classic program builds without any
 * remote service. The fixture points TMPDIR at a fresh temporary folder for each test, so every
 * picture folder the builders create can be found and counted there. The tests cover ids, seeds,
 * file names, fresh folders per call, id sanitising and the error when TMPDIR cannot be used.
 */
#include "classic/placeholders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/script_panels.h"
#include "program/program.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

class ClassicPlaceholders : public ::testing::Test {
protected:
    std::string path_of(const Panel_Image& image) const { return image.url.substr(std::string("file://").size()); }

    // Members are built in declaration order, so this folder already exists when tmpdir below
    // points TMPDIR at it.
    test::Temp_Dir tmp;
    // TMPDIR is restored when the fixture ends, and every folder the builders make lands inside
    // tmp for the test's life.
    test::Scoped_Env tmpdir{"TMPDIR", tmp.path()};
};

TEST_F(ClassicPlaceholders, DesktopScriptOfTwoPages) {
    const Comic_Script script = classic::gui::build_local_script("a kite over the sea", 2);
    EXPECT_EQ(script.title, "Local Script");
    EXPECT_EQ(script.synopsis, "a kite over the sea");
    ASSERT_EQ(script.characters.size(), 1u);
    EXPECT_EQ(script.characters[0].id, "char_001");
    EXPECT_EQ(script.characters[0].name, "Protagonist");
    EXPECT_EQ(script.characters[0].description, "Main character");
    ASSERT_EQ(script.pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Page& page = script.pages[i];
        // Page numbers start at 1 even though the loop index starts at 0.
        EXPECT_EQ(page.page_number, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(page.layout_type, Layout_Type::Grid);
        ASSERT_EQ(page.panels.size(), 1u);
        const Panel& panel = page.panels[0];
        // Ids carry a one-based, three-digit number, so page index 1 gives "panel_local_002".
        EXPECT_EQ(panel.panel_id, i == 0 ? "panel_local_001" : "panel_local_002");
        EXPECT_EQ(panel.shot_type, Shot_Type::Medium);
        EXPECT_EQ(panel.description, "a kite over the sea");
        ASSERT_EQ(panel.dialogue.size(), 1u);
        EXPECT_EQ(panel.dialogue[0].text, "Let's do this.");
        EXPECT_EQ(panel.dialogue[0].emotion_word, "neutral");
    }
    // A zero or negative page count gives an empty page list rather than an error.
    EXPECT_TRUE(classic::gui::build_local_script("x", 0).pages.empty());
    EXPECT_TRUE(classic::gui::build_local_script("x", -3).pages.empty());
    // A page count typed into the window is held to the console's limit.
    EXPECT_EQ(classic::gui::build_local_script("x", 5'000'000).pages.size(), 1000u);
}

// Every page's panel has an id of its own, however many pages: with 12
// pages the placeholder map holds 12 entries, each with its own file and seed.
TEST_F(ClassicPlaceholders, TwelvePagesGiveTwelveDistinctPanels) {
    // The panels come out in page order, one per page, so panel index 11 is the twelfth page's
    // panel.
    const std::vector<Panel> panels = collect_script_panels(classic::gui::build_local_script("idea", 12));
    ASSERT_EQ(panels.size(), 12u);
    // The chosen indexes cross the one-to-two-digit boundary, so index 9 must give "010", not
    // "0010" or "10".
    const struct {
        std::size_t index;
        const char* id;
    } ids[] = {{0, "panel_local_001"}, {5, "panel_local_006"}, {6, "panel_local_007"},
               {9, "panel_local_010"}, {11, "panel_local_012"}};
    for (const auto& c : ids) {
        EXPECT_EQ(panels[c.index].panel_id, c.id);
        // The id helper takes a zero-based index and returns the same id the script builder gave.
        EXPECT_EQ(classic::gui::local_panel_id_by_index(static_cast<std::int64_t>(c.index)), c.id);
    }

    const auto images = classic::gui::build_local_panel_images(panels);
    ASSERT_TRUE(images.is_ok()) << images.error.message;
    ASSERT_EQ(images.value.size(), 12u);
    const Panel_Image& last = images.value.at("panel_local_012");
    // The seed is the panel's one-based position in the list given to the builder, so the twelfth
    // panel gets seed 12.
    EXPECT_EQ(last.seed, 12);
    EXPECT_EQ(last.prompt, "local");
    EXPECT_EQ(last.width, 1024);
    EXPECT_EQ(last.height, 1024);
    // The file name joins that padded position with the panel id.
    EXPECT_EQ(fs::path(path_of(last)).filename(), "panel_012_panel_local_012.png");
    EXPECT_EQ(images.value.at("panel_local_007").seed, 7);

    // Every file is the same small placeholder picture.
    const fs::path folder = fs::path(path_of(last)).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(tmp.path()));
    EXPECT_TRUE(folder.filename().string().starts_with("comic-gui-local-panels-"));
    // Exactly one file per panel, and nothing else, is written to the folder.
    EXPECT_EQ(test::folder_entries(folder.string()).size(), 12u);
    for (const std::string& name : test::folder_entries(folder.string())) {
        EXPECT_EQ(test::read_file((folder / name).string()), classic::LOCAL_PANEL_FILE_BYTES) << name;
    }
}

// One panel regenerated alone is number 001 with seed 1 wherever it sits,
// and each call makes a folder of its own; the console's builder (bound to
// the program) uses its own folder name.
TEST_F(ClassicPlaceholders, EveryCallMakesANewFolder) {
    Panel third;
    third.panel_id = "panel_local_003";
    // The same one-panel list is passed twice, so the only difference between the results is the
    // folder each call makes.
    const auto first = classic::gui::build_local_panel_images({third});
    const auto second = classic::gui::build_local_panel_images({third});
    ASSERT_TRUE(first.is_ok() && second.is_ok());
    const Panel_Image& image = first.value.at("panel_local_003");
    // Seed and file number follow the position in this one-item list, not the 003 in the id.
    EXPECT_EQ(image.seed, 1);
    EXPECT_EQ(fs::path(path_of(image)).filename(), "panel_001_panel_local_003.png");
    EXPECT_NE(fs::path(path_of(image)).parent_path(),
              fs::path(path_of(second.value.at("panel_local_003"))).parent_path());

    // The program's procedure table routes through a builder that writes under a different folder
    // prefix than the window's builder.
    const auto console = program_procedures().build_local_panel_images({third});
    ASSERT_TRUE(console.is_ok());
    EXPECT_TRUE(fs::path(path_of(console.value.at("panel_local_003")))
                    .parent_path()
                    .filename()
                    .string()
                    .starts_with("comic-local-panels-"));
}

// An id from a project file never leaves the folder: it is made safe for a
// file name, while the map keeps the id itself.
TEST_F(ClassicPlaceholders, PanelIdCannotNameAnotherFolder) {
    Panel hostile;
    hostile.panel_id = "../../escape";
    // This uses the classic builder directly rather than the window's one.
    const auto images = classic::build_local_panel_images({hostile});
    ASSERT_TRUE(images.is_ok()) << images.error.message;
    const fs::path file = path_of(images.value.at("../../escape"));
    EXPECT_TRUE(fs::is_regular_file(file));
    // The grandparent is tmp, so the file sits directly in the folder this call made, not above
    // it.
    EXPECT_EQ(file.parent_path().parent_path(), fs::path(tmp.path()));
    EXPECT_EQ(file.filename().string().find('/'), std::string::npos);
}

TEST_F(ClassicPlaceholders, FolderThatCannotBeMade) {
    // Neither "missing" nor "deeper" exists, so the builder cannot make its folder under this
    // TMPDIR.
    test::Scoped_Env missing("TMPDIR", tmp.file("missing/deeper"));
    Panel p;
    p.panel_id = "p";
    const auto images = classic::build_local_panel_images({p});
    EXPECT_EQ(images.error, new_error(App_Error_Code::Generation,
                                      "failed to create local panel temp dir: TMPDIR \"" + tmp.file("missing/deeper") +
                                          "\" is not used: " + tmp.file("missing") + ": No such file or directory",
                                      true));
    // On failure the image map is empty; no partial results are returned.
    EXPECT_TRUE(images.value.empty());
}

}  // namespace
}  // namespace inkloom
