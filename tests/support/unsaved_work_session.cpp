/*
 * Runs one real-window session that tries ways to lose unsaved work, then checks what reached
 * disk. session_script joins a common start (the mode switched, Escape's question answered N,
 * bubble text typed and saved), an optional panel-editor part and a common end where Escape closes
 * the window. try_to_lose_work_in_a_window makes the offline comic, runs the script under Xvfb and
 * reads the saved project. With the editor it also reads commit_status.txt and the copy taken
 * after the bubble save.
 */
#include "support/unsaved_work_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "shared/process.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom::test {

namespace {

// The script types " EXTRA WORDS" after End and then "!", so this matches only when the added
// bubble starts as "New bubble" and both typed pieces were kept.
constexpr const char* TYPED = "New bubble EXTRA WORDS!";

// The editor part sits between the bubble save and the final Escape, so saved_with_bubble.json is
// always copied before the editor runs.
std::string session_script(bool with_editor) {
    std::string s = R"sh(
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
# No autosave: each save here is the session's own.
key ctrl+shift+a
wait_status 'Autosave: no'
# The mode is kept in the project: Escape asks.
click btn_mode_pro
wait_status 'Mode: Professional'
key Escape
wait_box ConfirmCard
wait_status 'Confirm quit?'
shot quit_question
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
# Bubble text typed, the field left and taken again, then saved with Ctrl+S.
key alt+6
wait_screen Speech
click btn_bubble_add
wait_status 'Added bubble'
click field_bubble_text
key End
type_text ' EXTRA WORDS'
click PBarSpacer
shot left_field
click field_bubble_text
type_text '!'
key ctrl+s
wait_status 'Saved project'
cp gui_project.comic.json saved_with_bubble.json
note "saved bubble"
)sh";
    // Replacing assets with a plain file makes the commit's write fail; after recording the status
    // line, the script answers Y to drop the edit, leaving nothing unsaved for the final Escape.
    if (with_editor) {
        s += R"sh(
# The edited image's folder is a file now: a commit cannot write.
rm -rf assets
echo 'not a folder' > assets
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
key Escape
wait_box ConfirmCard
wait_status 'Confirm cancel edit?'
shot cancel_question
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
has_box EditorCanvas || give_up "the editor open after N"
key ctrl+s
wait_status 'Failed to save edited image'
record_line status > commit_status.txt
shot commit_failed
has_box EditorCanvas || give_up "the editor open after the failed commit"
key Escape
wait_status 'Confirm cancel edit?'
key y
wait_status 'Edit cancelled'
wait_gone EditorCanvas
)sh";
    }
    s += R"sh(
# Nothing unsaved is left: Escape ends the window at once (held until it has).
hold_until Escape '! kill -0 "$pid" 2>/dev/null' 'the window to end on Escape'
wait_end
echo done >> walk.txt
)sh";
    return s;
}

}  // namespace

void try_to_lose_work_in_a_window(const Unsaved_Work_Run& run) {
    if (const std::string missing = missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    SCOPED_TRACE(run.name);
    const Temp_Dir folder;
    const std::string& dir = folder.path();
    const auto file = [&](const std::string& name) { return dir + "/" + name; };

    ASSERT_TRUE(make_offline_comic(dir, INKLOOM_BIN));

    Program_Run how = offline_run(dir);
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, file("boxes.txt"));
    const Process_Result ran = run_under_xvfb(window_session_script(session_script(run.with_editor)), run.program,
                                              how, 1280, 800);
    const std::string progress = file_exists(file("walk.txt")) ? read_file(file("walk.txt")) : "";
    ASSERT_TRUE(ran.succeeded()) << progress << ran.out << ran.err;
    ASSERT_NE(progress.find("done"), std::string::npos) << progress;
    EXPECT_EQ(read_file(file("status.txt")), "0\n");

    // The mode and the typed bubble text are in the file Ctrl+S wrote.
    const Result<Comic_State> saved = load_project(file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    // The mode was switched before the bubble save, so that save must have written it too.
    EXPECT_EQ(saved.value.user_mode, User_Mode::Professional);
    bool typed_kept = false;
    // A bubble on any panel whose text is exactly TYPED counts.
    for (const auto& [panel, bubbles] : saved.value.speech_bubbles) {
        for (const Speech_Bubble& b : bubbles) typed_kept = typed_kept || b.text == TYPED;
    }
    EXPECT_TRUE(typed_kept) << read_file(file("gui_project.comic.json"));
    // Without the editor part there is no commit status or later copy to check.
    if (!run.with_editor) return;

    // The failed commit said why, and nothing was saved after it.
    const std::string status = read_file(file("commit_status.txt"));
    // rfind at position 0 checks that the status starts with the prefix; the size check then
    // requires a reason after it, beyond the prefix and the line's newline.
    EXPECT_EQ(status.rfind("Failed to save edited image: ", 0), 0u) << status;
    EXPECT_GT(status.size(), std::string("Failed to save edited image: \n").size()) << status;
    // The recorded status must not be a save's.
    EXPECT_EQ(status.find("Saved project"), std::string::npos) << status;
    // The project file matches the copy taken after the bubble save byte for byte, so neither the
    // failed commit nor the cancelled edit wrote the project.
    EXPECT_EQ(read_file(file("gui_project.comic.json")), read_file(file("saved_with_bubble.json")));
}

}  // namespace inkloom::test
