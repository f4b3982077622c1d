// A panel image that did not load, as the window sees it: the card says why,
// and once the file is put right in place the card shows the image, a
// second (of the window clock) later at most, without any input, and the
// frame counts as one that changed what is drawn (so an idle window draws it);
// the status line that named the failure then says the image loaded.

#include <gtest/gtest.h>

#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/images/texture_cache.h"
#include "gui/runtime/frame_pace_facts.h"
#include "gui/sample_projects.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

class Failed_Image_Retry_Test : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

TEST_F(Failed_Image_Retry_Test, AFileFixedInPlaceIsShownWithinASecond) {
    Comic_State state = test::scripted(1, 1);
    state.panel_images["p1"] = Panel_Image{.url = "file://panel.png"};
    test::write_file("panel.png", test::png_header(64, 64).substr(0, 20));  // cut short
    GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
    app.controller.active_screen = App_Screen::Panels;
    Frame_Driver d(app);

    platform.state().now = 5.0;
    Frame_Step step = d.frame();
    d.frame();  // the card of the failed image
    EXPECT_FALSE(Frame_Driver::element("panel_card_img_p1").found);
    EXPECT_TRUE(app.status_msg.starts_with("Panel p1 image failed to load: panel.png: ")) << app.status_msg;
    const Frame_Mark failed_mark = gui_frame_pace_facts(app, step.values, 5.0).mark;

    test::write_file("panel.png", test::png_header(64, 64));
    platform.state().now = 5.5;
    d.frame();
    EXPECT_FALSE(Frame_Driver::element("panel_card_img_p1").found);  // not looked at yet
    platform.state().now = 6.0;
    step = d.frame();
    EXPECT_TRUE(Frame_Driver::element("panel_card_img_p1").found);
    EXPECT_TRUE(panel_image_problem(app.panel_textures, "p1").empty());
    EXPECT_NE(gui_frame_pace_facts(app, step.values, 6.0).mark, failed_mark);
    // The status line that named the failure says the picture loaded.
    d.frame();
    EXPECT_EQ(app.status_msg, "Panel p1 image loaded");
}

}  // namespace
}  // namespace inkloom
