// The help card and the confirmation dialog on scripted frames: a closed
// overlay fades out on its own and never brings the other one into view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

struct Shown {
    bool help;
    bool confirm;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown() {
    return {clay::get_element_data(clay::make_id("HelpCard")).found,
            clay::get_element_data(clay::make_id("ConfirmCard")).found};
}

std::string describe(Shown s) {
    return std::string("help ") + (s.help ? "shown" : "gone") + ", confirm " + (s.confirm ? "shown" : "gone");
}

// A question text of the confirmation card in the last layout.
bool question_shown(std::span<const clay::Render_Command> commands, std::string_view question) {
    for (const clay::Render_Command& c : commands) {
        if (c.type == clay::Render_Command_Type::Text && c.data.text.text == question) return true;
    }
    return false;
}

class Overlay_Fade_Test : public ::testing::Test {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    Frame_Driver d{app};

    // Runs frames and gives what each showed.
    std::vector<std::string> run(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            d.frame();
            out.push_back(describe(shown()));
        }
        return out;
    }
};

TEST_F(Overlay_Fade_Test, AClosedHelpCardFadesOutAlone) {
    app.show_help_overlay = true;
    EXPECT_EQ(run(4).back(), "help shown, confirm gone");
    app.show_help_overlay = false;
    // Two frames of fading (alpha 0.68, then 0.46), then gone.
    EXPECT_EQ(run(3), (std::vector<std::string>{"help shown, confirm gone", "help shown, confirm gone",
                                                "help gone, confirm gone"}));
}

TEST_F(Overlay_Fade_Test, AnAnsweredDialogFadesWithItsQuestion) {
    app.show_confirm_overlay = true;
    app.pending_confirm = Pending_Confirm_Action::Open_Project;
    EXPECT_EQ(run(4).back(), "help gone, confirm shown");
    const std::string question = "You have unsaved changes. Do you want to open a different project?";
    // Cancelled: the runtime hides the dialog and forgets the action.
    app.show_confirm_overlay = false;
    app.pending_confirm = Pending_Confirm_Action::None;
    const Frame_Step step = d.frame();
    EXPECT_EQ(describe(shown()), "help gone, confirm shown");
    EXPECT_TRUE(question_shown(step.commands, question));
    EXPECT_EQ(run(2).back(), "help gone, confirm gone");
}

TEST_F(Overlay_Fade_Test, TheDialogReplacingTheHelpCardComesAlone) {
    app.show_help_overlay = true;
    run(4);
    // A confirmation request closes the help card and opens the dialog.
    app.show_help_overlay = false;
    app.show_confirm_overlay = true;
    app.pending_confirm = Pending_Confirm_Action::Reset_Project;
    EXPECT_EQ(run(3), std::vector<std::string>(3, "help gone, confirm shown"));
    app.show_confirm_overlay = false;
    app.pending_confirm = Pending_Confirm_Action::None;
    EXPECT_EQ(run(3), (std::vector<std::string>{"help gone, confirm shown", "help gone, confirm shown",
                                                "help gone, confirm gone"}));
}

TEST_F(Overlay_Fade_Test, OpeningOneWhileTheOtherFadesDropsTheFadingOne) {
    app.show_confirm_overlay = true;
    run(4);
    app.show_confirm_overlay = false;
    run(1);  // the dialog fades
    app.show_help_overlay = true;
    EXPECT_EQ(run(1).back(), "help shown, confirm gone");
}

}  // namespace
}  // namespace inkloom
