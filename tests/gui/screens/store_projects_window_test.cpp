// Screens in the real window under Xvfb on projects written through the
// project store and opened with Ctrl+O: the pattern cards of the empty
// Layout screen show their "max" line in the muted text colour, and a
// project of 10,000 panels shows every screen with the bottom bar.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "gui/theme/colors.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

// Starts the program on the project in its folder, opens it, runs `steps`
// and ends the program; walk.txt ends with "done" when every step was seen.
std::string open_project_session(const std::string& steps) {
    std::string s = "start_window \"$1\" gui\n"
                    "wait_window\n"
                    "wait_box btn_open\n"
                    "key ctrl+o\n"
                    "wait_status 'Opened project'\n";
    s += steps;
    s += "stop\n"
         "echo done >> walk.txt\n";
    return test::window_session_script(s);
}

// Shows the screen with Alt and its digit (a digit alone would go to a
// text field that has the keyboard).
std::string show_screen(const char* digit, const char* name) {
    return std::string("key alt+") + digit + "\nwait_screen " + name + "\n";
}

// Panel images that point at no file: nothing is fetched, nothing loads.
Comic_State with_missing_images(Comic_State state) {
    state = test::with_images(std::move(state));
    for (auto& [id, image] : state.panel_images) image.url = "file:///nowhere/" + id + ".png";
    return state;
}

// Saves the project where the window opens it and runs the session there.
void run_on_project(const Comic_State& state, const char* program, const std::string& steps, const std::string& dir) {
    ASSERT_TRUE(is_ok(save_project(dir + "/gui_project.comic.json", state)));
    test::Program_Run how = test::offline_run(dir);
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir + "/boxes.txt");
    const Process_Result run = test::run_under_xvfb(open_project_session(steps), program, how, 1280, 800);
    const std::string walk = test::file_exists(dir + "/walk.txt") ? test::read_file(dir + "/walk.txt") : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    ASSERT_NE(walk.find("done"), std::string::npos) << walk;
    EXPECT_EQ(test::read_file(dir + "/status.txt"), "0\n");
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// One line of the element box record: "<label> <index> <x> <y> <w> <h>".
Box box_of_line(const std::string& line) {
    std::istringstream words(line);
    std::string label;
    int index = 0;
    Box b;
    words >> label >> index >> b.x >> b.y >> b.w >> b.h;
    return b;
}

// Pixels of a part of the image within a few steps of the colour.
int pixels_near(const std::string& image, const Box& part, const clay::Color& c) {
    std::ostringstream crop, colour;
    crop << part.w << "x" << part.h << "+" << part.x << "+" << part.y;
    colour << "rgb(" << static_cast<int>(c.r) << "," << static_cast<int>(c.g) << "," << static_cast<int>(c.b) << ")";
    const Process_Result r =
        run_process({"convert", image, "-crop", crop.str(), "+repage", "-fuzz", "4%", "-fill", "white", "-opaque",
                     colour.str(), "-fill", "black", "+opaque", "white", "-format", "%[fx:round(mean*w*h)]", "info:"});
    return r.succeeded() ? std::stoi(r.out) : -1;
}

struct Card_Case {
    const char* name;
    const char* program;
    clay::Color muted;
};

void PrintTo(const Card_Case& c, std::ostream* os) { *os << c.name; }

class Pattern_Cards_Window : public ::testing::TestWithParam<Card_Case> {};

TEST_P(Pattern_Cards_Window, MaxLineIsMutedText) {
    const Card_Case& c = GetParam();
    test::Temp_Dir dir;
    run_on_project(with_missing_images(test::scripted(1, 2)), c.program,
                   show_screen("5", "Layout") +
                   "wait_box btn_pattern_grid-2x2\n"
                   "shot layout\n"
                   "box btn_pattern_grid-2x2 > card.txt\n",
                   dir.path());
    const Box card = box_of_line(test::read_file(dir.file("card.txt")));
    ASSERT_GT(card.w, 30);
    ASSERT_GT(card.h, 30);
    // Below the card's name ("Grid", no descenders): only the "4 max" line.
    const Box max_line{card.x + 2, card.y + 22, card.w - 4, card.h - 26};
    EXPECT_GT(pixels_near(dir.file("shot_layout.png"), max_line, c.muted), 5);
}

INSTANTIATE_TEST_SUITE_P(Programs, Pattern_Cards_Window,
                         ::testing::Values(Card_Case{"inkloom", INKLOOM_BIN, gui::CLAY_TEXT_MUTED},
                                           Card_Case{"inkloom_lite", INKLOOM_LITE_BIN, gui::LITE_MUTED}),
                         [](const ::testing::TestParamInfo<Card_Case>& info) { return std::string(info.param.name); });

// 10,000 panels on 2,000 pages, laid out: each screen, shown with its digit
// key, keeps the bottom bar; the Panels screen lists its panels from
// the first one; the layout engine reports no error.
TEST(Big_Project_Window, TenThousandPanelsShowEveryScreenWithTheBottomBar) {
    test::Temp_Dir dir;
    std::string steps;
    const std::vector<std::pair<const char*, const char*>> screens{
        {"1", "Story"}, {"2", "Script"}, {"3", "Characters"}, {"4", "Panels"},
        {"5", "Layout"}, {"6", "Speech"}, {"7", "Export"}, {"8", "Community"}};
    for (const auto& [key, name] : screens) {
        steps += show_screen(key, name) + "wait_box BottomBar\nwait_box btn_new\nwait_box btn_auto\n";
        if (std::string(name) == "Panels") steps += "wait_box panel_row_0\n";
        steps += std::string("echo 'seen ") + name + "' >> walk.txt\n";
    }
    run_on_project(with_missing_images(test::laid_out(test::scripted(2000, 5))), INKLOOM_BIN, steps, dir.path());
    const std::string walk = test::read_file(dir.file("walk.txt"));
    for (const auto& [key, name] : screens) EXPECT_NE(walk.find(std::string("seen ") + name), std::string::npos) << name;
    EXPECT_EQ(test::read_file(dir.file("err.txt")).find("CLAY ERROR"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
