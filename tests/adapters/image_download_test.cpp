#include "adapters/image_download.h"

#include <gtest/gtest.h>

#include "support/fake_curl.h"
#include "support/hostile_services.h"
#include "support/hostile_texts.h"
#include "support/http_server.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Each way a download can go wrong ends within the limits with its own
// message, and leaves no file behind; only an image is kept.
TEST(Image_Download, KeepsOnlyAnImageAndGivesUpAtTheLimits) {
    if (test::Image_Service_Redirect::real_curl().empty()) GTEST_SKIP() << "no curl installed";
    const test::Scoped_Limits limits(test::small_limits());
    test::Local_Http_Server server([](const test::Http_Request& r) {
        test::Http_Reply reply;
        reply.content_type = "image/png";
        reply.body = test::png_bytes();
        if (r.target == "/text") reply.body = test::PRIVATE_TEXT;
        if (r.target == "/large") reply.body = test::png_bytes() + std::string(70 * 1024, 'x');
        if (r.target == "/missing") reply.status = 404;
        if (r.target == "/silent") reply.misbehaviour = test::Http_Misbehaviour::Never_Answer;
        if (r.target == "/endless") reply.misbehaviour = test::Http_Misbehaviour::Endless_Body;
        if (r.target == "/huge") reply.misbehaviour = test::Http_Misbehaviour::Huge_Length;
        return reply;
    });
    struct Case {
        std::string path;
        std::string error;  // empty: the image is kept
    };
    const Case cases[] = {
        {"/image.png", ""},
        {"/text", "downloaded file: not a PNG, JPEG or WebP image"},
        {"/large", "too large: more than the 64 KB limit"},
        {"/huge", "too large: more than the 64 KB limit"},
        {"/endless", "too large: more than the 64 KB limit"},
        {"/silent", "timed out: no complete reply within 0.5 s (connect limit 0.5 s)"},
        {"/missing", "command failed: curl: (22) The requested URL returned error: 404"},
    };
    test::Temp_Dir dir;
    for (const Case& c : cases) {
        const std::string out = dir.file("panel.png");
        const App_Error err = download_image(server.base_url() + c.path, out);
        if (c.error.empty()) {
            EXPECT_EQ(err, ok()) << err.message;
            EXPECT_EQ(test::read_file(out), test::png_bytes());
        } else {
            EXPECT_EQ(err, network_error(c.error)) << c.path;
            EXPECT_FALSE(test::file_exists(out)) << c.path;
        }
    }
    // Only web URLs reach curl.
    EXPECT_EQ(download_image("file:///etc/passwd", dir.file("p.png")),
              network_error("only http and https urls can be downloaded"));
    EXPECT_EQ(server.requests().size(), std::size(cases));
}

// A URL holding control characters (a line break, an escape sequence ...)
// is named in the failure with them made visible; so is a URL the download
// refuses before curl runs.
TEST(Image_Download, AFailureNamesTheUrlWithItsControlsMadeVisible) {
    test::Temp_Dir dir;
    test::Fake_Curl curl;
    curl.answer("", "curl: (22) The requested URL returned error: 404\n", 22);
    for (const test::Hostile_Text& h : test::hostile_texts()) {
        SCOPED_TRACE(h.what);
        for (const std::string scheme : {"https", "ftp"}) {
            const std::string url = scheme + "://cdn.example/a" + h.raw + ".png";
            const App_Error err = download_panel_image("p1", url, dir.file("out.png"));
            ASSERT_FALSE(is_ok(err));
            // A NUL byte is shown as "\x00" like any control.
            const std::string named = " (" + scheme + "://cdn.example/a" + h.shown + ".png)";
            EXPECT_TRUE(err.message.starts_with("failed to download panel image p1" + named + ": ")) << err.message;
            // curl's own closing line feed is not kept either.
            EXPECT_EQ(test::raw_controls(err.message), "");
            EXPECT_FALSE(test::file_exists(dir.file("out.png")));
        }
    }
}

}  // namespace
}  // namespace inkloom
