// Screens in the real window under Xvfb on projects written through the
// project store and opened with Ctrl+O: the pattern cards of the empty
// Layout screen show their "max" line in the muted text colour, and a
// project of 10,000 panels shows every screen with the bottom bar.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/storage.h"
#include "gui/element_boxes.h"
#include "gui/sample_projects.h"
#include "gui/theme/colors.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

// Starts the program on the project in its folder, opens it, runs `steps`
// and ends the program; walk.txt ends with "done" when every step was seen.
std::string open_project_session(const std::string& steps) {
    std::string s = "REST_X=900\nREST_Y=40\n";
    s += test::WINDOW_DRIVING_FUNCTIONS;
    s += test::START_WINDOW_AND_WAIT_FOR_FRAMES;
    s += "wait_box btn_open\n"
         "key ctrl+o\n"
         "wait_status 'Opened project'\n";
    s += steps;
    s += "stop\n"
         "echo done >> walk.txt\n";
    return s;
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
    bool found = false;
};

Box box_in(const std::string& record, const std::string& label) {
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string l;
        int index = -1;
        Box b;
        if (words >> l >> index >> b.x >> b.y >> b.w >> b.h && l == label && index == 0) {
            b.found = true;
            return b;
        }
    }
    return {};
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

// The screen's name in the element box record.
std::string wait_screen(const char* name) {
    return std::string("wait_until \"grep -qx 'screen ") + name + "' boxes.txt\" 'screen " + name + "'\n";
}

struct Card_Case {
    const char* name;
    const char* program;
    clay::Color muted;
};

class Pattern_Cards_Window : public ::testing::TestWithParam<Card_Case> {};

TEST_P(Pattern_Cards_Window, MaxLineIsMutedText) {
    const Card_Case& c = GetParam();
    test::Temp_Dir dir;
    run_on_project(with_missing_images(test::scripted(1, 2)), c.program,
                   "key 5\n"
                   "wait_box btn_pattern_grid-2x2\n"
                   "shot layout\n",
                   dir.path());
    const std::string record = test::read_file(dir.file("shot_layout.boxes"));
    const Box card = box_in(record, "btn_pattern_grid-2x2");
    ASSERT_TRUE(card.found) << record;
    // Below the card's name ("Grid", no descenders): only the "4 max" line.
    const Box max_line{card.x + 2, card.y + 22, card.w - 4, card.h - 26, true};
    EXPECT_GT(pixels_near(dir.file("shot_layout.png"), max_line, c.muted), 5);
}

INSTANTIATE_TEST_SUITE_P(Programs, Pattern_Cards_Window,
                         ::testing::Values(Card_Case{"inkloom", INKLOOM_BIN, gui::CLAY_TEXT_MUTED},
                                           Card_Case{"inkloom_lite", INKLOOM_LITE_BIN, gui::LITE_MUTED}),
                         [](const ::testing::TestParamInfo<Card_Case>& info) { return std::string(info.param.name); });

// 10,000 panels on 2,000 pages, laid out: each screen, shown with its digit
// key, keeps the bottom bar below it; the Panels screen lists its panels from
// the first one; the layout engine reports no error.
TEST(Big_Project_Window, TenThousandPanelsShowEveryScreenWithTheBottomBar) {
    test::Temp_Dir dir;
    std::string steps;
    const std::vector<std::pair<const char*, const char*>> screens{
        {"1", "Story"}, {"2", "Script"}, {"3", "Characters"}, {"4", "Panels"},
        {"5", "Layout"}, {"6", "Speech"}, {"7", "Export"}, {"8", "Community"}};
    for (const auto& [key, name] : screens) {
        steps += std::string("key ") + key + "\n" + wait_screen(name) + "wait_box btn_new\nwait_box btn_auto\n";
        steps += std::string("echo 'seen ") + name + "' >> walk.txt\n";
        if (std::string(name) == "Panels") steps += "wait_box panel_row_0\nshot panels\n";
    }
    run_on_project(with_missing_images(test::laid_out(test::scripted(2000, 5))), INKLOOM_BIN, steps, dir.path());
    const std::string walk = test::read_file(dir.file("walk.txt"));
    for (const auto& [key, name] : screens) EXPECT_NE(walk.find(std::string("seen ") + name), std::string::npos) << name;
    const std::string record = test::read_file(dir.file("shot_panels.boxes"));
    EXPECT_TRUE(box_in(record, "BottomBar").found) << record;
    EXPECT_EQ(test::read_file(dir.file("err.txt")).find("CLAY ERROR"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
