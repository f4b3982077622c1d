// Long texts cost what the screen shows: every screen of a project with
// 10 MB texts declares a bounded piece of each, and the project keeps and
// saves them whole.

#include "long_texts.h"

#include <gtest/gtest.h>

#include "adapters/storage.h"
#include "gui/actions/app_actions.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(Long_Texts, EveryScreenDeclaresABoundedPieceOfEachText) { test::expect_every_screen_bounded(); }

class Long_Texts_Saved : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

// Shown on the screens and saved, the texts are written whole.
TEST_F(Long_Texts_Saved, TheSavedFileKeepsEveryTextWhole) {
    Comic_State project = test::laid_out(test::scripted(1, 2));
    Panel& panel = project.script.pages[0].panels[0];
    panel.description = test::long_text("DESCRIPTION", test::HUGE_TEXT_BYTES);
    panel.dialogue = {Dialogue{.speaker_id = "mira", .text = test::long_text("DIALOGUE", test::HUGE_TEXT_BYTES)}};
    project.speech_bubbles["p1"] = {
        Speech_Bubble{.id = "b1", .panel_id = "p1", .text = test::long_text("BUBBLE", test::HUGE_TEXT_BYTES)}};
    GUI_App_State app = new_gui_app_state(project, 0.0);
    test::Frame_Driver d(app);
    for (const App_Screen screen : {App_Screen::Script, App_Screen::Panels, App_Screen::Bubbles}) {
        app.controller.active_screen = screen;
        d.frames(2);
    }
    EXPECT_EQ(save_app_project(app), "Saved project: ./gui_project.comic.json");
    const Result<Comic_State> loaded = load_project("./gui_project.comic.json");
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    const Panel& saved = loaded.value.script.pages[0].panels[0];
    EXPECT_EQ(saved.description, panel.description);
    ASSERT_EQ(saved.dialogue.size(), 1u);
    EXPECT_EQ(saved.dialogue[0].text, panel.dialogue[0].text);
    EXPECT_EQ(loaded.value.speech_bubbles.at("p1")[0].text, project.speech_bubbles.at("p1")[0].text);
}

}  // namespace
}  // namespace inkloom
