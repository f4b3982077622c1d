// Local panel images decoded beside the frame, as the window's platform
// does it: the frame that first asks reads nothing and shows the panel as
// loading; a later frame makes the texture of what a worker decoded, within
// the frame's upload budget; failures, the retry once a file changes and
// evictions behave as with images loaded in the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "gui/fake_platform.h"
#include "gui/images/image_decodes.h"
#include "gui/images/texture_cache.h"
#include "platform/panel_image_file.h"
#include "shared/resource_limits.h"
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

// Decoded pixels waiting for a panel that is not drawn again are let go
// after a frame; drawn again, the panel is decoded anew.
TEST_F(Image_Decodes_Test, PixelsOfAPanelNotDrawnAgainAreLetGo) {
    write_file("p.png", test::png_header(64, 64));
    begin_panel_texture_frame(cache);
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    next_frame_after_decodes();  // taken in: the panel was drawn in the frame before
    ASSERT_TRUE(cache.decoding.contains("p1"));
    EXPECT_TRUE(cache.decoding.at("p1").done);
    begin_panel_texture_frame(cache);  // not drawn in the frame before: let go
    EXPECT_TRUE(cache.decoding.empty());
    EXPECT_FALSE(panel_image_loading(cache, "p1"));

    EXPECT_EQ(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    next_frame_after_decodes();
    ASSERT_NE(panel_texture_for_box(cache, "p1", "file://p.png", {}), nullptr);
    EXPECT_EQ(decodes(), 2u);
}

// Work that the decode workers run, held at a gate until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int arrived = 0;
    void pass() {
        std::unique_lock held(lock);
        ++arrived;
        changed.notify_all();
        changed.wait_for(held, std::chrono::seconds(60), [&] { return open; });
    }
    bool arrivals(int n) {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(60), [&] { return arrived >= n; });
    }
    void let_through() {
        {
            const std::lock_guard held(lock);
            open = true;
        }
        changed.notify_all();
    }
};

// Until holds() or a minute passed: whether it holds.
bool eventually(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

std::map<std::string, std::string> problems_by_key(const std::vector<Decoded_Panel_Image>& done) {
    std::map<std::string, std::string> problems;
    for (const Decoded_Panel_Image& d : done) problems[d.key] = d.problem;
    return problems;
}

// A decode that throws answers for its picture; the workers go on.
TEST_F(Image_Decodes_Test, WhatADecodeThrowsBecomesThatPicturesFailure) {
    write_file("p.png", test::png_header(64, 64));
    const auto out_of_memory = [](const Panel_Image_File&, Texture_Box) -> Decoded_Image { throw std::bad_alloc(); };
    queue_image_decode(Image_Decode_Queue::Textures, "alloc", []() -> Decoded_Panel_Image { throw std::bad_alloc(); });
    queue_image_decode(Image_Decode_Queue::Textures, "odd",
                       []() -> Decoded_Panel_Image { throw std::runtime_error("an odd failure"); });
    queue_image_decode(Image_Decode_Queue::Textures, "file", [out_of_memory] {
        return decode_panel_image_file("p.png", 1 << 20, {}, out_of_memory);
    });
    queue_image_decode(Image_Decode_Queue::Textures, "after", [] { return Decoded_Panel_Image{}; });
    wait_for_image_decodes();
    const auto problems = problems_by_key(take_decoded_images(Image_Decode_Queue::Textures));
    EXPECT_EQ(problems, (std::map<std::string, std::string>{
                            {"alloc", "the image does not decode: std::bad_alloc"},
                            {"odd", "the image does not decode: an odd failure"},
                            {"file", "p.png: not enough memory to decode it"},
                            {"after", ""},
                        }));
    EXPECT_EQ(image_decode_memory_held(), 0u);
}

// Replacing the project stops the textures' queue: its waiting decodes never
// run, the answers of its running ones are dropped, and what is queued next
// runs as soon as a worker is free. The editor's queue is not touched.
TEST_F(Image_Decodes_Test, AStoppedQueueDropsItsWaitingDecodesAndTheNextRunFirst) {
    Gate gate;
    std::mutex lock;
    std::vector<std::string> ran;
    const auto noting = [&](std::string what) {
        return [&, what] {
            const std::lock_guard held(lock);
            ran.push_back(what);
            return Decoded_Panel_Image{};
        };
    };
    for (int i = 0; i < static_cast<int>(IMAGE_DECODE_WORKERS); ++i) {
        queue_image_decode(Image_Decode_Queue::Textures, "running", [&] {
            gate.pass();
            return Decoded_Panel_Image{};
        });
    }
    ASSERT_TRUE(gate.arrivals(static_cast<int>(IMAGE_DECODE_WORKERS)));
    for (int i = 0; i < 5; ++i) queue_image_decode(Image_Decode_Queue::Textures, "old", noting("old"));
    queue_image_decode(Image_Decode_Queue::Editor, "editor", noting("editor"));
    stop_image_decodes(Image_Decode_Queue::Textures);
    queue_image_decode(Image_Decode_Queue::Textures, "new", noting("new"));
    gate.let_through();
    wait_for_image_decodes();
    std::sort(ran.begin(), ran.end());  // the two may run at once
    EXPECT_EQ(ran, (std::vector<std::string>{"editor", "new"}));
    EXPECT_EQ(problems_by_key(take_decoded_images(Image_Decode_Queue::Textures)),
              (std::map<std::string, std::string>{{"new", ""}}));
    EXPECT_EQ(take_decoded_images(Image_Decode_Queue::Editor).size(), 1u);
}

// The window's end stops every queue and ends the workers: it waits a
// little for a decode still running and, when that decode cannot end
// (held here until after the end), leaves it to finish unwanted. Decodes
// queued later start new workers.
TEST_F(Image_Decodes_Test, TheWindowsEndDropsTheRunningDecodesAnswersAndLaterDecodesRun) {
    Gate gate;
    queue_image_decode(Image_Decode_Queue::Editor, "running", [&] {
        gate.pass();
        return Decoded_Panel_Image{};
    });
    ASSERT_TRUE(gate.arrivals(1));
    queue_image_decode(Image_Decode_Queue::Textures, "waiting", [] { return Decoded_Panel_Image{}; });
    stop_image_decodes();  // returns though the running decode is held
    queue_image_decode(Image_Decode_Queue::Editor, "later", [] { return Decoded_Panel_Image{}; });
    gate.let_through();
    wait_for_image_decodes();
    EXPECT_EQ(problems_by_key(take_decoded_images(Image_Decode_Queue::Editor)),
              (std::map<std::string, std::string>{{"later", ""}}));
    EXPECT_TRUE(take_decoded_images(Image_Decode_Queue::Textures).empty());
}

class Decode_Budget_Test : public Image_Decodes_Test {
protected:
    // Two decodes of 1000 x 1000 headers, each held at the gate until the
    // test opens it; the most that ran at once.
    int most_at_once(bool wait_for_both) {
        write_file("a.png", test::png_header(1000, 1000));
        write_file("b.png", test::png_header(1000, 1000));
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        const auto decode = [&](const Panel_Image_File& image, Texture_Box) {
            // Raised with compare-exchange: two decodes arriving together
            // must not lower each other's count.
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            gate.pass();
            --running;
            return Decoded_Image{.rgba = std::vector<unsigned char>(4), .width = 1, .height = 1,
                                 .image_width = static_cast<int>(image.width), .image_height = static_cast<int>(image.height)};
        };
        for (const char* file : {"a.png", "b.png"}) {
            queue_image_decode(Image_Decode_Queue::Textures, file, [file, decode] {
                return decode_panel_image_file(file, 1 << 20, {}, decode);
            });
        }
        if (wait_for_both) {
            EXPECT_TRUE(gate.arrivals(2));
        } else {
            EXPECT_TRUE(gate.arrivals(1));
            EXPECT_TRUE(eventually([] { return image_decodes_waiting_for_memory() == 1; }));
            EXPECT_EQ(image_decode_memory_held(), cost());
        }
        gate.let_through();
        wait_for_image_decodes();
        EXPECT_EQ(problems_by_key(take_decoded_images(Image_Decode_Queue::Textures)),
                  (std::map<std::string, std::string>{{"a.png", ""}, {"b.png", ""}}));
        EXPECT_EQ(image_decode_memory_held(), 0u);
        return most.load();
    }
    // What one of them may take: the file three times, 8 bytes a pixel and
    // a filter byte a row.
    static std::uint64_t cost() { return 3 * test::png_header(1000, 1000).size() + 8'000'000 + 1000; }

    void TearDown() override {
        set_resource_limits(before);
        Image_Decodes_Test::TearDown();
    }

    Gate gate;
    Resource_Limits before = resource_limits();
};

TEST_F(Decode_Budget_Test, DecodesThatDoNotFitTogetherRunOneAfterTheOther) {
    Resource_Limits small = before;
    small.max_decode_memory_bytes = cost() * 3 / 2;
    set_resource_limits(small);
    EXPECT_EQ(most_at_once(false), 1);
}

// A decode waiting for its share of the budget when its queue is stopped
// gives up at once and never decodes; the queue's later decodes run.
TEST_F(Decode_Budget_Test, AStoppedQueuesDecodeWaitingForMemoryNeverDecodes) {
    Resource_Limits small = before;
    small.max_decode_memory_bytes = cost() * 3 / 2;
    set_resource_limits(small);
    write_file("a.png", test::png_header(1000, 1000));
    write_file("b.png", test::png_header(1000, 1000));
    std::mutex lock;
    std::vector<std::string> decoded;
    const auto decode = [&](const std::string& file) {
        return [&, file] {
            return decode_panel_image_file(file, 1 << 20, {}, [&, file](const Panel_Image_File&, Texture_Box) {
                {
                    const std::lock_guard held(lock);
                    decoded.push_back(file);
                }
                if (file == "a.png") gate.pass();
                return Decoded_Image{.rgba = std::vector<unsigned char>(4), .width = 1, .height = 1};
            });
        };
    };
    queue_image_decode(Image_Decode_Queue::Textures, "a", decode("a.png"));
    ASSERT_TRUE(gate.arrivals(1));
    queue_image_decode(Image_Decode_Queue::Textures, "b", decode("b.png"));
    ASSERT_TRUE(eventually([] { return image_decodes_waiting_for_memory() == 1; }));

    stop_image_decodes(Image_Decode_Queue::Textures);
    // It leaves the wait while the first still holds its share.
    EXPECT_TRUE(eventually([] { return image_decodes_waiting_for_memory() == 0; }));
    EXPECT_EQ(image_decode_memory_held(), cost());
    queue_image_decode(Image_Decode_Queue::Textures, "c", [] { return Decoded_Panel_Image{}; });
    gate.let_through();
    wait_for_image_decodes();
    EXPECT_EQ(decoded, (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(problems_by_key(take_decoded_images(Image_Decode_Queue::Textures)),
              (std::map<std::string, std::string>{{"c", ""}}));
    EXPECT_EQ(image_decode_memory_held(), 0u);
}

TEST_F(Decode_Budget_Test, DecodesThatFitRunTogether) {
    EXPECT_EQ(most_at_once(true), 2);
}

}  // namespace
}  // namespace inkloom
