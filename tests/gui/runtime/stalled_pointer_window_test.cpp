// inkloom's window under Xvfb, with pointer events sent by the X server
// (xdotool) while the window is stopped with SIGSTOP, so that it reads them
// in one frame once it goes on. In the panel editor two whole strokes in one
// frame stay two, a stroke's release and the next one's press in one frame
// join nothing, no ink runs past a release when the pointer moves on in the
// same frame; a wheel notch then 0 leaves the zoom at 100 %, three notches
// give 130 %; a click and a drag on the brightness slider each in one frame
// set it; two strokes then Ctrl+Z leave the first, a key, a notch and a
// stroke zoom and draw it. A stroke then Ctrl+S, or then a press on Save,
// commits the stroke and saves it, and a stroke whose release comes past the
// frame's 64 events keeps its path. A right click then a stroke draw the
// stroke, and a right-button drag among notches, keys and strokes, then
// Ctrl+S, save the picture those events save sent slowly. On the Panels screen of 60 panels, three
// notches and a click in one frame select the row that three slow notches
// and a click select.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "editor/rgba_image.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

constexpr int IMAGE_W = 64;
constexpr int IMAGE_H = 48;

// The editor sessions' first steps: the project opened with autosave off
// and the panel editor open on p1's picture. Then edit_is EDIT holds while
// the record's editor_edit line (strokes, undo depth, zoom %, brightness %)
// reads EDIT, p X Y gives the window point over image pixel (X, Y), and
// stalled WORDS sends the xdotool words while the window is stopped.
constexpr const char* EDITOR_OPEN = R"sh(
REST_X=20
REST_Y=400
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
edit_is() { [ "$(record_line editor_edit)" = "$1" ]; }
wait_until "edit_is '0 0 100 0'" "the editor open"
# The 64 x 48 image fitted into the canvas and centred.
p() {
  box EditorCanvas | awk -v ix="$1" -v iy="$2" '{ s = $5 / 64; if ($6 / 48 < s) s = $6 / 48;
    print int($3 + ($5 - 64 * s) / 2 + ix * s), int($4 + ($6 - 48 * s) / 2 + iy * s) }'
}
stalled() {
  kill -STOP "$pid"
  xdotool $1
  kill -CONT "$pid"
}
)sh";

constexpr const char* EDITOR_STEPS = R"sh(
point_at $(p 5 10)
stalled "mousedown 1 mousemove $(p 12 10) mousemove $(p 19 10) mousemove $(p 25 10) mouseup 1
  mousemove $(p 35 35) mousedown 1 mousemove $(p 45 35) mousemove $(p 58 35) mouseup 1"
wait_until "edit_is '2 2 100 0'" "two strokes of one frame"
note 'two strokes'

point_at $(p 5 40)
n=$(seen 3)
xdotool mousedown 1 mousemove $(p 12 40)
wait_until "seen_at_least 3 $((n + 1))" "the third stroke's press"
stalled "mousemove $(p 25 40) mouseup 1 mousemove $(p 35 44) mousedown 1 mousemove $(p 45 44)"
wait_until "seen_at_least 3 $((n + 2))" "the fourth stroke's press"
xdotool mousemove $(p 58 44) mouseup 1
wait_until "edit_is '4 4 100 0'" "a release and a press in one frame"
note 'release and press'

point_at $(p 5 24)
stalled "mousedown 1 mousemove $(p 10 24) mousemove $(p 15 24) mouseup 1 mousemove $(p 62 24)"
wait_until "edit_is '5 5 100 0'" "a stroke of one frame"
note 'one frame stroke'
shot strokes

point_at $(p 32 20)
n=$(seen 1)
stalled "click 4 key 0"
wait_until "seen_at_least 1 $((n + 1))" "0 after a notch"
wait_until "edit_is '5 5 100 0'" "zoom 100 after a notch and 0"
stalled "click 4 click 4 click 4"
wait_until "edit_is '5 5 130 0'" "zoom 130 after three notches"
note 'wheel'
key 0
wait_until "edit_is '5 5 100 0'" "zoom 100"

# Strokes A and B, then Ctrl+Z, in one frame: B goes, A stays.
point_at $(p 5 4)
stalled "mousedown 1 mousemove $(p 15 4) mouseup 1 mousemove $(p 35 4) mousedown 1 mousemove $(p 45 4) mouseup 1 key ctrl+z"
wait_until "edit_is '6 6 100 0'" "two strokes and Ctrl+Z of one frame"
note 'undo in its place'
# A key, a notch and a stroke in one frame: zoomed, and the stroke drawn.
point_at $(p 30 20)
stalled "key b click 4 mousedown 1 mousemove $(p 33 21) mousemove $(p 36 22) mouseup 1"
wait_until "edit_is '7 7 110 0'" "a key, a notch and a stroke of one frame"
note 'stroke after a notch'
key 0
wait_until "edit_is '7 7 100 0'" "zoom 100 again"

w=$(box EditorCanvas | awk '{ print $5 }')
key a
wait_until "[ \"\$(box EditorCanvas | awk '{ print \$5 }')\" != '$w' ]" "the adjustment panel"
set -- $(box EditorCanvas)
# The brightness slider: 164 pixels wide, 18 in from the panel's inner
# edge (room for its end labels), its row 44 below the panel's top.
sx=$(( $(box Root | awk '{ print $5 }') - 214 + 18 )); sy=$(( $4 + 51 ))
point_at $((sx + 123)) $sy
stalled "mousedown 1 mouseup 1"
wait_until "edit_is '7 7 100 50'" "brightness 50 after a click"
point_at $((sx + 2)) $sy
stalled "mousedown 1 mousemove $((sx + 40)) $sy mousemove $((sx + 100)) $sy mousemove $((sx + 148)) $sy mouseup 1"
wait_until "edit_is '7 7 100 80'" "brightness 80 after a drag"
note 'slider'
stop
)sh";

constexpr const char* PANELS_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
wait_box panel_row_8
set -- $(box panel_row_8)
x=$(( $3 + $5 / 2 )); y=$(( $4 + $6 / 2 )); top=$4
row_top() { box panel_row_8 | awk '{ print $4 }'; }
point_at $x $y
# Slowly: a notch at a time, each until the list moved.
for k in 1 2 3; do
  t=$(row_top)
  xdotool click 5
  wait_until "[ \"\$(row_top)\" != '$t' ]" "notch $k"
done
click_at $x $y
wait_status 'Viewing panel'
slow=$(record_line status)
note "slow: $slow"
# Back at the top, another row chosen.
for k in 1 2 3; do
  t=$(row_top)
  xdotool click 4
  wait_until "[ \"\$(row_top)\" != '$t' ]" "notch $k up"
done
[ "$(row_top)" = "$top" ] || give_up "the list is not back at its top"
click panel_row_2
wait_status 'Viewing panel 3/60'
point_at $x $y
n=$(seen 4)
kill -STOP "$pid"
xdotool click 5 click 5 click 5 click 1
kill -CONT "$pid"
wait_until "seen_at_least 4 $((n + 1))" "the click after three notches"
wait_until "[ \"\$(record_line status)\" != 'Viewing panel 3/60' ]" "the click's selection"
note "fast: $(record_line status)"
stop
)sh";

// The save sessions' steps after EDITOR_OPEN: with the pointer over image
// pixel (5, 24) and $save_at the middle of the bottom bar's Save, the
// session's procedure `events` makes a stroke along row 24 to x 58 and
// saves; once the project is saved the editor has closed.
constexpr const char* SAVE_STEPS = R"sh(
save_at=$(box btn_save | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
[ -n "$save_at" ] || give_up "no Save on the bottom bar"
point_at $(p 5 24)
events
wait_status 'Saved project'
wait_gone EditorCanvas
note saved
stop
)sh";

// The project of the editor sessions: one panel, p1, whose picture is a
// white IMAGE_W x IMAGE_H PNG in dir/in; the run writes the element record.
test::Program_Run editor_project_run(const test::Temp_Dir& dir) {
    std::filesystem::create_directories(dir.file("in"));
    test::write_file(dir.file("in/p1.png"), encode_png(make_rgba_image(IMAGE_W, IMAGE_H, WHITE)));
    Comic_State state = test::scripted(1, 1);
    state.panel_images["p1"] = Panel_Image{.url = "file://" + dir.file("in/p1.png"), .width = IMAGE_W, .height = IMAGE_H};
    EXPECT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    return how;
}

TEST(Stalled_Pointer_Window, EditorStrokesSlidersAndWheelOfOneFrame) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    const test::Program_Run how = editor_project_run(dir);
    const Process_Result run = test::run_under_xvfb(test::window_session_script(std::string(EDITOR_OPEN) + EDITOR_STEPS),
                                                    INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "two strokes\nrelease and press\none frame stroke\nshot strokes\nwheel\nundo in its place\n"
                    "stroke after a notch\nslider\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));

    // The strokes on the screen: ink along each, white between them and
    // past the release.
    const std::string record = read_file(dir.file("shot_strokes.boxes"));
    const test::Record_Box canvas = test::record_box(record, "EditorCanvas");
    ASSERT_TRUE(canvas.found) << record;
    const float s = std::min(canvas.w / IMAGE_W, canvas.h / IMAGE_H);
    const float ox = canvas.x + (canvas.w - IMAGE_W * s) / 2;
    const float oy = canvas.y + (canvas.h - IMAGE_H * s) / 2;
    const std::string shot = dir.file("shot_strokes.png");
    auto colour = [&](float ix, float iy) {
        return test::pixel(shot, static_cast<int>(ox + (ix + 0.5f) * s), static_cast<int>(oy + (iy + 0.5f) * s));
    };
    for (const auto& [x, y] : std::array<std::pair<float, float>, 7>{
             {{8, 10}, {22, 10}, {40, 35}, {55, 35}, {8, 40}, {50, 44}, {10, 24}}}) {
        EXPECT_EQ(colour(x, y), "srgb(0,0,0)") << "no ink at " << x << "," << y;
    }
    for (const auto& [x, y] : std::array<std::pair<float, float>, 6>{
             {{30, 22}, {28, 16}, {33, 30}, {30, 42}, {35, 24}, {55, 24}}}) {
        EXPECT_EQ(colour(x, y), "srgb(255,255,255)") << "ink at " << x << "," << y;
    }
}

// Runs the save session with `events` and checks that the saved project's
// panel points at the edited picture and that it holds the whole stroke.
void expect_stroke_saved(const std::string& events) {
    test::Temp_Dir dir;
    const test::Program_Run how = editor_project_run(dir);
    const std::string session = std::string(EDITOR_OPEN) + "events() {\n" + events + "\n}\n" + SAVE_STEPS;
    const Process_Result run = test::run_under_xvfb(test::window_session_script(session), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "saved\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));

    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    std::string picture = saved.value.panel_images.at("p1").url;
    ASSERT_TRUE(picture.starts_with("file://")) << picture;
    picture.erase(0, std::string("file://").size());
    if (!picture.starts_with("/")) picture = dir.file(picture);
    ASSERT_NE(picture, dir.file("in/p1.png")) << "the panel still shows its first picture";
    const Result<Rgba_Image> edited = load_rgba_image(picture);
    ASSERT_TRUE(edited.is_ok()) << picture << ": " << edited.error.message;
    // Ink from the press to the release, none beside the stroke.
    for (const int x : {8, 30, 55}) EXPECT_LT(edited.value.at(x, 24).r, 128) << "no ink at " << x << ",24";
    EXPECT_EQ(edited.value.at(30, 10).r, 255) << "ink beside the stroke";
}

// A stroke then Ctrl+S, or then a press on the bottom bar's Save, in one
// frame commits the stroke and saves it; a stroke whose release comes past
// the frame's 64 events (forty letters, none an editor key, each with its
// character, between its press and its one move) runs to its release, and
// Ctrl+S then saves it. The saved project's panel points at the edited
// picture, which holds the whole stroke.
TEST(Stalled_Pointer_Window, AStrokeOfOneFrameIsCommittedAndSavedWithItsPath) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    const std::string forty = "d f g h j k m o p q s t u v w x d f g h j k m o p q s t u v w x d f g h j k m o";
    const struct {
        const char* what;
        std::string events;  // shell words, with the pointer at the stroke's start
    } cases[] = {
        {"a stroke then Ctrl+S",
         "stalled \"mousedown 1 mousemove $(p 20 24) mousemove $(p 40 24) mousemove $(p 58 24) mouseup 1 key ctrl+s\""},
        {"a stroke then a press on Save",
         "stalled \"mousedown 1 mousemove $(p 20 24) mousemove $(p 40 24) mousemove $(p 58 24) mouseup 1 "
         "mousemove $save_at mousedown 1 mouseup 1\""},
        {"a stroke whose release comes past the frame's 64 events, then Ctrl+S",
         "stalled \"mousedown 1 key " + forty +
             " mousemove $(p 58 24) mouseup 1\"\n"
             "wait_until \"edit_is '1 1 100 0'\" 'the stroke'\nkey ctrl+s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_stroke_saved(c.events);
    }
}

// The right button's session after EDITOR_OPEN, as $MODE says: "slow"
// sends each event and waits until the window has read it, "stalled" sends
// each part while the window is stopped, so that it reads it in one frame.
// A right click then a stroke draw the stroke; then two notches, a
// right-button drag, a brush size key, a pen stroke, the rectangle tool, a
// rectangle and Ctrl+S save the picture.
constexpr const char* RIGHT_BUTTON_STEPS = R"sh(
words=
slowly() { [ "$MODE" = slow ]; }
send() { if slowly; then xdotool $1; else words="$words $1"; fi; }
down() { n=$(seen 3); send "mousedown $1"; if slowly; then wait_until "seen_at_least 3 $((n + 1))" "button $1 down"; fi; }
up() { n=$(seen 4); send "mouseup $1"; if slowly; then wait_until "seen_at_least 4 $((n + 1))" "button $1 up"; fi; }
to() { send "mousemove $1 $2"; if slowly; then wait_until "pointer_is $1 $2" "the pointer at $1,$2"; fi; }
keys() { n=$(seen 1); send "key $1"; if slowly; then wait_until "seen_at_least 1 $((n + 1))" "key $1"; fi; }
notch() {
  before=$(record_line editor_edit)
  send "click 4"
  if slowly; then wait_until "[ \"\$(record_line editor_edit)\" != '$before' ]" "a notch"; fi
}
part_done() { if ! slowly; then stalled "$words"; words=; fi; }
# Every point as the image lies before the zoom and the pan.
set -- $(p 20 10); a1=$1; a2=$2
set -- $(p 15 30); c1=$1; c2=$2
set -- $(p 25 30); d1=$1; d2=$2
set -- $(p 32 24); e1=$1; e2=$2
set -- $(p 36 27); f1=$1; f2=$2
set -- $(p 40 30); g1=$1; g2=$2
set -- $(p 10 40); h1=$1; h2=$2
set -- $(p 30 42); i1=$1; i2=$2
set -- $(p 36 8); j1=$1; j2=$2
set -- $(p 50 20); k1=$1; k2=$2
point_at $a1 $a2
down 3; up 3; down 1; to $c1 $c2; to $d1 $d2; up 1
part_done
wait_until "edit_is '1 1 100 0'" "a right click then a stroke"
note 'right click then stroke'
point_at $e1 $e2
notch; notch
down 3; to $f1 $f2; to $g1 $g2; up 3
keys bracketright
to $h1 $h2; down 1; to $i1 $i2; up 1
keys r
to $j1 $j2; down 1; to $k1 $k2; up 1
keys ctrl+s
part_done
wait_status 'Saved project'
wait_gone EditorCanvas
note saved
stop
)sh";

// The picture the right button's session saved, in MODE.
Rgba_Image right_button_picture(const char* mode) {
    test::Temp_Dir dir;
    test::Program_Run how = editor_project_run(dir);
    how.set_env.emplace_back("MODE", mode);
    const Process_Result run = test::run_under_xvfb(
        test::window_session_script(std::string(EDITOR_OPEN) + RIGHT_BUTTON_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    EXPECT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "right click then stroke\nsaved\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    if (!saved.is_ok()) {
        ADD_FAILURE() << saved.error.message;
        return {};
    }
    std::string picture = saved.value.panel_images.at("p1").url;
    picture.erase(0, std::string("file://").size());
    if (!picture.starts_with("/")) picture = dir.file(picture);
    if (picture == dir.file("in/p1.png")) {
        ADD_FAILURE() << "the panel still shows its first picture";
        return {};
    }
    const Result<Rgba_Image> edited = load_rgba_image(picture);
    if (!edited.is_ok()) ADD_FAILURE() << picture << ": " << edited.error.message;
    return edited.is_ok() ? edited.value : Rgba_Image{};
}

// A right click then a stroke, sent while the window is stopped, draw the
// stroke; two notches, a right-button drag, a brush size key, a pen stroke,
// the rectangle tool, a rectangle and Ctrl+S, sent while it is stopped,
// save the picture that the same events sent slowly save.
TEST(Stalled_Pointer_Window, RightButtonPansOfOneFrameSaveWhatSlowOnesSave) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    const Rgba_Image slow = right_button_picture("slow");
    ASSERT_FALSE(HasFailure());
    const Rgba_Image stalled = right_button_picture("stalled");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(slow.width, IMAGE_W);
    ASSERT_EQ(stalled.width, IMAGE_W);
    const auto dark = [](const Rgba_Image& image) {
        return std::count_if(image.pixels.begin(), image.pixels.end(), [](const Color& c) { return c.r < 128; });
    };
    EXPECT_GT(dark(slow), 40) << "two strokes and a rectangle in the slow run's picture";
    std::size_t differ = 0;
    for (std::size_t k = 0; k < slow.pixels.size(); ++k) {
        const Color a = slow.pixels[k];
        const Color b = stalled.pixels[k];
        differ += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
    }
    EXPECT_EQ(differ, 0u) << "the stalled run saved another picture";
}

TEST(Stalled_Pointer_Window, ThreeNotchesAndAClickOfOneFrameSelectWhatSlowOnesSelect) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), test::scripted(6, 10))));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(PANELS_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const std::size_t slow = walk.find("slow: ");
    const std::size_t fast = walk.find("fast: ");
    ASSERT_TRUE(slow != std::string::npos && fast != std::string::npos) << walk;
    const std::string slow_status = walk.substr(slow + 6, walk.find('\n', slow) - slow - 6);
    const std::string fast_status = walk.substr(fast + 6, walk.find('\n', fast) - fast - 6);
    EXPECT_NE(slow_status.find("Viewing panel"), std::string::npos) << walk;
    EXPECT_NE(slow_status, "Viewing panel 9/60") << "the slow notches moved the list";
    EXPECT_EQ(fast_status, slow_status);
}

}  // namespace
}  // namespace inkloom
