// The string pool, image path resolution with downloads, and the panel
// texture cache.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <filesystem>

#include "adapters/storage.h"
#include "core/state.h"
#include "gui/fake_platform.h"
#include "gui/images/download_cache.h"
#include "gui/images/image_paths.h"
#include "gui/images/string_pool.h"
#include "gui/images/texture_cache.h"
#include "support/fake_curl.h"
#include "support/hostile_services.h"
#include "support/http_server.h"
#include "support/image_downloads.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::file_exists;
using test::folder_entries;
using test::Http_Reply;
using test::Http_Request;
using test::Local_Http_Server;
using test::read_file;
using test::write_file;

// Image bytes (as the download check reads them) with a tag to tell them apart.
std::string image_with(const std::string& tag) { return test::png_bytes() + tag; }

// The URL's local file once the download it starts has finished ("" when
// there is none), as the frame loop sees it a frame later.
std::string resolve_now(std::string_view url) {
    Image_Path where = find_image_path(url);
    if (where.state == Image_Path_State::Fetching) {
        wait_for_image_fetches();
        collect_image_fetches();
        where = find_image_path(url);
    }
    return where.state == Image_Path_State::Ready ? where.path : "";
}

TEST(String_Pool, CopiesOnceAndByteForByte) {
    EXPECT_TRUE(pool_clone("").empty());

    // A text no earlier run in this process has put in the pool (the pool
    // lives as long as the process, and the test may run more than once).
    static int runs = 0;
    const std::string text = "pool-abc-" + std::to_string(++runs) + "-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(&text));
    const std::size_t before = pool_bytes_used();
    const std::string_view copy = pool_clone(text);
    EXPECT_EQ(copy, text);
    EXPECT_EQ(pool_bytes_used(), before + text.size() + 1);
    EXPECT_EQ(copy.data()[copy.size()], '\0');

    // The same text again is the same copy: showing a URL every frame does not grow the pool.
    EXPECT_EQ(pool_clone(text).data(), copy.data());
    EXPECT_EQ(pool_bytes_used(), before + text.size() + 1);

    const std::string utf8 = "Üben – 漫画 ✓ " + text;
    EXPECT_EQ(pool_clone(utf8), utf8);
}

TEST(String_Pool, ATextThatExactlyFillsThePoolStillGoesInTheNextGoesToTheHeap) {
    // In a child process (a fresh run of the test program, see
    // offline_test_run.cpp): filling the pool must not affect the other tests.
    EXPECT_EXIT(
        {
            const std::size_t left = PERSISTENT_POOL_SIZE - pool_bytes_used();
            const std::string_view last = pool_clone(std::string(left - 1, 'x'));
            const bool filled = pool_bytes_used() == PERSISTENT_POOL_SIZE && last.size() == left - 1;
            const std::string_view heap = pool_clone("one more");
            const bool on_heap = pool_bytes_used() == PERSISTENT_POOL_SIZE && heap == "one more";
            std::exit(filled && on_heap ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Heap copies (those made once the fixed block is full) that nothing holds
// any more are let go; a text let go and pooled again is a copy of its own.
TEST(String_Pool, HeapCopiesNothingHoldsAreLetGo) {
    // In a child process: filling the pool must not affect the other tests.
    EXPECT_EXIT(
        {
            pool_clone(std::string(PERSISTENT_POOL_SIZE - pool_bytes_used() - 1, 'x'));
            const std::size_t before = pool_heap_copies();
            pool_clone("https://a.example/1.png");
            const std::string_view kept = pool_clone("https://a.example/2.png");
            const bool on_heap = pool_heap_copies() == before + 2;
            pool_release_unused([&](std::string_view text) { return text == kept; });
            const bool released = pool_heap_copies() == before + 1 && pool_clone(kept).data() == kept.data();
            const bool again = pool_clone("https://a.example/1.png") == "https://a.example/1.png" &&
                               pool_heap_copies() == before + 2;
            std::exit(on_heap && released && again ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class Image_Paths_Test : public test::Offline_Folder_Test {
protected:
    // The window's own downloads, against this test's server or fake curl.
    test::Scoped_Image_Download_Start real_downloads{start_image_download};
};

TEST_F(Image_Paths_Test, LocalUrlsAndPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"file:///tmp/x.png", "/tmp/x.png"},
        {"file://./assets/edited_p1.png", "./assets/edited_p1.png"},
        {"./assets/a.png", "./assets/a.png"},
        {"/abs/b.png", "/abs/b.png"},
        {"", ""},
        {"\x01" "bad.png", ""},
        {"\xc3\xa9.png", ""},  // first byte not printable ASCII
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(resolve_now(url), path) << url;
    EXPECT_FALSE(file_exists("assets"));  // nothing downloaded, no folder made
}

// A project in a sub-folder that stores "file://./assets/..." shows an image
// that is only in the working folder's "assets", also one put there after
// the project was opened.
TEST_F(Image_Paths_Test, AProjectsRelativeImageIsFoundInTheWorkingFolderToo) {
    Comic_State state = new_initial_state();
    state.panel_images["p1"] = {"file://./assets/e.png", 4, 4, 1, ""};
    ASSERT_TRUE(is_ok(save_project("p.comic.json", state)));
    std::filesystem::create_directories("out");
    std::filesystem::rename("p.comic.json", "out/p.comic.json");
    Result<Comic_State> loaded = load_project("out/p.comic.json");
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    const std::string url = loaded.value.panel_images["p1"].url;
    EXPECT_EQ(resolve_now(url), "out/assets/e.png");  // neither has it yet
    write_file("assets/e.png", "working");
    EXPECT_EQ(resolve_now(url), "./assets/e.png");
    std::filesystem::create_directories("out/assets");
    write_file("out/assets/e.png", "beside");
    EXPECT_EQ(resolve_now(url), "out/assets/e.png");
}

TEST_F(Image_Paths_Test, FileNamesHashTheWholeUrlAndKeepItsExtension) {
    const std::string a = download_file_name("https://cdn.example/a/img.png?sig=1");
    const std::string b = download_file_name("https://cdn.example/b/img.png?sig=1");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, download_file_name("https://cdn.example/a/img.png?sig=1"));
    EXPECT_TRUE(a.ends_with(".png"));
    EXPECT_TRUE(download_file_name("https://cdn.example/pic.jpeg").ends_with(".jpeg"));
    EXPECT_TRUE(download_file_name("https://cdn.example/dir/").ends_with(".png"));
    EXPECT_TRUE(download_file_name("https://cdn.example/x.p$g").ends_with(".png"));
    EXPECT_EQ(download_file_name("https://cdn.example/x").find('/'), std::string::npos);
}

TEST_F(Image_Paths_Test, OneDownloadPerUrlAndUrlsWithOneFileNameStayApart) {
    Local_Http_Server server([](const Http_Request& r) {
        return Http_Reply{.status = 200, .body = image_with(r.target), .content_type = "image/png"};
    });
    const std::string first = server.base_url() + "/one/img.png?token=a";
    const std::string second = server.base_url() + "/two/img.png?token=a";

    const std::string path1 = resolve_now(first);
    const std::string path2 = resolve_now(second);
    ASSERT_FALSE(path1.empty());
    ASSERT_FALSE(path2.empty());
    EXPECT_NE(path1, path2);
    EXPECT_TRUE(path1.starts_with("./assets/"));
    EXPECT_EQ(read_file(path1), image_with("/one/img.png?token=a"));
    EXPECT_EQ(read_file(path2), image_with("/two/img.png?token=a"));

    EXPECT_EQ(resolve_now(first), path1);
    EXPECT_EQ(server.requests().size(), 2u);  // the second resolve of each URL asks nobody

    // Only the two images are in the folder: no temporary file is left.
    EXPECT_EQ(folder_entries("assets").size(), 2u);
}

// An image from an earlier run is used as it is; a file there that is no
// image is replaced by a fresh download.
TEST_F(Image_Paths_Test, AFileFromAnEarlierRunIsReusedWithoutDownloadingWhenItIsAnImage) {
    Local_Http_Server server([](const Http_Request&) { return Http_Reply{.status = 200, .body = image_with("new")}; });
    const std::string url = server.base_url() + "/cached.png";
    std::filesystem::create_directories("assets");
    write_file("assets/" + download_file_name(url), image_with("old"));
    EXPECT_EQ(read_file(resolve_now(url)), image_with("old"));
    EXPECT_TRUE(server.requests().empty());

    const std::string other = server.base_url() + "/planted.png";
    write_file("assets/" + download_file_name(other), test::PRIVATE_TEXT);
    EXPECT_EQ(read_file(resolve_now(other)), image_with("new"));
    EXPECT_EQ(server.requests().size(), 1u);
}

// Downloads that are no image are never kept, and the folder's downloaded
// images stay within the cache limit: the least recently used go first,
// the editor's images and a download still being written stay, a
// temporary file of a killed run goes. A URL whose file went is fetched again.
TEST_F(Image_Paths_Test, TheDownloadFolderStaysWithinItsLimitLeastRecentlyUsedFirst) {
    Resource_Limits limits = test::small_limits();
    limits.max_download_cache_bytes = 2500;
    const test::Scoped_Limits scoped(limits);
    Local_Http_Server server([](const Http_Request& r) {
        if (r.target == "/text.png") return Http_Reply{.status = 200, .body = test::PRIVATE_TEXT};
        return Http_Reply{.status = 200, .body = image_with(std::string(1000 - test::png_bytes().size(), 'x'))};
    });
    EXPECT_EQ(resolve_now(server.base_url() + "/text.png"), "");
    EXPECT_TRUE(folder_entries("assets").empty());

    namespace fs = std::filesystem;
    const auto age = [](const std::string& path, int minutes) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
    };
    write_file("assets/edited_p1.png", std::string(5000, 'e'));
    age("assets/edited_p1.png", 600);
    write_file("assets/.img_0123456789abcdef.png.tmp-OLD123", "half");
    age("assets/.img_0123456789abcdef.png.tmp-OLD123", 5);
    write_file("assets/.img_fedcba9876543210.png.tmp-NEW123", "being written");

    const std::string a = server.base_url() + "/a.png";
    const std::string b = server.base_url() + "/b.png";
    const std::string c = server.base_url() + "/c.png";
    const std::string path_a = resolve_now(a);
    const std::string path_b = resolve_now(b);
    age(path_a, 30);
    age(path_b, 20);
    const std::string path_c = resolve_now(c);
    ASSERT_FALSE(path_c.empty());
    EXPECT_FALSE(file_exists(path_a));
    EXPECT_TRUE(file_exists(path_b));
    std::vector<std::string> kept{".img_fedcba9876543210.png.tmp-NEW123", "edited_p1.png", path_b.substr(9),
                                  path_c.substr(9)};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder_entries("assets"), kept);

    EXPECT_EQ(resolve_now(a), path_a);  // fetched again; now b is the oldest
    EXPECT_FALSE(file_exists(path_b));
    EXPECT_EQ(server.requests().size(), 5u);
}

// The download folder as another user's link (to a folder of the user's)
// gets no download: nothing is asked of the server, the folder it names
// stays empty and the failure names the link. A stale temporary download
// that another user made in the folder is theirs: the trim leaves it, and
// the trim never follows the link either.
TEST_F(Image_Paths_Test, NoDownloadGoesThroughAnotherUsersLinkOrRemovesTheirFiles) {
    Local_Http_Server server([](const Http_Request&) { return Http_Reply{.status = 200, .body = image_with("x")}; });
    test::make_private_folder(dir.file("private"));
    test::plant_link_of_another_user(dir.file("private"), "assets");
    const std::string url = server.base_url() + "/p.png";
    EXPECT_EQ(resolve_now(url), "");
    const Image_Path failed = find_image_path(url);
    EXPECT_EQ(failed.state, Image_Path_State::Failed);
    EXPECT_EQ(failed.error, "./assets is a link owned by another user");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(folder_entries(dir.file("private")).empty());
    // Nor does the trim reach through it: an image in the folder it names stays.
    const std::string cached = dir.file("private/img_0123456789abcdef.png");
    write_file(cached, image_with("old"));
    EXPECT_TRUE(trim_download_cache("assets", 0, "").empty());
    EXPECT_TRUE(file_exists(cached));
    std::filesystem::remove(cached);

    std::filesystem::remove("assets");
    std::filesystem::create_directories("assets");
    const std::string theirs = "assets/.img_0123456789abcdef.png.tmp-OLD123";
    const std::string mine = "assets/.img_fedcba9876543210.png.tmp-OLD456";
    for (const std::string& path : {theirs, mine}) {
        write_file(path, "half");
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    ASSERT_EQ(::chown(theirs.c_str(), test::ANOTHER_USER, test::ANOTHER_USER), 0);
    EXPECT_EQ(trim_download_cache("assets", 1 << 20, ""), std::vector<std::string>{mine});
    EXPECT_EQ(folder_entries("assets"), std::vector<std::string>{theirs.substr(7)});
}

// Downloads put into a shared folder while another user (nobody) swaps
// each new temporary file there for a link to a file outside, or the folder
// for a link to a folder outside: curl writes into the program's private
// folder, and nothing outside changes or appears; every download said to
// be in place is the writer's file in the shared folder, with the image.
// The image is renamed from the private folder straight to its name where
// both share a file system (the folder's exchange races that), and copied
// through a temporary file beside it across file systems (the temporary
// files' swap races that, with the private folders on another one).
TEST_F(Image_Paths_Test, DownloadsLandNowhereOutsideASharedFolderWhileAnotherUserRaces) {
    constexpr int DOWNLOADS = 20;
    Local_Http_Server server([](const Http_Request& r) {
        return Http_Reply{.status = 200, .body = image_with(r.target), .content_type = "image/png"};
    });
    for (const test::Other_User_Race race :
         {test::Other_User_Race::swap_temporary_files, test::Other_User_Race::swap_folder_for_link}) {
        SCOPED_TRACE(race == test::Other_User_Race::swap_temporary_files ? "temporary files" : "folder");
        const test::Shared_Folder_Scene scene(0);
        const test::Writer_Tmpdir private_place(scene, race == test::Other_User_Race::swap_folder_for_link);
        if (private_place.path().empty()) GTEST_SKIP() << "no second file system: every download renames its file";
        const test::Scoped_Env private_tmpdir("TMPDIR", private_place.path());
        std::vector<int> landed;
        const test::Race_Outcome outcome = test::race_writes(scene, race, DOWNLOADS, [&](int n) {
            const std::string reason = download_to_cache(server.base_url() + "/" + std::to_string(n) + ".png",
                                                         scene.target + "/img_" + std::to_string(n) + ".png");
            if (reason.empty()) landed.push_back(n);
            return reason;
        });
        EXPECT_TRUE(test::race_ran(outcome));
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
        for (const int n : landed) {
            const std::string path = scene.target + "/img_" + std::to_string(n) + ".png";
            EXPECT_EQ(test::file_kind(path), "file") << path;
            EXPECT_EQ(read_file(path), image_with("/" + std::to_string(n) + ".png"));
        }
    }
}

// A download folder ("./assets") that another user owns, or that other
// users may write (sticky or not, or by its access control list), is
// neither read as the cache nor written: a picture planted there under the
// cache's name for the URL is not shown, the server is not asked, nothing
// there is added, changed or removed, and the failure names the folder.
// The user's own folder that no one else may write is used as before.
TEST_F(Image_Paths_Test, AnAssetsFolderOthersCanChangeIsNeitherReadNorWritten) {
    Local_Http_Server server(
        [](const Http_Request&) { return Http_Reply{.status = 200, .body = image_with("service")}; });
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* acl;  // setfacl -m entries; empty: none
        const char* why;  // nullptr: used
    };
    const Case cases[] = {
        {"another user's", test::ANOTHER_USER, 0755, "", "another user owns it"},
        {"another user's, open to all", test::ANOTHER_USER, 0777, "", "another user owns it"},
        {"own, open to all", 0, 0777, "", "other users can write it"},
        {"own, open to all, sticky", 0, 01777, "", "other users can write it"},
        {"own, another user may write it by its access control list", 0, 0755, "u:65534:rwx",
         "its access control list lets other users write it"},
        {"own, no one else may write it", 0, 0755, "", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("assets");
        test::give_folder("assets", c.owner, c.mode);
        if (*c.acl != '\0') test::add_acl_entries("assets", c.acl);
        const std::string url = server.base_url() + "/p" + std::to_string(n++) + ".png";
        const std::string name = download_file_name(url);
        write_file("assets/" + name, image_with("planted"));
        if (c.why == nullptr) {
            // The cache's own file is the user's: it is shown, nothing downloaded.
            EXPECT_EQ(resolve_now(url), "./assets/" + name);
            continue;
        }
        EXPECT_EQ(resolve_now(url), "");
        const Image_Path failed = find_image_path(url);
        EXPECT_EQ(failed.state, Image_Path_State::Failed);
        EXPECT_EQ(failed.error, std::string("./assets is not used: ") + c.why);
        EXPECT_EQ(folder_entries("assets"), std::vector<std::string>{name});
        EXPECT_EQ(read_file("assets/" + name), image_with("planted"));
    }
    EXPECT_TRUE(server.requests().empty());
    // The user's own folder gets the service's download.
    const std::string url = server.base_url() + "/fresh.png";
    EXPECT_EQ(resolve_now(url), "./assets/" + download_file_name(url));
    EXPECT_EQ(read_file("assets/" + download_file_name(url)), image_with("service"));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Image_Paths_Test, AnHttpErrorLeavesNoFileAndIsRemembered) {
    Local_Http_Server server([](const Http_Request&) {
        return Http_Reply{.status = 404, .body = "<html>not found</html>", .content_type = "text/html"};
    });
    const std::string url = server.base_url() + "/missing.png";
    EXPECT_EQ(resolve_now(url), "");
    EXPECT_TRUE(folder_entries("assets").empty());
    EXPECT_EQ(resolve_now(url), "");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Image_Paths_Test, CurlFetchesOnlyWebUrlsAndAFailureIsNotRetried) {
    test::Fake_Curl curl;
    curl.answer("", "curl: (6) Could not resolve host", 6);
    const std::string url = "https://images.example/p1.png";
    EXPECT_EQ(resolve_now(url), "");
    EXPECT_EQ(resolve_now(url), "");
    EXPECT_EQ(curl.runs(), 1);

    const std::vector<std::string> argv = curl.argv();
    auto has = [&](const std::string& word) { return std::find(argv.begin(), argv.end(), word) != argv.end(); };
    EXPECT_TRUE(has("--fail"));
    EXPECT_TRUE(has("--globoff"));
    ASSERT_GE(argv.size(), 3u);
    EXPECT_EQ(argv[argv.size() - 2], "--");
    EXPECT_EQ(argv.back(), url);
    const auto proto = std::find(argv.begin(), argv.end(), "--proto");
    ASSERT_NE(proto, argv.end());
    EXPECT_EQ(*(proto + 1), "=http,https");
    const auto redir = std::find(argv.begin(), argv.end(), "--proto-redir");
    ASSERT_NE(redir, argv.end());
    EXPECT_EQ(*(redir + 1), "=http,https");
    EXPECT_TRUE(folder_entries("assets").empty());
}

// What the caches recorded for URLs the open project no longer holds is
// forgotten (a URL looked at again is fetched again); what it holds stays.
TEST_F(Image_Paths_Test, UrlsTheOpenProjectDoesNotHoldAreForgotten) {
    test::Fake_Curl curl;
    curl.answer("", "curl: (6) Could not resolve host", 6);
    const std::string old_url = "https://images.example/old.png";
    const std::string held_url = "https://images.example/held.png";
    EXPECT_EQ(resolve_now(old_url), "");
    EXPECT_EQ(resolve_now(held_url), "");
    EXPECT_EQ(recorded_image_urls(), 2u);
    keep_image_urls_only({held_url, "file:///tmp/local.png"});
    EXPECT_EQ(recorded_image_urls(), 1u);
    EXPECT_EQ(resolve_now(held_url), "");
    EXPECT_EQ(curl.runs(), 2);  // still remembered as failed
    EXPECT_EQ(resolve_now(old_url), "");
    EXPECT_EQ(curl.runs(), 3);  // forgotten, so tried again
}

class Texture_Cache_Test : public Image_Paths_Test {
protected:
    test::Scoped_Fake_Platform platform;
    Panel_Texture_Cache cache = new_panel_texture_cache();
};

TEST_F(Texture_Cache_Test, LoadsOncePerPanelAndKeepsTheEntry) {
    write_file("a.png", test::png_header(8, 8) + "a");
    write_file("b.png", test::png_header(8, 8) + "b");
    const Panel_Texture_Result first = load_panel_texture(cache, "p1", "file://a.png");
    ASSERT_TRUE(first.ok);
    EXPECT_NE(first.texture.id, 0u);

    // A cached panel is returned whatever URL is passed.
    const Panel_Texture_Result again = load_panel_texture(cache, "p1", "file://b.png");
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.texture.id, first.texture.id);
    EXPECT_EQ(platform.state().loads.size(), 1u);

    // After eviction the current URL is loaded.
    evict_panel_texture(cache, "p1");
    EXPECT_EQ(platform.state().unloaded_ids, std::vector<unsigned>{first.texture.id});
    EXPECT_TRUE(load_panel_texture(cache, "p1", "file://b.png").ok);
    EXPECT_EQ(platform.state().loads.back(), "b.png");

    evict_panel_texture(cache, "unknown");  // nothing happens
    EXPECT_EQ(platform.state().unloaded_ids.size(), 1u);
}

TEST_F(Texture_Cache_Test, AFileThatDoesNotLoadIsRememberedUntilItsUrlChangesOrItIsEvicted) {
    write_file("broken.png", test::png_header(8, 8) + "BROKEN");
    write_file("good.png", test::png_header(8, 8));
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(load_panel_texture(cache, "p1", "broken.png").ok);
    EXPECT_EQ(platform.state().loads.size(), 1u);
    EXPECT_TRUE(cache.textures.empty());

    write_file("broken.png", test::png_header(8, 8));
    evict_panel_texture(cache, "p1");
    EXPECT_TRUE(load_panel_texture(cache, "p1", "broken.png").ok);

    EXPECT_FALSE(load_panel_texture(cache, "p2", "missing.png").ok);
    EXPECT_TRUE(load_panel_texture(cache, "p2", "good.png").ok);  // a new URL is tried at once
}

TEST_F(Texture_Cache_Test, AFailedDownloadGivesNoTextureAndSaysWhyNamingThePanelAndTheUrl) {
    Local_Http_Server server([](const Http_Request&) { return Http_Reply{.status = 404, .body = "no"}; });
    const std::string url = server.base_url() + "/p1.png";
    EXPECT_FALSE(load_panel_texture(cache, "p1", url).ok);
    EXPECT_TRUE(panel_image_loading(cache, "p1"));
    wait_for_image_fetches();
    collect_image_fetches();
    EXPECT_FALSE(load_panel_texture(cache, "p1", url).ok);
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    EXPECT_TRUE(cache.textures.empty());
    EXPECT_TRUE(platform.state().loads.empty());
    const std::vector<std::string> reports = take_panel_image_reports(cache);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("Panel p1 image failed to load: download of " + url + " failed: ")) << reports[0];
    EXPECT_EQ(std::string(panel_image_problem(cache, "p1")), reports[0].substr(31));
    // Said once: later frames neither try again nor say it again.
    EXPECT_FALSE(load_panel_texture(cache, "p1", url).ok);
    EXPECT_TRUE(take_panel_image_reports(cache).empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Texture_Cache_Test, ADownloadedImageBecomesATextureOnceTheBackgroundFetchIsTakenIn) {
    const std::string body = test::png_header(640, 480) + "remote";
    Local_Http_Server server([&](const Http_Request&) { return Http_Reply{.status = 200, .body = body}; });
    const std::string url = server.base_url() + "/p1.png";
    EXPECT_FALSE(load_panel_texture(cache, "p1", url).ok);
    EXPECT_TRUE(panel_image_loading(cache, "p1"));
    wait_for_image_fetches();
    // Finished, but not yet taken in by the frame loop: still loading.
    EXPECT_FALSE(load_panel_texture(cache, "p1", url).ok);
    EXPECT_EQ(collect_image_fetches().size(), 1u);
    const Panel_Texture_Result loaded = load_panel_texture(cache, "p1", url);
    EXPECT_TRUE(loaded.ok);
    EXPECT_FALSE(panel_image_loading(cache, "p1"));
    ASSERT_EQ(platform.state().loads.size(), 1u);
    EXPECT_EQ(read_file(platform.state().loads[0]), body);
    EXPECT_EQ(server.requests().size(), 1u);
}

// A panel picture that is another user's link (to a picture of the user's
// in a private folder), or that is reached through one, is not read: no
// texture is made and the failure names the link. The user's own link in
// the user's own folder loads.
TEST_F(Texture_Cache_Test, APictureBehindAnotherUsersLinkIsNotReadAndTheFailureNamesTheLink) {
    test::make_private_folder(dir.file("private"));
    write_file(dir.file("private/photo.png"), test::png_header(8, 8) + "photo");
    test::plant_link_of_another_user(dir.file("private/photo.png"), "theirs.png");
    test::plant_link_of_another_user(dir.file("private"), "their-folder");
    std::filesystem::create_symlink(dir.file("private/photo.png"), "mine.png");

    EXPECT_FALSE(load_panel_texture(cache, "p1", "file://theirs.png").ok);
    EXPECT_FALSE(load_panel_texture(cache, "p2", "their-folder/photo.png").ok);
    EXPECT_TRUE(platform.state().loads.empty());
    EXPECT_EQ(take_panel_image_reports(cache),
              (std::vector<std::string>{
                  "Panel p1 image failed to load: theirs.png: theirs.png is a link owned by another user",
                  "Panel p2 image failed to load: their-folder/photo.png: their-folder is a link owned by another user"}));

    EXPECT_TRUE(load_panel_texture(cache, "p3", "file://mine.png").ok);
    EXPECT_EQ(platform.state().loads, std::vector<std::string>{"mine.png"});
}

TEST_F(Texture_Cache_Test, ClearAndUnloadReleaseEveryTexture) {
    write_file("a.png", test::png_header(8, 8));
    load_panel_texture(cache, "p1", "a.png");
    load_panel_texture(cache, "p2", "a.png");
    clear_panel_textures(cache);
    EXPECT_EQ(platform.state().unloaded_ids.size(), 2u);
    EXPECT_TRUE(cache.textures.empty());
    EXPECT_TRUE(load_panel_texture(cache, "p1", "a.png").ok);  // still usable
    unload_panel_textures(cache);
    EXPECT_EQ(platform.state().unloaded_ids.size(), 3u);
    EXPECT_TRUE(cache.textures.empty());
}

TEST(Texture_Size_Test, TheFittedSizeWithItsMarginNeverAboveTheImage) {
    struct Case {
        int w, h;
        Texture_Box box;
        Texture_Size want;
    };
    const Case cases[] = {
        {1024, 1024, {FLT_MAX, 160}, {200, 200}},   // a card: 160 high, times 1.25
        {1344, 768, {FLT_MAX, 160}, {350, 200}},    // a wide image in the same box
        {1024, 1024, {300, 600}, {375, 375}},       // the narrow side decides
        {1024, 1024, {900, 900}, {1024, 1024}},     // never above the image
        {1024, 1024, {FLT_MAX, FLT_MAX}, {1024, 1024}},
        {1000, 10, {50, 50}, {63, 1}},              // at least one pixel
        {1024, 1024, {0, 0}, {1, 1}},
        {0, 0, {100, 100}, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel_texture_size(c.w, c.h, c.box), c.want) << c.w << "x" << c.h << " in " << c.box.width << "x"
                                                               << c.box.height;
    }
}

TEST_F(Texture_Cache_Test, ATextureIsMadeForItsBoxAndAnewOnlyWhenALargerBoxNeedsMore) {
    write_file("p.png", test::png_header(1024, 1024));
    const Texture2D* card = panel_texture_for_box(cache, "p1", "p.png", {FLT_MAX, 160});
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width, 200);
    // The same box, or one a little larger, draws what there is.
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "p.png", {FLT_MAX, 190}), card);
    EXPECT_EQ(platform.state().loads.size(), 1u);

    // A cell of the page wireframe needs more: the image is loaded again,
    // larger, at the same place in the cache, and the smaller one let go.
    const unsigned small_id = card->id;
    const Texture2D* cell = panel_texture_for_box(cache, "p1", "p.png", {500, 700});
    EXPECT_EQ(cell, card);
    EXPECT_EQ(cell->width, 625);
    EXPECT_EQ(platform.state().loads.size(), 2u);
    EXPECT_EQ(platform.state().unloaded_ids, std::vector<unsigned>{small_id});
    // Back to the card: the larger texture stays.
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "p.png", {FLT_MAX, 160})->width, 625);
    // Never larger than the image, however large the box.
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "p.png", {4000, 4000})->width, 1024);
    EXPECT_EQ(panel_texture_for_box(cache, "p1", "p.png", {5000, 5000})->width, 1024);
    EXPECT_EQ(platform.state().loads.size(), 3u);
}

// A local image that did not load is looked at again at most once a second
// (by the injected window clock) and read again only once its file appeared
// or changed; the fixed file then loads. A file changed to another bad one
// is said again; an unchanged one is neither read nor said again.
TEST_F(Texture_Cache_Test, AFailedLocalImageIsReadAgainOnceItsFileChangesLookedAtAtMostOnceASecond) {
    const std::string good = test::png_header(8, 8);
    struct Case {
        const char* name;
        std::string before;  // "" : no file at all
        std::string after;   // written in place of it
    };
    const Case cases[] = {
        {"missing", "", good},
        {"cut", good.substr(0, 12), good},
        {"does not decode", good + "BROKEN", good},
        {"same size, newer", good + "BROKEN", good + "FIXED!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("img_") + std::to_string(&c - cases) + ".png";
        const std::string url = "file://" + file;
        if (!c.before.empty()) write_file(file, c.before);
        platform.state().now = 100.0;
        EXPECT_EQ(panel_texture_for_box(cache, "p1", url, {}), nullptr);
        ASSERT_EQ(take_panel_image_reports(cache).size(), 1u);
        const std::size_t loads = platform.state().loads.size();
        // Unchanged: looked at, not read, not said again.
        for (const double now : {100.5, 101.0, 102.5}) {
            platform.state().now = now;
            EXPECT_EQ(panel_texture_for_box(cache, "p1", url, {}), nullptr);
        }
        EXPECT_EQ(platform.state().loads.size(), loads);
        EXPECT_TRUE(take_panel_image_reports(cache).empty());

        write_file(file, c.after);
        // A copy that keeps the size still gets a newer time.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
        platform.state().now = 103.0;  // looked at 0.5 s ago: not yet
        EXPECT_EQ(panel_texture_for_box(cache, "p1", url, {}), nullptr);
        platform.state().now = 103.5;
        const std::uint64_t reloads = cache.reloads;
        const Texture2D* shown = panel_texture_for_box(cache, "p1", url, {});
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(cache.reloads, reloads + 1);
        EXPECT_TRUE(panel_image_problem(cache, "p1").empty());
        EXPECT_TRUE(take_panel_image_reports(cache).empty());
        evict_panel_texture(cache, "p1");
    }

    // Changed to another bad file: read again and said again, once.
    write_file("bad.png", good + "BROKEN");
    platform.state().now = 200.0;
    EXPECT_FALSE(load_panel_texture(cache, "p2", "bad.png").ok);
    write_file("bad.png", good + "BROKEN, still");
    platform.state().now = 201.0;
    EXPECT_FALSE(load_panel_texture(cache, "p2", "bad.png").ok);
    EXPECT_EQ(take_panel_image_reports(cache).size(), 2u);
    platform.state().now = 205.0;
    EXPECT_FALSE(load_panel_texture(cache, "p2", "bad.png").ok);
    EXPECT_TRUE(take_panel_image_reports(cache).empty());
}

TEST_F(Texture_Cache_Test, PastItsLimitTheCacheLetsGoOfTheTexturesDrawnLeastRecently) {
    write_file("p.png", test::png_header(100, 100));  // 40,000 bytes at full size
    cache.byte_limit = 100000;           // room for two
    const auto draw = [&](const char* id) { return panel_texture_for_box(cache, id, "p.png", {}); };
    begin_panel_texture_frame(cache);
    ASSERT_NE(draw("p1"), nullptr);
    begin_panel_texture_frame(cache);
    ASSERT_NE(draw("p2"), nullptr);
    begin_panel_texture_frame(cache);
    draw("p1");  // drawn again: now p2 is the least recent
    ASSERT_NE(draw("p3"), nullptr);
    EXPECT_TRUE(cache.textures.contains("p1"));
    EXPECT_FALSE(cache.textures.contains("p2"));
    EXPECT_TRUE(cache.textures.contains("p3"));
    EXPECT_EQ(panel_texture_bytes(cache), 80000u);

    // Textures drawn in the current frame stay, even past the limit: the
    // frame's render commands still point at them.
    begin_panel_texture_frame(cache);
    const Texture2D* first = draw("p1");
    const Texture2D* second = draw("p3");
    const Texture2D* third = draw("p4");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(cache.textures.size(), 3u);
    EXPECT_EQ(first->id, cache.textures.at("p1").id);
    EXPECT_EQ(second->id, cache.textures.at("p3").id);
    // The next frame makes room again as soon as something new is loaded.
    begin_panel_texture_frame(cache);
    draw("p4");
    draw("p5");
    EXPECT_EQ(cache.textures.size(), 2u);
    EXPECT_TRUE(cache.textures.contains("p4"));
    EXPECT_TRUE(cache.textures.contains("p5"));
    // A panel let go of is loaded again when it is shown again.
    const std::size_t loads = platform.state().loads.size();
    EXPECT_NE(draw("p1"), nullptr);
    EXPECT_EQ(platform.state().loads.size(), loads + 1);
}

}  // namespace
}  // namespace inkloom
