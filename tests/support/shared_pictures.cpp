/*
 * Builds the scene for the tests of reading panel pictures in a shared sticky folder. The
 * constructor makes the folders and files with set owners and modes, saves the two-panel project
 * into share, and hands the project to the writer. make_p2 rebuilds pics in one of four forms and
 * returns the refusal a read should give. console runs the program's text console as the writer
 * inside share. A copy of each program is made at its first console run and reused after that
 * through copies_.
 */
#include "support/shared_pictures.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "adapters/storage.h"
#include "core/state.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom::test {

namespace {

// write_file's mode depends on the umask, so chmod sets the exact mode afterwards. The chown gives
// the file to owner as both user and group, and any failure throws.
void give_file(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode) {
    write_file(path, bytes);
    if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot give " + path);
    }
}

// One page of two panels side by side, p1 and p2, whose pictures are
// share's p1.png and pics/p2.png.
Comic_State two_panel_project(const std::string& share) {
    Comic_State state = new_initial_state();
    state.story_idea = "a photo left at home";
    state.page_size = Page_Size_Name::Square;
    Page page;
    page.page_number = 1;
    Page_Layout layout{.page_number = 1, .pattern_id = "grid-2x2", .panels = {}, .width = 1080, .height = 1080};
    for (int n = 1; n <= 2; ++n) {
        const std::string id = "p" + std::to_string(n);
        page.panels.push_back(Panel{.panel_id = id, .panel_number = n, .description = "panel " + id});
        state.panel_images[id] =
            Panel_Image{.url = "file://" + share + (n == 1 ? "/p1.png" : "/pics/p2.png"), .width = 1, .height = 1};
        // Panel 1's cell starts at x 0 and panel 2's at x 0.5. Each cell is half the page wide and
        // full height.
        const Layout_Cell cell{.x = 0.5f * static_cast<float>(n - 1), .y = 0, .w = 0.5f, .h = 1};
        layout.panels.push_back({.panel_id = id, .panel_number = n, .layout_cell = cell});
    }
    state.script.title = "Shared pictures";
    state.script.pages.push_back(page);
    state.page_layouts.push_back(layout);
    return state;
}

}  // namespace

Shared_Pictures_Scene::Shared_Pictures_Scene(uid_t writer_uid)
    : writer(writer_uid),
      share(base.file("share")),
      pics(share + "/pics"),
      photo(base.file("private/p2.png")),
      photo_bytes(png_bytes()),
      tmpdir(base.file("tmp")),
      home(base.file("home")) {
    // share is root's, mode 01777, sticky and writable by all, as /tmp is.
    give_folder(share, 0, 01777);
    give_file(share + "/p1.png", png_bytes(), writer, 0644);
    give_folder(base.file("private"), writer, 0700);
    give_file(photo, photo_bytes, writer, 0600);
    give_folder(tmpdir, writer, 0700);
    give_folder(home, writer, 0700);
    // Saved here, then handed to the writer; the save's empty assets folder goes.
    const std::string project = share + "/comic.comic.json";
    // The project is saved by this process, which may be root, and only then chowned to the
    // writer.
    if (!is_ok(save_project(project, two_panel_project(share)))) throw std::runtime_error("cannot save " + project);
    // remove deletes only an empty folder and throws on one that holds anything.
    std::filesystem::remove(share + "/assets");
    if (::chown(project.c_str(), writer, writer) != 0) throw std::runtime_error("cannot give " + project);
}

std::string Shared_Pictures_Scene::make_p2(Picture_Link how) const {
    // remove_all deletes a link, not what it names, so a pics that is a link to private goes
    // without touching private.
    std::filesystem::remove_all(pics);
    const auto link = [](const std::string& target, const std::string& at, uid_t owner) {
        std::filesystem::create_symlink(target, at);
        // lchown gives away the link itself, leaving the photo's owner as it was.
        if (::lchown(at.c_str(), owner, owner) != 0) throw std::runtime_error("cannot give " + at);
    };
    switch (how) {
        case Picture_Link::theirs:
            give_folder(pics, writer, 0777);
            link(photo, pics + "/p2.png", ANOTHER_USER);
            return "./pics/p2.png is a link owned by another user";
        case Picture_Link::own_in_open_folder:
            give_folder(pics, writer, 0777);
            link(photo, pics + "/p2.png", writer);
            return "./pics/p2.png is a link in a folder that other users can write";
        case Picture_Link::theirs_on_the_way:
            // pics itself names private, so pics/p2.png reaches the writer's photo through another
            // user's link.
            link(base.file("private"), pics, ANOTHER_USER);
            return "./pics is a link owned by another user";
        case Picture_Link::own_in_own_folder:
            give_folder(pics, writer, 0755);
            link(photo, pics + "/p2.png", writer);
            return "";
    }
    // Reached only by a value outside the four enumerators.
    return "";
}

Process_Result Shared_Pictures_Scene::console(const std::string& program,
                                              const std::vector<std::string>& commands) const {
    if (writer != 0 && writer != ORDINARY_USER) throw std::runtime_error("the writer is root or the ordinary user");
    // Root runs the console directly. For the ordinary user, the words of as_ordinary_user go in
    // front.
    std::vector<std::string> argv = writer == 0 ? std::vector<std::string>{} : as_ordinary_user();
    // copies_ is mutable so that this const method can keep each program's copy. An empty entry
    // means no copy has been made yet.
    std::string& copy = copies_[program];
    if (copy.empty()) copy = base.copy_of(program);
    // env runs in share so that "open comic.comic.json" finds the project. It drops the service
    // keys and the configuration paths, and points TMPDIR and HOME at the writer's 0700 folders.
    argv.insert(argv.end(), {"env", "--chdir=" + share, "--unset=DEEPSEEK_API_KEY", "--unset=FAL_API_KEY",
                             "--unset=DEEPSEEK_BASE_URL", "--unset=_", "--unset=XDG_CONFIG_HOME",
                             "--unset=MAGICK_CONFIGURE_PATH", "TMPDIR=" + tmpdir, "HOME=" + home,
                             copy, "tui"});
    // The input ends with "quit" so the console exits and run_process returns.
    std::string input = "open comic.comic.json\n";
    for (const std::string& command : commands) input += command + "\n";
    return run_process(argv, input + "quit\n");
}

}  // namespace inkloom::test
