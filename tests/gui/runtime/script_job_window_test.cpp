// A script request to a chat service on 127.0.0.1 that answers only when the
// session lets it, in the real window of inkloom and inkloom-lite, on a
// project made offline. With a character's description edited and saved
// while the request ran, the window asks before the new script replaces it:
// No keeps the edit (the saved file holds it), Yes brings the new script.
// With nothing touched meanwhile, the window moves to the Script screen.
// Letters typed into a description while the reply arrives stay in it: the
// question waits for its buttons, and Cancel keeps them in the saved file.
// Ctrl+Shift+O while the request runs ends its curl child at once and the
// reopened project's own F5 is sent; a script that ended behind the Open
// question goes with the project it was made for. In inkloom, strokes
// painted while the request runs are asked about, and never saved under a
// panel the script does not have.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "support/fake_services.h"
#include "support/http_server.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

constexpr const char* TYPED = " REDSCARF";

// The window opened on the offline comic, autosave off (every save is the
// session's own), F5 until the request runs.
constexpr const char* OPEN_AND_ASK =
    "start_window \"$1\" gui\n"
    "wait_window\n"
    "wait_box field_idea\n"
    "key ctrl+o\n"
    "wait_status 'Opened project'\n"
    "key ctrl+shift+a\n"
    "wait_status 'Autosave: no'\n"
    "key F5\n"
    "wait_status 'Generating script (attempt 1 of 3, '\n";

// A character's description taken into an edit while the request runs
// (Edit, the field, End, typing).
constexpr const char* TYPE_INTO_DESCRIPTION =
    "key alt+3\n"
    "wait_screen Characters\n"
    "first_edit() { awk '$1 ~ /^btn_char_edit_/ { print $1; exit }' \"$RECORD\" 2>/dev/null; }\n"
    "wait_until '[ -n \"$(first_edit)\" ]' 'a character card with Edit'\n"
    "click \"$(first_edit)\"\n"
    "click field_char_desc\n"
    "key End\n"
    "type_text ' REDSCARF'\n";

// The description edited, the field left and the project saved.
constexpr const char* EDIT_AND_SAVE =
    "click PBarSpacer\n"
    "key ctrl+s\n"
    // The request's progress may take the status line at once: the file tells.
    "wait_until 'grep -q REDSCARF gui_project.comic.json' 'the saved description'\n";

constexpr const char* ASKED_SESSION_END =
    // The first answer: No keeps the edit.
    "touch answer1\n"
    "wait_status 'The new script is ready, but you changed the script or the characters while it was made'\n"
    "wait_box ConfirmCard\n"
    "key n\n"
    "wait_status 'Kept your changes'\n"
    "key ctrl+s\n"
    "wait_status 'Saved project'\n"
    "cp gui_project.comic.json kept.json\n"
    "note kept\n"
    // Again, with the description edited anew: Yes brings the new script.
    "key F5\n"
    "wait_status 'Generating script (attempt 1 of 3, '\n"
    "key alt+3\n"
    "wait_screen Characters\n"
    // The description's edit is still open from before (No kept it).
    "has_box field_char_desc || click \"$(first_edit)\"\n"
    "click field_char_desc\n"
    "key End\n"
    "type_text ' BLUEHAT'\n"
    "click PBarSpacer\n"
    "key ctrl+s\n"
    "wait_until 'grep -q BLUEHAT gui_project.comic.json' 'the saved description'\n"
    "touch answer2\n"
    "wait_box ConfirmCard\n"
    "key y\n"
    // The script's own news, or where it is when the screen stayed.
    "wait_until \"record_line status | grep -qE 'Generated DeepSeek script with 1 characters|Script ready'\" "
    "'the new script'\n"
    "key ctrl+s\n"
    "wait_status 'Saved project'\n"
    "cp gui_project.comic.json replaced.json\n"
    "note replaced\n"
    "stop\n";

// The description typed on while the reply arrives: y, Return and n
// before the service may answer, on until the question shows and a few
// times after. typed.txt holds the letters typed.
constexpr const char* TYPE_ACROSS_THE_REPLY =
    "typed=''\n"
    "type_on() { type_text \"$1\"; typed=\"$typed$1\"; }\n"
    "type_on y; key Return; type_on n\n"
    "touch answer1\n"
    "asked_by=$(( $(date +%s) + WAIT_SECONDS ))\n"
    "until has_box ConfirmCard; do\n"
    "  [ \"$(date +%s)\" -lt \"$asked_by\" ] || give_up 'the question while typing'\n"
    "  type_on y; key Return; type_on n\n"
    "done\n"
    "type_on y; key Return; type_on n; key Return; type_on y\n"
    "wait_status 'Your typing stays in the character description'\n"
    "has_box ConfirmCard || give_up 'the question answered by typing'\n"
    "printf '%s' \"$typed\" > typed.txt\n"
    "note asked\n";

// Cancel answers the question and Ctrl+S saves what was typed.
constexpr const char* CANCEL_AND_SAVE =
    "click confirm_no\n"
    "wait_status 'Kept your changes'\n"
    "key ctrl+s\n"
    "wait_status 'Saved project'\n"
    "note kept\n"
    "stop\n";

// Escape lets the field go and gives the keys to the question, N answers
// it; the field stays let go: the next digit opens its screen (6, the
// speech bubbles) and is not typed. Ctrl+S saves what was typed.
constexpr const char* ESCAPE_N_AND_A_DIGIT =
    "key Escape\n"
    "wait_status 'The question takes the keys'\n"
    "key n\n"
    "wait_status 'Kept your changes'\n"
    "key 6\n"
    "wait_screen Speech\n"
    "key ctrl+s\n"
    "wait_status 'Saved project'\n"
    "note kept\n"
    "stop\n";

constexpr const char* UNTOUCHED_SESSION_END =
    "record_line screen > started_on.txt\n"
    "touch answer1\n"
    "wait_screen Script\n"
    "note 'on the Script screen'\n"
    "stop\n";

// Answers request n once the session made the file answer<n> (within a
// minute), with a one-page script.
test::Http_Reply answer_when_let(const std::string& dir, int n) {
    const std::string gate = dir + "/answer" + std::to_string(n);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(gate) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return test::Http_Reply{.status = 200, .body = test::Fake_Services::script_reply(1)};
}

Comic_State loaded(const std::string& path) {
    Result<Comic_State> result = load_project(path);
    EXPECT_TRUE(result.is_ok()) << path << ": " << result.error.message;
    return result.is_ok() ? std::move(result.value) : Comic_State{};
}

bool has_description_ending(const Comic_State& state, const std::string& end) {
    for (const Character& c : state.characters) {
        if (c.description.ends_with(end)) return true;
    }
    return false;
}

// Answers request n of the session.
using Service_Answer = std::function<test::Http_Reply(int n)>;

class Script_Job_Window : public ::testing::Test {
protected:
    // Runs the session in program against the service (by default one that
    // answers request n once the session made answer<n>) and returns its walk.
    std::string run_session(const char* program, const std::string& body, Service_Answer answer = nullptr) {
        if (const std::string missing = test::missing_window_program(); !missing.empty()) {
            ADD_FAILURE() << missing << " is not installed";
            return "";
        }
        EXPECT_TRUE(test::make_offline_comic(dir.path(), INKLOOM_BIN));
        made = loaded(dir.file("gui_project.comic.json"));
        // The script request needs a story idea.
        made.story_idea = "A lighthouse keeper befriends a storm";
        EXPECT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), made)));
        int requests = 0;
        if (!answer) answer = [&](int n) { return answer_when_let(dir.path(), n); };
        test::Local_Http_Server chat([&](const test::Http_Request&) { return answer(++requests); });
        test::Program_Run how = test::offline_run(dir.path());
        how.set_env.emplace_back("DEEPSEEK_API_KEY", "sk-test-chat");
        how.set_env.emplace_back("DEEPSEEK_BASE_URL", chat.base_url());
        how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
        const Process_Result run =
            test::run_under_xvfb(test::window_session_script(std::string(OPEN_AND_ASK) + body), program, how);
        const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
        EXPECT_TRUE(run.succeeded()) << walk << run.out << run.err;
        EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << walk;
        return walk;
    }

    test::Temp_Dir dir;
    Comic_State made;
};

// The sessions run in inkloom and in inkloom-lite.
class Script_Job_Window_Test : public Script_Job_Window, public ::testing::WithParamInterface<const char*> {
protected:
    std::string run_session(const std::string& body, Service_Answer answer = nullptr) {
        return Script_Job_Window::run_session(GetParam(), body, std::move(answer));
    }
};

TEST_P(Script_Job_Window_Test, AScriptMadeWhileADescriptionWasEditedAsksFirst) {
    const std::string walk = run_session(std::string(TYPE_INTO_DESCRIPTION) + EDIT_AND_SAVE + ASKED_SESSION_END);
    ASSERT_NE(walk.find("replaced"), std::string::npos) << walk;
    ASSERT_FALSE(made.characters.empty());
    ASSERT_FALSE(has_description_ending(made, TYPED));
    // No: the saved file holds the edit and the script of before.
    const Comic_State kept = loaded(dir.file("kept.json"));
    EXPECT_TRUE(has_description_ending(kept, TYPED));
    EXPECT_EQ(kept.script, made.script);
    // Yes: the new script and its characters.
    const Comic_State replaced = loaded(dir.file("replaced.json"));
    EXPECT_EQ(replaced.script.title, "Moon Bakery");
    ASSERT_EQ(replaced.characters.size(), 1u);
    EXPECT_EQ(replaced.characters[0].name, "Mira");
    EXPECT_FALSE(has_description_ending(replaced, " BLUEHAT"));
}

TEST_P(Script_Job_Window_Test, LettersTypedAcrossTheReplyStayInTheFieldAndCancelKeepsThem) {
    const std::string walk = run_session(std::string(TYPE_INTO_DESCRIPTION) + TYPE_ACROSS_THE_REPLY + CANCEL_AND_SAVE);
    ASSERT_EQ(walk, "asked\nkept\n");
    const std::string typed = read_file(dir.file("typed.txt"));
    EXPECT_GE(typed.size(), 5u) << typed;
    // Every letter went into the description, none answered the question.
    const Comic_State saved = loaded(dir.file("gui_project.comic.json"));
    EXPECT_TRUE(has_description_ending(saved, TYPED + typed)) << read_file(dir.file("gui_project.comic.json"));
    EXPECT_EQ(saved.script, made.script);
}

TEST_P(Script_Job_Window_Test, AfterEscapeAndNTheFieldStaysLetGoAndTheNextDigitOpensItsScreen) {
    const std::string walk =
        run_session(std::string(TYPE_INTO_DESCRIPTION) + TYPE_ACROSS_THE_REPLY + ESCAPE_N_AND_A_DIGIT);
    ASSERT_EQ(walk, "asked\nkept\n");
    const std::string typed = read_file(dir.file("typed.txt"));
    // The description holds what was typed, and not the digit.
    const Comic_State saved = loaded(dir.file("gui_project.comic.json"));
    EXPECT_TRUE(has_description_ending(saved, TYPED + typed)) << read_file(dir.file("gui_project.comic.json"));
    EXPECT_EQ(saved.script, made.script);
}

TEST_P(Script_Job_Window_Test, AScriptMadeWithNothingTouchedIsShownOnTheScriptScreen) {
    const std::string walk = run_session(UNTOUCHED_SESSION_END);
    EXPECT_NE(walk.find("on the Script screen"), std::string::npos) << walk;
    EXPECT_NE(read_file(dir.file("started_on.txt")), "Script\n");
}

// The request's curl, a child of the window, while it runs; Ctrl+Shift+O
// (no question) ends it: no curl child is left well before the request's
// own deadline (120 s) could have ended it, so the wait for that is kept
// under a minute whatever the build; the reopened project's F5 then
// reaches the service.
constexpr const char* REOPENED_SESSION_END =
    "curl_child() { pgrep -P \"$pid\" -x curl > /dev/null; }\n"
    "wait_until curl_child 'the request in a curl child'\n"
    "wait_file request1\n"
    "key ctrl+shift+o\n"
    "guard=$WAIT_SECONDS; WAIT_SECONDS=60\n"
    "wait_until '! curl_child' 'no curl child'\n"
    "WAIT_SECONDS=$guard\n"
    "note 'no curl child'\n"
    "wait_status '; stopped a script request for '\n"
    "key F5\n"
    "wait_status 'Generating script (attempt 1 of 3, '\n"
    "wait_file request2\n"
    "note 'the new request sent'\n"
    "stop\n";

// A description edited and saved while the request runs, Ctrl+O (it asks),
// the request ends while the question is open (its script waits for an
// answer of its own), Y: the script goes with the project it was made for,
// and the window never asks about it or calls it not applied.
constexpr const char* PARKED_SESSION_END =
    "key ctrl+o\n"
    "wait_box ConfirmCard\n"
    "touch answer1\n"
    "wait_status 'Generated DeepSeek script'\n"
    "key y\n"
    "wait_status '; dropped the new script for '\n"
    "key alt+1\n"
    "wait_screen Story\n"
    "has_box ConfirmCard && note 'asked about the dropped script'\n"
    "record_line status | grep -q 'not applied' && note \"$(record_line status)\"\n"
    "note done\n"
    "stop\n";

TEST_P(Script_Job_Window_Test, AScriptParkedBehindTheOpenQuestionGoesWithTheReplacedProject) {
    const std::string walk = run_session(std::string(TYPE_INTO_DESCRIPTION) + EDIT_AND_SAVE + PARKED_SESSION_END);
    EXPECT_EQ(walk, "done\n");
}

TEST_P(Script_Job_Window_Test, ReopeningWithShiftEndsTheRequestsCurlAndTheNewF5IsSent) {
    // The service takes each request and stays silent until its client goes.
    const std::string walk = run_session(REOPENED_SESSION_END, [&](int n) {
        test::write_file(dir.file("request" + std::to_string(n)), "arrived\n");
        return test::Http_Reply{.misbehaviour = test::Http_Misbehaviour::Never_Answer};
    });
    EXPECT_EQ(walk, "no curl child\nthe new request sent\n");
}

// The panel editor opened on the first panel of the Panels screen and a
// stroke painted across its canvas, while a request runs; then the service
// lets the request through and the question about the edit is kept in
// question<ROUND>.txt.
std::string paint_while_asked(int round) {
    const std::string n = std::to_string(round);
    return "key alt+4\n"
           "wait_screen Panels\n"
           "click btn_panel_draw\n"
           "wait_box EditorCanvas\n"
           "set -- $(box EditorCanvas)\n"
           "cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))\n"
           "drag $((cx - r)) $cy $((cx + r)) $cy\n"
           "touch answer" + n + "\n"
           "wait_box ConfirmCard\n"
           "wait_status 'is not committed yet'\n"
           "record_line status > question" + n + ".txt\n";
}

// No first: the edit stays open and Ctrl+S commits it under its panel of
// the script that stayed. Then another stroke on that panel, and Yes: the
// new script has no such panel, so the editor closes and Ctrl+S saves no
// new edit.
std::string painted_session_end() {
    return paint_while_asked(1) +
           "key n\n"
           "wait_status 'Kept your edit of panel '\n"
           "has_box EditorCanvas || give_up 'the editor open after N'\n"
           "key ctrl+s\n"
           "wait_until 'grep -q assets/gui_project- gui_project.comic.json' 'the committed edit saved'\n"
           "cp gui_project.comic.json after_no.json\n"
           "note 'saved after N'\n"
           "key F5\n"
           "wait_status 'Generating script (attempt 1 of 3, '\n" +
           paint_while_asked(2) +
           "key y\n"
           "wait_gone EditorCanvas\n"
           // The status line says where the script is and why the editor closed.
           "wait_until \"record_line status | grep -qE '^Script ready: press .*; closed the panel editor: the new "
           "script has no panel '\" 'the new script and the closing'\n"
           "key ctrl+s\n"
           "wait_until 'grep -q Moon gui_project.comic.json' 'the new script saved'\n"
           "cp gui_project.comic.json after_yes.json\n"
           "note 'saved after Y'\n"
           "stop\n";
}

bool in_script(const Comic_State& state, const std::string& panel_id) {
    for (const Page& page : state.script.pages) {
        for (const Panel& panel : page.panels) {
            if (panel.panel_id == panel_id) return true;
        }
    }
    return false;
}

// An edited image of the project: "<folder>/assets/gui_project-<panel>-<hash>.png".
constexpr const char* EDITED = "assets/gui_project-";

// The panels whose images are edited ones.
std::vector<std::string> edited_panels(const Comic_State& state) {
    std::vector<std::string> ids;
    for (const auto& [id, image] : state.panel_images) {
        if (image.url.find(EDITED) != std::string::npos) ids.push_back(id);
    }
    return ids;
}

TEST_F(Script_Job_Window, StrokesPaintedDuringAScriptRequestAreNeverSavedUnderAPanelTheScriptLacks) {
    const std::string walk = run_session(INKLOOM_BIN, painted_session_end());
    ASSERT_NE(walk.find("saved after Y"), std::string::npos) << walk;
    // Both times the question named the edit; the second time that the new
    // script has no panel for it.
    EXPECT_NE(read_file(dir.file("question1.txt")).find("the edit of panel "), std::string::npos);
    EXPECT_NE(read_file(dir.file("question2.txt")).find(" and the new script has no panel "), std::string::npos)
        << read_file(dir.file("question2.txt"));
    // N: the edit went under its panel, of the script that stayed.
    const Comic_State after_no = loaded(dir.file("after_no.json"));
    EXPECT_EQ(after_no.script, made.script);
    const std::vector<std::string> edited = edited_panels(after_no);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_TRUE(in_script(after_no, edited[0])) << edited[0];
    // Y: the new script, and the second stroke saved nowhere (the panel
    // keeps the image of before, as every panel image stays when a new
    // script comes).
    const Comic_State after_yes = loaded(dir.file("after_yes.json"));
    EXPECT_EQ(after_yes.script.title, "Moon Bakery");
    EXPECT_EQ(edited_panels(after_yes), edited);
    EXPECT_EQ(after_yes.panel_images.at(edited[0]), after_no.panel_images.at(edited[0]));
    std::vector<std::string> written;
    for (const std::string& name : test::folder_entries(dir.file("assets"))) {
        if (name.starts_with("gui_project-")) written.push_back(name);
    }
    EXPECT_EQ(written.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Programs, Script_Job_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
