// Local panel images decoded beside the frame, as the window's platform
// does it: the frame that first asks reads nothing and shows the panel as
// loading; a later frame makes the texture of what a worker decoded, within
// the frame's upload budget; failures, the retry once a file changes and
// evictions behave as with images loaded in the frame.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "gui/fake_platform.h"
#include "gui/images/image_decodes.h"
#include "gui/images/texture_cache.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::write_file;

class Image_Decodes_Test : public test::Offline_Folder_Test {
protected:
    // The next frame, once every decode queued so far has finished.
    void next_frame_after_decodes() {
        wait_for_image_decodes();
        begin_panel_texture_frame(cache);
    }
    std::size_t decodes() {
        const std::lock_guard<std::mutex> held(platform.state().decode_lock);
        return platform.state().decodes.size();
    }

    test::Scoped_Fake_Platform platform{true};
    Panel_Texture_Cache cache = new_panel_texture_cache();
};

TEST_F(Image_Decodes_Test, TheFrameReadsNothingAndTheCellIsLoadingUntilThePixelsAreThere) {
    write_file("p.png", test::png_header(1024, 1024));
    begin_panel_texture_frame(cache);
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {500, 700}), nullptr);
    EXPECT_TRUE(panel_image_loading(cache, "p1"));
    EXPECT_TRUE(platform.state().loads.empty());  // nothing decoded in the frame
    // Asked again before the decode is taken in: still loading, decoded once.
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {500, 700}), nullptr);

    next_frame_after_decodes();
    EXPECT_EQ(decodes(), 1u);
    EXPECT_EQ(cache.decodes_taken, 1u);
    const Texture2D* shown = panel_texture_for_box(cache, "p1", "file://p.png", {500, 700});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 625);  // made for the box, as in the frame
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    EXPECT_EQ(cache.uploads, 1u);
    EXPECT_TRUE(cache.decoding.empty());

    // A larger box: the smaller texture is drawn until the larger one is made.
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {4000, 4000}), shown);
    EXPECT_EQ(shown->width, 625);
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    next_frame_after_decodes();
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {4000, 4000})->width, 1024);
    EXPECT_EQ(platform.state().unloaded_ids.size(), 1u);
}

// A page of many large images reaches the screen over several frames: each
// frame makes at most its budget of textures (always one).
TEST_F(Image_Decodes_Test, EachFrameMakesTexturesWithinItsBudget) {
    constexpr int CELLS = 4;
    for (int i = 0; i < CELLS; ++i) write_file("p" + std::to_string(i) + ".png", test::png_header(2048, 2048));
    const auto draw_all = [&] {
        int drawn = 0;
        for (int i = 0; i < CELLS; ++i) {
            const std::string n = std::to_string(i);
            drawn += panel_texture_for_box(cache, "p" + n, "file://p" + n + ".png", {}) != nullptr;
        }
        return drawn;
    };
    begin_panel_texture_frame(cache);
    EXPECT_EQ(draw_all(), 0);
    next_frame_after_decodes();
    // 16 MB of 2048 x 2048 pixels (each 16 MB) a frame: one texture each.
    for (int frame = 1; frame <= CELLS; ++frame) {
        EXPECT_EQ(draw_all(), frame);
        begin_panel_texture_frame(cache);
    }
    EXPECT_EQ(cache.uploads, static_cast<std::uint64_t>(CELLS));
    for (int i = 0; i < CELLS; ++i) EXPECT_FALSE(panel_image_loading(cache, "p" + std::to_string(i)));
}

// A failure found on the worker is said as a failure in the frame is, and
// the file put right in place is decoded again once looked at (at most
// once a second by the window clock).
TEST_F(Image_Decodes_Test, AFailureIsSaidOnceAndAFixedFileIsDecodedAgain) {
    write_file("p.png", test::png_header(64, 64) + "BROKEN");
    write_file("cut.png", test::png_header(64, 64).substr(0, 12));
    platform.state().now = 10.0;
    begin_panel_texture_frame(cache);
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    EXPECT_EQ(panel_texture_for_box(cache, "p2", "file://cut.png", {}), nullptr);
    next_frame_after_decodes();
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    EXPECT_EQ(panel_texture_for_box(cache, "p2", "file://cut.png", {}), nullptr);
    EXPECT_EQ(panel_image_problem(cache, "p1"), "p.png: the image does not decode");
    EXPECT_TRUE(panel_image_problem(cache, "p2").starts_with("cut.png: ")) << panel_image_problem(cache, "p2");
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    EXPECT_EQ(take_panel_image_reports(cache),
              (std::vector<std::string>{"Panel p1 image failed to load: p.png: the image does not decode",
                                        "Panel p2 image failed to load: " + std::string(panel_image_problem(cache, "p2"))}));

    // Unchanged: not decoded again, not said again.
    platform.state().now = 12.0;
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    next_frame_after_decodes();
    EXPECT_EQ(decodes(), 1u);  // the cut file never reached the decoder
    EXPECT_TRUE(take_panel_image_reports(cache).empty());

    write_file("p.png", test::png_header(64, 64) + "FIXED!");
    std::filesystem::last_write_time("p.png", std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    platform.state().now = 14.0;
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    EXPECT_TRUE(panel_image_loading(cache, "p1"));
    next_frame_after_decodes();
    ASSERT_NE(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    EXPECT_EQ(cache.reloads, 1u);
    EXPECT_TRUE(panel_image_problem(cache, "p1").empty());
}

// A panel evicted (its image replaced, another project opened) while its
// image is decoded gets nothing of that decode.
TEST_F(Image_Decodes_Test, AnEvictedPanelDropsItsDecode) {
    write_file("old.png", test::png_header(64, 64));
    write_file("new.png", test::png_header(32, 32));
    begin_panel_texture_frame(cache);
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://old.png", {}), nullptr);
    evict_panel_texture(cache, "p1");
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://new.png", {}), nullptr);
    next_frame_after_decodes();
    EXPECT_EQ(cache.decodes_taken, 1u);  // the old decode's answer is dropped
    const Texture2D* shown = panel_texture_for_box(cache, "p1", "file://new.png", {});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 32);

    EXPECT_EQ(panel_texture_for_box(cache, "p2", "file://old.png", {}), nullptr);
    clear_panel_textures(cache);
    next_frame_after_decodes();
    EXPECT_TRUE(cache.decoding.empty());
    EXPECT_TRUE(cache.textures.empty());
}

}  // namespace
}  // namespace inkloom
