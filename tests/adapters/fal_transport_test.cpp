/*
 * Tests that default_fal_transport runs curl with fixed limits and sends the key and JSON payload
 * only as a curl config on standard input. They also check that it turns each kind of curl run
 * into a result with image URL, HTTP status and a typed error. Fake_Curl records argv, input and
 * run counts and answers with scripted output, where the "__STATUS__:" trailer carries the status
 * code. Later tests check that the key is masked in messages and that a key with a line break is
 * refused before curl runs. The panel and character wrappers are checked to go through the same
 * transport.
 */
#include "adapters/fal_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/fal_generation.h"
#include "adapters/fal_payload.h"
#include "support/fake_curl.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Fake_Curl;

// A distinctive key, so a search by substring finds any leak into the command line, a message or
// an echoed body.
const std::string KEY = "fal-key-5f1e2d3c4b5a";

Config keyed() {
    Config cfg;
    cfg.fal_api_key = KEY;
    return cfg;
}

// True when any argument holds the key anywhere inside it, not just as a whole word.
bool mentions_key(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& w) { return w.find(KEY) != std::string::npos; });
}

// One fixed request whose prompt holds a quote and a line break, so the payload test sees both
// escaped in the JSON and then quoted again for the curl config.
Fal_Transport_Result send(const Config& cfg) {
    return default_fal_transport(cfg, "fast-sdxl", "a \"cat\"\nrunning", "blurry", 99,
                                 "landscape_4_3", {"https://cdn/ref.png"}, 0.65f);
}

TEST(FalTransport, KeyAndPayloadTravelOnStandardInput) {
    Fake_Curl curl;
    curl.answer("{\"images\":[{\"url\":\"https://cdn/out.png\"}]}\n__STATUS__:200");
    const Fal_Transport_Result r = send(keyed());
    ASSERT_TRUE(is_ok(r.err)) << r.err.message;
    EXPECT_EQ(r.image_url, "https://cdn/out.png");
    EXPECT_EQ(r.status_code, 200);

    const std::vector<std::string> argv = curl.argv();
    // The argv ends with "-K -", so curl reads its config, key included, from standard input and
    // never from its arguments.
    EXPECT_FALSE(mentions_key(argv));
    // The image service's limits: 15 s to connect, 90 s in all, 8 MB of reply.
    EXPECT_EQ(argv, (std::vector<std::string>{"curl", "-q", "-sS", "--globoff", "--connect-timeout", "15",
                                              "--max-time", "90", "--max-filesize", "8388608", "--proto",
                                              "=http,https", "--proto-redir", "=http,https", "-w",
                                              "\\n__STATUS__:%{http_code}", "-K", "-"}));

    // The expected JSON: fields in this order, the float strength printed as 0.65, seed last.
    const std::string payload =
        R"({"prompt":"a \"cat\"\nrunning","negative_prompt":"blurry","image_size":"landscape_4_3",)"
        R"("reference_images":[{"url":"https://cdn/ref.png"}],"reference_image_strength":0.65,)"
        R"("seed":99})";
    // One config line each for url, method, headers and data-raw; curl_config_quote quotes the
    // payload a second time so its escapes survive curl's config parsing.
    EXPECT_EQ(curl.input(), "url = \"https://fal.run/fal-ai/fast-sdxl\"\n"
                            "request = \"POST\"\n"
                            "header = \"Content-Type: application/json\"\n"
                            "header = \"Authorization: Key " +
                                KEY + "\"\n" + "data-raw = " + curl_config_quote(payload) + "\n");
}

TEST(FalTransport, OutcomeOfEachKindOfCurlRun) {
    struct Case {
        const char* what;
        std::string out, err;
        int exit_code;
        std::string url;
        std::int64_t status;
        App_Error error;
    };
    // Error, URL and status are checked together: a non-2xx status gives a validation error
    // holding the body, a curl failure or missing trailer gives a network error with status 0, and
    // a reply with no usable image URL gives a generation error that keeps the status.
    const Case cases[] = {
        {"a server error is reported as a request error with the body",
         "busy\n__STATUS__:503", "", 0, "", 503,
         validation_error("fal request failed (503): busy\n")},
        {"a rate limit too", "{}\n__STATUS__:429", "", 0, "", 429,
         validation_error("fal request failed (429): {}\n")},
        {"an echoed key is masked in the message", "bad key " + KEY + "\n__STATUS__:401", "", 0,
         "", 401, validation_error("fal request failed (401): bad key ***\n")},
        {"curl exits non-zero", "", "curl: (6) Could not resolve host " + KEY + "\n", 6, "", 0,
         network_error("curl failed: curl: (6) Could not resolve host ***")},
        {"no status trailer", "{\"images\":[{\"url\":\"https://a\"}]}", "", 0, "", 0,
         network_error("unable to parse curl status output")},
        {"no images", "{\"images\":[]}\n__STATUS__:200", "", 0, "", 200,
         generation_error("fal response missing images array")},
        {"a local file instead of a web URL", "{\"images\":[{\"url\":\"file:///etc/passwd\"}]}\n"
                                              "__STATUS__:200",
         "", 0, "", 200, generation_error("fal response image url is not an http(s) URL: file:///etc/passwd")},
        {"a trailer without digits still carries the body",
         "{images:[{url:'HTTPS://cdn/x.png'}]}\n__STATUS__:abc", "", 0, "HTTPS://cdn/x.png", 0,
         ok()},
        {"the last of two images is ignored",
         "{\"images\":[{\"url\":\"http://a/1\"},{\"url\":\"http://a/2\"}]}\n__STATUS__:201", "", 0,
         "http://a/1", 201, ok()},
    };
    // A fresh Fake_Curl per case; runs() of 1 shows that no outcome is retried inside the
    // transport.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake_Curl curl;
        curl.answer(c.out, c.err, c.exit_code);
        const Fal_Transport_Result r = send(keyed());
        EXPECT_EQ(r.err, c.error);
        EXPECT_EQ(r.image_url, c.url);
        EXPECT_EQ(r.status_code, c.status);
        EXPECT_EQ(curl.runs(), 1);
    }

    // A body that is not JSON is a recoverable read failure.
    Fake_Curl curl;
    curl.answer("<html>oops</html>\n__STATUS__:200");
    const Fal_Transport_Result r = send(keyed());
    EXPECT_EQ(r.err.code, App_Error_Code::Generation);
    // rfind(prefix, 0) == 0 tests that the message starts with the prefix, since the parser's own
    // text follows it.
    EXPECT_EQ(r.err.message.rfind("failed to parse fal response JSON: ", 0), 0u);
}

TEST(FalTransport, CurlThatCannotRunOrAKeyCurlCannotCarry) {
    {
        test::Temp_Dir empty;
        // With PATH set to an empty folder curl cannot be found, which is a network error with
        // status 0.
        test::Scoped_Env path("PATH", empty.path());
        const Fal_Transport_Result r = send(keyed());
        EXPECT_EQ(r.err.code, App_Error_Code::Network);
        EXPECT_EQ(r.err.message.rfind("curl execution failed: ", 0), 0u) << r.err.message;
        EXPECT_EQ(r.status_code, 0);
    }
    // A line break in the key would add a header line of its own: refused
    // before curl starts, and not worth retrying.
    Fake_Curl curl;
    Config cfg = keyed();
    // A key that would add its own url line: the error is a Config one, the message does not echo
    // the key, and runs() stays 0.
    cfg.fal_api_key = "abc\nurl = \"http://elsewhere\"";
    const Fal_Transport_Result r = send(cfg);
    EXPECT_EQ(r.err.code, App_Error_Code::Config);
    EXPECT_EQ(r.err.message.rfind("curl execution failed: ", 0), 0u);
    EXPECT_EQ(r.err.message.find("elsewhere"), std::string::npos);
    EXPECT_EQ(curl.runs(), 0);
}

// The wrappers make their own queue and default client. Only outcomes that
// are not retried are used, so no real wait happens.
TEST(FalTransport, WrappersRunTheRequestsThroughCurl) {
    Panel p;
    p.panel_id = "p1-1";
    p.panel_number = 1;
    p.shot_type = Shot_Type::Wide;
    Character c;
    c.id = "c1";
    c.seed = 10;

    {
        Fake_Curl curl;
        curl.answer("{\"images\":[{\"url\":\"https://cdn/p.png\"}]}\n__STATUS__:200");
        const Result<Panel_Image> image =
            generate_panel_image_stub(keyed(), p, {c}, "noir", "proj", "", "");
        ASSERT_TRUE(image.is_ok()) << image.error.message;
        EXPECT_EQ(image.value.url, "https://cdn/p.png");
        EXPECT_EQ(image.value.width, 1344);
        const Result<std::string> ref = generate_character_reference_stub(keyed(), c, "noir", "", "");
        EXPECT_EQ(ref.value, "https://cdn/p.png");
        const auto sheet = generate_character_sheet_stub(keyed(), c, "noir", "", "");
        EXPECT_EQ(sheet.value.size(), 4u);
        // Six runs: one panel, one reference and four sheet images, all given the same scripted
        // reply.
        EXPECT_EQ(curl.runs(), 6);
        // input() holds the last run's config, where the payload's quotes are escaped once more,
        // so the seed shows as \"seed\":13.
        EXPECT_NE(curl.input().find("\\\"seed\\\":13}"), std::string::npos);  // the back view
    }
    {
        Fake_Curl curl;
        curl.answer("nope\n__STATUS__:400");
        const Result<Panel_Image> image =
            generate_panel_image_stub(keyed(), p, {c}, "noir", "proj", "", "");
        EXPECT_EQ(image.error, validation_error("fal request failed (400): nope\n"));
        EXPECT_EQ(curl.runs(), 1);
        // A config with no key fails before curl starts, so the run count stays at 1.
        EXPECT_EQ(generate_panel_image_stub(Config{}, p, {c}, "", "proj", "", "").error,
                  config_error("FAL_API_KEY is missing"));
        EXPECT_EQ(curl.runs(), 1);
    }
}

}  // namespace
}  // namespace inkloom
