// inkloom-lite's desktop frame: its sidebar width, Compact height and colours.

#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

// Each test gets the offline folder fixture, a fake platform held for the test's whole life, and a
// fresh GUI state made from the initial project at time 0.0.
class Lite_Frame_Test : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
    // Declared after platform, so it is built once the fake platform exists and destroyed before
    // it.
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
};

TEST_F(Lite_Frame_Test, TheSidebarStartsAt282AndCompactIsBelow860) {
    // Before any frame runs, the sidebar animation already sits at the Standard width of 282.
    EXPECT_FLOAT_EQ(app.sidebar_anim, 282.0f);
    Frame_Driver d(app, 1280, 850);
    // A height of 850 is under the 860 Compact limit, so a single frame collapses the sidebar and
    // the trace's last line reports bp=Compact.
    d.frame();
    EXPECT_TRUE(app.sidebar_collapsed);
    EXPECT_TRUE(d.last_trace().ends_with("collapsed=true bp=Compact\n"));

    d.resize(1280, 900);
    // After the resize the test expands the sidebar itself; the 30 frames then give sidebar_anim
    // time to settle back at 282 under bp=Standard.
    app.sidebar_collapsed = false;
    d.frames(30);
    EXPECT_TRUE(
        d.trace_log().ends_with("LAYOUT: screen=1280x900 sidebar_w=282 sidebar_anim=282 collapsed=false bp=Standard\n"))
        << d.trace_log();
}

TEST_F(Lite_Frame_Test, TheFrameHasItsOwnColours) {
    Frame_Driver d(app, 1280, 900);
    const Frame_Step step = d.frame();
    // Returns the background of the first Rectangle command whose id matches the label, or four -1
    // values when none does, so a missing element fails the comparison instead of matching by
    // chance.
    auto colour_of = [&](std::string_view label) {
        for (const clay::Render_Command& c : step.commands) {
            if (c.id == clay::make_id(label).value && c.type == clay::Render_Command_Type::Rectangle) {
                const clay::Color k = c.data.rectangle.background_color;
                return std::array{k.r, k.g, k.b, k.a};
            }
        }
        return std::array{-1.0f, -1.0f, -1.0f, -1.0f};
    };
    EXPECT_EQ(colour_of("Root"), (std::array{13.0f, 13.0f, 18.0f, 255.0f}));
    EXPECT_EQ(colour_of("Sidebar"), (std::array{18.0f, 18.0f, 26.0f, 255.0f}));
    // Element bounds are read from the frame just laid out, where the 1280x900 window keeps the
    // full 282 sidebar.
    EXPECT_FLOAT_EQ(Frame_Driver::element("Sidebar").bounding_box.width, 282);
}

}  // namespace
}  // namespace inkloom
