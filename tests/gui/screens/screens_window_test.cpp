// The screens in the real window under Xvfb: a project made offline by the
// console ("quick local all"), opened in the window with Ctrl+O, each
// screen shown with Alt and its digit key (a digit alone is typed into the
// story idea, which has the keyboard) and photographed. The pictures are
// checked where the screens put their texts, the panel image and the
// Export screen's ready callout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// The window's session: open the project, then one screenshot per screen,
// each taken once the window shows that screen.
const std::string SCREENS_SESSION = test::window_session_script(
    "start_window \"$1\" gui\n"
    "wait_window\n"
    "key ctrl+o\n"
    "wait_status 'Opened project'\n"
    "for screen in 1:Story 2:Script 3:Characters 4:Panels 7:Export 8:Community; do\n"
    "  key alt+${screen%%:*}\n"
    "  wait_screen ${screen#*:}\n"
    "  shot ${screen%%:*}\n"
    "done\n"
    "stop\n");

// The workspace between the sidebar (at most 282 wide) and the window's
// right margin, between the bars, below where the toast shows.
constexpr const char* WORKSPACE_CROP = "950x720+300+110";

// One figure of the workspace part of a screenshot: `ops` are ImageMagick
// operations on the cropped picture, `format` what is printed of it.
std::string measure(const std::string& image, const std::vector<std::string>& ops, const std::string& format) {
    std::vector<std::string> argv = {"convert", image, "-crop", WORKSPACE_CROP, "+repage"};
    argv.insert(argv.end(), ops.begin(), ops.end());
    argv.insert(argv.end(), {"-format", format, "info:"});
    return run_process(argv).out;
}

// Distinct colours in the workspace: a handful on an empty one, hundreds
// where text is drawn (its edges are smoothed).
int colours(const std::string& image) { return std::stoi(measure(image, {}, "%k")); }
// Pure white pixels in the workspace (the placeholder panel image is white).
double white_pixels(const std::string& image) {
    return std::stod(measure(image, {"-fill", "black", "+opaque", "white"}, "%[fx:mean*w*h]"));
}
// Clearly green pixels in the workspace (green above red by more than 15%):
// the ready callout's tint and text.
double green_pixels(const std::string& image) {
    return std::stod(measure(image, {"-separate", "-delete", "2", "-compose", "minus_dst", "-composite", "-threshold", "15%"},
                             "%[fx:mean*w*h]"));
}

struct Program_Case {
    const char* name;
    const char* program;
};

class Screens_Window : public ::testing::TestWithParam<Program_Case> {};

TEST_P(Screens_Window, EachScreenShowsTheOpenedProject) {
    const Program_Case& c = GetParam();
    test::Temp_Dir dir;
    ASSERT_TRUE(test::make_offline_comic(dir.path(), c.program));
    ASSERT_TRUE(test::file_exists(dir.file("gui_project.comic.json")));

    // 900 pixels high: the Standard size class in both programs.
    const Process_Result run = test::run_under_xvfb(SCREENS_SESSION, c.program, dir.path(), 1280, 900);
    ASSERT_TRUE(run.succeeded()) << run.err;
    ASSERT_EQ(read_file(dir.file("status.txt")), "0\n");
    ASSERT_NE(read_file(dir.file("out.txt")).find("GUI session ended"), std::string::npos);

    for (const char* n : {"1", "2", "3", "4", "7", "8"}) {
        const std::string shot = dir.file(std::string("shot_") + n + ".png");
        ASSERT_TRUE(test::file_exists(shot)) << n;
        EXPECT_GT(colours(shot), 50) << "screen " << n;
    }
    // The Panels screen shows the first panel's white image (160 pixels high).
    EXPECT_GT(white_pixels(dir.file("shot_4.png")), 10000);
    EXPECT_LT(white_pixels(dir.file("shot_3.png")), 1000);
    // The Export screen says the comic is ready, in green.
    EXPECT_GT(green_pixels(dir.file("shot_7.png")), 5000);
    EXPECT_LT(green_pixels(dir.file("shot_4.png")), 5000);
}

INSTANTIATE_TEST_SUITE_P(Programs, Screens_Window,
                         ::testing::Values(Program_Case{"inkloom", INKLOOM_BIN},
                                           Program_Case{"inkloom_lite", INKLOOM_LITE_BIN}),
                         [](const ::testing::TestParamInfo<Program_Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace inkloom
