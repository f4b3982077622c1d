// The test programs keep the window's web image downloads offline: a test
// that shows panels with web images runs no curl, its panels stay loading,
// and nothing a download left (a failure, a file) reaches the next test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/images/image_paths.h"
#include "gui/images/texture_cache.h"
#include "gui/sample_projects.h"
#include "support/fake_curl.h"
#include "support/image_downloads.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Offline_Downloads_Test : public test::Offline_Folder_Test {
protected:
    test::Fake_Curl curl;  // counts any curl a download would run
    test::Scoped_Fake_Platform platform;
};

TEST_F(Offline_Downloads_Test, ShownWebImagesStayLoadingAndRunNoCurl) {
    GUI_App_State app = new_gui_app_state(test::laid_out(test::scripted(1, 3)), 0.0);
    app.controller.active_screen = App_Screen::Panels;
    test::Frame_Driver driver(app);
    for (int i = 0; i < 3; ++i) {
        app.summary_opts.panel_cursor = i;
        driver.frames(20);
    }
    EXPECT_EQ(test::offline_download_requests(), std::vector<std::string>{test::SAMPLE_IMAGE_URL});
    for (const char* id : {"p1", "p2", "p3"}) EXPECT_TRUE(panel_image_loading(app.panel_textures, id)) << id;
    EXPECT_TRUE(take_panel_image_reports(app.panel_textures).empty());
    EXPECT_EQ(app.images_arrived, 0u);
    EXPECT_EQ(curl.runs(), 0);
}

// A failed download recorded under the window's own start is forgotten by
// the reset every test begins with: the URL is looked up afresh, offline.
TEST_F(Offline_Downloads_Test, AFailureFromAnEarlierTestIsForgotten) {
    curl.answer("", "curl: (6) Could not resolve host: images.example.test", 6);
    {
        const test::Scoped_Image_Download_Start real{start_image_download};
        ASSERT_EQ(find_image_path(test::SAMPLE_IMAGE_URL, "p1").state, Image_Path_State::Fetching);
        wait_for_image_fetches();
        collect_image_fetches();
        ASSERT_EQ(find_image_path(test::SAMPLE_IMAGE_URL, "p1").state, Image_Path_State::Failed);
        EXPECT_EQ(curl.runs(), 1);
    }
    test::reset_image_downloads_for_test();
    EXPECT_EQ(find_image_path(test::SAMPLE_IMAGE_URL, "p1").state, Image_Path_State::Fetching);
    EXPECT_EQ(test::offline_download_requests(), std::vector<std::string>{test::SAMPLE_IMAGE_URL});
    EXPECT_EQ(curl.runs(), 1);
}

}  // namespace
}  // namespace inkloom
