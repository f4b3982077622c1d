/*
 * Drives one real-window session that types into a character description, a panel prompt and the
 * project path field, then checks the project files it left behind. type_edits_in_a_window first
 * makes an offline comic with the console and confirms it does not yet hold the typed text. It
 * then runs SESSION under Xvfb and loads the two copies the script took after each Ctrl+S.
 * has_typed_description and has_typed_prompt look for TYPED at the end of a longer text, and
 * loaded turns a failed load into a test failure plus an empty state.
 */
#include "support/typed_edits_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "core/script_panels.h"
#include "gui/runtime/element_boxes.h"
#include "shared/process.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom::test {

namespace {

// The text the script types after End, with its leading space, so a kept edit ends with it;
// SESSION spells it out again, so both must change together.
constexpr const char* TYPED = " REDSCARF";

// Each step waits for a status, box or screen before the next key, so no input reaches a window
// that is not ready; the cp after each 'Saved project' keeps that save for the checks, and "done"
// reaches walk.txt only when every step passed.
const char* const SESSION = R"sh(
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
# A character's description: Edit, the field taken, End, typing, the field
# left by a click elsewhere, then Ctrl+S.
key alt+3
wait_screen Characters
first_edit() { awk '$1 ~ /^btn_char_edit_/ { print $1; exit }' "$RECORD" 2>/dev/null; }
wait_until '[ -n "$(first_edit)" ]' 'a character card with Edit'
click "$(first_edit)"
click field_char_desc
key End
type_text ' REDSCARF'
click PBarSpacer
shot description_left
key ctrl+s
wait_status 'Saved project'
cp gui_project.comic.json saved_with_description.json
note "saved description"
# A panel's prompt the same way.
key alt+4
wait_screen Panels
click btn_panel_edit
click field_panel_prompt
key End
type_text ' REDSCARF'
click PBarSpacer
key ctrl+s
wait_status 'Saved project'
cp gui_project.comic.json saved_with_prompt.json
note "saved prompt"
# F12 on the Layout screen brings the project path field into view: what
# is typed next goes into it, "/" included.
key alt+5
wait_screen Layout
key F12
wait_screen Story
wait_box field_project
key ctrl+BackSpace
type_text 'q/'
has_box HelpCard && give_up "the help card opened on the typed slash"
key ctrl+shift+j
wait_status 'Normalized project path: q/.comic.json'
has_box HelpCard && give_up "the help card open after the typed slash"
shot path_typed
# Nothing unsaved is left: Escape ends the window at once (held until it has).
hold_until Escape '! kill -0 "$pid" 2>/dev/null' 'the window to end on Escape'
wait_end
echo done >> walk.txt
)sh";

// The description must be longer than TYPED: " REDSCARF" alone (9 characters) does not count,
// while "A girl REDSCARF" (15) does, so only text appended to an existing description passes.
bool has_typed_description(const Comic_State& state) {
    for (const Character& c : state.characters) {
        if (c.description.size() > std::string(TYPED).size() && c.description.ends_with(TYPED)) return true;
    }
    return false;
}

// The same rule for panel prompts, over the panels collect_script_panels finds in the script.
bool has_typed_prompt(const Comic_State& state) {
    for (const Panel& p : collect_script_panels(state.script)) {
        if (p.description.size() > std::string(TYPED).size() && p.description.ends_with(TYPED)) return true;
    }
    return false;
}

// A failed load adds a non-fatal failure naming the path and error and returns a default state, so
// the checks that follow fail rather than the test stopping here.
Comic_State loaded(const std::string& path) {
    Result<Comic_State> result = load_project(path);
    EXPECT_TRUE(result.is_ok()) << path << ": " << result.error.message;
    return result.is_ok() ? std::move(result.value) : Comic_State{};
}

}  // namespace

// A missing tool skips the test rather than failing it.
void type_edits_in_a_window(const Typed_Edits_Run& run) {
    if (const std::string missing = missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    SCOPED_TRACE(run.name);
    const Temp_Dir folder;
    const std::string& dir = folder.path();
    const auto file = [&](const std::string& name) { return dir + "/" + name; };

    // The made project must have a character and must not already contain the typed text, or the
    // later checks could pass without any typing.
    ASSERT_TRUE(make_offline_comic(dir, INKLOOM_BIN));
    const Comic_State made = loaded(file("gui_project.comic.json"));
    ASSERT_FALSE(made.characters.empty());
    ASSERT_FALSE(has_typed_description(made));
    ASSERT_FALSE(has_typed_prompt(made));

    Program_Run how = offline_run(dir);
    // Points the element box record at a file in the run's own folder.
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, file("boxes.txt"));
    const Process_Result ran = run_under_xvfb(window_session_script(SESSION), run.program, how, 1280, 800);
    // walk.txt holds the session's notes; it is printed on failure to show how far the session
    // got.
    const std::string progress = file_exists(file("walk.txt")) ? read_file(file("walk.txt")) : "";
    ASSERT_TRUE(ran.succeeded()) << progress << ran.out << ran.err;
    ASSERT_NE(progress.find("done"), std::string::npos) << progress;
    // status.txt holds the program's exit status, so "0\n" means the window ended cleanly on
    // Escape.
    EXPECT_EQ(read_file(file("status.txt")), "0\n");

    // Each Ctrl+S wrote the text typed before it.
    EXPECT_TRUE(has_typed_description(loaded(file("saved_with_description.json"))))
        << read_file(file("saved_with_description.json"));
    // The second save must hold both edits: the description typed earlier survives the prompt
    // edit.
    const Comic_State last = loaded(file("saved_with_prompt.json"));
    EXPECT_TRUE(has_typed_description(last));
    EXPECT_TRUE(has_typed_prompt(last)) << read_file(file("saved_with_prompt.json"));
    // The project file equals the last copy, so nothing wrote it after the second Ctrl+S, neither
    // the path typing nor Escape.
    EXPECT_EQ(read_file(file("gui_project.comic.json")), read_file(file("saved_with_prompt.json")));
    // The typed path was never a place to save.
    EXPECT_FALSE(std::filesystem::exists(file("q")));
}

}  // namespace inkloom::test
