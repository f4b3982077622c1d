// The program's console driven through a pipe with no service keys: the
// offline walk one command at a time, then "auto all local" for each format;
// the exported files are checked with pdfinfo, qpdf and unzip, and the saved
// project is opened again by a new run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "editor/editor_session.h"
#include "platform/panel_image_file.h"
#include "shared/fd.h"
#include "shared/resource_limits.h"
#include "support/console_run.h"
#include "support/hostile_services.h"
#include "support/other_users.h"
#include "support/shared_pictures.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Temp_Dir;

class Pipeline_Program : public ::testing::Test {
protected:
    // The console with the given commands on its standard input, in the test's
    // folder, keys unset and placeholder folders under the test's own TMPDIR.
    Process_Result console(const std::vector<std::string>& commands, const char* program = INKLOOM_BIN) {
        return console_in(dir.path(), commands, program);
    }
    // The same in another folder.
    Process_Result console_in(const std::string& cwd, const std::vector<std::string>& commands,
                              const char* program = INKLOOM_BIN) {
        std::vector<std::pair<std::string, std::string>> env;
        if (quick_images) {
            env.push_back({"PATH", test::path_with_first(test::write_fake_image_program(tmp.file("image-bin")))});
        }
        return test::run_console(program, cwd, tmp.path(), commands, env);
    }

    // A sound PDF of the given page count.
    static void expect_pdf(const std::string& path, int pages) {
        const std::string info = test::tool_output({"pdfinfo", path});
        EXPECT_NE(info.find("Pages:"), std::string::npos);
        EXPECT_NE(info.find(" " + std::to_string(pages) + "\n"), std::string::npos) << info;
        test::tool_output({"qpdf", "--check", path});
    }

    // A sound zip archive holding exactly these entries.
    static void expect_zip(const std::string& path, const std::string& entries) {
        test::tool_output({"unzip", "-t", path});
        EXPECT_EQ(test::tool_output({"unzip", "-Z1", path}), entries);
    }

    Temp_Dir dir;
    Temp_Dir tmp;
    // A quick stand-in renders the pages instead of ImageMagick.
    bool quick_images = false;
};

TEST_F(Pipeline_Program, OfflineWalkCommandByCommand) {
    // Twelve panels exported four times: the pages are rendered by the quick
    // stand-in; every format's real rendering is checked one line below.
    quick_images = true;
    const Process_Result r = console({
        "set idea a lighthouse keeper befriends a storm",
        "next",
        "generate script local 12",
        "next",
        "generate panels local",
        "next",
        "layout auto",
        "next",
        "export pdf out/walk.pdf",
        "export cbz out/walk.cbz",
        "export png out/walk-pages.zip",
        "saveas out/walk.json",
    });
    test::expect_console_answers(r, {
        "story idea updated",
        "next: generate script local 2",
        "local script generated (12 pages)",
        "next: generate panels local",
        "local panel images generated (12)",  // one id, one image per panel
        "next: layout auto",
        "layout generated (2 pages)",
        "next: export pdf ./comic.pdf",
        "exported out/walk.pdf",
        "exported out/walk.cbz",
        "exported out/walk-pages.zip",
        "saved to out/walk.json",
    });
    expect_pdf(dir.file("out/walk.pdf"), 2);
    expect_zip(dir.file("out/walk.cbz"), "ComicInfo.xml\npage_001.jpg\npage_002.jpg\n");
    expect_zip(dir.file("out/walk-pages.zip"), "page_001.png\npage_002.png\n");

    // The placeholders went to the run's own TMPDIR.
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
        folders += entry.path().filename().string().starts_with("comic-local-panels-");
    }
    EXPECT_EQ(folders, 1);

    // A new run opens the saved project: everything is there and it exports again.
    const Process_Result again = console({"load out/walk.json", "ready", "export pdf out/again.pdf"});
    test::expect_console_answers(again, {"loaded from out/walk.json", "exported out/again.pdf"});
    EXPECT_NE(again.out.find("Ready\n- script generated: yes\n- panel images generated: yes\n"
                             "- layout generated: yes\n- export ready: yes\n"),
              std::string::npos)
        << again.out;
    expect_pdf(dir.file("out/again.pdf"), 2);
}

// One case per program and format; each runs as a test of its own, so the
// real renderings run side by side.
struct One_Line_Case {
    const char* name;
    const char* program;
    std::string format;
    std::string file;
    std::string entries;  // empty for the PDF
};

// Names the case in test listings.
void PrintTo(const One_Line_Case& c, std::ostream* os) { *os << c.name; }

class Pipeline_Program_One_Line : public Pipeline_Program, public ::testing::WithParamInterface<One_Line_Case> {};

TEST_P(Pipeline_Program_One_Line, OneLineFromIdeaToEachFormat) {
    const One_Line_Case& c = GetParam();
    const std::string command = "auto all local " + c.format + " ./" + c.file + " 4";
    const Process_Result r = console({"set idea a cat runs a night bakery", command, "status"}, c.program);
    test::expect_console_answers(r, {"auto all local exported ./" + c.file + " (4 pages)"});
    EXPECT_NE(r.out.find("screen=Export step=Complete"), std::string::npos) << r.out;
    if (c.entries.empty()) {
        expect_pdf(dir.file(c.file), 1);
    } else {
        expect_zip(dir.file(c.file), c.entries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Pipeline_Program_One_Line,
    ::testing::Values(One_Line_Case{"inkloom_pdf", INKLOOM_BIN, "pdf", "out/comic.pdf", ""},
                      One_Line_Case{"inkloom_cbz", INKLOOM_BIN, "cbz", "out/comic.cbz", "ComicInfo.xml\npage_001.jpg\n"},
                      One_Line_Case{"inkloom_png", INKLOOM_BIN, "png", "out/comic.zip", "page_001.png\n"},
                      One_Line_Case{"inkloom_lite_cbz", INKLOOM_LITE_BIN, "cbz", "out/lite.cbz",
                                    "ComicInfo.xml\npage_001.jpg\n"}),
    [](const ::testing::TestParamInfo<One_Line_Case>& info) { return std::string(info.param.name); });

// What the working folder holds is neither run nor read by the children:
// modules named as those the archiver, the placeholder builder and img2pdf
// import (each would leave a marker and end its Python with success, so an
// export would be said to be written and leave an empty file), with
// Debian's python3 first on PATH and a PYTHONPATH whose empty entry names
// the working folder; and a picture called "xc:white", which ImageMagick
// would draw every page on in place of the white canvas.
class Pipeline_Program_Planted : public Pipeline_Program, public ::testing::WithParamInterface<const char*> {};

TEST_P(Pipeline_Program_Planted, NothingOfTheWorkingFolderRunsOrIsRead) {
    const std::vector<std::string> modules{"struct", "zipfile", "zlib"};
    for (const std::string& name : modules) {
        test::write_file(dir.file(name + ".py"),
                         "open('" + tmp.file("ran-" + name) + "', 'w').close()\nraise SystemExit(0)\n");
    }
    test::write_file(dir.file("xc:white"), test::png_bytes());
    const Process_Result r = test::run_console(
        GetParam(), dir.path(), tmp.path(),
        {"set idea a keeper of bees", "generate script local 2", "generate panels local", "layout auto",
         "export cbz out/c.cbz", "export png out/p.zip", "export pdf out/c.pdf"},
        {{"PATH", test::path_with_first("/usr/bin")}, {"PYTHONPATH", ":/nowhere"}});
    test::expect_console_answers(
        r, {"local panel images generated (2)", "exported out/c.cbz", "exported out/p.zip", "exported out/c.pdf"});
    for (const std::string& name : modules) EXPECT_FALSE(test::file_exists(tmp.file("ran-" + name))) << name;
    EXPECT_EQ(test::folder_entries(dir.path()),
              (std::vector<std::string>{"out", "struct.py", "xc:white", "zipfile.py", "zlib.py"}));

    expect_zip(dir.file("out/c.cbz"), "ComicInfo.xml\npage_001.jpg\n");
    expect_zip(dir.file("out/p.zip"), "page_001.png\n");
    expect_pdf(dir.file("out/c.pdf"), 1);
    // The page is drawn on a white canvas of the page's size.
    const std::string page = test::tool_output({"unzip", "-p", dir.file("out/p.zip"), "page_001.png"});
    ASSERT_GT(page.size(), 24u);
    const auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = at; i < at + 4; ++i) v = (v << 8) | static_cast<unsigned char>(page[i]);
        return v;
    };
    EXPECT_EQ(word(16), 2480u);  // A4
    EXPECT_EQ(word(20), 3508u);
}

INSTANTIATE_TEST_SUITE_P(Programs, Pipeline_Program_Planted, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

TEST_F(Pipeline_Program, FailuresArePrintedAndTheConsoleGoesOn) {
    const Process_Result r = console({
        "generate panels local",
        "layout auto",
        "export pdf out/nothing.pdf",
        "generate script 3",
        "status",
    });
    ASSERT_TRUE(r.started);
    for (const char* line : {"error: no script panels available\n", "error: no layouts available for export\n",
                             "error: DEEPSEEK_API_KEY is missing\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("out/nothing.pdf")));
    EXPECT_NE(r.out.find("exiting tui"), std::string::npos);
}

// A panel edited in the window and saved with its project is found when the
// project is opened from another folder: the console exports it there.
TEST_F(Pipeline_Program, AnEditedProjectExportsFromAnotherFolder) {
    const Process_Result made = console({
        "set idea a lighthouse keeper befriends a storm",
        "generate script local 1",
        "generate panels local",
        "layout auto",
        "saveas ./a.comic.json",
    });
    test::expect_console_answers(made, {});
    {
        // The window's editor paints on the panel and the project is saved.
        test::Scoped_Cwd in_project(dir.path());
        Result<Comic_State> loaded = load_project("a.comic.json");
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        Comic_State state = std::move(loaded.value);
        ASSERT_EQ(state.panel_images.size(), 1u);
        const std::string panel_id = state.panel_images.begin()->first;
        Panel_Editor_State ed;
        const Read_Panel_Image image =
            read_panel_image_file(state.panel_images[panel_id].url.substr(7), resource_limits().max_image_bytes);
        ASSERT_EQ(image.problem, "");
        ASSERT_TRUE(editor_open_image(ed, panel_id, image.image));
        ed.drawing_layer.at(0, 0) = Color{0, 0, 0, 255};
        ASSERT_EQ(editor_commit_panel(ed, state, "./a.comic.json").status, "Panel edit saved");
        ASSERT_TRUE(is_ok(save_project("a.comic.json", state)));
        EXPECT_NE(test::read_file("a.comic.json").find("\"file://./assets/a-" + panel_id + "-"), std::string::npos);
    }

    fs::create_directories(dir.file("elsewhere"));
    const Process_Result r = test::run_console(INKLOOM_BIN, dir.file("elsewhere"), tmp.path(),
                                               {"open " + dir.file("a.comic.json"), "export pdf ./x.pdf"});
    test::expect_console_answers(r, {});
    EXPECT_EQ(r.out.find("does not exist"), std::string::npos) << r.out;
    expect_pdf(dir.file("elsewhere/x.pdf"), 1);
}

// A project opened by a relative path in its own folder and saved into
// another folder keeps every picture: the saved file names the project's
// "assets" by their path, so a run in any folder exports it.
TEST_F(Pipeline_Program, ASaveIntoAnotherFolderKeepsThePicturesOfAProjectOpenedInItsOwnFolder) {
    quick_images = true;
    const Process_Result made = console({"generate script local 2", "generate panels local", "layout auto",
                                         "saveas ./rel.comic.json"});
    test::expect_console_answers(made, {"saved to ./rel.comic.json"});
    // The pictures move into the project's "assets", named relatively
    // there, as the window's edits are.
    const std::string project = dir.file("rel.comic.json");
    std::string text = test::read_file(project);
    int moved = 0;
    for (std::size_t url = text.find("file://"); url != std::string::npos; url = text.find("file://", url + 1)) {
        const std::size_t end = text.find('"', url);
        const std::string name = "assets/panel" + std::to_string(++moved) + ".png";
        fs::copy_file(text.substr(url + 7, end - url - 7), dir.file(name));
        text.replace(url, end - url, "file://./" + name);
    }
    ASSERT_EQ(moved, 2);
    test::write_file(project, text);

    Temp_Dir elsewhere;
    const std::string saved_as = elsewhere.file("y.comic.json");
    test::expect_console_answers(console({"open rel.comic.json", "saveas " + saved_as}),
                                 {"loaded from rel.comic.json", "saved to " + saved_as});
    EXPECT_EQ(test::read_file(saved_as).find("file://./"), std::string::npos) << test::read_file(saved_as);

    for (const std::string& from : {elsewhere.path(), tmp.path()}) {
        const Process_Result r = console_in(from, {"open " + saved_as, "export pdf ./x.pdf"});
        test::expect_console_answers(r, {"exported ./x.pdf"});
        expect_pdf(from + "/x.pdf", 1);
        fs::remove(from + "/x.pdf");
    }
}

// A project saved in a sub-folder while the editor wrote its edits to the
// working folder's "assets" ("file://./assets/edited_<id>.png") still exports
// from the working folder; with the image in neither place the message names
// both.
TEST_F(Pipeline_Program, AnEditOfTheWorkingFolderIsFoundForAProjectInASubFolder) {
    quick_images = true;
    const Process_Result made = console({"generate script local 1", "generate panels local", "layout auto",
                                         "saveas out/p.comic.json"});
    test::expect_console_answers(made, {"saved to out/p.comic.json"});
    const std::string project = dir.file("out/p.comic.json");
    std::string text = test::read_file(project);
    const std::size_t url = text.find("file://");
    ASSERT_NE(url, std::string::npos);
    const std::size_t end = text.find('"', url);
    const std::string placeholder = text.substr(url + 7, end - url - 7);
    text.replace(url, end - url, "file://./assets/edited_panel_local_001.png");
    test::write_file(project, text);
    fs::create_directories(dir.file("assets"));
    fs::copy_file(placeholder, dir.file("assets/edited_panel_local_001.png"));

    const Process_Result r = console({"open out/p.comic.json", "export pdf out/x.pdf"});
    test::expect_console_answers(r, {"exported out/x.pdf"});
    expect_pdf(dir.file("out/x.pdf"), 1);

    fs::remove(dir.file("assets/edited_panel_local_001.png"));
    const Process_Result gone = console({"open out/p.comic.json", "export pdf out/y.pdf"});
    EXPECT_NE(gone.out.find("error: failed to read panel image panel_local_001 (out/assets/edited_panel_local_001.png"
                            " or, from the working folder, ./assets/edited_panel_local_001.png): "
                            "No such file or directory\n"),
              std::string::npos)
        << gone.out;
}

// A folder on the way that is another user's link (to a private folder of
// the user's) takes neither the export nor the project: the console says
// why, naming the link, and the private folder stays empty.
TEST_F(Pipeline_Program, NothingIsWrittenThroughAnotherUsersFolderLink) {
    quick_images = true;
    Temp_Dir elsewhere;
    test::make_private_folder(elsewhere.file("private"));
    fs::create_directories(dir.file("shared"));
    test::plant_link_of_another_user(elsewhere.file("private"), dir.file("shared/sub"));
    const Process_Result r = console({"generate script local 1", "generate panels local", "layout auto",
                                      "export cbz shared/sub/out.cbz", "saveas shared/sub/p.comic.json"});
    ASSERT_TRUE(r.started);
    for (const std::string what : {"export output", "project"}) {
        const std::string line =
            "error: failed to create " + what + " directory: shared/sub is a link owned by another user\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(test::folder_entries(elsewhere.file("private")).empty());
    EXPECT_EQ(test::folder_entries(dir.path()), std::vector<std::string>{"shared"});
}

// An export onto a folder says which path it refused, in every format, and
// leaves the folder as it was.
TEST_F(Pipeline_Program, AnExportOntoAFolderNamesIt) {
    quick_images = true;
    fs::create_directories(dir.file("shared"));
    Process_Result r = console({"generate script local 1", "generate panels local", "layout auto",
                                "export pdf shared", "export cbz shared", "export png ./shared"});
    ASSERT_TRUE(r.started);
    for (const char* path : {"shared", "shared", "./shared"}) {
        const std::string line = std::string("error: failed to create export output file: ") + path + ": Is a directory\n";
        const std::size_t at = r.out.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.out;
        if (at != std::string::npos) r.out.erase(at, line.size());
    }
    EXPECT_TRUE(test::folder_entries(dir.file("shared")).empty());
}

// Each local generation writes its panels into a folder of its own in
// TMPDIR; a later one lets the folders of those it replaced go once
// nothing the session holds names them: thirty in one session leave the
// project's alone. A project the session saved keeps its panels, and so
// does one it opened (made by an earlier session); a generation for one
// page keeps the folder that still holds the other pages' panels.
TEST_F(Pipeline_Program, ALaterLocalGenerationRemovesThePanelsOfTheOneItReplaced) {
    // A quick stand-in for python3 gives the placeholder picture (what it
    // shows does not matter here), so forty generations take seconds.
    test::write_file(tmp.file("placeholder.png"), test::png_bytes());
    std::filesystem::create_directories(tmp.file("python-bin"));
    test::write_script(tmp.file("python-bin/python3"), "exec cat '" + tmp.file("placeholder.png") + "'\n");
    const auto console = [&](const std::vector<std::string>& commands) {
        return test::run_console(INKLOOM_BIN, dir.path(), tmp.path(), commands,
                                 {{"PATH", test::path_with_first(tmp.file("python-bin"))}});
    };
    const auto panel_folders = [&] {
        std::set<std::string> folders;
        for (const std::string& name : test::folder_entries(tmp.path())) {
            if (name.starts_with("comic-local-panels-")) folders.insert(tmp.file(name));
        }
        return folders;
    };
    // The panel folders a saved project names; every panel it names is there.
    const auto named_by = [&](const std::string& project) {
        std::set<std::string> folders;
        const Result<Comic_State> loaded = load_project(dir.file(project));
        EXPECT_TRUE(loaded.is_ok()) << loaded.error.message;
        for (const auto& [id, image] : loaded.value.panel_images) {
            const fs::path file = image.url.substr(std::string("file://").size());
            EXPECT_TRUE(fs::is_regular_file(file)) << project << ": " << file;
            folders.insert(file.parent_path().string());
        }
        return folders;
    };

    std::vector<std::string> thirty = {"set idea a fox", "generate script local 2"};
    for (int i = 0; i < 30; ++i) thirty.push_back("generate panels local");
    thirty.push_back("saveas out/thirty.json");
    test::expect_console_answers(console(thirty), {"saved to out/thirty.json"});
    const std::set<std::string> first = panel_folders();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(named_by("out/thirty.json"), first);

    // Opened again: its folder stays. The folder of the panels saved next
    // stays; the one after goes; the one of page 1 stays beside page 2's;
    // the last goes when a saved project is opened in its place.
    const Process_Result again =
        console({"open out/thirty.json", "generate panels local", "saveas out/saved.json", "generate panels local",
                 "generate panels local", "generate panels local page 2", "saveas out/paged.json",
                 "generate panels local", "open out/saved.json"});
    test::expect_console_answers(again, {"loaded from out/saved.json"});
    const std::set<std::string> saved = named_by("out/saved.json");
    const std::set<std::string> paged = named_by("out/paged.json");
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(paged.size(), 2u);
    std::set<std::string> kept = first;
    kept.insert(saved.begin(), saved.end());
    kept.insert(paged.begin(), paged.end());
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(panel_folders(), kept);
    EXPECT_EQ(named_by("out/thirty.json"), first);
}

// A save or an export over the user's own file keeps its access control
// list exactly, and an export takes nothing of a TMPDIR whose default
// entries let another user write what is made in it: the file it replaces
// keeps its permissions, and a new one has what a file made in its folder
// has. In inkloom and in inkloom-classic (whose PDF is written beside its
// target, its archives made in TMPDIR and moved in).
TEST_F(Pipeline_Program, ASaveOrAnExportKeepsTheFilesPermissionsAndTakesNoneOfTMPDIRs) {
    quick_images = true;
    test::add_acl_entries(tmp.path(), "d:u:nobody:rwx,d:g::rwx");
    struct Row {
        const char* name;
        const char* program;
        const char* format;  // of the export over an existing file
    };
    const Row rows[] = {{"inkloom", INKLOOM_BIN, "pdf"}, {"classic", INKLOOM_CLASSIC_BIN, "cbz"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string here = dir.file(row.name);
        fs::create_directories(here);
        // The project: the owning group (which has another member) may
        // only read, a group of the user's alone may write.
        const std::string project = here + "/p.comic.json";
        test::write_file(project, "{}");
        ASSERT_EQ(::chown(project.c_str(), 0, test::ANOTHER_USER), 0);
        ASSERT_EQ(::chmod(project.c_str(), 0664), 0);
        test::add_acl_entries(project, "g::r,g:0:rw,m::rw");
        const std::string replaced = here + "/old." + row.format;
        test::write_file(replaced, "old");
        ASSERT_EQ(::chmod(replaced.c_str(), 0664), 0);
        const std::string made_here = here + "/made-here";
        ASSERT_TRUE(Fd(::open(made_here.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)).ok());
        const std::string new_file = test::acl_text(made_here);
        fs::remove(made_here);
        const std::string project_before = test::acl_text(project);
        const std::string replaced_before = test::acl_text(replaced);
        const std::string folder = std::string(row.name) + "/";
        const Process_Result r = console({"generate script local 1", "generate panels local", "layout auto",
                                          "export " + std::string(row.format) + " " + folder + "old." + row.format,
                                          "export png " + folder + "new.zip", "saveas " + folder + "p.comic.json"},
                                         row.program);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(test::read_file(replaced), "old");
        EXPECT_NE(test::read_file(project), "{}");
        EXPECT_EQ(test::acl_text(project), project_before);
        EXPECT_EQ(test::acl_text(replaced), replaced_before);
        EXPECT_EQ(test::acl_text(here + "/new.zip"), new_file);
    }
}

TEST_F(Pipeline_Program, DemoScriptWritesTheComicAndSaysWhere) {
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env = {{"TMPDIR", tmp.path()}, {"INKLOOM", INKLOOM_BIN}, {"OUT_DIR", "out"}};
    // A line break in the idea stays inside the one "set idea" command.
    const Process_Result r = test::run_program(
        "bash", {std::string(INKLOOM_SOURCE_DIR) + "/scripts/demo.sh", "a fox\nsaveas stray.json"}, how);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string out = dir.file("out");
    EXPECT_EQ(r.out, "Story idea: a fox saveas stray.json\n"
                     "PDF written to " + out + "/comic.pdf\n"
                     "CBZ written to " + out + "/comic.cbz\n"
                     "PNG pages written to " + out + "/comic-pages.zip\n"
                     "Project saved to " + out + "/comic.json\n");
    EXPECT_FALSE(fs::exists(dir.file("stray.json")));
    // Twelve panels on two pages.
    expect_pdf(out + "/comic.pdf", 2);
    expect_zip(out + "/comic.cbz", "ComicInfo.xml\npage_001.jpg\npage_002.jpg\n");
    expect_zip(out + "/comic-pages.zip", "page_001.png\npage_002.png\n");
    // The demo's stand-in pictures show on the pages: tinted cards with
    // lettering, not white panels on a white page.
    test::tool_output({"pdftoppm", "-r", "20", "-png", "-f", "1", "-l", "1", "-singlefile", out + "/comic.pdf",
                       dir.file("page")});
    EXPECT_GT(std::stoi(test::tool_output({"convert", dir.file("page.png"), "-format", "%k", "info:"})), 100);
    // The placeholder panels the project points at stay beside it, not in
    // TMPDIR; beside them only the files the demo names and its log (no
    // empty "assets" folder of the saves).
    std::vector<std::string> panel_folders;
    std::vector<std::string> files;
    for (const std::string& name : test::folder_entries(out)) {
        (name.starts_with("comic-local-panels-") ? panel_folders : files).push_back(name);
    }
    ASSERT_EQ(panel_folders.size(), 1u);
    EXPECT_EQ(files, (std::vector<std::string>{"comic-pages.zip", "comic.cbz", "comic.json", "comic.pdf",
                                               "demo-console.log"}));
    EXPECT_TRUE(test::folder_entries(tmp.path()).empty());
    EXPECT_NE(test::read_file(out + "/comic.json").find(panel_folders[0] + "/panel_001_"), std::string::npos);

    // A second run's project points at panels of its own: the first run's
    // folder goes, and a folder of that name holding anything else stays.
    fs::create_directories(out + "/comic-local-panels-mine");
    test::write_file(out + "/comic-local-panels-mine/notes.txt", "mine");
    const Process_Result again =
        test::run_program("bash", {std::string(INKLOOM_SOURCE_DIR) + "/scripts/demo.sh", "a fox"}, how);
    ASSERT_EQ(again.exit_code, 0) << again.err;
    std::vector<std::string> after;
    for (const std::string& name : test::folder_entries(out)) {
        if (name.starts_with("comic-local-panels-") && name != "comic-local-panels-mine") after.push_back(name);
    }
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], panel_folders[0]);
    EXPECT_NE(test::read_file(out + "/comic.json").find(after[0] + "/panel_001_"), std::string::npos);
    EXPECT_EQ(test::read_file(out + "/comic-local-panels-mine/notes.txt"), "mine");
}

// A project in a shared sticky folder whose panel picture another user
// turned into a link to the user's private photo, or reached through a
// link of theirs, or the user's own link where others may write: the
// export draws none of it, as root and as an ordinary user, fails naming
// the link and writes nothing. The user's own link in the user's own
// folder is drawn.
TEST(Pipeline_Program_Shared_Pictures, APictureIsReadThroughNoLinkAnotherUserCouldHavePlaced) {
    for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
        const test::Shared_Pictures_Scene scene(writer);
        for (const test::Picture_Link how :
             {test::Picture_Link::theirs, test::Picture_Link::own_in_open_folder,
              test::Picture_Link::theirs_on_the_way, test::Picture_Link::own_in_own_folder}) {
            const std::string refusal = scene.make_p2(how);
            SCOPED_TRACE("writer " + std::to_string(writer) + ": " + (refusal.empty() ? "read" : refusal));
            const Process_Result r = scene.console(INKLOOM_BIN, {"export cbz out.cbz"});
            ASSERT_TRUE(r.started) << r.start_error;
            if (refusal.empty()) {
                test::expect_console_answers(r, {"exported out.cbz"});
                EXPECT_EQ(test::tool_output({"unzip", "-Z1", scene.share + "/out.cbz"}),
                          "ComicInfo.xml\npage_001.jpg\n");
                fs::remove(scene.share + "/out.cbz");
                continue;
            }
            const std::string line = "error: failed to read panel image p2 (./pics/p2.png): " + refusal + "\n";
            EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_FALSE(test::file_exists(scene.share + "/out.cbz"));
        }
    }
}

}  // namespace
}  // namespace inkloom
