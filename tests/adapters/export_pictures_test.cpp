// The one staging of an export's panel pictures, which inkloom's pages and
// inkloom-classic's archive both take their pictures from.

#include "adapters/export_pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/fake_curl.h"
#include "support/hostile_services.h"
#include "support/png_streams.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A url is staged once, local or downloaded, under the name the first call
// gives; every later call gets that answer without a name of its own or
// another download, and the copy counts once in the budget. Nothing else
// stays in the folder (a download's landing name neither).
TEST(Picture_Staging, EachUrlIsStagedOnceUnderTheNameItWasFirstAskedFor) {
    test::Temp_Dir work;
    const std::string folder = work.file("stage");
    fs::create_directory(folder);
    const std::string picture = test::png_bytes();
    test::write_file(work.file("local.png"), picture);
    test::Fake_Curl curl;
    curl.answer(picture);
    Disk_Budget budget(std::uint64_t{1} << 30);  // room for a download's hold
    Picture_Staging pictures(folder, nullptr, budget, {});
    const std::string urls[] = {"file://" + work.file("local.png"), "https://cdn.example/p.png"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        std::vector<std::string> named;
        for (const char* asker : {"first", "second", "third"}) {
            const Staged_Picture staged = pictures.stage(url, [&](const std::string& staged_url, Image_Kind kind) {
                EXPECT_EQ(staged_url, url);
                EXPECT_EQ(kind, Image_Kind::Png);
                named.emplace_back(asker);
                return std::string(asker) + (url.starts_with("file") ? "_local.png" : "_remote.png");
            });
            ASSERT_EQ(staged.problem, "");
            EXPECT_EQ(staged.file_name, url.starts_with("file") ? "first_local.png" : "first_remote.png");
            EXPECT_EQ(staged.source, url.starts_with("file") ? work.file("local.png") : url);
            EXPECT_EQ(staged.size.width, 1u);
        }
        EXPECT_EQ(named, std::vector<std::string>{"first"});
    }
    EXPECT_EQ(curl.runs(), 1);
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"first_local.png", "first_remote.png"}));
    EXPECT_EQ(test::read_file(folder + "/first_remote.png"), picture);
    EXPECT_EQ(budget.kept(), 2 * picture.size());
}

// Each program's rules: inkloom's export looks at the image data before
// it draws a picture (a PNG whose data inflates past its rows is refused,
// local or downloaded, and nothing of it stays), inkloom-classic's looks at
// it later its own way and keeps a local picture's permission bits.
TEST(Picture_Staging, EachProgramsRulesHold) {
    test::Temp_Dir work;
    // A 4 x 4 grey PNG whose data inflates to a megabyte.
    const std::string bomb = test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(1 << 20));
    test::write_file(work.file("bomb.png"), bomb);
    ::chmod(work.file("bomb.png").c_str(), 0640);
    test::Fake_Curl curl;
    curl.answer(bomb);
    const mode_t made = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0644 & ~mask);
    }();
    struct Case {
        Picture_Staging_Rules rules;
        bool taken;
        mode_t local_mode;  // of the local copy, when taken
    };
    const Case cases[] = {
        {{.check_data = true, .keep_mode = false}, false, 0},
        {{.check_data = false, .keep_mode = true}, true, 0640},
        {{.check_data = false, .keep_mode = false}, true, made},
    };
    int folders = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rules.check_data) + std::to_string(c.rules.keep_mode));
        const std::string folder = work.file("stage" + std::to_string(++folders));
        fs::create_directory(folder);
        Disk_Budget budget(std::uint64_t{1} << 30);  // room for a download's hold
        Picture_Staging pictures(folder, nullptr, budget, c.rules);
        const auto name = [](const std::string& url, Image_Kind) {
            return url.starts_with("file") ? std::string("local.png") : std::string("remote.png");
        };
        const Staged_Picture local = pictures.stage("file://" + work.file("bomb.png"), name);
        const Staged_Picture remote = pictures.stage("https://cdn.example/bomb.png", name);
        for (const Staged_Picture* staged : {&local, &remote}) {
            EXPECT_EQ(staged->problem.empty(), c.taken) << staged->problem;
            EXPECT_FALSE(staged->download_failed);
            if (!c.taken) {
                EXPECT_NE(staged->problem.find("inflates past"), std::string::npos) << staged->problem;
            }
        }
        if (c.taken) {
            EXPECT_EQ(files_in(folder), (std::set<std::string>{"local.png", "remote.png"}));
            struct stat st {};
            ASSERT_EQ(::stat((folder + "/local.png").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.local_mode);
        } else {
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
}

}  // namespace
}  // namespace inkloom
