// inkloom-classic's real window under Xvfb with a service on 127.0.0.1 that
// accepts and never answers: while the chat request (DeepSeek source, F5)
// or the export's panel download waits for it, the window still answers a
// pointer move and a screen key, and SIGTERM ends the session with no child
// left and no archive or staging folder behind. On the smallest
// window the program is made for, the question Ctrl+O then asks shows whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::fill_of;
using test::read_file;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;

// Listens on a free port of 127.0.0.1 (written to argv[1] once it listens),
// notes every connection in argv[2] and never answers.
const char* const SILENT_SERVER = R"PY(import os, socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(16)
with open(sys.argv[1] + ".part", "w") as f:
    f.write(str(s.getsockname()[1]))
os.rename(sys.argv[1] + ".part", sys.argv[1])
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    with open(sys.argv[2], "a") as f:
        f.write("accepted\n")
)PY";

// The server started, the window started with a fake chat key and the
// server as the chat service.
std::string start_with_silent_server(const classic::Classic_Controls& c) {
    // The server goes with the session, however it ends.
    return "python3 silent_server.py port.txt accepted.txt &\nserver=$!\ntrap 'kill \"$server\"' EXIT\n"
           "waited=0\nwhile [ ! -s port.txt ]; do\n  [ \"$waited\" -lt 1200 ] || { note 'stuck: the server'; exit 1; }\n"
           "  waited=$(( waited + 1 ))\n  sleep 0.05\ndone\n"
           "export DEEPSEEK_API_KEY=sk-fake-silent DEEPSEEK_BASE_URL=\"http://127.0.0.1:$(cat port.txt)\"\n" +
           test::classic_session_start(c);
}

// Once the window waits for the server: a pointer move shows (a hover look)
// and a screen key opens the Community screen; the window's children are
// listed, and SIGTERM ends the window and every one of them. The frozen
// window this guards against waited 120 s per attempt: the session's waits
// give up after a minute.
std::string answers_then_ends(const classic::Classic_Controls& c) {
    return "hover_at " + fill_of(c.nav[2]) + "\nnote pointer\n"
           "hold_until 8 \"screen_colour_is " + test::nav_marker(c, 7) + " '" + test::CLASSIC_NAV_MARKER +
           "'\" 'the Community screen'\n"
           "note 'screen key'\n"
           "pgrep -P \"$pid\" > children.txt\n"
           "stop_with_children\n"
           "note ended\n";
}

void expect_answered_and_ended(const test::Temp_Dir& dir, const Process_Result& run) {
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "pointer\nscreen key\nended\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_NE(read_file(dir.file("accepted.txt")).find("accepted"), std::string::npos);
    // curl was the window's child while it waited (none outlived it: the walk).
    EXPECT_FALSE(read_file(dir.file("children.txt")).empty()) << walk;
}

TEST(Classic_Silent_Service_Window, AScriptRequestLeavesTheWindowAnswering) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    test::Temp_Dir dir;
    test::write_file(dir.file("silent_server.py"), SILENT_SERVER);
    std::string s = start_with_silent_server(c);
    // A story idea typed into its field (selected from the start), the chat
    // service as the script's source, then F5 until the server has the request.
    s += "type_into " + test::xy(c.idea_rec.x, c.idea_rec.y) + " " +
         std::to_string(SCREEN_W - static_cast<int>(c.idea_rec.x)) + " " +
         std::to_string(static_cast<int>(c.idea_rec.height)) + " 'A keeper'\n";
    s += "click_until " + fill_of(c.script_src_deepseek_btn) + " " + test::choice_inside(c.script_src_deepseek_btn) +
         " '" + test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F5 '[ -s accepted.txt ]' 'the chat request'\n";
    s += answers_then_ends(c);
    test::Program_Run how = test::offline_run(dir.path());
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, SCREEN_W, SCREEN_H);
    expect_answered_and_ended(dir, run);
}

TEST(Classic_Silent_Service_Window, AnExportWaitingForAPanelLeavesTheWindowAnswering) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    test::Temp_Dir dir;
    test::write_file(dir.file("silent_server.py"), SILENT_SERVER);
    std::string s = start_with_silent_server(c);
    // The offline pipeline to its layout, saved; the saved panels then point
    // at the server, and the project is opened again (the Layout screen).
    s += test::click_step_then_open(c, c.script_btn, 0, 1);
    s += "click_until " + fill_of(c.panels_btn) + " " + test::step_marker(1) + " '" + test::CLASSIC_STEP_DONE + "'\n";
    s += "click_until " + fill_of(c.layout_btn) + " " + test::nav_marker(c, 4) + " '" + test::CLASSIC_NAV_MARKER +
         "'\n";
    // Until the saved file holds the panels (an autosave may have written
    // the project before them).
    s += "hold_until ctrl+s \"grep -q 'file://' gui_project.comic.json 2> /dev/null\" 'the saved project'\n";
    s += "sed -i \"s#file://[^\\\"]*#http://127.0.0.1:$(cat port.txt)/panel.png#g\" gui_project.comic.json\n";
    s += "grep -q 'http://127.0.0.1' gui_project.comic.json || give_up 'panels pointing at the server'\n";
    s += "click_until " + fill_of(c.nav[0]) + " " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER + "'\n";
    s += "hold_until ctrl+o \"screen_colour_is " + test::nav_marker(c, 4) + " '" + test::CLASSIC_NAV_MARKER +
         "'\" 'the project opened again'\n";
    // A CBZ, whose export downloads the panels: F8 until the server has a request.
    s += "click_until " + fill_of(c.cbz_format_btn) + " " + test::choice_inside(c.cbz_format_btn) + " '" +
         test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F8 '[ -s accepted.txt ]' 'the panel download'\n";
    s += answers_then_ends(c);
    test::Program_Run how = test::offline_run(dir.path());
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, SCREEN_W, SCREEN_H);
    expect_answered_and_ended(dir, run);
    // No archive, and the staging folder went with the export.
    EXPECT_FALSE(test::file_exists(dir.file("gui_export.cbz")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string().rfind("comic-export-", 0), 0u) << entry.path();
    }
}

// A region of an image as 8-bit RGB, row by row, to look for a colour in.
struct Image_Region {
    int x, y, w, h;
    std::string rgb;

    // Whether the pixel at (px, py) of the image is within 24 of the colour in each channel.
    bool holds(int px, int py, Color c) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(py - y) * static_cast<std::size_t>(w) +
                                    static_cast<std::size_t>(px - x));
        const auto near = [](char got, unsigned char want) { return std::abs(static_cast<unsigned char>(got) - want) <= 24; };
        return near(rgb[at], c.r) && near(rgb[at + 1], c.g) && near(rgb[at + 2], c.b);
    }
    bool row_holds(int py, int x0, int x1, Color c) const {
        for (int px = x0; px < x1; ++px) {
            if (holds(px, py, c)) return true;
        }
        return false;
    }
};

std::optional<Image_Region> read_region(const std::string& image, int x, int y, int w, int h) {
    const Process_Result r =
        run_process({"convert", image, "-crop", std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
                                                     "+" + std::to_string(y),
                     "+repage", "-depth", "8", "rgb:-"});
    if (!r.succeeded() || r.out.size() != 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return std::nullopt;
    }
    return Image_Region{x, y, w, h, r.out};
}

// The smallest window the program is made for (1280x720), a chat request
// waiting for the server and a story idea typed: Ctrl+O asks the longest
// question the window asks ("You have unsaved changes and a script request
// is running (attempt 1 of 3, 0 s) and will be stopped: open project
// anyway?"). Its lines, in the question's colour, end with the "?" of its
// last word (a cut question would end with the dots of "..."), above the
// buttons, and the key hint shows too.
TEST(Classic_Silent_Service_Window, TheOpenQuestionShowsItsLastWordAtTheSmallestWindow) {
    constexpr int W = 1280;
    constexpr int H = 720;
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(W, H));
    test::Temp_Dir dir;
    test::write_file(dir.file("silent_server.py"), SILENT_SERVER);
    std::string s = start_with_silent_server(c);
    s += "type_into " + test::xy(c.idea_rec.x, c.idea_rec.y) + " " + std::to_string(W - static_cast<int>(c.idea_rec.x)) +
         " " + std::to_string(static_cast<int>(c.idea_rec.height)) + " 'A keeper'\n";
    s += "click_until " + fill_of(c.script_src_deepseek_btn) + " " + test::choice_inside(c.script_src_deepseek_btn) +
         " '" + test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F5 '[ -s accepted.txt ]' 'the chat request'\n";
    s += "hold_until ctrl+o \"screen_colour_is " + fill_of(c.confirm_yes_btn) +
         " 'srgb(153,50,58)'\" 'the Open question'\n";
    s += "import -window root question.png\nnote asked\nstop\n";
    test::Program_Run how = test::offline_run(dir.path());
    const Process_Result run = test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, W, H);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "asked\n");

    // The dialog's card of 520 x 230, centred; its question starts 76 below
    // its top, 30 right of its left edge, and its buttons 154 below its top.
    const int bx = (W - 520) / 2;
    const int by = (H - 230) / 2;
    const std::optional<Image_Region> card = read_region(dir.file("question.png"), bx, by, 520, 230);
    ASSERT_TRUE(card.has_value());
    const Color question{148, 148, 168, 255};
    // The question's lines: runs of rows holding its colour.
    std::vector<std::pair<int, int>> lines;
    for (int py = by + 70; py < by + 230; ++py) {
        if (!card->row_holds(py, bx + 20, bx + 510, question)) continue;
        if (!lines.empty() && lines.back().second >= py - 2) {
            lines.back().second = py;
        } else {
            lines.emplace_back(py, py);
        }
    }
    ASSERT_GE(lines.size(), 2u);
    const auto [top, bottom] = lines.back();
    EXPECT_LT(bottom, by + 154) << "the question runs into the buttons";
    // The last line's last character (its columns back to the empty one
    // before it): ink in the top third of the line ("?"), not a dot at its foot.
    const auto column_holds = [&](int px, int from, int to) {
        for (int py = from; py <= to; ++py) {
            if (card->holds(px, py, question)) return true;
        }
        return false;
    };
    int right = bx + 509;
    while (right > bx + 20 && !column_holds(right, top, bottom)) --right;
    int left = right;
    while (left > bx + 20 && column_holds(left - 1, top, bottom)) --left;
    bool ink_high = false;
    for (int px = left; px <= right; ++px) ink_high = ink_high || column_holds(px, top, top + (bottom - top) / 3);
    EXPECT_TRUE(ink_high) << "the last line ends low at x " << left - bx << " to " << right - bx
                          << " of the card: cut off with dots";
    EXPECT_LE(right, bx + 500);
    bool hint = false;
    for (int py = by + 90; py < by + 230 && !hint; ++py) hint = card->row_holds(py, bx + 20, bx + 300, Color{170, 148, 240, 255});
    EXPECT_TRUE(hint) << "no key hint";
}

}  // namespace
}  // namespace inkloom
