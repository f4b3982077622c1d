// The classic window's pipeline actions, hint and drivers on the offline
// path, with the project's export written by the program's own exporter.

#include <gtest/gtest.h>

#include "classic/gui/actions.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using test::Classic_Frame_Test;

using Classic_Actions = Classic_Frame_Test;

// The hint moves with the pipeline: with the second argument true it names the plain script step,
// then the local script, local panels and layout, and each hint changes only once the action
// before it has filled the state.
TEST_F(Classic_Actions, HintAndLabelFollowThePipeline) {
    App_Controller& c = win.controller;
    EXPECT_EQ(classic::gui_next_hint_with_source(c, true), "generate script");
    EXPECT_EQ(classic::gui_next_hint(c), "generate script local");
    EXPECT_EQ(classic::action_generate_local_script(c, 2), "Generated local script");
    EXPECT_EQ(c.state.script.pages.size(), 2u);
    EXPECT_EQ(c.active_screen, App_Screen::Script);
    // The idea may land in the synopsis or in the first panel's description, and either one
    // passes.
    EXPECT_EQ(c.state.script.synopsis.find("A local GUI adventure") != std::string::npos ||
                  c.state.script.pages[0].panels[0].description.find("A local GUI adventure") != std::string::npos,
              true);
    EXPECT_EQ(c.state.characters.size(), c.state.script.characters.size());
    EXPECT_EQ(classic::gui_next_hint(c), "generate panels local");
    EXPECT_EQ(classic::action_generate_local_panels(c), "Generated local panels");
    EXPECT_EQ(classic::gui_next_hint(c), "layout auto");

    const struct {
        const char* hint;
        const char* label;
    } labels[] = {{"generate script", "Generate Script"},
                  {"generate script local", "Generate Script Local"},
                  {"generate panels local", "Generate Panels Local"},
                  {"layout auto", "Layout"},
                  {"export pdf", "Export"},
                  {"something", "Next"}};
    // Each known hint maps to its button label; any other hint, such as "something", falls back to
    // "Next".
    for (const auto& l : labels) EXPECT_EQ(classic::recommended_label_from_hint(l.hint), l.label);
    EXPECT_EQ(classic::pending_action_name(Pending_Confirm_Action::Reset_Project), "reset project");
    EXPECT_EQ(classic::pending_action_name(Pending_Confirm_Action::Open_Project), "open project");
    // None has no action of its own, so its name is the general "continue".
    EXPECT_EQ(classic::pending_action_name(Pending_Confirm_Action::None), "continue");
    EXPECT_EQ(classic::confirm_question(Pending_Confirm_Action::Open_Project),
              "You have unsaved changes. Do you want to open project?");
    EXPECT_EQ(classic::confirm_question(Pending_Confirm_Action::Leave_Session),
              "Unsaved changes will be lost. Do you want to quit?");
    EXPECT_EQ(classic::confirm_question(Pending_Confirm_Action::Overwrite_Project),
              "The project file changed on disk or holds another project. Do you want to overwrite it?");
}

TEST_F(Classic_Actions, RegenerationKeepsOneEntryAndClearsTheError) {
    App_Controller& c = win.controller;
    // With no script yet, an unknown id is reported as not found.
    EXPECT_EQ(classic::action_regenerate_panel(c, "nope"), "Panel nope not found in script");
    classic::action_generate_local_script(c, 2);
    classic::action_generate_local_panels(c);
    const std::string id = c.state.script.pages[0].panels[0].panel_id;
    const std::string first_url = c.state.panel_images.at(id).url;
    // An earlier failure is planted so that the test can see regeneration clear it.
    c.state.panel_errors[id] = "earlier failure";
    EXPECT_EQ(classic::action_regenerate_panel(c, id), "Regenerated panel " + id);
    // The count stays at the two entries that generation left, so regeneration replaced the
    // panel's entry rather than adding one.
    EXPECT_EQ(c.state.panel_images.size(), 2u);
    // A different url shows that the image was made again, not kept.
    EXPECT_NE(c.state.panel_images.at(id).url, first_url);
    EXPECT_EQ(c.state.panel_errors.count(id), 0u);
}

TEST_F(Classic_Actions, AutoAllExportsAPdfAndSaves) {
    win.export_path = dir.file("out.pdf");
    win.project_path = dir.file("p.comic.json");
    // With the third argument true, the run also saves, as the status at the end names the project
    // file.
    classic::start_auto_all(win, 2, true, 0.0);
    // Runs frames until the chain of jobs has ended, for at most a minute.
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg, "Auto-all + saved: " + dir.file("p.comic.json"));
    // rfind with position 0 only matches at the start, so this checks that the file opens with the
    // PDF header.
    EXPECT_EQ(test::read_file(dir.file("out.pdf")).rfind("%PDF", 0), 0u);
    EXPECT_TRUE(test::file_exists(dir.file("p.comic.json")));
    EXPECT_FALSE(win.is_dirty);
    EXPECT_GE(win.last_export_at, 0.0);
    // The user stayed where each step started: the screen followed the
    // steps to the export's.
    EXPECT_EQ(win.controller.active_screen, App_Screen::Export);
    EXPECT_EQ(win.controller.state.workflow.current_step, Workflow_Step::Complete);
}

TEST_F(Classic_Actions, AFailedExportIsNoFinishedExport) {
    App_Controller& c = win.controller;
    win.export_path = dir.file("x.pdf");
    // Three next steps bring the project to a layout, as the assert after the loop requires.
    for (int i = 0; i < 3; ++i) {
        classic::start_next_step(win, 2, 0.0);
        ASSERT_TRUE(finish_jobs());
    }
    ASSERT_FALSE(c.state.page_layouts.empty());
    // On the Export screen with a path that cannot be written.
    c.active_screen = App_Screen::Export;
    // A plain file named "missing" sits where the export path needs a folder, so writing the PDF
    // has to fail.
    test::write_file(dir.file("missing"), "x");
    win.export_path = dir.file("missing/dir/that/is/a/file.pdf");
    // -1 stands for no export yet, so any update of the time would show.
    win.last_export_at = -1.0;
    classic::start_next_step(win, 2, 0.0);
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg.find("Exported"), std::string::npos) << win.status_msg;
    EXPECT_EQ(win.last_export_at, -1.0);
    // Auto-all reaches the same unwritable path, so the run as a whole reports that it could not
    // complete.
    classic::start_auto_all(win, 2, false, 0.0);
    ASSERT_TRUE(finish_jobs());
    EXPECT_EQ(win.status_msg, "Auto-all could not complete");
    EXPECT_EQ(win.last_export_at, -1.0);
}

TEST_F(Classic_Actions, DeepSeekSourceWithoutAKey) {
    win.use_deepseek_script = true;
    // With no key, the DeepSeek source ends auto-all at once, leaving no job running and no
    // script.
    EXPECT_EQ(classic::start_auto_all(win, 2, false, 0.0), "Auto-all could not complete");
    EXPECT_FALSE(classic::job_running(win));
    EXPECT_TRUE(win.controller.state.script.pages.empty());
    // Cleared so that the next check shows the refused panels job marks nothing as changed.
    win.is_dirty = false;
    EXPECT_EQ(classic::start_panels_job(win, 0.0), "Generate script before panels");
    EXPECT_FALSE(win.is_dirty);
}

}  // namespace
}  // namespace inkloom
