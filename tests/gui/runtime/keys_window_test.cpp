// inkloom's window under Xvfb, driven with real X events (xdotool) at
// 1280 x 700, where the Story screen scrolls: the selected field's text box,
// scrolled under the pipeline bar, leaves the bar as it is; "/" with no
// field holding the keyboard shows the help card; over the panel editor the
// help card is drawn on top, and one Escape closes the card and keeps the
// stroke, which Ctrl+S then commits and saves.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/theme/colors.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// The box helper prints x, y, w and h as fields 3 to 6. The wheel loop stops once the idea's top
// plus 20 lies above the workspace's top. Each notch waits for that top to change, so one notch is
// never counted twice. The stroke is a horizontal drag through the canvas centre, half the canvas
// height long: a 400 px high canvas gives r = 100 and a 200 px stroke.
constexpr const char* SESSION_STEPS = R"sh(
REST_X=640
REST_Y=20
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
key alt+1
wait_screen Story
click field_idea
# The wheel over the workspace, a notch at a time (each until the page has
# moved), until the idea's box lies partly under the bar.
set -- $(box Workspace)
top=$4
point_at $(( $3 + $5 / 2 )) $(( $4 + $6 / 2 ))
while [ $(box field_idea | awk '{ print $4 + 20 }') -ge $top ]; do
  y=$(box field_idea | awk '{ print $4 }')
  xdotool click 5
  wait_until "[ \"\$(box field_idea | awk '{ print \$4 }')\" != '$y' ]" "scrolling the Story screen"
done
set -- $(box PBarSpacer)
REST_X=$(( $3 + $5 / 2 )); REST_Y=$(( $4 + $6 / 2 ))
shot scrolled
# A press outside every field: "/" opens the help card, Escape closes it.
click PBarSpacer
key slash
wait_box HelpCard
shot help
key Escape
wait_gone HelpCard
wait_status 'Closed help overlay'
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
click btn_help
wait_box HelpCard
shot editor_help
key Escape
wait_gone HelpCard
wait_status 'Closed help overlay'
wait_box EditorCanvas
key ctrl+s
wait_status 'Saved project'
stop
echo done >> walk.txt
)sh";

std::array<int, 3> rgb_at(const std::string& image, int x, int y) {
    // Channels that sscanf cannot read keep their starting -1.
    std::array<int, 3> c{-1, -1, -1};
    // The format reads only the first three integers after "srgb(", so nothing after them matters.
    std::sscanf(test::pixel(image, x, y).c_str(), "srgb(%d,%d,%d", &c[0], &c[1], &c[2]);
    return c;
}

// Flat colours of the frame: the pixel is the colour, give or take rounding.
::testing::AssertionResult is_colour(const std::array<int, 3>& seen, const clay::Color& expected) {
    const std::array<float, 3> want{expected.r, expected.g, expected.b};
    for (int i = 0; i < 3; ++i) {
        // Each channel may differ by at most 1 from the expected value truncated to int: 37
        // against 38.0 passes, 36 fails.
        if (std::abs(seen[i] - static_cast<int>(want[i])) > 1) {
            return ::testing::AssertionFailure() << "(" << seen[0] << "," << seen[1] << "," << seen[2] << ") where ("
                                                 << want[0] << "," << want[1] << "," << want[2] << ") belongs";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Keys_Window, HelpCardOverTheEditorAndTheScrolledTextBox) {
    // Without the X tools the window cannot be driven, so the test is skipped rather than failed.
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    ASSERT_TRUE(test::make_offline_comic(dir.path(), INKLOOM_BIN));
    const Result<Comic_State> made = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(made.is_ok()) << made.error.message;
    // The URL is taken before the session so the saved project can later be checked for a new
    // image.
    const std::string placeholder = made.value.panel_images.at("panel_local_001").url;

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const std::string script = test::window_session_script(SESSION_STEPS);
    const Process_Result run = test::run_under_xvfb(script, INKLOOM_BIN, how, 1280, 700);
    // walk.txt is read before the asserts so a failed run reports how far the script got; a
    // missing file gives an empty string.
    const std::string progress = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << progress << run.out << run.err;
    // The script appends "done" only after stop, so its presence shows every step ran.
    ASSERT_NE(progress.find("done"), std::string::npos) << progress;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");

    {
        SCOPED_TRACE("the text box scrolled under the pipeline bar");
        const std::string record = read_file(dir.file("shot_scrolled.boxes"));
        const test::Record_Box idea = test::record_box(record, "field_idea");
        const test::Record_Box work = test::record_box(record, "Workspace");
        const test::Record_Box spacer = test::record_box(record, "PBarSpacer");
        ASSERT_TRUE(idea.found && work.found && spacer.found) << record;
        // The idea's box must start more than 6 px above the workspace, so the row sampled below
        // falls where the box would reach into the bar.
        ASSERT_LT(idea.y + 6, work.y);
        // The pixel is taken 6 px above the workspace's top in the spacer's middle column, for
        // example row 114 when the workspace starts at 120. It must still be the bar's colour.
        EXPECT_TRUE(is_colour(rgb_at(dir.file("shot_scrolled.png"), spacer.x + spacer.w / 2, work.y - 6),
                              gui::CLAY_BG_BAR));
    }
    for (const char* shot : {"help", "editor_help"}) {
        SCOPED_TRACE(std::string("the help card in ") + shot);
        const std::string image = dir.file(std::string("shot_") + shot + ".png");
        const test::Record_Box card = test::record_box(read_file(dir.file(std::string("shot_") + shot + ".boxes")), "HelpCard");
        ASSERT_TRUE(card.found);
        // Points 8 px inside the card's left and right edges at half its height must both be the
        // card colour, so nothing beneath shows through at either side.
        EXPECT_TRUE(is_colour(rgb_at(image, card.x + 8, card.y + card.h / 2), gui::CLAY_BG_CARD));
        EXPECT_TRUE(is_colour(rgb_at(image, card.x + card.w - 8, card.y + card.h / 2), gui::CLAY_BG_CARD));
    }
    // The stroke outlived the help card: the commit made the panel's image.
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    const std::string url = saved.value.panel_images.at("panel_local_001").url;
    EXPECT_NE(url, placeholder);
    const std::string prefix = "file://";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    std::string edited = url.substr(prefix.size());
    // A relative path is resolved against the temp directory holding the project.
    if (!edited.starts_with("/")) edited = dir.file(edited);
    // After the grey conversion and the 25% threshold, negate turns the dark pixels white. The
    // mean times w times h then counts them; a 200 px stroke 2 px thick gives about 400.
    const Process_Result dark = run_process({"convert", edited, "-colorspace", "Gray", "-threshold", "25%", "-negate",
                                             "-format", "%[fx:mean*w*h]", "info:"});
    ASSERT_TRUE(dark.succeeded()) << edited << dark.err;
    EXPECT_GT(std::stod(dark.out), 50.0) << edited;
}

}  // namespace
}  // namespace inkloom
