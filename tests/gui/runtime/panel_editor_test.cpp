// The editor's lifecycle on a desktop state without a window: opening,
// committing (file, panel, texture cache, dirty flag), a failing write, and
// scripted frames through its toolbar.

#include "gui/runtime/panel_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/storage.h"
#include "editor/editor_controls.h"
#include "editor/editor_session.h"
#include "editor/editor_test_support.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/job_actions.h"
#include "gui/actions/leave_question.h"
#include "gui/actions/service_jobs.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/images/image_decodes.h"
#include "gui/runtime/press_targets.h"
#include "shared/file_names.h"
#include "support/hostile_services.h"
#include "support/other_users.h"
#include "support/png_streams.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// The action log holds the text among its entries.
bool logged(const Action_Log& log, std::string_view text) {
    return std::find(log.entries.begin(), log.entries.end(), text) != log.entries.end();
}

using test::read_file;
using test::write_file;

// A commit that found the disk full: the failure names the edited image it
// could not write.
constexpr const char* DISK_FULL_ON_EDIT =
    "Failed to save edited image: .*/[^/]+-p1-[0-9a-f]{8}\\.png: No space left on device";

constexpr Color INK{230, 41, 55, 255};

Rgba_Image known_image() {
    Rgba_Image image = make_rgba_image(4, 3, Color{100, 150, 200, 255});
    image.at(0, 0) = Color{10, 20, 30, 255};
    image.at(3, 2) = Color{250, 5, 128, 90};
    return image;
}

Rgba_Image with_brightness(Rgba_Image image, int b) {
    for (Color& c : image.pixels) {
        c.r = static_cast<unsigned char>(std::clamp(c.r + b, 0, 255));
        c.g = static_cast<unsigned char>(std::clamp(c.g + b, 0, 255));
        c.b = static_cast<unsigned char>(std::clamp(c.b + b, 0, 255));
    }
    return image;
}

Rgba_Image read_png(const std::string& path) {
    Result<Rgba_Image> r = load_rgba_image(path);
    EXPECT_TRUE(r.is_ok()) << path;
    return r.value;
}

// A project folder with one panel image "p1" and a desktop state on it.
class Panel_Editor_Test : public ::testing::Test {
protected:
    test::Temp_Dir dir;
    test::Scoped_Cwd cwd{dir.path()};
    GUI_App_State app;

    void SetUp() override {
        std::filesystem::create_directories("in");
        write_file("in/p1.png", encode_png(known_image()));
        write_file("in/broken.png", "not an image");
        Comic_State state;
        state.panel_images["p1"] =
            Panel_Image{.url = "file://./in/p1.png", .width = 4, .height = 3, .seed = 9, .prompt = "a cat"};
        state.panel_images["broken"] = Panel_Image{.url = "file://./in/broken.png"};
        state.panel_images["gone"] = Panel_Image{.url = "file://./in/missing.png"};
        state.panel_images["empty"] = Panel_Image{};
        // The script's panels: an edit is saved only under one of them.
        Page page;
        for (const char* id : {"p1", "p2", "named-txt", "../up and away"}) page.panels.push_back(Panel{.panel_id = id});
        state.script.pages.push_back(page);
        app = new_gui_app_state(std::move(state), 0);
        app.panel_textures.textures["p1"] = Texture2D{.id = 77, .width = 4, .height = 3};
    }

    Panel_Image& panel(const std::string& id) { return app.controller.state.panel_images[id]; }
};

TEST_F(Panel_Editor_Test, OpenNeedsALoadableImage) {
    for (const char* id : {"nope", "broken", "gone", "empty"}) {
        EXPECT_FALSE(editor_open(app, id)) << id;
        EXPECT_FALSE(app.editor.active) << id;
    }
    ASSERT_TRUE(editor_open(app, "p1"));
    const Panel_Editor_State& ed = app.editor;
    EXPECT_TRUE(ed.active);
    EXPECT_EQ(ed.panel_id, "p1");
    EXPECT_EQ(ed.base_image.pixels, known_image().pixels);
    EXPECT_EQ(ed.current_tool, Editor_Tool::Pen);
    EXPECT_EQ(ed.brush_color, (Color{0, 0, 0, 255}));
    EXPECT_EQ(ed.brush_size, 4);
    EXPECT_EQ(ed.zoom, 1);
    EXPECT_TRUE(ed.undo_stack.empty());

    // A failed open closes the editor that was open.
    EXPECT_FALSE(editor_open(app, "broken"));
    EXPECT_FALSE(app.editor.active);
}

// The editor reads its image through the window's check and pixel bound:
// a PNG named .txt opens (its bytes decide), a pipe, a huge image or a
// download that failed is refused with the reason, before anything is
// decoded or anything blocks.
TEST_F(Panel_Editor_Test, OpenTakesTheImageThroughTheWindowsCheckAndSaysWhyNot) {
    write_file("in/photo.txt", encode_png(known_image()));
    write_file("in/huge.png", test::png_header(16000, 16000) + std::string(64, '\0'));
    ::mkfifo("in/pipe.png", 0600);
    panel("named-txt").url = "file://./in/photo.txt";
    panel("huge").url = "file://./in/huge.png";
    panel("pipe").url = "./in/pipe.png";
    struct Case {
        const char* id;
        bool opens;
        std::string why;
    };
    const Case cases[] = {
        {"named-txt", true, ""},
        {"huge", false, "./in/huge.png: 16000 x 16000 pixels, more than the 16777216 (4096 x 4096) the window shows"},
        {"pipe", false, "./in/pipe.png: not a regular file"},
        {"broken", false, "./in/broken.png: not a PNG, JPEG or WebP image"},
        {"gone", false, "./in/missing.png: No such file or directory"},
        {"nope", false, ""},
    };
    for (const Case& c : cases) {
        std::string why = "unchanged";
        EXPECT_EQ(editor_open(app, c.id, &why), c.opens) << c.id;
        EXPECT_EQ(app.editor.active, c.opens) << c.id;
        if (!c.opens) {
            EXPECT_EQ(why, c.why) << c.id;
        }
    }
}

// The only file in folder (there must be exactly one).
std::string only_file(const std::string& folder) {
    const std::vector<std::string> entries = test::folder_entries(folder);
    EXPECT_EQ(entries.size(), 1u) << folder;
    return entries.empty() ? "" : folder + "/" + entries.front();
}

TEST_F(Panel_Editor_Test, CommitWritesThePngAndRepointsThePanel) {
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.adjustments.brightness = 0.05f;  // +12
    app.editor.drawing_layer.at(1, 1) = INK;

    EXPECT_EQ(editor_commit(app), "Panel edit saved");

    // Never saved: the project's images go to ./assets, named for no project.
    Rgba_Image expected = with_brightness(known_image(), 12);
    expected.at(1, 1) = INK;
    const std::string first = "./assets/" + edited_image_name("", "p1", expected);
    EXPECT_EQ(first.rfind("./assets/unsaved-p1-", 0), 0u) << first;
    EXPECT_EQ(only_file("./assets"), first);
    EXPECT_EQ(read_png(first).pixels, expected.pixels);
    EXPECT_EQ(panel("p1").url, "file://" + first);
    EXPECT_EQ(panel("p1").seed, 9);
    EXPECT_EQ(panel("p1").prompt, "a cat");
    EXPECT_FALSE(app.panel_textures.textures.contains("p1"));
    EXPECT_TRUE(app.is_dirty);
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(editor_commit(app), "No editor active");

    // The edited panel opens from its edited file; the next commit writes a
    // new file and leaves the earlier one as it was.
    const std::string first_bytes = read_file(first);
    ASSERT_TRUE(editor_open(app, "p1"));
    EXPECT_EQ(app.editor.base_image.pixels, expected.pixels);
    app.editor.adjustments.brightness = -0.05f;
    EXPECT_EQ(editor_commit(app), "Panel edit saved");
    const Rgba_Image twice = with_brightness(expected, -12);
    const std::string second = "./assets/" + edited_image_name("", "p1", twice);
    EXPECT_NE(second, first);
    EXPECT_EQ(read_png(second).pixels, twice.pixels);
    EXPECT_EQ(read_file(first), first_bytes);
    EXPECT_EQ(panel("p1").url, "file://" + second);
}

// A commit with no stroke and no adjustment writes nothing and says so.
TEST_F(Panel_Editor_Test, CommitWithoutEditsWritesNothing) {
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.adjustments.tint_color = Color{255, 0, 0, 255};  // no effect at amount 0
    EXPECT_FALSE(editor_has_edits(app.editor));
    EXPECT_EQ(editor_commit(app), "No changes to commit: the panel image is unchanged");
    EXPECT_FALSE(app.editor.active);
    EXPECT_FALSE(test::file_exists("assets"));
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    EXPECT_TRUE(app.panel_textures.textures.contains("p1"));
    EXPECT_FALSE(app.is_dirty);

    // A stroke, even one undone to nothing, or an adjustment is an edit.
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.committed_strokes.push_back(Brush_Stroke{.points = {{1, 1}}});
    EXPECT_TRUE(editor_has_edits(app.editor));
    app.editor.committed_strokes.clear();
    app.editor.adjustments.saturation = -1;
    EXPECT_TRUE(editor_has_edits(app.editor));
}

// The edited image's name in a shared assets folder may already be a link
// that someone else planted there, naming a file of the user's that does
// not exist yet: the commit refuses it with the link's path and creates
// nothing through it.
TEST_F(Panel_Editor_Test, CommitRefusesALinkOwnedByAnotherUser) {
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.adjustments.brightness = 0.05f;
    const std::string name = edited_image_name("", "p1", with_brightness(known_image(), 12));
    std::filesystem::create_directories("assets");
    const std::string link = "./assets/" + name;
    std::filesystem::create_symlink(dir.file("planted-target"), link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    EXPECT_EQ(editor_commit(app), "Failed to save edited image: " + link + " is a link owned by another user");
    EXPECT_FALSE(test::file_exists(dir.file("planted-target")));
    EXPECT_EQ(test::folder_entries("assets"), std::vector<std::string>{name});
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    EXPECT_TRUE(app.editor.active);
}

// A project whose folder, or whose "assets" folder, is another user's link
// (to a folder of the user's) gets no edited image there: the commit is
// refused naming the link, the folder it names stays empty and the editor
// stays open with the edit.
TEST_F(Panel_Editor_Test, CommitRefusesAFolderLinkOwnedByAnotherUser) {
    test::make_private_folder(dir.file("private"));
    std::filesystem::create_directories("shared");
    test::plant_link_of_another_user(dir.file("private"), "shared/sub");
    std::filesystem::create_directories("beside");
    test::plant_link_of_another_user(dir.file("private"), "beside/assets");
    const std::pair<std::string, std::string> cases[] = {
        {"shared/sub/story.comic.json", "shared/sub is a link owned by another user"},
        {"beside/story.comic.json", "beside/assets is a link owned by another user"},
        {"./story.comic.json", ""},  // the working folder's own "assets": the edit is saved
    };
    for (const auto& [project_file, refusal] : cases) {
        SCOPED_TRACE(project_file);
        app.project_files.project_file = project_file;
        ASSERT_TRUE(editor_open(app, "p1"));
        app.editor.adjustments.brightness = 0.05f;
        if (refusal.empty()) {
            EXPECT_EQ(editor_commit(app), "Panel edit saved");
            continue;
        }
        EXPECT_EQ(editor_commit(app), "Failed to save edited image: " + refusal);
        EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
        EXPECT_TRUE(app.editor.active);
        editor_close(app);
    }
    EXPECT_TRUE(test::folder_entries(dir.file("private")).empty());
    EXPECT_EQ(test::folder_entries("shared"), std::vector<std::string>{"sub"});
    EXPECT_EQ(test::folder_entries("beside"), std::vector<std::string>{"assets"});
    EXPECT_EQ(test::folder_entries("assets").size(), 1u);
}

// The panel's picture as another user's link to a picture of the user's in
// a private folder: the editor reads nothing of it and says why, naming the
// link. The user's own link there opens.
TEST_F(Panel_Editor_Test, OpenReadsNoPictureBehindAnotherUsersLink) {
    test::make_private_folder(dir.file("private"));
    write_file(dir.file("private/p1.png"), encode_png(known_image()));
    std::filesystem::remove("in/p1.png");
    test::plant_link_of_another_user(dir.file("private/p1.png"), "in/p1.png");
    std::string why;
    EXPECT_FALSE(editor_open(app, "p1", &why));
    EXPECT_EQ(why, "./in/p1.png: ./in/p1.png is a link owned by another user");
    EXPECT_FALSE(app.editor.active);

    std::filesystem::remove("in/p1.png");
    std::filesystem::create_symlink(dir.file("private/p1.png"), "in/p1.png");
    ASSERT_TRUE(editor_open(app, "p1"));
    EXPECT_EQ(app.editor.base_image.pixels, known_image().pixels);
}

// An assets folder beside the project that another user owns, or that
// other users may write (sticky or not, or by its access control list),
// takes no edited image: the commit is refused naming the folder, nothing
// is written there, and the editor stays open with the edit.
TEST_F(Panel_Editor_Test, CommitWritesNoEditIntoAnAssetsFolderOthersCanChange) {
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* acl;  // setfacl -m entries; empty: none
        const char* why;
    };
    const Case cases[] = {
        {"another user's", test::ANOTHER_USER, 0755, "", "another user owns it"},
        {"another user's, open to all", test::ANOTHER_USER, 0777, "", "another user owns it"},
        {"own, open to all", 0, 0777, "", "other users can write it"},
        {"own, open to all, sticky", 0, 01777, "", "other users can write it"},
        {"own, another user may write it by its access control list", 0, 0755, "u:65534:rwx",
         "its access control list lets other users write it"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "case" + std::to_string(n++);
        const std::string assets = folder + "/assets";
        test::give_folder(assets, c.owner, c.mode);
        if (*c.acl != '\0') test::add_acl_entries(assets, c.acl);
        app.project_files.project_file = folder + "/story.comic.json";
        ASSERT_TRUE(editor_open(app, "p1"));
        app.editor.adjustments.brightness = 0.05f;
        app.editor.drawing_layer.at(2, 0) = INK;
        const Rgba_Image layer = app.editor.drawing_layer;

        EXPECT_EQ(editor_commit(app), "Failed to save edited image: " + assets + " is not used: " + c.why);
        EXPECT_TRUE(test::folder_entries(assets).empty());
        EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
        ASSERT_TRUE(app.editor.active);
        EXPECT_EQ(app.editor.drawing_layer.pixels, layer.pixels);
        EXPECT_EQ(app.editor.adjustments.brightness, 0.05f);
        editor_close(app);
    }
}

TEST_F(Panel_Editor_Test, FailedWriteLeavesFileStateAndImageAsTheyWere) {
    std::filesystem::create_directories("assets");
    write_file("assets/older.png", "previous edit");
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.adjustments.brightness = 0.05f;
    app.editor.drawing_layer.at(2, 0) = INK;
    const Rgba_Image layer = app.editor.drawing_layer;
    app.editor.save_write_step = [](int, std::string_view) {
        errno = ENOSPC;
        return false;
    };

    EXPECT_THAT(editor_commit(app), testing::MatchesRegex(DISK_FULL_ON_EDIT));
    EXPECT_EQ(read_file("assets/older.png"), "previous edit");
    EXPECT_EQ(test::folder_entries("assets"), std::vector<std::string>{"older.png"});
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    EXPECT_TRUE(app.panel_textures.textures.contains("p1"));
    EXPECT_FALSE(app.is_dirty);
    ASSERT_TRUE(app.editor.active);
    EXPECT_EQ(app.editor.base_image.pixels, known_image().pixels);
    EXPECT_EQ(app.editor.drawing_layer.pixels, layer.pixels);
    EXPECT_EQ(app.editor.adjustments.brightness, 0.05f);

    // A second try applies the adjustment once, not twice.
    app.editor.save_write_step = write_all;
    EXPECT_EQ(editor_commit(app), "Panel edit saved");
    Rgba_Image expected = with_brightness(known_image(), 12);
    expected.at(2, 0) = INK;
    EXPECT_EQ(read_png("assets/" + edited_image_name("", "p1", expected)).pixels, expected.pixels);
}

// An edit whose PNG the programs would not read back (here under a size
// limit set below it) is never written, and Ctrl+S saves no project
// pointing at it: the commit names why, the assets folder, the panel and
// the project file stay as they were and the editor keeps the edit. Under
// the limit the same Ctrl+S saves the edit and then the project.
TEST_F(Panel_Editor_Test, AnEditThatWouldNotBeReadBackIsNeverWritten) {
    Rgba_Image grain = make_rgba_image(32, 32, Color{0, 0, 0, 0});
    unsigned seed = 7;
    for (Color& c : grain.pixels) {
        seed = seed * 1103515245u + 12345u;
        c = Color{static_cast<unsigned char>(seed >> 24), static_cast<unsigned char>(seed >> 16),
                  static_cast<unsigned char>(seed >> 8), static_cast<unsigned char>(seed >> 4)};
    }
    write_file("in/grain.png", encode_png(grain));
    panel("p2").url = "file://./in/grain.png";
    app.project_path = "./story.comic.json";
    ASSERT_EQ(save_app_project(app), "Saved project: ./story.comic.json");
    const std::string project_before = read_file("story.comic.json");
    std::filesystem::create_directories("assets");
    write_file("assets/older.png", "previous edit");

    ASSERT_TRUE(editor_open(app, "p2"));
    app.editor.committed_strokes.push_back(Brush_Stroke{.points = {{3, 3}, {20, 3}}, .color = INK});
    app.editor.drawing_layer.at(3, 3) = INK;
    const Rgba_Image layer = app.editor.drawing_layer;
    Resource_Limits small = resource_limits();
    small.max_image_bytes = 2048;
    {
        const test::Scoped_Limits limits(small);
        EXPECT_EQ(save_app_project_with_edit(app), "");
        EXPECT_THAT(app.status_msg,
                    testing::MatchesRegex("Failed to save edited image: its PNG of [0-9]+ bytes could not be read "
                                          "back as the panel's image: larger than the 2 KB limit"));
        EXPECT_EQ(test::folder_entries("assets"), std::vector<std::string>{"older.png"});
        EXPECT_EQ(panel("p2").url, "file://./in/grain.png");
        EXPECT_FALSE(app.is_dirty);
        EXPECT_EQ(read_file("story.comic.json"), project_before);
        ASSERT_TRUE(app.editor.active);
        EXPECT_EQ(app.editor.base_image.pixels, grain.pixels);
        EXPECT_EQ(app.editor.drawing_layer.pixels, layer.pixels);
        EXPECT_EQ(app.editor.committed_strokes.size(), 1u);
    }
    EXPECT_EQ(save_app_project_with_edit(app), "Saved project: ./story.comic.json");
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(test::folder_entries("assets").size(), 2u);
    EXPECT_EQ(panel("p2").url.rfind("file://./assets/story-p2-", 0), 0u) << panel("p2").url;
    EXPECT_NE(read_file("story.comic.json").find("story-p2-"), std::string::npos);
}

// A commit whose editor was closed while it was written writes no file;
// the steps of a commit otherwise end as the commit in one go does.
TEST_F(Panel_Editor_Test, ACommitStoppedBeforeItsWriteWritesNothing) {
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.drawing_layer.at(2, 0) = INK;
    const Rgba_Image layer = app.editor.drawing_layer;
    const Editor_Commit_Start start = editor_begin_commit(app.editor, "");
    ASSERT_NE(start.save, nullptr);
    EXPECT_EQ(start.status, "Saving edited image of panel p1");
    // Lent to the commit; the image keeps its size.
    EXPECT_TRUE(app.editor.drawing_layer.empty());
    EXPECT_TRUE(app.editor.base_image.pixels.empty());
    EXPECT_EQ(app.editor.base_image.width, 4);
    editor_write_edit(*start.save, [] { return true; });
    EXPECT_TRUE(start.save->path.empty());
    EXPECT_FALSE(std::filesystem::exists("assets"));  // not even the folder is made
    const Editor_Commit_Outcome outcome = editor_finish_commit(app.editor, app.controller.state);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(app.editor.base_image.pixels, known_image().pixels);
    EXPECT_EQ(app.editor.drawing_layer.pixels, layer.pixels);
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
}

TEST_F(Panel_Editor_Test, PanelIdIsMadeSafeForTheFileName) {
    const std::string id = "../up and away";
    panel(id) = panel("p1");
    app.project_files.project_file = "./my story.comic.json";
    ASSERT_TRUE(editor_open(app, id));
    app.editor.adjustments.contrast = 0.2f;
    EXPECT_EQ(editor_commit(app), "Panel edit saved");
    const std::string path = only_file("./assets");
    EXPECT_EQ(path.rfind("./assets/" + sanitize_file_id("my story") + "-" + sanitize_file_id(id) + "-", 0), 0u)
        << path;
    EXPECT_EQ(path.find("/.."), std::string::npos);
    EXPECT_EQ(panel(id).url, "file://" + path);
    EXPECT_EQ(test::folder_entries("."), (std::vector<std::string>{"assets", "in"}));
}

// Two projects in one folder with the same panel id: each commit writes its
// own project's file; a file already at the chosen name is never replaced,
// only used when it holds the very same image.
TEST_F(Panel_Editor_Test, TwoProjectsNeverShareAnEditedFile) {
    const auto commit_in = [&](const std::string& project_file, Color ink) {
        app.project_files.project_file = project_file;
        EXPECT_TRUE(editor_open(app, "p1"));
        app.editor.drawing_layer.at(0, 2) = ink;
        EXPECT_EQ(editor_commit(app), "Panel edit saved");
        return panel("p1").url.substr(7);
    };
    const std::string a = commit_in("./a.comic.json", INK);
    EXPECT_EQ(a.rfind("./assets/a-p1-", 0), 0u) << a;
    const std::string a_bytes = read_file(a);

    panel("p1").url = "file://./in/p1.png";  // project b: its own panel p1
    const std::string b = commit_in("./b.comic.json", Color{0, 0, 255, 255});
    EXPECT_EQ(b.rfind("./assets/b-p1-", 0), 0u) << b;
    EXPECT_EQ(read_file(a), a_bytes);

    // Another file under the very name a commit would take stays as it is.
    panel("p1").url = "file://./in/p1.png";
    Rgba_Image c_image = known_image();
    c_image.at(0, 2) = INK;
    const std::string taken = "./assets/" + edited_image_name("./c.comic.json", "p1", c_image);
    write_file(taken, "another project's image");
    const std::string c = commit_in("./c.comic.json", INK);
    EXPECT_EQ(c, taken.substr(0, taken.size() - 4) + "-2.png");
    EXPECT_EQ(read_file(taken), "another project's image");
    EXPECT_EQ(read_png(c).pixels, c_image.pixels);

    // The same image again: the file it is already in.
    panel("p1").url = "file://./in/p1.png";
    EXPECT_EQ(commit_in("./a.comic.json", INK), a);
    EXPECT_EQ(test::folder_entries("assets").size(), 4u);
}

// A saved project's edits go into the "assets" folder beside its file, and
// the project finds them when it is opened from another folder.
TEST_F(Panel_Editor_Test, EditsGoBesideTheProjectFile) {
    app.project_files.project_file = "books/story.comic.json";
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.drawing_layer.at(3, 0) = INK;
    EXPECT_EQ(editor_commit(app), "Panel edit saved");
    const std::string path = only_file("books/assets");
    EXPECT_EQ(panel("p1").url, "file://" + path);
    ASSERT_TRUE(is_ok(save_project("books/story.comic.json", app.controller.state)));
    EXPECT_NE(read_file("books/story.comic.json").find("\"file://./assets/story-p1-"), std::string::npos);

    std::filesystem::create_directories("elsewhere");
    test::Scoped_Cwd away(dir.file("elsewhere"));
    Result<Comic_State> loaded = load_project("../books/story.comic.json");
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    const std::string url = loaded.value.panel_images["p1"].url;
    ASSERT_EQ(url.rfind("file://", 0), 0u);
    EXPECT_EQ(read_png(url.substr(7)).pixels, read_png(dir.file(path)).pixels);
}

// A new script may have come while the editor was open: an edit of a
// panel the script no longer has is never saved (nothing is written, the
// editor stays open with the edit, and the status line says why).
TEST_F(Panel_Editor_Test, AnEditOfAPanelTheScriptDoesNotHaveIsNeverSaved) {
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.drawing_layer.at(1, 1) = INK;
    app.controller.state.script.pages[0].panels[0].panel_id = "p9";
    app.is_dirty = false;
    EXPECT_EQ(editor_commit(app), "Failed to save edited image: the script has no panel p1 (Esc drops the edit)");
    EXPECT_TRUE(app.editor.active);
    EXPECT_EQ(app.editor.drawing_layer.at(1, 1), INK);
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    EXPECT_FALSE(app.controller.state.panel_images.contains("p9"));
    EXPECT_FALSE(test::file_exists("assets"));
    EXPECT_FALSE(app.is_dirty);
}

TEST_F(Panel_Editor_Test, OpeningAnotherPanelDiscardsTheEdit) {
    panel("p2") = panel("p1");
    ASSERT_TRUE(editor_open(app, "p1"));
    app.editor.committed_strokes.push_back(Brush_Stroke{.points = {{1, 1}}});
    app.editor.undo_stack.push_back({});
    app.editor.adjustments.contrast = 0.5f;
    ASSERT_TRUE(editor_open(app, "p2"));
    EXPECT_EQ(app.editor.panel_id, "p2");
    EXPECT_TRUE(app.editor.committed_strokes.empty());
    EXPECT_TRUE(app.editor.undo_stack.empty());
    EXPECT_EQ(app.editor.adjustments.contrast, 0);
    EXPECT_FALSE(test::file_exists("assets"));
}

// One frame of the window's input on a 1280 x 800 window for the open
// editor, as the window's frame hands it over: its events read with the
// picture of the frame before, each button event in its place
// (editor_take_pointer), the rest of the way, then the frame's end
// (editor_end_frame) with the buttons as the events left them; its picture
// then counts as drawn (note_frame_shown).
void editor_frame(GUI_App_State& app, Frame_Input in) {
    ++app.frame_count;
    in.read_events(latest_shown_frame(app), [&](const Input_Event& e, Under_Point& under) { place_event(app, e, under); });
    std::size_t path = 0;
    std::size_t first_press = NO_PRESS;
    for (std::size_t i = 0; i < in.event_count; ++i) {
        if (!in.events[i].is_button()) continue;
        if (first_press == NO_PRESS && in.events[i].is_press()) first_press = i;
        editor_take_pointer(app, in, path, i);
    }
    editor_take_pointer(app, in, path, NO_PRESS);
    editor_end_frame(app, frame_buttons(in, in.event_count, first_press));
    note_frame_shown(app, in.screen_w, in.screen_h);
}
// A frame with the pointer at p and nothing pressed, one with the left
// button held there, one that presses it there, one that lets it go there,
// and a click: a press and its release, a frame each.
void idle_at(GUI_App_State& app, Vector2 p) { editor_frame(app, test::window_frame(p)); }
void held_at(GUI_App_State& app, Vector2 p) { editor_frame(app, test::window_frame(p, {.left = true})); }
void press_at(GUI_App_State& app, Vector2 p) { editor_frame(app, test::window_frame(p, {.left = true}, {test::press(p)})); }
void release_at(GUI_App_State& app, Vector2 p) { editor_frame(app, test::window_frame(p, {}, {test::release(p)})); }
void click_at(GUI_App_State& app, Vector2 p) {
    press_at(app, p);
    release_at(app, p);
}
// What a press at p meets in the picture of the window drawn last.
Under_Point pressed_on(const GUI_App_State& app, Vector2 p) {
    Under_Point under;
    record_under_point(*app.pictures.latest(), {}, p, under);
    return under;
}

Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST_F(Panel_Editor_Test, ToolbarFramesPaintCommitAndCancel) {
    ASSERT_TRUE(editor_open(app, "p1"));
    const Editor_Layout layout = editor_layout(1280, 800, app.sidebar_anim, false);

    // The press that opened the editor (still held) paints nothing.
    held_at(app, centre(layout.canvas));
    release_at(app, centre(layout.canvas));
    EXPECT_TRUE(app.editor.committed_strokes.empty());

    // A click on image pixel (1, 1) with a 1-pixel brush.
    app.editor.brush_size = 1;
    app.editor.brush_color = INK;
    const Rectangle img = editor_image_rect(app.editor);
    const float s = img.width / 4;
    const Vector2 at{img.x + 1.5f * s, img.y + 1.5f * s};
    click_at(app, at);
    ASSERT_EQ(app.editor.committed_strokes.size(), 1u);
    // A press there is the editor's alone (the interface beneath never
    // sees it); one on the sidebar is the interface's.
    EXPECT_TRUE(pressed_on(app, at).holds(editor_part_id(Editor_Part::Canvas)));
    EXPECT_TRUE(pressed_on(app, centre(layout.commit_button)).holds(editor_part_id(Editor_Part::Commit)));
    EXPECT_FALSE(editor_under_holds_any(pressed_on(app, {100, 300})));

    click_at(app, centre(layout.commit_button));
    EXPECT_EQ(app.status_msg, "Panel edit saved");
    EXPECT_FALSE(app.editor.active);
    EXPECT_FALSE(editor_under_holds_any(pressed_on(app, at)));
    Rgba_Image expected = known_image();
    expected.at(1, 1) = INK;
    EXPECT_EQ(read_png(only_file("./assets")).pixels, expected.pixels);
    idle_at(app, {0, 0});  // closed: nothing happens

    ASSERT_TRUE(editor_open(app, "p1"));
    idle_at(app, {0, 0});
    click_at(app, centre(layout.cancel_button));
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg, "Edit cancelled");
}

// On the window's platform the image is read and decoded beside the frame:
// the editor opens at once without it and takes no stroke until a later
// frame gives it the image. A file whose data inflates past its header
// closes the editor with the reason, and closing it drops its decode.
TEST_F(Panel_Editor_Test, BesideTheFrameTheEditorTakesStrokesOnlyOnceItsImageIsThere) {
    test::Scoped_Fake_Platform platform{true};
    ASSERT_TRUE(editor_open(app, "p1"));
    EXPECT_TRUE(app.editor.active);
    EXPECT_FALSE(app.editor.base_image_valid);
    const Editor_Layout layout = editor_layout(1280, 800, app.sidebar_anim, false);
    const Vector2 at = centre(layout.canvas);
    idle_at(app, at);
    click_at(app, at);
    EXPECT_TRUE(app.editor.committed_strokes.empty());
    EXPECT_FALSE(app.editor.is_drawing);
    EXPECT_EQ(editor_commit(app), "No base image");

    wait_for_image_decodes();
    const std::uint64_t arrived = app.images_arrived;
    editor_take_loaded_image(app);
    EXPECT_EQ(app.images_arrived, arrived + 1);
    ASSERT_TRUE(app.editor.base_image_valid);
    EXPECT_EQ(app.editor.base_image.pixels, known_image().pixels);
    idle_at(app, at);
    click_at(app, at);
    EXPECT_EQ(app.editor.committed_strokes.size(), 1u);

    write_file("in/bomb.png", test::png_with_data(64, 64, 8, 0, false, test::zlib_zeros(1 << 20)));
    panel("bomb").url = "file://./in/bomb.png";
    ASSERT_TRUE(editor_open(app, "bomb"));
    wait_for_image_decodes();
    editor_take_loaded_image(app);
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(app.status_msg,
              "Cannot open editor: image not available for panel bomb: ./in/bomb.png: its image data inflates past "
              "the 4160 bytes its header announces");

    ASSERT_TRUE(editor_open(app, "p1"));
    editor_close(app);
    wait_for_image_decodes();
    EXPECT_TRUE(take_decoded_images(Image_Decode_Queue::Editor).empty());
}

// A write step that holds the commit's write until the test lets it go,
// then writes (or fails as a full disk would).
class Held_Write {
public:
    Held_Write() = default;
    Held_Write(const Held_Write&) = delete;
    Held_Write& operator=(const Held_Write&) = delete;
    // A test that ends early never leaves the writer waiting.
    ~Held_Write() { let_go(); }

    Write_Step step(bool fails) const {
        return [gone = gone_, fails](int fd, std::string_view data) {
            gone.wait();
            if (!fails) return write_all(fd, data);
            errno = ENOSPC;
            return false;
        };
    }
    void let_go() {
        if (!std::exchange(let_go_, true)) go_.set_value();
    }

private:
    std::promise<void> go_;
    std::shared_future<void> gone_ = go_.get_future().share();
    bool let_go_ = false;
};

// Frames (each with the commit's end taken in) until no commit is written,
// within a generous deadline; whether the project was to be saved then.
bool frames_until_saved(GUI_App_State& app) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (editor_saving(app) && std::chrono::steady_clock::now() < end) {
        if (editor_take_saved_image(app)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class Panel_Editor_Beside_Frame_Test : public Panel_Editor_Test {
protected:
    test::Scoped_Fake_Platform platform{true};

    // The editor open on p1 with its image, and a one-pixel stroke at (1, 1).
    void open_with_a_stroke() {
        ASSERT_TRUE(editor_open(app, "p1"));
        wait_for_image_decodes();
        editor_take_loaded_image(app);
        ASSERT_TRUE(app.editor.base_image_valid);
        idle_at(app, {0, 0});
        app.editor.brush_size = 1;
        app.editor.brush_color = INK;
        stroke_at(1.5f, 1.5f);
        ASSERT_EQ(app.editor.committed_strokes.size(), 1u);
    }
    // A click at image pixel (x, y).
    void stroke_at(float x, float y) {
        const Rectangle img = editor_image_rect(app.editor);
        const Vector2 at{img.x + x * img.width / 4, img.y + y * img.height / 3};
        click_at(app, at);
    }
};

// The decode worker builds the canvas with the image: the frame that takes
// it only uploads it, pixels and opacity as a frame would have composed them.
TEST_F(Panel_Editor_Beside_Frame_Test, TheCanvasIsBuiltWithTheDecodedImage) {
    ASSERT_TRUE(editor_open(app, "p1"));
    wait_for_image_decodes();
    editor_take_loaded_image(app);
    const Panel_Editor_State& ed = app.editor;
    ASSERT_TRUE(ed.base_image_valid);
    EXPECT_EQ(ed.canvas_image.pixels, known_image().pixels);
    EXPECT_FALSE(ed.canvas_opaque);  // one pixel is translucent
    EXPECT_EQ(ed.drawing_layer.width, 4);
    EXPECT_EQ(ed.drawing_layer.height, 3);
    EXPECT_TRUE(std::all_of(ed.drawing_layer.pixels.begin(), ed.drawing_layer.pixels.end(),
                            [](Color c) { return c.a == 0; }));
    EXPECT_FALSE(ed.needs_redraw);
    EXPECT_FALSE(ed.adjustments_dirty);
    EXPECT_TRUE(editor_prepare_image(make_rgba_image(2, 2, INK)).canvas_opaque);
}

// A commit is composed, encoded and written beside the frame: meanwhile the
// editor says so, takes no stroke, undo or adjustment and refuses a second
// commit; once written the panel points at the file and the editor closes.
// A write that fails gives the editor its edit back, the paint in place,
// and it takes strokes again.
TEST_F(Panel_Editor_Beside_Frame_Test, ACommitIsWrittenWhileTheEditorTakesNoStroke) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the write fails" : "the write succeeds");
        std::filesystem::remove_all("assets");
        panel("p1").url = "file://./in/p1.png";
        app.is_dirty = false;
        open_with_a_stroke();
        const Rgba_Image layer = app.editor.drawing_layer;
        Held_Write held;
        app.editor.save_write_step = held.step(fails);

        EXPECT_EQ(editor_commit(app), "Saving edited image of panel p1");
        ASSERT_TRUE(editor_saving(app));
        EXPECT_TRUE(editor_has_edits(app.editor));
        stroke_at(2.5f, 0.5f);
        editor_undo(app.editor);
        app.editor.show_adjust_panel = true;
        idle_at(app, {0, 0});  // drawn with the panel
        const Editor_Layout layout = editor_layout(1280, 800, app.sidebar_anim, true);
        ASSERT_TRUE(pressed_on(app, centre(layout.reset_button)).holds(editor_part_id(Editor_Part::Reset)));
        click_at(app, centre(layout.reset_button));
        click_at(app, centre(layout.preset_buttons[2]));
        EXPECT_EQ(app.editor.committed_strokes.size(), 1u);
        EXPECT_EQ(app.editor.adjustments.filter, Color_Filter::None);
        EXPECT_EQ(editor_commit(app), "Saving edited image of panel p1: wait for it to finish");
        EXPECT_FALSE(editor_take_saved_image(app));  // still held
        EXPECT_TRUE(editor_saving(app));

        held.let_go();
        EXPECT_FALSE(frames_until_saved(app));  // no project's save was asked for
        EXPECT_FALSE(editor_saving(app));
        Rgba_Image expected = known_image();
        expected.at(1, 1) = INK;
        if (!fails) {
            EXPECT_EQ(app.status_msg, "Panel edit saved");
            EXPECT_FALSE(app.editor.active);
            EXPECT_EQ(panel("p1").url, "file://" + only_file("./assets"));
            EXPECT_EQ(read_png(panel("p1").url.substr(7)).pixels, expected.pixels);
            EXPECT_FALSE(app.panel_textures.textures.contains("p1"));
            EXPECT_TRUE(app.is_dirty);
            app.panel_textures.textures["p1"] = Texture2D{.id = 77, .width = 4, .height = 3};
            continue;
        }
        EXPECT_THAT(app.status_msg, testing::MatchesRegex(DISK_FULL_ON_EDIT));
        ASSERT_TRUE(app.editor.active);
        EXPECT_EQ(app.editor.committed_strokes.size(), 1u);
        EXPECT_EQ(app.editor.base_image.pixels, known_image().pixels);
        EXPECT_EQ(app.editor.drawing_layer.pixels, layer.pixels);
        EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
        EXPECT_TRUE(test::folder_entries("assets").empty());
        EXPECT_FALSE(app.is_dirty);
        stroke_at(2.5f, 0.5f);
        EXPECT_EQ(app.editor.committed_strokes.size(), 2u);
        editor_close(app);
    }
}

// Ctrl+S (and Save) with strokes: the project is saved once the edit is
// written, and not at all when the write fails. While the editor's image
// loads there is nothing to commit: the project is saved at once and the
// editor goes on loading.
TEST_F(Panel_Editor_Beside_Frame_Test, SavingTheProjectWaitsForTheEditAndNeverForALoadingImage) {
    app.project_path = "./story.comic.json";
    ASSERT_TRUE(editor_open(app, "p1"));
    ASSERT_FALSE(app.editor.base_image_valid);
    EXPECT_EQ(save_app_project_with_edit(app), "Saved project: ./story.comic.json");
    EXPECT_TRUE(test::file_exists("story.comic.json"));
    EXPECT_TRUE(app.editor.active);
    EXPECT_NE(app.editor.loading_ticket, 0u);
    std::filesystem::remove("story.comic.json");
    editor_close(app);

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the write fails" : "the write succeeds");
        std::filesystem::remove_all("assets");
        panel("p1").url = "file://./in/p1.png";
        open_with_a_stroke();
        Held_Write held;
        app.editor.save_write_step = held.step(fails);
        EXPECT_EQ(save_app_project_with_edit(app),
                  "Saving edited image of panel p1: the project is saved once it is written");
        EXPECT_FALSE(test::file_exists("story.comic.json"));
        // A second Ctrl+S meanwhile says the same.
        EXPECT_EQ(save_app_project_with_edit(app),
                  "Saving edited image of panel p1: the project is saved once it is written");
        held.let_go();
        const bool then_save = frames_until_saved(app);
        EXPECT_EQ(then_save, !fails);
        if (fails) {
            EXPECT_THAT(app.status_msg, testing::MatchesRegex(DISK_FULL_ON_EDIT));
            EXPECT_TRUE(app.editor.active);
            EXPECT_FALSE(test::file_exists("story.comic.json"));
            editor_close(app);
            continue;
        }
        EXPECT_EQ(app.status_msg, "Panel edit saved");
        EXPECT_EQ(save_app_project(app), "Saved project: ./story.comic.json");
        EXPECT_NE(read_file("story.comic.json").find(panel("p1").url.substr(7)), std::string::npos);
        std::filesystem::remove("story.comic.json");
    }
}

// A commit is dropped before its write only: once the image is encoded in
// memory, the first of the worker (it begins the write) and the editor's
// close (it drops the commit) wins. A dropped commit writes nothing, not
// even the assets folder; one whose write began is not dropped by the close
// and ends whole.
TEST_F(Panel_Editor_Test, ACommitIsDroppedOnlyBeforeItsWriteBegins) {
    for (const bool dropped_first : {true, false}) {
        SCOPED_TRACE(dropped_first ? "dropped while encoding" : "dropped while writing");
        std::filesystem::remove_all("assets");
        ASSERT_TRUE(editor_open(app, "p1"));
        app.editor.drawing_layer.at(2, 0) = INK;
        const Editor_Commit_Start start = editor_begin_commit(app.editor, "");
        ASSERT_NE(start.save, nullptr);
        if (!dropped_first) start.save->phase.store(Editor_Save_Phase::Writing);
        EXPECT_EQ(editor_drop_save(*start.save), dropped_first);
        EXPECT_EQ(editor_drop_save(*start.save), dropped_first);  // asked again, the same answer
        if (dropped_first) {
            editor_write_edit(*start.save, nullptr);
            EXPECT_EQ(start.save->problem, "the edit was dropped");
            EXPECT_TRUE(start.save->path.empty());
            EXPECT_FALSE(std::filesystem::exists("assets"));
        }
        editor_close(app);
    }
}

// Esc while the commit is written asks about that write, not about strokes
// that would be lost; when the write ends first, the question says the
// edit was saved and Yes cancels nothing. Yes while it is still written
// drops it and the panel keeps its image.
TEST_F(Panel_Editor_Beside_Frame_Test, EscWhileTheCommitIsWrittenAsksAndAnswersWhatHappened) {
    for (const bool written_first : {true, false}) {
        SCOPED_TRACE(written_first ? "the write ends first" : "Yes comes first");
        std::filesystem::remove_all("assets");
        panel("p1").url = "file://./in/p1.png";
        open_with_a_stroke();
        Held_Write held;
        app.editor.save_write_step = held.step(false);
        ASSERT_EQ(editor_commit(app), "Saving edited image of panel p1");
        request_app_confirmation(app, Pending_Confirm_Action::Discard_Edit);
        EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
                  "The edit of panel p1 is being written: drop it? If it is written before you answer, it stays "
                  "the panel's image.");
        if (written_first) {
            const std::string prompt = app.status_msg;
            held.let_go();
            frames_until_saved(app);
            // The question's prompt stays on the status line; the news is logged.
            EXPECT_EQ(app.status_msg, prompt);
            EXPECT_TRUE(logged(app.action_log, "Panel edit saved"));
            // The project itself was not saved: leaving would ask about it.
            EXPECT_TRUE(app.is_dirty);
            EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
                      "The edit of panel p1 was written meanwhile and is the panel's image now; the project is not "
                      "saved yet: there is nothing left to cancel.");
            EXPECT_EQ(resolve_app_confirmation(app),
                      "Nothing to cancel: the edit of panel p1 was written before the answer and is the panel's "
                      "image now; the project is not saved yet");
            EXPECT_EQ(panel("p1").url, "file://" + only_file("./assets"));
            continue;
        }
        EXPECT_EQ(resolve_app_confirmation(app), "Edit cancelled");
        EXPECT_FALSE(app.editor.active);
        held.let_go();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!app.stopped_runs.empty() && std::chrono::steady_clock::now() < end) let_go_of_stopped_runs(app);
        EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    }
}

// Opening another project or a new one while an edit is written asks
// naming it, and the status line names it as dropped, as a stopped request
// is named; the panel keeps its image.
TEST_F(Panel_Editor_Beside_Frame_Test, ReplacingTheProjectNamesTheEditBeingWritten) {
    open_with_a_stroke();
    Held_Write held;
    app.editor.save_write_step = held.step(false);
    ASSERT_EQ(editor_commit(app), "Saving edited image of panel p1");
    for (const bool dirty : {false, true}) {
        app.is_dirty = dirty;
        request_app_confirmation(app, Pending_Confirm_Action::Open_Project);
        EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
                  std::string("The edit of panel p1 is being written and will be dropped") +
                      (dirty ? ", and you have unsaved changes" : "") + ": open a different project?");
        decline_app_confirmation(app);
    }
    request_app_confirmation(app, Pending_Confirm_Action::Reset_Project);
    EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
              "The edit of panel p1 is being written and will be dropped, and you have unsaved changes: reset the "
              "project?");
    const std::string text = resolve_app_confirmation(app);
    EXPECT_TRUE(text.ends_with("; dropped the edit of panel p1 being written")) << text;
    EXPECT_FALSE(app.editor.active);
    held.let_go();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!app.stopped_runs.empty() && std::chrono::steady_clock::now() < end) let_go_of_stopped_runs(app);
    EXPECT_FALSE(editor_take_saved_image(app));
}

// A new script that comes while an edit is written asks about that write;
// once the edit is written and in place meanwhile, the question says so and
// No says what is kept: the edit, not changes to the script.
TEST_F(Panel_Editor_Beside_Frame_Test, AScriptQuestionFollowsTheEditBeingWritten) {
    open_with_a_stroke();
    Held_Write held;
    app.editor.save_write_step = held.step(false);
    ASSERT_EQ(editor_commit(app), "Saving edited image of panel p1");
    Service_Job job;
    job.kind = Service_Job_Kind::Script;
    job.project_serial = app.project_serial;
    job.baseline = std::make_shared<const Job_Baseline>(
        Job_Baseline{app.controller.state.script, app.controller.state.characters, {}});
    job.result = std::make_shared<Service_Result>();
    job.result->project.state = app.controller.state;  // it still has p1
    job.result->text = "Generated DeepSeek script";
    job.result->changed = true;
    app.script_waiting = std::move(job);
    update_app_jobs(app);
    ASSERT_EQ(app.pending_confirm, Pending_Confirm_Action::Replace_Script);
    EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
              "The new script is ready, but the edit of panel p1 is being written: take the new script (the edit "
              "goes on being written)?");
    const std::string prompt = app.status_msg;
    held.let_go();
    frames_until_saved(app);
    EXPECT_EQ(app.status_msg, prompt);
    EXPECT_TRUE(logged(app.action_log, "Panel edit saved"));
    EXPECT_EQ(job_confirm_question(app, app.pending_confirm, 0.0),
              "The new script is ready, but your edit of panel p1 was saved meanwhile: take the new script (panel p1 "
              "keeps the edited image)?");
    EXPECT_EQ(decline_app_confirmation(app), "Kept your edit of panel p1: the new script was not applied");
}

// Closing the editor while its commit is written (Cancel, another project)
// drops the commit: the panel keeps its image, the project is unchanged,
// and the thread is let go of once it ended.
TEST_F(Panel_Editor_Beside_Frame_Test, ClosingTheEditorDropsTheCommitBeingWritten) {
    open_with_a_stroke();
    Held_Write held;
    app.editor.save_write_step = held.step(false);
    app.is_dirty = false;
    EXPECT_EQ(editor_commit(app), "Saving edited image of panel p1");
    const Editor_Layout layout = editor_layout(1280, 800, app.sidebar_anim, false);
    click_at(app, centre(layout.cancel_button));
    EXPECT_EQ(app.status_msg, "Edit cancelled");
    EXPECT_FALSE(app.editor.active);
    EXPECT_FALSE(editor_saving(app));
    ASSERT_EQ(app.stopped_runs.size(), 1u);
    held.let_go();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!app.stopped_runs.empty() && std::chrono::steady_clock::now() < end) let_go_of_stopped_runs(app);
    EXPECT_TRUE(app.stopped_runs.empty());
    EXPECT_FALSE(editor_take_saved_image(app));
    EXPECT_EQ(panel("p1").url, "file://./in/p1.png");
    EXPECT_FALSE(app.is_dirty);
    EXPECT_EQ(app.status_msg, "Edit cancelled");
}

}  // namespace
}  // namespace inkloom
