// The real window of inkloom under Xvfb on a page of 36 cells, each with a
// local 4096 x 4096 PNG of its own: the project opens on the Layout screen,
// whose wireframe asks for every image at once. The images are decoded
// beside the frame, so the window answers a pointer move right after the
// open and SIGTERM ends it at once, while they are still being decoded.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "shared/process.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// Times in milliseconds. The pointer move is timed from the moment Ctrl+O
// is pressed, the key's own round trip and the open included: the images
// were once decoded in the frame that drew the page, 20 to 30 s here, and
// the window read nothing meanwhile; now it reads the move within a second
// or two (the bound leaves room for a busy machine). SIGTERM is timed to
// the program's end. Both bounds grow with a sanitizer build's slowness.
constexpr const char* SESSION_STEPS = R"sh(
ms() { echo $(( $(date +%s%N) / 1000000 )); }
start_window "$1" gui
wait_window
wait_box field_idea
asked=$(ms)
key ctrl+o
wait_status 'Opened project'
wait_screen Layout
point_at 500 400
answered=$(ms)
[ $(( answered - asked )) -le $(( 10000 * SANITIZER_SLOWDOWN )) ] || note "the pointer move was read $(( answered - asked )) ms after Ctrl+O"
point_at 600 450
started=$(ms)
stop
[ $(( $(ms) - started )) -le $(( 2000 * SANITIZER_SLOWDOWN )) ] || note "SIGTERM took $(( $(ms) - started )) ms"
note done
)sh";

TEST(Large_Images_Window, TheWindowAnswersAndEndsWhileTheImagesAreDecoded) {
    test::Temp_Dir dir;
    const std::string first = dir.file("panel_1.png");
    const Process_Result made = run_process({"convert", "-size", "4096x4096", "xc:teal", "PNG24:" + first});
    ASSERT_TRUE(made.succeeded()) << made.err;
    Comic_State state = test::scripted(1, 36);
    Page_Layout page{1, "custom", {}, 2480, 3508};
    for (int i = 1; i <= 36; ++i) {
        const std::string id = "p" + std::to_string(i);
        const std::string file = dir.file("panel_" + std::to_string(i) + ".png");
        if (i > 1) std::filesystem::copy_file(first, file);
        state.panel_images[id] = Panel_Image{"file://" + file, 4096, 4096, 1, ""};
        const float x = static_cast<float>((i - 1) % 6) / 6.0f;
        const float y = static_cast<float>((i - 1) / 6) / 6.0f;
        page.panels.push_back({id, i, {x, y, 1.0f / 6.0f, 1.0f / 6.0f}});
    }
    state.page_layouts = {page};
    state.workflow.current_step = Workflow_Step::Layout;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(SESSION_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
