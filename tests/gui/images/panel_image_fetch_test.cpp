// Web panel images fetched in the background, as the frame loop sees them:
// frames go on while servers stay silent (keys still switch screens), a
// panel being fetched shows that it is loading, a finished fetch is taken
// in by the next frame, a failure is said naming the panel and the URL, and
// stopping ends the running downloads; what a download throws is its
// panel's failure.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/images/image_fetches.h"
#include "gui/images/image_paths.h"
#include "gui/images/texture_cache.h"
#include "gui/sample_projects.h"
#include "support/hostile_services.h"
#include "support/http_server.h"
#include "support/image_downloads.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;
using test::Http_Reply;
using test::Http_Request;
using test::Local_Http_Server;

// Whether the frame shows a text that begins so (a long one wraps onto
// more lines).
bool shows_text(const Frame_Step& step, std::string_view start) {
    for (const clay::Render_Command& c : step.commands) {
        if (c.type == clay::Render_Command_Type::Text && c.data.text.text.starts_with(start)) return true;
    }
    return false;
}

// A project of four panels, each on its own URL of the server, shown on
// the Panels screen.
class Panel_Image_Fetch_Test : public test::Offline_Folder_Test {
protected:
    // The window's own downloads, against this test's server or fake curl.
    test::Scoped_Image_Download_Start real_downloads{start_image_download};

    GUI_App_State app_on(const Local_Http_Server& server) {
        Comic_State state = test::scripted(1, 4);
        for (int i = 1; i <= 4; ++i) {
            const std::string id = "p" + std::to_string(i);
            state.panel_images[id] = Panel_Image{.url = server.base_url() + "/" + id + ".png"};
        }
        GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = App_Screen::Panels;
        return app;
    }

    test::Scoped_Fake_Platform platform;
};

// The downloads' curls, as the panels' silent servers keep them: each
// leaves its process id in a file of its own, then waits ten minutes.
TEST_F(Panel_Image_Fetch_Test, SilentServersNeverStopTheFramesAndStoppingEndsTheDownloads) {
    test::Temp_Dir curls;
    std::filesystem::create_directories(curls.file("bin"));
    test::write_script(curls.file("bin/curl"), "cd '" + curls.path() + "'\necho $$ > part.$$\nmv part.$$ pid.$$\nexec sleep 600\n");
    const test::Scoped_Env path("PATH", test::path_with_first(curls.file("bin")));
    const auto running = [&] {
        std::vector<pid_t> pids;
        for (const std::string& name : test::folder_entries(curls.path())) {
            if (name.starts_with("pid.")) pids.push_back(static_cast<pid_t>(std::stol(name.substr(4))));
        }
        return pids;
    };
    Local_Http_Server server([](const Http_Request&) { return Http_Reply{.status = 500}; });  // never reached
    GUI_App_State app = app_on(server);
    Frame_Driver d(app);
    // Each panel shown in turn: every one asks for its image, none waits for it.
    for (int i = 0; i < 4; ++i) {
        app.summary_opts.panel_cursor = i;
        const Frame_Step step = d.frame();
        EXPECT_TRUE(shows_text(step, "Loading image...")) << i;
        EXPECT_TRUE(panel_image_loading(app.panel_textures, "p" + std::to_string(i + 1)));
    }
    EXPECT_EQ(image_fetches_in_flight(), 4u);
    // At most IMAGE_FETCH_WORKERS downloads at once: the fourth waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running().size() < IMAGE_FETCH_WORKERS && std::chrono::steady_clock::now() < deadline) {
        d.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<pid_t> pids = running();
    ASSERT_EQ(pids.size(), IMAGE_FETCH_WORKERS);
    EXPECT_EQ(image_fetches_in_flight(), 4u);

    // A key still switches screens at once.
    d.press(KEY_ONE);
    d.frame();
    EXPECT_EQ(app.controller.active_screen, App_Screen::Story);

    // Stopping (the window closing) ends the waiting curls and drops the
    // queued download; the URLs count as never fetched.
    stop_image_downloads();
    EXPECT_EQ(image_fetches_in_flight(), 0u);
    EXPECT_TRUE(collect_image_fetches().empty());
    // A worker still ending its curl is let go after a short wait (and
    // reaps the curl later), so a curl may end a moment after the stop.
    for (const pid_t pid : pids) EXPECT_TRUE(test::process_ends(pid)) << pid;
    EXPECT_EQ(running().size(), IMAGE_FETCH_WORKERS);
    EXPECT_EQ(find_image_path(server.base_url() + "/p1.png").state, Image_Path_State::Fetching);
}

TEST_F(Panel_Image_Fetch_Test, AFinishedFetchIsShownByTheNextFrameAndAFailureNamesThePanelAndTheUrl) {
    Local_Http_Server server([](const Http_Request& r) {
        if (r.target == "/p2.png") return Http_Reply{.status = 404, .body = "gone"};
        return Http_Reply{.status = 200, .body = test::png_header(1024, 768), .content_type = "image/png"};
    });
    // Each finished fetch wakes the frame loop (the window's idle wait).
    const auto wakes = std::make_shared<std::atomic<int>>(0);
    set_image_fetch_wake([wakes] { ++*wakes; });
    const auto woken = [&](int n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (*wakes < n && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return wakes->load();
    };
    GUI_App_State app = app_on(server);
    Frame_Driver d(app);
    d.frame();
    wait_for_image_fetches();
    EXPECT_EQ(woken(1), 1);
    const std::uint64_t arrived = app.images_arrived;
    d.frame();  // takes the download in; the card shows it
    EXPECT_EQ(app.images_arrived, arrived + 1);
    EXPECT_TRUE(Frame_Driver::element("panel_card_img_p1").found);
    EXPECT_FALSE(panel_image_loading(app.panel_textures, "p1"));

    app.summary_opts.panel_cursor = 1;
    d.frame();
    wait_for_image_fetches();
    d.frame();
    const std::string url = server.base_url() + "/p2.png";
    const std::string said = "Panel p2 image failed to load: download of " + url + " failed: ";
    EXPECT_TRUE(app.status_msg.starts_with(said)) << app.status_msg;
    const Frame_Step step = d.frame();
    EXPECT_FALSE(Frame_Driver::element("panel_card_img_p2").found);
    EXPECT_TRUE(shows_text(step, "No image:"));
    EXPECT_EQ("Panel p2 image failed to load: " + std::string(panel_image_problem(app.panel_textures, "p2")),
              app.status_msg);
    // Said once, fetched once.
    const std::int64_t logged = app.action_log.count;
    d.frame();
    EXPECT_EQ(app.action_log.count, logged);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(woken(2), 2);
    set_image_fetch_wake(nullptr);
}

// A URL's scheme in capitals is a web address all the same: downloaded and
// shown, never looked for as a file named "HTTP:".
TEST_F(Panel_Image_Fetch_Test, AnHttpSchemeInCapitalsIsDownloadedAndShown) {
    Local_Http_Server server([](const Http_Request&) {
        return Http_Reply{.status = 200, .body = test::png_header(64, 48), .content_type = "image/png"};
    });
    GUI_App_State app = app_on(server);
    const std::string port = std::to_string(server.port());
    app.controller.state.panel_images["p1"].url = "HTTP://127.0.0.1:" + port + "/p1.png";
    app.controller.state.panel_images["p2"].url = "Http://127.0.0.1:" + port + "/p2.png";
    Frame_Driver d(app);
    for (const char* id : {"p1", "p2"}) {
        app.summary_opts.panel_cursor = id == std::string("p1") ? 0 : 1;
        d.frame();
        EXPECT_TRUE(panel_image_loading(app.panel_textures, id)) << id;
        wait_for_image_fetches();
        d.frame();
        EXPECT_TRUE(Frame_Driver::element(std::string("panel_card_img_") + id).found) << id << ": " << app.status_msg;
    }
    EXPECT_EQ(server.requests().size(), 2u);
}

// What a download throws ends neither the worker nor the window: it is said
// as that panel's failure, and the next download runs and is shown.
TEST_F(Panel_Image_Fetch_Test, WhatADownloadThrowsIsItsPanelsFailureAndTheNextDownloadIsShown) {
    test::write_file("p3.png", test::png_header(64, 48));
    const std::string p3 = std::filesystem::absolute("p3.png").string();
    test::Scoped_Image_Download_Start throwing([p3](const std::string& url, const std::string& panel_id) {
        queue_image_fetch(url, panel_id, [p3](const std::string& url) -> Finished_Fetch {
            if (url.ends_with("/p1.png")) throw std::runtime_error("no room left for the file");
            if (url.ends_with("/p2.png")) throw 42;
            return {.path = p3};
        });
    });
    Comic_State state = test::scripted(1, 3);
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "p" + std::to_string(i);
        state.panel_images[id] = Panel_Image{.url = "https://example.invalid/" + id + ".png"};
    }
    GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
    app.controller.active_screen = App_Screen::Panels;
    Frame_Driver d(app);
    const struct {
        const char* id;
        const char* why;
    } failures[] = {{"p1", "no room left for the file"}, {"p2", "an unknown failure"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.id);
        app.summary_opts.panel_cursor = f.id == std::string("p1") ? 0 : 1;
        d.frame();
        wait_for_image_fetches();
        d.frame();
        EXPECT_EQ(app.status_msg, "Panel " + std::string(f.id) + " image failed to load: download of https://example.invalid/" +
                                      f.id + ".png failed: " + f.why);
        EXPECT_FALSE(Frame_Driver::element(std::string("panel_card_img_") + f.id).found);
    }
    app.summary_opts.panel_cursor = 2;
    d.frame();
    wait_for_image_fetches();
    d.frame();
    EXPECT_TRUE(Frame_Driver::element("panel_card_img_p3").found) << app.status_msg;
}

}  // namespace
}  // namespace inkloom
