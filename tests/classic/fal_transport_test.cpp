/*
 * Tests the classic fal transport and the batch wrapper built on it, running against Fake_Curl.
 * Fake_Curl answers each curl run with set stdout, stderr and exit code, and records the
 * arguments, the standard input and the number of runs. Curl's output ends in a "__STATUS__:"
 * trailer line that the transport reads as the HTTP status. The tests check that the key, URL and
 * body travel only in the config text on standard input, how each kind of curl outcome maps to an
 * image URL, a status and an error, and that the key is masked in messages.
 */
#include "classic/adapters/fal_transport.h"

#include <gtest/gtest.h>

#include "shared/resource_limits.h"

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/curl_request.h"
#include "classic/adapters/fal_generation.h"
#include "support/fake_curl.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Fake_Curl;

// A distinctive key, so any copy of it in arguments or messages can be found by substring search.
const std::string KEY = "classic-fal-key-81c2";

Config keyed(std::string key = KEY) {
    Config cfg;
    cfg.fal_api_key = std::move(key);
    return cfg;
}

// True when any argument contains the key anywhere inside it.
bool mentions_key(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.find(KEY) != std::string::npos; });
}

// The prompt and the seed only; the key, the URL and the body reach curl on
// its standard input, and its argument vector holds none of them.
TEST(ClassicFalTransport, PromptAndSeedWithTheKeyOnStandardInput) {
    Fake_Curl curl;
    curl.answer("{\"images\":[{\"url\":\"https://cdn/out.png\"}]}\n__STATUS__:200");
    // The prompt holds a quote, a newline and the control byte 0x02 so that JSON escaping is
    // exercised.
    const Fal_Transport_Result r = classic::default_fal_transport(keyed(), "fast-sdxl", "a \"cat\"\n\x02running", 42);
    ASSERT_TRUE(is_ok(r.err)) << r.err.message;
    EXPECT_EQ(r.image_url, "https://cdn/out.png");
    EXPECT_EQ(r.status_code, 200);

    EXPECT_FALSE(mentions_key(curl.argv()));
    Curl_Request limited;
    // The arguments must equal the standard curl arguments for these two timeouts and the 8 MiB
    // cap, so the transport adds no arguments of its own.
    limited.limits = {std::chrono::seconds(15), std::chrono::seconds(90), 8 * MIB};
    EXPECT_EQ(curl.argv(), curl_arguments(limited));
    const std::string payload = R"({"prompt":"a \"cat\"\n\u0002running","seed":42})";
    EXPECT_EQ(classic::build_classic_fal_payload("a \"cat\"\n\x02running", 42), payload);
    // The config gives the URL built from the endpoint name, the POST method, the two headers and
    // the body quoted by curl_config_quote.
    EXPECT_EQ(curl.input(), "url = \"https://fal.run/fal-ai/fast-sdxl\"\n"
                            "request = \"POST\"\n"
                            "header = \"Content-Type: application/json\"\n"
                            "header = \"Authorization: Key " + KEY + "\"\n" +
                                "data-raw = " + curl_config_quote(payload) + "\n");
}

TEST(ClassicFalTransport, OutcomeOfEachKindOfCurlRun) {
    // One curl run: its stdout, stderr and exit code, and the expected URL, status and error.
    struct Case {
        const char* what;
        std::string out, err;
        int exit_code;
        std::string url;
        std::int64_t status;
        App_Error error;
    };
    const Case cases[] = {
        {"an HTTP error status is handed back for the caller to judge", "bad key " + KEY + "\n__STATUS__:401", "",
         0, "", 401, ok()},
        {"curl fails; the key is masked", "", "curl: (6) Could not resolve host " + KEY + "\n", 6, "", 0,
         network_error("curl failed: curl: (6) Could not resolve host ***")},
        {"no status trailer", "{\"images\":[{\"url\":\"https://a\"}]}", "", 0, "", 0,
         network_error("unable to parse curl status output")},
        {"no images", "{\"images\":[]}\n__STATUS__:200", "", 0, "", 200,
         generation_error("fal response missing images array")},
        {"a local file is no image URL", "{\"images\":[{\"url\":\"file:///etc/passwd\"}]}\n__STATUS__:200", "", 0,
         "", 200, generation_error("fal response image url is not an http(s) URL: file:///etc/passwd")},
        {"the first image wins", "{\"images\":[{\"url\":\"http://a/1\"},{\"url\":\"http://a/2\"}]}\n__STATUS__:201",
         "", 0, "http://a/1", 201, ok()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake_Curl curl;
        curl.answer(c.out, c.err, c.exit_code);
        const Fal_Transport_Result r = classic::default_fal_transport(keyed(), "fast-sdxl", "p", 1);
        EXPECT_EQ(r.err, c.error);
        EXPECT_EQ(r.image_url, c.url);
        EXPECT_EQ(r.status_code, c.status);
        EXPECT_EQ(curl.runs(), 1);
    }
    {
        // With an empty directory as PATH, curl cannot be started, which gives a network error
        // with the "curl execution failed: " prefix.
        test::Temp_Dir empty;
        test::Scoped_Env path("PATH", empty.path());
        const Fal_Transport_Result r = classic::default_fal_transport(keyed(), "fast-sdxl", "p", 1);
        EXPECT_EQ(r.err.code, App_Error_Code::Network);
        EXPECT_EQ(r.err.message.rfind("curl execution failed: ", 0), 0u) << r.err.message;
    }
    // A key with a line break would add a config line of its own: refused
    // before curl starts, without the key in the message.
    Fake_Curl curl;
    // The key carries a newline and a url line that would add its own config entry.
    const Fal_Transport_Result r = classic::default_fal_transport(keyed("k\nurl = \"http://elsewhere\""), "fast-sdxl", "p", 1);
    EXPECT_EQ(r.err.code, App_Error_Code::Config);
    EXPECT_EQ(r.err.message.find("elsewhere"), std::string::npos);
    EXPECT_EQ(curl.runs(), 0);
}

// The batch wrapper makes its own queue and client on this transport. Only
// outcomes that are not retried are used, so nothing sleeps.
TEST(ClassicFalTransport, BatchWrapperRequestsEveryPanelThroughCurl) {
    // b is a copy of a that differs only in its id, so both prompts are the same.
    Panel a;
    a.panel_id = "a";
    a.panel_number = 1;
    a.description = "harbour at dawn";
    Panel b = a;
    b.panel_id = "b";
    {
        Fake_Curl curl;
        curl.answer("{\"images\":[{\"url\":\"https://cdn/p.png\"}]}\n__STATUS__:200");
        // The genre and audience arguments are given but, as the checks below expect, never reach
        // the request.
        const auto images = classic::generate_all_panels_batched_stub(keyed(), {a, b}, {}, "noir", "proj", "space-opera", "grown-ups");
        ASSERT_TRUE(images.is_ok()) << images.error.message;
        EXPECT_EQ(images.value.size(), 2u);
        EXPECT_EQ(curl.runs(), 2);
        // The prompt is the style, then " comic panel. ", then the description.
        EXPECT_NE(curl.input().find("noir comic panel. harbour at dawn"), std::string::npos);
        EXPECT_EQ(curl.input().find("space-opera"), std::string::npos);  // no genre words
        EXPECT_EQ(curl.input().find("grown-ups"), std::string::npos);    // nor audience words
    }
    Fake_Curl curl;
    // A 404 is not retried, so the first panel fails after one run and the second is never
    // requested.
    curl.answer("nope\n__STATUS__:404");
    const auto images = classic::generate_all_panels_batched_stub(keyed(), {a, b}, {}, "noir", "proj", "", "");
    EXPECT_EQ(images.error, validation_error("fal request failed (404)"));
    // The first panel failed, so there are no images to return.
    EXPECT_TRUE(images.value.empty());
    EXPECT_EQ(curl.runs(), 1);
}

}  // namespace
}  // namespace inkloom
