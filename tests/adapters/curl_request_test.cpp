/*
 * Tests the curl adapter, from the config text it builds to the outcomes it reports. The first
 * tests run against a fake curl that records its arguments and input. The later ones use real curl
 * and a local HTTP server. The checks cover splitting the status trailer off, quoting or refusing
 * values, and keeping every value off the command line. They also cover masking and classifying
 * failures, and the service clients stopping at their time and size limits or when termination is
 * requested.
 */
#include "adapters/curl_request.h"

#include "adapters/export.h"

#include <gtest/gtest.h>

#include <atomic>

#include "adapters/deepseek_client.h"
#include "adapters/deepseek_transport.h"
#include "adapters/fal_transport.h"
#include "support/fake_curl.h"
#include "shared/termination.h"
#include "support/hostile_services.h"
#include "support/http_server.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Fake_Curl;

// A made-up key; the masking checks look for this exact text in details, problems and arguments.
const std::string KEY = "sk-live-0123456789abcdef";

Curl_Request sample_request() {
    Curl_Request request;
    request.method = "POST";
    request.url = "https://api.example.test/v1/things";
    request.headers = {"Content-Type: application/json", "Authorization: Bearer " + KEY};
    request.body = "{\"a\":\"b\"}";
    // Listing the key in secrets is what lets run_curl replace it with *** in the details it
    // reports.
    request.secrets = {KEY};
    return request;
}

TEST(CurlStatusSplit, SplitsAtTheLastMarker) {
    struct Case {
        std::string output;
        std::string body;
        std::int64_t status;
        bool ok;
    };
    // Each case gives curl's combined output, then the expected body, status and whether a marker
    // was found. The second case shows the split is at the last marker, so a marker inside the
    // body stays. A marker with an empty or non-numeric code still counts as found, with status 0.
    const std::vector<Case> cases = {
        {"{\"x\":1}\n__STATUS__:200", "{\"x\":1}\n", 200, true},
        {"say __STATUS__:999 here\n__STATUS__:429", "say __STATUS__:999 here\n", 429, true},
        {"abc\n__STATUS__:", "abc\n", 0, true},
        {"abc\n__STATUS__:abc", "abc\n", 0, true},
        {"\n__STATUS__:503\n", "\n", 503, true},
        {"no marker at all", "no marker at all", 0, false},
        {"", "", 0, false},
    };
    for (const Case& c : cases) {
        const Curl_Status_Split split = split_curl_status_output(c.output);
        EXPECT_EQ(split.body, c.body) << c.output;
        EXPECT_EQ(split.status, c.status) << c.output;
        EXPECT_EQ(split.ok, c.ok) << c.output;
    }
}

TEST(CurlConfig, QuotesEveryValueTheWayCurlReadsIt) {
    // Every value is wrapped in double quotes. Quote and backslash are escaped, and tab, line
    // feed, carriage return and vertical tab become backslash letters. Non-ASCII bytes and =, :, #
    // pass unchanged.
    EXPECT_EQ(curl_config_quote("plain"), "\"plain\"");
    EXPECT_EQ(curl_config_quote("a\"b\\c\td\ne\rf\vg"), "\"a\\\"b\\\\c\\td\\ne\\rf\\vg\"");
    EXPECT_EQ(curl_config_quote("héllo = : #"), "\"héllo = : #\"");

    Curl_Request request = sample_request();
    // A body starting with @ would name a file for curl's plain data option; the expected config
    // uses data-raw, which sends it literally.
    request.body = "@/etc/passwd \"q\"\n";
    const Curl_Config_Text config = build_curl_config(request);
    ASSERT_EQ(config.problem, "");
    EXPECT_EQ(config.text,
              "url = \"https://api.example.test/v1/things\"\n"
              "request = \"POST\"\n"
              "header = \"Content-Type: application/json\"\n"
              "header = \"Authorization: Bearer " + KEY + "\"\n"
              "data-raw = \"@/etc/passwd \\\"q\\\"\\n\"\n");
}

TEST(CurlConfig, RefusesValuesTheConfigCannotCarryWithoutNamingThem) {
    struct Case {
        const char* what;
        void (*spoil)(Curl_Request&);
    };
    // Each case spoils one field of a valid request. Several spoil headers[1], the Authorization
    // header, so the problem text must still leave out the key it contains.
    const std::vector<Case> cases = {
        {"line feed in a header", [](Curl_Request& r) { r.headers[1] += "\nX-Injected: 1"; }},
        {"carriage return in a header", [](Curl_Request& r) { r.headers[1] += "\r"; }},
        {"DEL in a header", [](Curl_Request& r) { r.headers[1] += "\x7f"; }},
        {"control character in the URL", [](Curl_Request& r) { r.url += "\x01"; }},
        {"empty URL", [](Curl_Request& r) { r.url.clear(); }},
        {"line feed in the method", [](Curl_Request& r) { r.method = "POST\n"; }},
        {"NUL in the body", [](Curl_Request& r) { r.body = std::string("a\0b", 3); }},
    };
    Fake_Curl fake;
    for (const Case& c : cases) {
        Curl_Request request = sample_request();
        c.spoil(request);
        const Curl_Config_Text config = build_curl_config(request);
        EXPECT_NE(config.problem, "") << c.what;
        EXPECT_EQ(config.text, "") << c.what;
        EXPECT_EQ(config.problem.find(KEY), std::string::npos) << c.what;

        // run_curl reports the same problem as Refused before starting anything, which the zero
        // run count after the loop confirms.
        const Curl_Response response = run_curl(request);
        EXPECT_EQ(response.outcome, Curl_Outcome::Refused) << c.what;
        EXPECT_EQ(response.detail, config.problem) << c.what;
    }
    EXPECT_EQ(fake.runs(), 0);
}

TEST(CurlConfig, BodyControlCharactersOtherThanNulAreCarried) {
    Curl_Request request = sample_request();
    // Control bytes other than NUL are carried inside the quoted body, while a NUL is refused, as
    // the previous test shows.
    request.body = "a\x01" "b\x1f" "c\x7f";
    EXPECT_EQ(build_curl_config(request).problem, "");
}

TEST(RunCurl, PassesEveryValueThroughStandardInputAndNoneOnTheCommandLine) {
    Fake_Curl fake;
    fake.answer("{\"ok\":true}\n__STATUS__:201");
    const Curl_Request request = sample_request();
    const Curl_Response response = run_curl(request);

    EXPECT_EQ(response.outcome, Curl_Outcome::Completed);
    EXPECT_EQ(response.body, "{\"ok\":true}\n");
    EXPECT_EQ(response.status, 201);
    // -q comes right after the program name, where curl requires it in order to skip .curlrc. -K -
    // reads the config from standard input, and --globoff and --proto keep URLs literal and
    // limited to http and https.
    EXPECT_EQ(fake.argv(), (std::vector<std::string>{"curl", "-q", "-sS", "--globoff", "--proto", "=http,https", "--proto-redir",
                                                     "=http,https", "-w", "\\n__STATUS__:%{http_code}", "-K", "-"}));
    EXPECT_EQ(fake.input(), build_curl_config(request).text);
    // Neither the key nor the host may appear in any argument, since command lines are visible in
    // process listings.
    for (const std::string& word : fake.argv()) {
        EXPECT_EQ(word.find(KEY), std::string::npos) << word;
        EXPECT_EQ(word.find("api.example.test"), std::string::npos) << word;
    }

    Curl_Request failing = request;
    failing.fail_on_http_error = true;
    run_curl(failing);
    const std::vector<std::string> argv = fake.argv();
    // --fail goes right after curl, -q, -sS and --globoff, ahead of the protocol options.
    EXPECT_EQ(argv[4], "--fail");

    // Limits go to curl as its own options, seconds with their fraction.
    Curl_Request limited = request;
    // Connect time, total time and maximum size, in that order: 1500 ms and 250 ms print as 1.5
    // and 0.25, the size as 1000 bytes.
    limited.limits = {std::chrono::milliseconds(1500), std::chrono::milliseconds(250), 1000};
    run_curl(limited);
    const std::vector<std::string> limited_argv = fake.argv();
    ASSERT_GE(limited_argv.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(limited_argv.begin() + 4, limited_argv.begin() + 10),
              (std::vector<std::string>{"--connect-timeout", "1.5", "--max-time", "0.25", "--max-filesize", "1000"}));
}

TEST(RunCurl, ReportsEachWayCurlCanFailWithSecretsMasked) {
    Fake_Curl fake;
    const Curl_Request request = sample_request();

    // Exit code 6 with an error text stands for a failed curl run; the key inside that text must
    // come back masked.
    fake.answer("", "curl: (6) Could not resolve host for " + KEY + "\n", 6);
    Curl_Response response = run_curl(request);
    EXPECT_EQ(response.outcome, Curl_Outcome::Failed);
    EXPECT_EQ(response.exit_code, 6);
    // Without the line feed that ends curl's message, which would show
    // inside the longer messages that quote it.
    EXPECT_EQ(response.detail, "curl: (6) Could not resolve host for ***");
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.status, 0);

    // Output without the status marker is kept as the body but classified No_Status, with status
    // 0.
    fake.answer("partial body without trailer");
    response = run_curl(request);
    EXPECT_EQ(response.outcome, Curl_Outcome::No_Status);
    EXPECT_EQ(response.body, "partial body without trailer");
    EXPECT_EQ(response.status, 0);

    fake.answer("", "", 0);
    {
        test::Temp_Dir empty;
        // With PATH set to an empty directory no curl can be found, so the answer set above is
        // never used and the run is Not_Started.
        test::Scoped_Env path("PATH", empty.path());
        response = run_curl(request);
    }
    EXPECT_EQ(response.outcome, Curl_Outcome::Not_Started);
    EXPECT_NE(response.detail, "");
}

TEST(MaskSecrets, ReplacesEveryOccurrenceAndIgnoresEmptySecrets) {
    struct Case {
        std::string text;
        std::vector<std::string> secrets;
        std::string masked;
    };
    // Each occurrence becomes three asterisks. An empty secret is skipped rather than matching
    // everywhere, and the longer of two overlapping secrets masks as a whole. "aa" in "aaaa"
    // matches twice without overlap, giving six asterisks.
    const std::vector<Case> cases = {
        {"key=abc and abc again", {"abc"}, "key=*** and *** again"},
        {"nothing here", {"abc"}, "nothing here"},
        {"text stays", {""}, "text stays"},
        {"long-secret", {"long", "long-secret"}, "***"},
        {"aaaa", {"aa"}, "******"},
    };
    for (const Case& c : cases) EXPECT_EQ(mask_secrets(c.text, c.secrets), c.masked) << c.text;
}

TEST(RunCurl, RealCurlDeliversHeadersAndBodyByteForByte) {
    // The server answers every request with status 418, so the reported status can only come from
    // its reply.
    test::Local_Http_Server server([](const test::Http_Request&) { return test::Http_Reply{418, "short and stout"}; });
    Curl_Request request = sample_request();
    request.url = server.base_url() + "/echo";
    // The body mixes @, quotes, backslash, tab, line feed, a control byte and a non-ASCII letter,
    // all of which the config quoting must carry unchanged.
    request.body = "@not-a-file \"quoted\" back\\slash\ttab\nline\x01" "end é";
    const Curl_Response response = run_curl(request);

    ASSERT_EQ(response.outcome, Curl_Outcome::Completed) << response.detail;
    EXPECT_EQ(response.status, 418);
    // The trailing line feed comes from the \n that the -w format puts before the marker; the
    // split leaves it in the body.
    EXPECT_EQ(response.body, "short and stout\n");
    const std::vector<test::Http_Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/echo");
    EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer " + KEY);
    EXPECT_EQ(seen[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(seen[0].body, *request.body);
}

// A URL from a project file or a service reply is one request, whatever
// "[1-100000]" or "{a,b}" it holds, and a ~/.curlrc changes nothing: both for
// the service requests and for the export's image downloads.
TEST(RunCurl, RealCurlMakesOneRequestPerUrlAndReadsNoCurlrc) {
    test::Local_Http_Server server(
        [](const test::Http_Request&) { return test::Http_Reply{200, test::png_bytes(), "image/png"}; });
    test::Temp_Dir home;
    // The .curlrc adds a header and a second URL, and either would reach the server if curl read
    // the file.
    test::write_file(home.file(".curlrc"), "header = \"X-From-Curlrc: yes\"\nurl = \"" + server.base_url() + "/extra\"\n");
    // All three variables point at the same directory, so the .curlrc sits wherever curl looks for
    // it.
    test::Scoped_Env home_env("HOME", home.path());
    test::Scoped_Env curl_home("CURL_HOME", home.path());
    test::Scoped_Env xdg("XDG_CONFIG_HOME", home.path());
    const std::string glob = "/img[1-3].png?v={a,b}";  // six requests if curl expanded it

    Curl_Request request = sample_request();
    request.url = server.base_url() + glob;
    const Curl_Response response = run_curl(request);
    ASSERT_EQ(response.outcome, Curl_Outcome::Completed) << response.detail;
    // As in the test above, the body keeps the line feed from the status trailer format.
    EXPECT_EQ(response.body, test::png_bytes() + "\n");

    // The export's panel download goes through the same curl path and must write exactly the image
    // bytes, without that line feed.
    const App_Error downloaded = download_or_copy_panel(server.base_url() + glob, home.file("panel.png"));
    ASSERT_TRUE(is_ok(downloaded)) << downloaded.message;
    EXPECT_EQ(test::read_file(home.file("panel.png")), test::png_bytes());

    const std::vector<test::Http_Request> seen = server.requests();
    // Two requests in all, one per call, each with the glob text as its literal target and no
    // header from the .curlrc.
    ASSERT_EQ(seen.size(), 2u);
    for (const test::Http_Request& r : seen) {
        EXPECT_EQ(r.target, glob);
        EXPECT_EQ(r.headers.count("x-from-curlrc"), 0u);
    }
}

TEST(RunCurl, RealCurlRefusesSchemesOtherThanHttp) {
    Curl_Request request = sample_request();
    // --proto allows only http and https, so curl itself fails the file URL and the outcome is
    // Failed, not Refused.
    request.url = "file:///etc/hostname";
    const Curl_Response response = run_curl(request);
    EXPECT_EQ(response.outcome, Curl_Outcome::Failed);
    EXPECT_NE(response.detail, "");
}

// A server that never answers, one that streams a reply without end and one
// that announces a huge reply: each service client gives up at its limit
// with a clear error (one that is tried again, as any failed curl run), and
// nothing of the reply is kept.
TEST(RunCurl, EveryServiceClientGivesUpAtItsLimitsOnAHostileServer) {
    // These cases need a real curl binary; without one the test is skipped.
    if (test::Image_Service_Redirect::real_curl().empty()) GTEST_SKIP() << "no curl installed";
    // Read on the server's thread, set here between the cases.
    std::atomic<test::Http_Misbehaviour> behaviour{test::Http_Misbehaviour::None};
    test::Local_Http_Server server([&](const test::Http_Request&) {
        test::Http_Reply reply;
        reply.body = "{\"padding\":\"xxxxxxxx\"}";
        reply.misbehaviour = behaviour.load();
        return reply;
    });
    // small_limits keeps the cases fast; the expected messages show a 0.5 s time limit and a 64 KB
    // size limit.
    const test::Scoped_Limits limits(test::small_limits());
    // Through this redirect send_fal_request reaches the local server, as the last request's
    // target /fal-ai/fast-sdxl confirms.
    const test::Image_Service_Redirect redirect(server.base_url());
    Config cfg;
    cfg.deepseek_api_key = "sk-script";
    cfg.deepseek_base_url = server.base_url();
    cfg.fal_api_key = "fal-image";

    struct Case {
        test::Http_Misbehaviour behaviour;
        std::string script_error;
        std::string image_error;
    };
    // A server that never answers hits the time limit. An endless body and an announced huge
    // length both hit the size limit and give the same message.
    const Case cases[] = {
        {test::Http_Misbehaviour::Never_Answer,
         "deepseek request timed out: no complete reply within 0.5 s (connect limit 0.5 s)",
         "fal request timed out: no complete reply within 0.5 s (connect limit 0.5 s)"},
        {test::Http_Misbehaviour::Endless_Body, "deepseek reply too large: more than the 64 KB limit",
         "fal reply too large: more than the 64 KB limit"},
        {test::Http_Misbehaviour::Huge_Length, "deepseek reply too large: more than the 64 KB limit",
         "fal reply too large: more than the 64 KB limit"},
    };
    for (const Case& c : cases) {
        behaviour.store(c.behaviour);
        const Deepseek_Transport_Result script = default_deepseek_transport(cfg, "{}");
        EXPECT_EQ(script.err, network_error(c.script_error));
        EXPECT_EQ(script.body, "");
        const Fal_Exchange image = send_fal_request(cfg, "fast-sdxl", "{}");
        EXPECT_EQ(image.err, network_error(c.image_error));
        EXPECT_EQ(image.body, "");
        // Limit failures are network errors that should_retry accepts, unlike the termination
        // error in the next test.
        EXPECT_TRUE(should_retry(image.err));
    }
    // Three cases times two clients make six requests, so each call made exactly one request.
    EXPECT_EQ(server.requests().size(), 6u);
    EXPECT_EQ(server.requests().back().target, "/fal-ai/fast-sdxl");
}

// When the program is ending, no request starts and none is tried again:
// the client returns at once, without waiting between attempts.
TEST(RunCurl, NoRequestIsMadeOrTriedAgainWhileTheProgramIsEnding) {
    Fake_Curl fake;
    const test::Scoped_Termination_Watch watch;
    // Termination is requested before any client call and cleared right after the calls, before
    // the checks run.
    request_termination();
    Config cfg;
    cfg.deepseek_api_key = "sk-script";
    cfg.deepseek_base_url = "https://chat.example.test";
    cfg.fal_api_key = "fal-image";
    Deepseek_Client client = new_deepseek_client();
    int waits = 0;
    // The wait hook counts pauses between attempts; with termination requested it must never be
    // called.
    client.wait = [&](std::int64_t) { ++waits; };
    const Result<Comic_Script> script =
        generate_comic_script(client, cfg, Generate_Script_Options{"idea", "drama", "ink", 1, "adults"});
    const Fal_Exchange image = send_fal_request(cfg, "fast-sdxl", "{}");
    clear_termination_request();

    // Stopping for termination is a Generation error that is not recoverable, so should_retry
    // refuses it and no further attempt follows.
    EXPECT_EQ(script.error,
              new_error(App_Error_Code::Generation, "deepseek request stopped: the program is ending", false));
    EXPECT_EQ(image.err, new_error(App_Error_Code::Generation, "fal request stopped: the program is ending", false));
    EXPECT_FALSE(should_retry(image.err));
    EXPECT_EQ(waits, 0);
    // No curl process ran at all: both clients return before starting curl.
    EXPECT_EQ(fake.runs(), 0);
}

}  // namespace
}  // namespace inkloom
