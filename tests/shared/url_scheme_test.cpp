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

// A file URL whose path is no UTF-8 is stored with those bytes (and every
// "%" of it) as percent escapes, and reads back to the same bytes; every
// other URL, and every text stored another way, is kept as it is.
TEST(Url_Scheme, AFileUrlIsStoredAsUtf8AndReadsBackToItsBytes) {
    struct Case {
        std::string url;
        std::string stored;
    };
    const std::vector<Case> escaped = {
        {"file:///tmp/pic\xff.png", "file:///tmp/pic%FF.png"},
        {"file:///t/100%\xfe.png", "file:///t/100%25%FE.png"},
        {"file://./assets/\xc3\xa9\xe2\x9c.png", "file://./assets/\xc3\xa9%E2%9C.png"},  // one cut short
        {"FILE://localhost/a\x80%41", "FILE://localhost/a%80%2541"},
        {"file://%\xc0\xaf", "file://%25%C0%AF"},  // an overlong form
    };
    for (const Case& c : escaped) {
        EXPECT_EQ(stored_file_url(c.url), c.stored) << c.url;
        EXPECT_EQ(file_url_from_stored(c.stored), c.url) << c.stored;
    }
    const std::vector<std::string> kept = {
        "file:///tmp/a.png", "file:///t/100%.png", "file:///t/a%41.png", "file:///t/a%C3%A9.png",
        "file:///t/pic\xef\xbf\xbd.png", "file:///t/b%E9%.png", "file:///t/c%E", "file:///t/d%g0%FF",
        "https://cdn.example/a%FF.png", "https://cdn.example/\xff.png", "", "file://",
    };
    for (const std::string& url : kept) {
        EXPECT_EQ(file_url_from_stored(url), url) << url;
        if (!url.starts_with("https")) {
            EXPECT_EQ(stored_file_url(url), url) << url;
        }
    }
    EXPECT_EQ(stored_file_url("https://cdn.example/\xff.png"), "https://cdn.example/\xff.png");
}

}  // namespace
}  // namespace inkloom
