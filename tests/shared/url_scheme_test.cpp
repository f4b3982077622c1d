// A URL's scheme is read in any case, the same way by every program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/url_scheme.h"

namespace inkloom {
namespace {

TEST(Url_Scheme, TheSchemeIsReadInAnyCase) {
    struct Case {
        std::string url;
        bool web;
        bool file;
    };
    const std::vector<Case> cases = {
        {"http://example.com/a.png", true, false},
        {"HTTP://example.com/a.png", true, false},
        {"Http://example.com/a.png", true, false},
        {"hTtPs://example.com/a.png", true, false},
        {"HTTPS://example.com/a.png", true, false},
        {"file:///tmp/a.png", false, true},
        {"FILE://./assets/a.png", false, true},
        {"http:/example.com/a.png", false, false},
        {"httpx://example.com", false, false},
        {"ftp://example.com/a.png", false, false},
        {"http", false, false},
        {"", false, false},
        {"./assets/http://a.png", false, false},
        {" http://example.com", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_web_url(c.url), c.web) << c.url;
        EXPECT_EQ(is_file_url(c.url), c.file) << c.url;
    }
    EXPECT_EQ(file_url_path("FILE://./assets/a.png"), "./assets/a.png");
    EXPECT_EQ(file_url_path("file:///tmp/a.png"), "/tmp/a.png");
    EXPECT_TRUE(has_url_scheme("Data://x", "data"));
}

// "localhost" as the host names this machine: its path starts at the root.
TEST(Url_Scheme, AFileUrlOfLocalhostNamesTheRootPath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"file://localhost/tmp/a.png", "/tmp/a.png"},
        {"FILE://LocalHost/tmp/a.png", "/tmp/a.png"},
        {"file://localhost/", "/"},
        {"file://localhost", "localhost"},                       // no path after it
        {"file://localhostx/a.png", "localhostx/a.png"},         // another name
        {"file://localhost.png", "localhost.png"},               // a relative file
        {"file://./localhost/a.png", "./localhost/a.png"},
        {"file:///localhost/a.png", "/localhost/a.png"},
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(file_url_path(url), path) << url;
}

// The URL written for a path reads back as that path (or the same path
// with "./" before it), also a relative one in a folder named "localhost".
TEST(Url_Scheme, AFileUrlReadsBackAsItsPath) {
    struct Case {
        std::string path;
        std::string url;
        std::string back;
    };
    const std::vector<Case> cases = {
        {"/tmp/a.png", "file:///tmp/a.png", "/tmp/a.png"},
        {"./assets/a.png", "file://./assets/a.png", "./assets/a.png"},
        {"assets/a.png", "file://assets/a.png", "assets/a.png"},
        {"localhost/assets/a.png", "file://./localhost/assets/a.png", "./localhost/assets/a.png"},
        {"LocalHost/a.png", "file://./LocalHost/a.png", "./LocalHost/a.png"},
        {"localhostx/a.png", "file://localhostx/a.png", "localhostx/a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_url(c.path), c.url) << c.path;
        EXPECT_EQ(file_url_path(file_url(c.path)), c.back) << c.path;
    }
}

}  // namespace
}  // namespace inkloom
