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

// A file URL is stored with every "%" of its path, and each byte of it
// that is no UTF-8, as a percent escape, and reads back from that form to
// the same bytes, so that two names differing only by an escape and its
// byte ("%FF.png" and "\xff.png") keep two texts; a path without either is
// stored as it is, as is every other URL.
TEST(Url_Scheme, AFileUrlIsStoredAsUtf8AndReadsBackToItsBytes) {
    struct Case {
        std::string url;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"file:///tmp/pic\xff.png", "file:///tmp/pic%FF.png"},
        {"file:///tmp/%FF.png", "file:///tmp/%25FF.png"},
        {"file:///tmp/%ff.png", "file:///tmp/%25ff.png"},
        {"file:///tmp/pic\xff%41.png", "file:///tmp/pic%FF%2541.png"},
        {"file:///t/100%\xfe.png", "file:///t/100%25%FE.png"},
        {"file:///t/100%.png", "file:///t/100%25.png"},
        {"file:///t/a%2F..%00.png", "file:///t/a%252F..%2500.png"},
        {"file://./assets/\xc3\xa9\xe2\x9c.png", "file://./assets/\xc3\xa9%E2%9C.png"},  // one cut short
        {"FILE://localhost/a\x80%41", "FILE://localhost/a%80%2541"},
        {"file://%\xc0\xaf", "file://%25%C0%AF"},  // an overlong form
        {"file:///tmp/a.png", "file:///tmp/a.png"},
        {"file:///t/pic\xef\xbf\xbd.png", "file:///t/pic\xef\xbf\xbd.png"},
        {"file://", "file://"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stored_file_url(c.url), c.stored) << c.url;
        EXPECT_EQ(file_url_from_escaped(c.stored), c.url) << c.stored;
    }
    for (const std::string url : {"https://cdn.example/\xff.png", "https://cdn.example/a%25.png", ""}) {
        EXPECT_EQ(stored_file_url(url), url) << url;
        EXPECT_EQ(file_url_from_escaped(url), url) << url;
        EXPECT_EQ(file_url_from_unmarked(url), url) << url;
    }
}

// A text that no save writes reads as the names it spells, in both forms:
// a "%" without two hex digits, and an escape of a NUL (which would end
// the name) or of a "/" (which would split it, "a%2F..%2Fb" reaching
// another folder). An escape in either case of hex digits is one.
TEST(Url_Scheme, EscapesOfNulAndSlashAreRefused) {
    for (const std::string url : {"file:///t/a%2F..%2Fsecret\xff", "file:///t/a%2f..%2fsecret%FF",
                                  "file:///t/a%00.png%FF", "file:///t/b%E9%.png", "file:///t/c%E",
                                  "file:///t/d%g0%FF"}) {
        EXPECT_EQ(file_url_from_escaped(url), url) << url;
        EXPECT_EQ(file_url_from_unmarked(url), url) << url;
    }
    EXPECT_EQ(file_url_from_escaped("file:///t/%ff%e9.png"), "file:///t/\xff\xe9.png");
}

// A file that does not say its URLs are escaped is read as files were
// before: the escapes are turned back only where every "%" starts one and
// the bytes they give are no UTF-8 (the only texts the earlier save
// escaped); any other text names the file it spells.
TEST(Url_Scheme, AnUnmarkedFileUrlReadsAsBefore) {
    struct Case {
        std::string stored;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"file:///tmp/pic%FF.png", "file:///tmp/pic\xff.png"},
        {"file:///t/100%25%FE.png", "file:///t/100%\xfe.png"},
        {"file:///t/pic\xff%41.png", "file:///t/pic\xff" "A.png"},
        {"file:///t/100%.png", "file:///t/100%.png"},
        {"file:///t/a%41.png", "file:///t/a%41.png"},
        {"file:///t/a%C3%A9.png", "file:///t/a%C3%A9.png"},
        {"file:///t/100%25.png", "file:///t/100%25.png"},
        {"file:///t/pic\xef\xbf\xbd.png", "file:///t/pic\xef\xbf\xbd.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_url_from_unmarked(c.stored), c.read) << c.stored;
}

}  // namespace
}  // namespace inkloom
