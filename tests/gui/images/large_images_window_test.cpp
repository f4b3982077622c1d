// The real window of inkloom under Xvfb on a page of 36 cells, each with a
// local 4096 x 4096 PNG of its own: the project opens on the Layout screen,
// whose wireframe asks for every image at once. The images are decoded
// beside the frame, so the window answers a pointer move right after the
// open, and SIGTERM ends it while they are still being decoded.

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

// The images were once decoded in the frame that drew the page (20 to 30 s
// here) and the window read nothing meanwhile: now a pointer move made
// right after the open is read while the images are still being decoded
// (one record of the window holds both the move and the decodes in
// flight). SIGTERM then ends the window and everything it started; how
// fast is measured by bench/busy_window_bench.sh.
constexpr const char* SESSION_STEPS = R"sh(
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
wait_screen Layout
xdotool mousemove 501 400 mousemove 500 400
wait_until "cp \"\$RECORD\" moved.boxes 2>/dev/null && awk '\$1 == \"input\" && \$7 == 500 && \$8 == 400 { f = 1 } END { exit !f }' moved.boxes" \
  'the pointer at 500,400'
decoding=$(awk '$1 == "decodes" { print $2; exit }' moved.boxes)
[ "${decoding:-0}" -gt 0 ] || note "the pointer move was read once no image was left to decode"
point_at 600 450
[ "$(record_line decodes)" -gt 0 ] || note "the images were decoded before SIGTERM"
stop_with_children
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
