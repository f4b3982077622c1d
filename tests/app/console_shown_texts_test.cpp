// Texts from a project file, the chat service and a path reach the console's
// screen, answers and error lines with their control characters made
// visible, whatever they hold: each hostile text in every place the console
// prints project or service text.

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adapters/offline_builders.h"
#include "adapters/storage.h"
#include "app/console_loop.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "core/state.h"
#include "support/fake_services.h"
#include "support/hostile_texts.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using nlohmann::json;

const std::string CLEAR = "\033[2J\033[H";

// The console run in process on the given lines; all it wrote.
std::string console_output(Comic_State& state, const std::vector<std::string>& commands) {
    std::deque<std::string> lines(commands.begin(), commands.end());
    std::string output;
    Console_Io io;
    io.read_line = [&lines]() {
        Line_Read r;
        if (lines.empty()) return r;
        r.line = lines.front();
        r.found = true;
        lines.pop_front();
        return r;
    };
    io.write = [&output](std::string_view text) { output += text; };
    io.keep_answer_in_view = true;  // as on a terminal: the last answer is drawn again
    (void)run_tui_loop_with(state, io);
    return output;
}

void expect_shown(const std::string& output, const test::Hostile_Text& h, std::size_t at_least) {
    EXPECT_EQ(test::raw_controls(output, CLEAR), "");
    std::size_t count = 0;
    for (std::size_t at = output.find(h.shown); at != std::string::npos; at = output.find(h.shown, at + 1)) ++count;
    EXPECT_GE(count, at_least);
}

using Console_Shown_Texts = test::Offline_Folder_Test;

// A project file's idea, genre, audience and title: open, the Story and
// Script screens, status and plan; and a path in an error line.
TEST_F(Console_Shown_Texts, AProjectsTextsAreShownWithVisibleControls) {
    for (const test::Hostile_Text& h : test::hostile_texts()) {
        SCOPED_TRACE(h.what);
        Comic_State project = new_initial_state();
        project.story_idea = h.raw;
        project.story_genre = h.raw;
        project.target_audience = h.raw;
        project.script = build_local_script("bread", 1);  // opens the Script screen
        project.script.title = h.raw;
        ASSERT_TRUE(is_ok(save_project("hostile.comic.json", project)));

        Comic_State state = new_initial_state();
        const std::string output =
            console_output(state, {"open hostile.comic.json", "1", "status", "plan", "2", "status", "q"});
        // Idea, genre and audience on each Story screen drawn, the title on the Script one.
        expect_shown(output, h, 9);
        EXPECT_EQ(state.story_genre, h.raw) << "the project itself keeps its text";
    }
    // A panel image's URL in the export's error line and the status line.
    for (const test::Hostile_Text& h : test::hostile_texts()) {
        if (h.raw.find('\0') != std::string::npos) continue;  // such a source is left out of the message
        SCOPED_TRACE(h.what);
        Comic_State project = new_initial_state();
        project.script = build_local_script("bread", 1);
        const std::vector<Panel> panels = collect_script_panels(project.script);
        project.panel_images[panels.at(0).panel_id] = Panel_Image{.url = "ftp://cdn.example/a" + h.raw + ".png"};
        project.page_layouts = auto_layout_pages(panels, project.page_size, project.story_genre, "");
        ASSERT_TRUE(is_ok(save_project("hostile.comic.json", project)));
        Comic_State state = new_initial_state();
        const std::string output = console_output(state, {"open hostile.comic.json", "export pdf out.pdf", "q"});
        EXPECT_NE(output.find("error: failed to download panel image"), std::string::npos) << output;
        expect_shown(output, h, 2);  // the error line, then the status line of the next screen
    }
}

// A chat reply whose script title holds the text: generate script, the
// screens after it, status and plan; a failed reply's body in the error.
TEST_F(Console_Shown_Texts, AChatRepliesTextsAreShownWithVisibleControls) {
    test::Fake_Services services;
    for (const test::Hostile_Text& h : test::hostile_texts()) {
        SCOPED_TRACE(h.what);
        json reply = json::parse(test::Fake_Services::script_reply(1));
        json script = json::parse(reply["choices"][0]["message"]["content"].get<std::string>());
        script["title"] = h.raw;
        reply["choices"][0]["message"]["content"] = script.dump();
        services.answer_chat(200, reply.dump());
        Comic_State state = new_initial_state();
        std::string output = console_output(state, {"set idea bread", "generate script 1", "status", "plan", "q"});
        ASSERT_EQ(state.script.title, h.raw);
        expect_shown(output, h, 3);

        services.answer_chat(400, "refused: " + h.raw);
        state = new_initial_state();
        output = console_output(state, {"set idea bread", "generate script 1", "status", "q"});
        EXPECT_NE(output.find("error: "), std::string::npos);
        expect_shown(output, h, 2);
    }
}

}  // namespace
}  // namespace inkloom
