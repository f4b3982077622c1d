// Pictures in the real windows under Xvfb: a page of four small PNGs whose
// data inflates to a gigabyte each is refused with the window's peak memory
// under 1 GB; progressive JPEGs of 100,000 scans, plain or hidden, are
// refused within seconds while the page's other picture shows; panel images
// at "HTTP://" and "Http://" URLs are downloaded and shown; Draw on a
// 4096 x 4096 panel leaves the window reading keys while the editor's image
// loads, and the editor then takes a stroke; a stroke on a 4096 x 4096
// picture of noise leaves a project that the window and the console read
// and export; an
// Open while the pictures of a large project are decoded shows the new
// project's picture before the old project's queued decodes run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "editor/rgba_image.h"
#include "gui/images/image_decodes.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "platform/panel_image_file.h"
#include "shared/png_data.h"
#include "shared/resource_limits.h"
#include "shared/process.h"
#include "support/console_run.h"
#include "support/http_server.h"
#include "support/jpeg_streams.h"
#include "support/png_streams.h"
#include "support/sanitizer_build.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// Shell helpers the sessions share: whether the screen at a point is near
// a colour, an element's centre, the program's peak resident memory in KB,
// and whether a key was read while the editor was in a given state.
constexpr const char* HELPERS = R"sh(
near_at() {
  screen_colour "$1" "$2" | awk -F'[(,)]' -v r="$3" -v g="$4" -v b="$5" \
    '{ d = ($2 - r) ^ 2 + ($3 - g) ^ 2 + ($4 - b) ^ 2; exit !(NF >= 4 && d < 3 * 40 * 40) }'
}
centre_of() { box "$1" "${2:-0}" | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }'; }
peak_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status"; }
# key_read_while STEP KEYS STATE: the shell STEP, then KEYS pressed at once;
# whether a record of the window that holds the press read holds the
# editor in STATE ("loading", "saving") too: one moment of the window.
key_read_while() {
  eval "$1"
  k=$(echo "$2" | awk -F+ '{ print NF }')
  n=$(seen 1)
  xdotool keydown "$2"
  wait_until "cp \"\$RECORD\" key.boxes 2>/dev/null && awk -v n=$((n + k)) '\$1 == \"input\" && \$2 >= n { f = 1 } END { exit !f }' key.boxes" \
    "key $2 pressed"
  n=$(seen 2)
  xdotool keyup "$2"
  wait_until "seen_at_least 2 $((n + k))" "key $2 released"
  grep -qx "editor $3" key.boxes
}
)sh";

// The program started with its window shown, and Ctrl+O pressed: the
// project in the folder opens.
constexpr const char* OPEN = R"sh(
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
)sh";

std::string session(const std::string& steps) { return test::window_session_script(HELPERS + steps); }

// A project of one page whose cells, side x side of them, show the panel
// images at the paths (side * side of them), opened on the Layout screen.
Comic_State grid_page(const std::vector<std::string>& paths, int side) {
    Comic_State state = test::scripted(1, side * side);
    Page_Layout page{1, "custom", {}, 2480, 3508};
    for (int i = 1; i <= side * side; ++i) {
        const std::string id = "p" + std::to_string(i);
        state.panel_images[id] = Panel_Image{"file://" + paths[static_cast<std::size_t>(i - 1)], 4096, 4096, 1, ""};
        const float x = static_cast<float>((i - 1) % side) / static_cast<float>(side);
        const float y = static_cast<float>((i - 1) / side) / static_cast<float>(side);
        page.panels.push_back({id, i, {x, y, 1.0f / static_cast<float>(side), 1.0f / static_cast<float>(side)}});
    }
    state.page_layouts = {page};
    state.workflow.current_step = Workflow_Step::Layout;
    return state;
}

// A 4096 x 4096 teal PNG at path (quick to make, seconds to decode and
// encode on a busy machine).
Process_Result make_teal_picture(const std::string& path) {
    return run_process({"convert", "-size", "4096x4096", "xc:teal", "PNG24:" + path});
}

// The number after "<word> " on a line of the walk.
long number_after(const std::string& walk, const std::string& word) {
    const std::size_t at = walk.find(word + " ");
    return at == std::string::npos ? -1 : std::stol(walk.substr(at + word.size() + 1));
}

class Picture_Window_Test : public ::testing::TestWithParam<const char*> {
protected:
    // Saves the project and runs the session on it; walk.txt's text.
    std::string run(const Comic_State& state, const std::string& steps) {
        EXPECT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));
        test::Program_Run how = test::offline_run(dir.path());
        how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
        const Process_Result run = test::run_under_xvfb(session(steps), GetParam(), how);
        const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
        EXPECT_TRUE(run.succeeded()) << walk << run.out << run.err;
        EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
        EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
        return walk;
    }

    test::Temp_Dir dir;
};

// Four PNGs of 7 MB that declare 4096 x 4096 grey (16 MB of rows) and whose
// data inflates to 1.1 GB each, on one Layout page: once decoded (two at a
// time) they took the window past 2 GB; now each is refused after 16 MB of
// counting, and the window's peak stays under 1 GB.
TEST_P(Picture_Window_Test, AnInflationBombOnTheLayoutPageKeepsTheWindowUnder1GB) {
    const std::string bomb = test::png_with_data(4096, 4096, 8, 0, false, test::zlib_zeros(1'100'000'000));
    std::vector<std::string> paths;
    for (int i = 1; i <= 4; ++i) {
        paths.push_back(dir.file("bomb_" + std::to_string(i) + ".png"));
        test::write_file(paths.back(), bomb);
    }
    const Comic_State state = grid_page(paths, 2);
    // inkloom's Layout page asks for the four at once; inkloom-lite's shows
    // no pictures, its cards do, one after another.
    const bool lite = std::string(GetParam()) == INKLOOM_LITE_BIN;
    const std::string show = lite ? R"sh(
wait_status 'Opened project'
key alt+4
wait_screen Panels
for i in 1 2 3 4; do
  wait_box panel_card_p$i
  wait_until "record_line status | grep -q 'Panel p$i image failed to load: .*inflates past the 16781312 bytes'" \
    "p$i refused ($(record_line status))"
  [ $i = 4 ] || click btn_panels_next
done
)sh"
                                  : R"sh(
wait_until "[ \"\$(record_line decodes)\" = 0 ] && record_line status | grep -qF 'inflates past the 16781312 bytes'" \
  "the pictures refused ($(record_line decodes) $(record_line status))"
)sh";
    const std::string walk = run(state, OPEN + std::string(R"sh(
wait_screen Layout
)sh") + show + R"sh(
note "peak $(peak_kb)"
stop
note done
)sh");
    ASSERT_NE(walk.find("done\n"), std::string::npos) << walk;
    const long peak_kb = number_after(walk, "peak");
    EXPECT_GT(peak_kb, 0) << walk;
    EXPECT_LT(peak_kb, 1024L * 1024 * (test::SANITIZER_SLOWDOWN > 1 ? 2 : 1)) << walk;
}

// Three progressive JPEGs of 100,000 scans each at 4096 x 4096 (1.1 MB
// apiece) in three corners of a Layout page, and a small red PNG in its
// middle: once, each kept a decoder for minutes ("Loading image..." for
// 188 s) and the other pictures waited behind them. The second hides its
// scans behind bytes FF FF 00, which the count once took for a segment
// holding them (it counted one scan, and the decoder ran for minutes). Now
// each is refused after its scans are counted, with its name, the window's
// decodes end, and the red picture shows, well before a session's wait
// gives up (a minute).
TEST_P(Picture_Window_Test, JpegsOfTooManyScansAreRefusedAtOnceWhileTheOtherPictureShows) {
    const std::string many_scans = test::jpeg_with_scans(4096, 4096, 100'000);
    const std::string hidden_scans = test::jpeg_with_hidden_scans(4096, 4096, 100'000);
    Comic_State state = test::scripted(1, 4);
    Page_Layout page{1, "custom", {}, 2480, 3508};
    const std::vector<Layout_Cell> corners = {
        {0.0f, 0.0f, 0.2f, 0.2f}, {0.8f, 0.0f, 0.2f, 0.2f}, {0.0f, 0.8f, 0.2f, 0.2f}};
    for (int i = 1; i <= 3; ++i) {
        const std::string path = dir.file("scans_" + std::to_string(i) + ".jpg");
        test::write_file(path, i == 2 ? hidden_scans : many_scans);
        state.panel_images["p" + std::to_string(i)] = Panel_Image{"file://" + path, 4096, 4096, 1, ""};
        page.panels.push_back({"p" + std::to_string(i), i, corners[static_cast<std::size_t>(i - 1)]});
    }
    const std::string red = dir.file("red.png");
    test::write_file(red, encode_png(make_rgba_image(64, 64, Color{230, 20, 20, 255})));
    state.panel_images["p4"] = Panel_Image{"file://" + red, 64, 64, 1, ""};
    page.panels.push_back({"p4", 4, {0.25f, 0.25f, 0.5f, 0.5f}});
    state.page_layouts = {page};
    state.workflow.current_step = Workflow_Step::Layout;
    const bool lite = std::string(GetParam()) == INKLOOM_LITE_BIN;
    // inkloom's Layout page shows the four at once; inkloom-lite's shows no
    // pictures, its Panels cards do, one after another.
    const std::string show = lite ? R"sh(
wait_status 'Opened project'
key alt+4
wait_screen Panels
for i in 1 2 3; do
  wait_box panel_card_p$i
  wait_until "record_line status | grep -q 'Panel p$i image failed to load: .*scans_$i.jpg: it has 100000 scans, more than the 1023'" \
    "p$i refused ($(record_line status))"
  click btn_panels_next
done
wait_box panel_card_img_p4
wait_until "near_at $(centre_of panel_card_img_p4) 230 20 20" "the red picture of p4"
)sh"
                                  : R"sh(
wait_screen Layout
wait_box LayoutWireframe
wait_until "near_at $(centre_of LayoutWireframe) 230 20 20" "the red picture"
wait_until "[ \"\$(record_line decodes)\" = 0 ] && record_line status | grep -q 'scans_[123].jpg: it has 100000 scans, more than the 1023'" \
  "the JPEGs refused ($(record_line decodes) $(record_line status))"
)sh";
    // The open's own status may be replaced at once by a refusal's.
    const std::string walk = run(state, OPEN + show + R"sh(
stop
note done
)sh");
    EXPECT_EQ(walk, "done\n");
}

// Panel images whose URLs spell the scheme in capitals are web images:
// downloaded from the test's own server and shown on the Panels screen.
TEST_P(Picture_Window_Test, HttpUrlsInCapitalsAreShown) {
    const std::string red = encode_png(make_rgba_image(64, 48, Color{230, 20, 20, 255}));
    const std::string blue = encode_png(make_rgba_image(64, 48, Color{20, 20, 230, 255}));
    test::Local_Http_Server server([&](const test::Http_Request& r) {
        return test::Http_Reply{.status = 200, .body = r.target == "/p1.png" ? red : blue, .content_type = "image/png"};
    });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    Comic_State state = test::laid_out(test::scripted(1, 2));
    state.panel_images["p1"].url = "HTTP://" + host + "/p1.png";
    state.panel_images["p2"].url = "Http://" + host + "/p2.png";
    const std::string walk = run(state, OPEN + std::string(R"sh(wait_status 'Opened project'
key alt+4
wait_screen Panels
wait_box panel_card_img_p1
wait_until "near_at $(centre_of panel_card_img_p1) 230 20 20" "the red picture of p1"
click btn_panels_next
wait_box panel_card_img_p2
wait_until "near_at $(centre_of panel_card_img_p2) 20 20 230" "the blue picture of p2"
stop
note done
)sh"));
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(server.requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Programs, Picture_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

// On a heavily loaded machine the editor may take most of a minute to load
// a picture of 4096 x 4096, and as long to write its edit: its sessions'
// waits give up after three minutes rather than one.
class Editor_Picture_Window_Test : public Picture_Window_Test {
protected:
    std::string run(const Comic_State& state, const std::string& steps) {
        return Picture_Window_Test::run(state, "WAIT_SECONDS=$(( WAIT_SECONDS * 3 ))\n" + steps);
    }
};

// A 4096 x 4096 panel: once the editor read and decoded it in the frame of
// the Draw click, and the window read no key for 9 to 18 s; its commit
// encoded and wrote the PNG in the frame of Ctrl+S (9 s under load). Now a
// key pressed right after Draw is read while the editor still loads the
// image (one record of the window holds both), the editor shows the image
// once it is there, a stroke drawn then is committed with Ctrl+S, which the
// window reads while the edit is still written, and the project is saved
// once the edited image is written, pointing at it. SIGTERM then ends the
// window and everything it started (how fast: bench/busy_window_bench.sh).
TEST_P(Editor_Picture_Window_Test, DrawOnALargePanelLeavesTheWindowReadingKeys) {
    const std::string big = dir.file("big.png");
    const Process_Result made = make_teal_picture(big);
    ASSERT_TRUE(made.succeeded()) << made.err;
    Comic_State state = test::laid_out(test::scripted(1, 1));
    state.panel_images["p1"].url = "file://" + big;
    const std::string walk = run(state, OPEN + std::string(R"sh(wait_status 'Opened project'
key alt+4
wait_screen Panels
wait_box panel_card_img_p1
wait_box btn_panel_draw
# Should the image come before the key (a session slowed between the two),
# Escape closes the editor and Draw opens it anew.
tries_by=$(( $(date +%s) + WAIT_SECONDS ))
until key_read_while "click btn_panel_draw" Shift_L loading; do
  [ "$(date +%s)" -lt "$tries_by" ] || give_up 'a key read while the editor loads its image'
  key Escape
  wait_until '[ -z "$(record_line editor)" ]' 'the editor closed'
done
wait_box EditorCanvas
wait_until "near_at $(centre_of EditorCanvas) 0 128 128" "the teal picture in the editor"
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
key_read_while : ctrl+s saving || note "Ctrl+S read once the edit was written"
wait_until 'ls assets/*-p1-*.png >/dev/null 2>&1' 'the edited image of p1'
wait_status 'Saved project'
grep -q 'assets/gui_project-p1-' gui_project.comic.json || note "the saved project does not point at the edit"
stop_with_children
note done
)sh"));
    EXPECT_EQ(walk, "done\n");
}

// A 4096 x 4096 picture of noise, as a photograph's grain is to a
// compressor: 50 MB as an RGB PNG, its rows stored as they are.
std::string noise_picture() {
    constexpr std::uint32_t SIDE = 4096;
    std::string rows;
    rows.reserve(std::size_t{SIDE} * (3 * SIDE + 1));
    std::uint64_t state = 88172645463325252ull;
    for (std::uint32_t y = 0; y < SIDE; ++y) {
        rows += '\0';
        for (std::uint32_t x = 0; x < 3 * SIDE; ++x) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            rows += static_cast<char>(state >> 32);
        }
    }
    return test::png_with_data(SIDE, SIDE, 8, 2, false, test::zlib_stored(rows));
}

// A stroke on a 4096 x 4096 picture of noise, committed with Ctrl+S: the
// edit was once written as a 67 MB RGBA PNG, past the 64 MB a panel image
// was read with, and the project saved pointing at it; from then on the
// card showed "larger than the 64 MB limit", Draw could not open the panel
// and every export failed. Now the edit is written as RGB, the card shows
// it, Draw opens it, and the window's export (F8) and the console's take it.
TEST_P(Editor_Picture_Window_Test, AStrokeOnANoisePictureLeavesAProjectEveryProgramReads) {
    const std::string noise = dir.file("noise.png");
    test::write_file(noise, noise_picture());
    Comic_State state = test::laid_out(test::scripted(1, 1));
    state.panel_images["p1"].url = "file://" + noise;
    const std::string walk = run(state, OPEN + std::string(R"sh(wait_status 'Opened project'
key alt+4
wait_screen Panels
wait_box panel_card_img_p1
wait_box btn_panel_draw
click btn_panel_draw
wait_until '[ "$(record_line editor)" = open ]' 'the picture in the editor'
wait_box EditorCanvas
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
wait_until '[ "$(record_line editor_edit | cut -d" " -f1)" = 1 ]' 'the stroke'
key ctrl+s
wait_status 'Saved project'
grep -q 'assets/gui_project-p1-' gui_project.comic.json || give_up "the saved project does not point at the edit"
# The card shows the edited picture (once: "No image: ... larger than the 64 MB limit").
wait_until 'has_box panel_card_img_p1 || record_line status | grep -q "failed to load"' 'the card read the edit'
has_box panel_card_img_p1 || give_up "the card did not show the edit: $(record_line status)"
click btn_panel_draw
wait_until '[ "$(record_line editor)" = open ] || record_line status | grep -q "Cannot open editor"' 'Draw read the edit'
[ "$(record_line editor)" = open ] || give_up "Draw did not open the edit: $(record_line status)"
key Escape
wait_until '[ -z "$(record_line editor)" ]' 'the editor closed'
key F8
wait_until 'record_line status | grep -qi "Exported PDF\|export.*failed"' 'the export'
record_line status | grep -q 'Exported PDF to comic.pdf (1 page)' || give_up "$(record_line status)"
stop
note done
)sh"));
    EXPECT_EQ(walk, "done\n");
    const std::vector<std::string> edits = test::folder_entries(dir.file("assets"));
    ASSERT_EQ(edits.size(), 1u);
    const std::string edit = dir.file("assets/" + edits[0]);
    // Written without alpha, the size it was read at; read as every program reads a panel image.
    const Read_Panel_Image read = read_panel_image_file(edit, resource_limits().max_image_bytes);
    ASSERT_EQ(read.problem, "");
    Png_Header header;
    ASSERT_TRUE(read_png_header(read.image.bytes, header));
    EXPECT_EQ(header.colour_type, 2);
    EXPECT_LE(read.image.bytes.size(), encoded_png_max_bytes(4096, 4096, true));
    EXPECT_EQ(panel_image_data_problem(read.image), "");
    // The stroke ran across the middle: a black line through the centre column.
    const Result<Rgba_Image> pixels = decode_rgba_image(read.image);
    ASSERT_TRUE(pixels.is_ok()) << pixels.error.message;
    int black = 0;
    for (int y = 1948; y < 2148; ++y) black += same_color(pixels.value.at(2048, y), Color{0, 0, 0, 255}) ? 1 : 0;
    EXPECT_GE(black, 3);
    EXPECT_EQ(test::tool_output({"qpdf", "--show-npages", dir.file("comic.pdf")}), "1\n");

    const test::Temp_Dir tmp;
    const Process_Result console = test::run_console(INKLOOM_BIN, dir.path(), tmp.path(),
                                                     {"open ./gui_project.comic.json", "export pdf ./console.pdf"});
    test::expect_console_answers(console, {});
    EXPECT_EQ(test::tool_output({"qpdf", "--show-npages", dir.file("console.pdf")}), "1\n");
}

// Ctrl+S while the editor loads a 4096 x 4096 picture finds nothing to
// commit yet: the project is written ("Saved
// project") and the editor stays open, showing the picture once it is
// there. It once said "No base image" and saved nothing.
TEST_P(Editor_Picture_Window_Test, CtrlSWhileTheEditorLoadsAPictureSavesTheProject) {
    const std::string big = dir.file("big.png");
    const Process_Result made = make_teal_picture(big);
    ASSERT_TRUE(made.succeeded()) << made.err;
    Comic_State state = test::laid_out(test::scripted(1, 1));
    state.panel_images["p1"].url = "file://" + big;
    const std::string walk = run(state, OPEN + std::string(R"sh(wait_status 'Opened project'
touch -d '2000-01-01' gui_project.comic.json
key alt+4
wait_screen Panels
# The card's picture moves its buttons once it shows: Draw is pressed after.
wait_box panel_card_img_p1
wait_box btn_panel_draw
# Should the picture come before Ctrl+S (a session slowed between the two:
# Ctrl+S then commits nothing and closes the editor), Draw opens it anew.
tries_by=$(( $(date +%s) + WAIT_SECONDS ))
until key_read_while "click btn_panel_draw" ctrl+s loading; do
  [ "$(date +%s)" -lt "$tries_by" ] || give_up 'Ctrl+S read while the editor loads its picture'
  wait_until '[ -z "$(record_line editor)" ]' 'the editor closed'
  touch -d '2000-01-01' gui_project.comic.json
done
wait_status 'Saved project'
[ -n "$(record_line editor)" ] || note "the editor closed"
[ "$(stat -c %Y gui_project.comic.json)" -gt 946771200 ] || note "the project file was not written"
wait_box EditorCanvas
stop
note done
)sh"));
    EXPECT_EQ(walk, "done\n");
}

// SIGTERM right after Ctrl+S commits a stroke on a 4096 x 4096 picture,
// while the edit is composed and encoded (seconds on a busy machine): the window once waited for the whole encode (15 s under load).
// Now it ends, with everything it started (how fast:
// bench/busy_window_bench.sh), and the assets folder holds no temporary
// file: the edited image is there whole or not at all.
TEST_P(Editor_Picture_Window_Test, SigtermWhileACommitIsWrittenEndsTheWindowAtOnce) {
    const std::string big = dir.file("big.png");
    const Process_Result made = make_teal_picture(big);
    ASSERT_TRUE(made.succeeded()) << made.err;
    Comic_State state = test::laid_out(test::scripted(1, 1));
    state.panel_images["p1"].url = "file://" + big;
    const std::string walk = run(state, OPEN + std::string(R"sh(wait_status 'Opened project'
key alt+4
wait_screen Panels
wait_box panel_card_img_p1
click btn_panel_draw
wait_box EditorCanvas
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
key_read_while : ctrl+s saving || note "Ctrl+S read once the edit was written"
stop_with_children
if ls -A assets 2>/dev/null | grep -q tmp; then note "left in assets: $(ls -A assets)"; fi
note done
)sh"));
    EXPECT_EQ(walk, "done\n");
    for (const std::string& name : test::folder_entries(dir.file("assets"))) {
        const Result<Rgba_Image> edited = load_rgba_image(dir.file("assets/" + name));
        ASSERT_TRUE(edited.is_ok()) << name;
        EXPECT_EQ(edited.value.width, 4096) << name;
    }
}

// A project of 36 pictures of 4096 x 4096 is opened, and while they are
// decoded another project (one red picture) is opened: the old project's
// queued decodes are dropped at once (at most those running go on), and
// the new picture is shown.
TEST_P(Editor_Picture_Window_Test, AnOpenDuringDecodesShowsTheNewProjectsPictureFirst) {
    const std::string first = dir.file("panel_1.png");
    const Process_Result made = make_teal_picture(first);
    ASSERT_TRUE(made.succeeded()) << made.err;
    std::vector<std::string> paths{first};
    for (int i = 2; i <= 36; ++i) {
        paths.push_back(dir.file("panel_" + std::to_string(i) + ".png"));
        std::filesystem::copy_file(first, paths.back());
    }
    const Comic_State large = grid_page(paths, 6);

    const std::string red = dir.file("red.png");
    test::write_file(red, encode_png(make_rgba_image(64, 64, Color{230, 20, 20, 255})));
    Comic_State small = test::scripted(1, 1);
    small.panel_images["p1"] = Panel_Image{"file://" + red, 64, 64, 1, ""};
    small.page_layouts = {Page_Layout{1, "custom", {{"p1", 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 2480, 3508}};
    small.workflow.current_step = Workflow_Step::Layout;
    ASSERT_TRUE(is_ok(save_project(dir.file("small.comic.json"), small)));

    const std::string walk = run(large, OPEN + std::string(R"sh(wait_status 'Opened project'
wait_screen Layout
wait_until "[ \"\$(record_line decodes)\" -ge 10 ]" "the large project's pictures queued"
key slash
wait_box HelpCard
key Escape
wait_status 'Closed help overlay'
cp small.comic.json gui_project.comic.json
key ctrl+o
wait_status 'Opened project'
note "decodes after the open $(record_line decodes)"
wait_box LayoutWireframe
wait_until "near_at $(centre_of LayoutWireframe) 230 20 20" "the new project's red picture"
stop
note done
)sh"));
    ASSERT_NE(walk.find("done\n"), std::string::npos) << walk;
    // Those running when the project was replaced, and the new picture.
    const long left = number_after(walk, "open");
    EXPECT_GE(left, 0) << walk;
    EXPECT_LE(left, static_cast<long>(IMAGE_DECODE_WORKERS) + 1) << walk;
}

INSTANTIATE_TEST_SUITE_P(Programs, Editor_Picture_Window_Test, ::testing::Values(INKLOOM_BIN),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("inkloom"); });

}  // namespace
}  // namespace inkloom
