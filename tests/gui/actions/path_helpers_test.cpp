// The desktop window's project and export path rules.

#include "gui/actions/path_helpers.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

// Each format has a suffix, a default file name and a "./" preset path.
TEST(Path_Helpers, PerFormatTable) {
    struct Row {
        Export_Format f;
        const char* suffix;
        const char* filename;
        const char* preset;
    };
    for (const Row& r : {Row{Export_Format::PDF, ".pdf", "comic.pdf", "./comic.pdf"},
                         Row{Export_Format::CBZ, ".cbz", "comic.cbz", "./comic.cbz"},
                         Row{Export_Format::PNG, ".zip", "comic_png.zip", "./comic_png.zip"},
                         Row{static_cast<Export_Format>(9), ".pdf", "comic.pdf", "./comic.pdf"}}) {
        EXPECT_EQ(format_suffix(r.f), r.suffix);
        EXPECT_EQ(default_export_filename_for_format(r.f), r.filename);
        EXPECT_EQ(default_export_path_for_format(r.f), r.preset);
    }
}

TEST(Path_Helpers, NormalizeProjectPath) {
    // Input is trimmed first. A name ending in lowercase ".json" is kept, any other name gets
    // ".comic.json" appended, and blank input gives the default path. "A.JSON" is uppercase, so it
    // gains ".comic.json".
    const std::pair<const char*, const char*> cases[] = {
        {"  story  ", "story.comic.json"}, {"my.json", "my.json"},           {"a/b.comic.json", "a/b.comic.json"},
        {"", "./gui_project.comic.json"},  {"   ", "./gui_project.comic.json"}, {"A.JSON", "A.JSON.comic.json"},
        {" out/comic.json ", "out/comic.json"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(normalize_project_path(in), out) << "'" << in << "'";
        // A save writes where the tidy rule points, and the tidy rule accepts its own result.
        EXPECT_EQ(project_save_path(in), out) << "'" << in << "'";
        // The rule's output is itself accepted as normalized, so applying it twice changes
        // nothing.
        EXPECT_TRUE(project_path_is_normalized(out)) << out;
    }
}

// A name the user gave, ending in ".json", is normalised: the tidy rules
// (alone or with the export path) leave it as it is.
TEST(Path_Helpers, UsersJsonNamesAreKept) {
    for (const char* named : {"comic.json", "d/p.json", "story.comic.json"}) {
        EXPECT_TRUE(project_path_is_normalized(named)) << named;
        std::string project = named;
        EXPECT_EQ(normalize_project_path_with_message(project), std::string("Normalized project path: ") + named);
        std::string exported = "x.pdf";
        // fix_all_paths also leaves a project name the check accepts exactly as the user typed it.
        fix_all_paths(project, exported, Export_Format::PDF);
        EXPECT_EQ(project, named);
    }
    // Where an open looks when no file is at the typed path: the name this
    // program gives a project file.
    EXPECT_EQ(comic_project_path(" out/none.json "), "out/none.comic.json");
    EXPECT_EQ(comic_project_path("a.comic.json"), "a.comic.json");
    EXPECT_EQ(comic_project_path("out"), "out.comic.json");
    EXPECT_EQ(comic_project_path(""), "./gui_project.comic.json");
}

TEST(Path_Helpers, ExportPathForFormat) {
    struct Row {
        const char* path;
        Export_Format f;
        const char* out;
    };
    // ".pdf", ".png" and ".zip" are swapped for the target suffix. Other suffixes, including
    // uppercase ".PDF" and ".tar.gz", stay and get the target suffix appended.
    for (const Row& r : {Row{"out.pdf", Export_Format::CBZ, "out.cbz"}, Row{"out.png", Export_Format::PNG, "out.zip"},
                         Row{"out.zip", Export_Format::PDF, "out.pdf"},
                         Row{"out.tar.gz", Export_Format::PDF, "out.tar.gz.pdf"},
                         Row{"out.PDF", Export_Format::PDF, "out.PDF.pdf"}}) {
        EXPECT_EQ(export_path_for_format(r.path, r.f), r.out) << r.path;
    }
    // Only the last known suffix is trimmed, so "a.pdf.zip" keeps its ".pdf".
    EXPECT_EQ(trim_known_export_suffix("a.pdf.zip"), "a.pdf");  // one suffix only
}

TEST(Path_Helpers, NormalizeExportPathField) {
    std::string path = "   ";
    // A blank field becomes the format's preset. Otherwise the field is trimmed and gets the
    // format's suffix: "  out  " becomes "out.pdf".
    normalize_export_path_field(path, Export_Format::PNG);
    EXPECT_EQ(path, "./comic_png.zip");
    path = "  out  ";
    normalize_export_path_field(path, Export_Format::PDF);
    EXPECT_EQ(path, "out.pdf");
}

TEST(Path_Helpers, PathsDerivedFromTheOtherFolder) {
    // The project's folder is joined with the format's default file name. A "./" or empty folder
    // gives a bare name, and the root "/" is kept.
    EXPECT_EQ(export_path_in_project_dir("projects/a.comic.json", Export_Format::CBZ), "projects/comic.cbz");
    EXPECT_EQ(export_path_in_project_dir("./gui_project.comic.json", Export_Format::PDF), "comic.pdf");
    EXPECT_EQ(export_path_in_project_dir("a.comic.json", Export_Format::PDF), "comic.pdf");
    EXPECT_EQ(export_path_in_project_dir("/a.comic.json", Export_Format::PNG), "/comic_png.zip");
    // The export's folder is joined with the default project file name.
    EXPECT_EQ(project_path_in_export_dir("out/x.pdf"), "out/gui_project.comic.json");
    EXPECT_EQ(project_path_in_export_dir("./gui_export.pdf"), "gui_project.comic.json");
}

TEST(Path_Helpers, Checks) {
    // The path is trimmed before checking, empty never matches, and PNG export expects ".zip", not
    // ".png".
    EXPECT_TRUE(export_path_matches_format("  x.cbz  ", Export_Format::CBZ));
    for (Export_Format f : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        EXPECT_FALSE(export_path_matches_format("", f));
    }
    EXPECT_FALSE(export_path_matches_format("x.png", Export_Format::PNG));
    EXPECT_TRUE(export_path_matches_format("x.zip", Export_Format::PNG));
    EXPECT_TRUE(project_path_is_normalized(" p.comic.json "));
    EXPECT_TRUE(project_path_is_normalized("p.json"));
    // Only the lowercase ".json" ending counts, and blank text is never normalized.
    EXPECT_FALSE(project_path_is_normalized("p.JSON"));
    EXPECT_FALSE(project_path_is_normalized("p"));
    EXPECT_FALSE(project_path_is_normalized("  "));
}

TEST(Path_Helpers, RulesWithMessages) {
    std::string project;
    std::string exported;
    // Two empty fields both fall back to their defaults, and the message names both results.
    EXPECT_EQ(fix_all_paths_with_message(project, exported, Export_Format::PDF),
              "Normalized paths: P=./gui_project.comic.json E=./comic.pdf");

    exported = "out/x.cbz";
    // Each step derives from the other field's current value: the project path from the export
    // folder, then the export path from that new project folder.
    EXPECT_EQ(set_project_path_from_export_with_message(project, exported),
              "Project path from export dir: out/gui_project.comic.json");
    EXPECT_EQ(set_export_path_from_project_with_message(exported, project, Export_Format::PNG),
              "Export path from project dir: out/comic_png.zip");
    EXPECT_EQ(set_export_preset_with_message(exported, Export_Format::CBZ), "Preset export path: ./comic.cbz");
    project = "work/story";
    EXPECT_EQ(normalize_project_path_with_message(project), "Normalized project path: work/story.comic.json");
    exported = " book.png ";
    EXPECT_EQ(normalize_export_path_with_message(exported, Export_Format::PDF), "Normalized export path: book.pdf");

    std::string synced = "elsewhere.pdf";
    // sync overwrites whatever export path was there with the project folder plus the format's
    // default name.
    sync_export_path_to_project_dir("work/story.comic.json", synced, Export_Format::CBZ);
    EXPECT_EQ(synced, "work/comic.cbz");
}

}  // namespace
}  // namespace inkloom
