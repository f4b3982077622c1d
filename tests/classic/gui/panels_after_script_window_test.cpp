// inkloom-classic's real window under Xvfb with a chat service on 127.0.0.1
// whose script has no characters: navigation then does not open the Panels
// screen (its rule asks for characters or panels), but the placeholder
// panels made from the Script screen open it, and once they are in Alt+4
// opens it again from another screen, so that a panel's Generate and
// Regenerate stay within reach.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/http_server.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::fill_of;
using test::read_file;

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;

// A chat reply whose script has one page of one panel and no characters.
const char* const SCRIPT_WITHOUT_CHARACTERS =
    R"({"choices":[{"message":{"content":"{\"title\":\"Empty Moon\",\"synopsis\":\"Nobody there.\",)"
    R"(\"characters\":[],\"pages\":[{\"pageNumber\":1,\"layoutType\":\"grid\",\"panels\":[{\"panelId\":\"p1\",)"
    R"(\"panelNumber\":1,\"shotType\":\"wide\",\"description\":\"An empty crater.\"}]}]}"}}]})";

TEST(Classic_Panels_After_Script_Window, PanelsAfterAScriptWithoutCharactersOpenThePanelsScreen) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    test::Temp_Dir dir;
    test::Local_Http_Server chat([](const test::Http_Request&) {
        return test::Http_Reply{.status = 200, .body = SCRIPT_WITHOUT_CHARACTERS};
    });
    const auto on_screen = [&](int screen) {
        return "\"screen_colour_is " + test::nav_marker(c, screen) + " '" + test::CLASSIC_NAV_MARKER + "'\"";
    };
    std::string s = test::classic_session_start(c);
    // A story idea typed into its field (selected from the start).
    s += "type_into " + test::xy(c.idea_rec.x, c.idea_rec.y) + " " +
         std::to_string(SCREEN_W - static_cast<int>(c.idea_rec.x)) + " " +
         std::to_string(static_cast<int>(c.idea_rec.height)) + " 'An empty moon'\n";
    // The chat service as the script's source; F5 until its script is shown
    // on the Script screen (nothing was touched while it was made).
    s += "click_until " + fill_of(c.script_src_deepseek_btn) + " " + test::choice_inside(c.script_src_deepseek_btn) +
         " '" + test::CLASSIC_ACCENT + "'\n";
    s += "hold_until F5 " + on_screen(1) + " 'the Script screen'\n";
    // F6 makes the placeholder panels and opens the Panels screen.
    s += "hold_until F6 " + on_screen(3) + " 'the Panels screen'\n";
    s += "note 'on the Panels screen'\n";
    // Away and back by navigation, which now finds panels to show.
    s += "hold_until alt+1 " + on_screen(0) + " 'the Story screen'\n";
    s += "hold_until alt+4 " + on_screen(3) + " 'the Panels screen again'\n";
    s += "note 'back on the Panels screen'\nstop\n";
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back("DEEPSEEK_API_KEY", "sk-test-chat");
    how.set_env.emplace_back("DEEPSEEK_BASE_URL", chat.base_url());
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(s), INKLOOM_CLASSIC_BIN, how, SCREEN_W, SCREEN_H);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.err;
    EXPECT_EQ(walk, "on the Panels screen\nback on the Panels screen\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    // A repeat of the held F5 may have asked again once the first script was in.
    EXPECT_GE(chat.requests().size(), 1u);
}

}  // namespace
}  // namespace inkloom
