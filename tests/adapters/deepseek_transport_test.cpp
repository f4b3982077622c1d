/*
 * Tests default_deepseek_transport, which sends the request through curl. It is tested first with
 * Fake_Curl, which replaces the curl executable, returns the output, error text and exit code set
 * through answer, and records the arguments and standard input of each run. read_config turns that
 * input back into name and value pairs, so the tests can check that the URL, method, headers with
 * the key and the exact request body travel in the config rather than on the command line. Later
 * tests run the real curl against Local_Http_Server: the client must accept four shapes of script
 * reply and retry a server error.
 */
#include "adapters/deepseek_transport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "adapters/deepseek_client.h"
#include "support/fake_curl.h"
#include "support/http_server.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using nlohmann::json;
using test::Fake_Curl;

// The key every test config carries. Tests look for it in command-line words and error messages,
// where it must not appear.
const std::string KEY = "sk-secret-d00dfeed42";

Config test_config() {
    Config cfg;
    cfg.deepseek_api_key = KEY;
    cfg.deepseek_base_url = "https://chat.example.test/";
    return cfg;
}

Generate_Script_Options test_options() {
    // An idea with quotes, a tab, a newline and non-ASCII text. The data-raw value equals the
    // request only if escaping in the config round-trips these.
    return Generate_Script_Options{"Two robots \"argue\"\tabout tea\n— ünïcode", "comedy", "pixel art", 3, "kids"};
}

// What curl reads from its config: each `name = "value"` line, unquoted.
std::vector<std::pair<std::string, std::string>> read_config(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        // A last line without a line feed ends the loop.
        pos = end == std::string::npos ? text.size() : end + 1;
        // Lines without ` = "` are skipped.
        const std::size_t eq = line.find(" = \"");
        if (eq == std::string::npos) continue;
        std::string value;
        // Starts after the four characters of ` = "` and stops before the last character, which is
        // the closing quote.
        for (std::size_t i = eq + 4; i + 1 < line.size(); ++i) {
            char c = line[i];
            // A backslash counts as an escape only when something other than the closing quote
            // follows it. n, t, r and v become control characters, and any other escaped
            // character, such as a quote or a backslash, stands for itself.
            if (c == '\\' && i + 2 < line.size()) {
                const char e = line[++i];
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'v' ? '\v' : e;
            }
            value.push_back(c);
        }
        entries.emplace_back(line.substr(0, eq), value);
    }
    return entries;
}

TEST(DeepseekTransport, SendsTheRequestThroughCurlConfigWithTheKeyOffTheCommandLine) {
    Fake_Curl fake;
    // The fake curl output: the body, a line feed, then the status marker curl is told to write.
    fake.answer("{\"id\":\"x\"}\n__STATUS__:200");
    const std::string request = build_deepseek_request_json(test_options());
    const Deepseek_Transport_Result result = default_deepseek_transport(test_config(), request);

    EXPECT_TRUE(is_ok(result.err));
    // The line feed before the marker stays with the body.
    EXPECT_EQ(result.body, "{\"id\":\"x\"}\n");
    EXPECT_EQ(result.status_code, 200);

    // No argument may hold the key or the word Bearer. The Authorization header appears only in
    // the config read from standard input.
    for (const std::string& word : fake.argv()) {
        EXPECT_EQ(word.find(KEY), std::string::npos) << word;
        EXPECT_EQ(word.find("Bearer"), std::string::npos) << word;
    }
    const std::vector<std::string> argv = fake.argv();
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-sS"), argv.end());
    // The write-out format is passed with a literal backslash-n, which curl turns into the line
    // feed before the marker.
    EXPECT_NE(std::find(argv.begin(), argv.end(), "\\n__STATUS__:%{http_code}"), argv.end());
    // The script service's limits: 15 s to connect, 120 s in all, 8 MB of reply.
    const std::vector<std::string> limits{"--connect-timeout", "15", "--max-time", "120", "--max-filesize", "8388608"};
    // 8388608 is 8 × 1024 × 1024. The six words must appear next to each other in this order.
    EXPECT_NE(std::search(argv.begin(), argv.end(), limits.begin(), limits.end()), argv.end());

    const auto config = read_config(fake.input());
    // The whole config, in order. The URL is the base URL plus /chat/completions, and data-raw
    // must read back as the request byte for byte.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"url", "https://chat.example.test//chat/completions"},  // a trailing slash is kept as it is
        {"request", "POST"},
        {"header", "Content-Type: application/json"},
        {"header", "Authorization: Bearer " + KEY},
        {"data-raw", request},
    };
    EXPECT_EQ(config, expected);
}

TEST(DeepseekTransport, CurlOutcomesBecomeNetworkErrors) {
    struct Case {
        const char* name;
        std::string out;
        std::string err;
        int exit_code;
        Deepseek_Transport_Result expected;
    };
    // The last marker gives the status even when the body holds another marker. A marker with no
    // digits gives status 0 with no error. Output with no marker is a network error that keeps the
    // output as the body. A non-zero exit gives "curl failed" with standard error minus its final
    // line feed, and the key masked as ***.
    const std::vector<Case> cases = {
        {"body holding the marker", "text __STATUS__:418 inside\n__STATUS__:503", "", 0,
         {"text __STATUS__:418 inside\n", 503, ok()}},
        {"marker with no digits", "abc\n__STATUS__:", "", 0, {"abc\n", 0, ok()}},
        {"no marker", "garbled output", "", 0,
         {"garbled output", 0, network_error("unable to parse curl status output")}},
        {"curl fails", "", "curl: (7) Failed to connect\n", 7, {"", 0, network_error("curl failed: curl: (7) Failed to connect")}},
        {"curl fails echoing the key", "", "bad header Bearer " + KEY + "\n", 2,
         {"", 0, network_error("curl failed: bad header Bearer ***")}},
    };
    // One Fake_Curl is reused across the cases, and each answer replaces the previous one.
    Fake_Curl fake;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.answer(c.out, c.err, c.exit_code);
        const Deepseek_Transport_Result result = default_deepseek_transport(test_config(), "{}");
        EXPECT_EQ(result.body, c.expected.body);
        EXPECT_EQ(result.status_code, c.expected.status_code);
        EXPECT_EQ(result.err, c.expected.err);
    }
}

TEST(DeepseekTransport, MissingCurlAndUnsafeKeyAreReported) {
    {
        test::Temp_Dir empty;
        // Setting PATH to an empty directory means curl cannot be found. This must come back as a
        // network error with status 0.
        test::Scoped_Env path("PATH", empty.path());
        const Deepseek_Transport_Result result = default_deepseek_transport(test_config(), "{}");
        EXPECT_EQ(result.err.code, App_Error_Code::Network);
        EXPECT_TRUE(result.err.message.starts_with("curl execution failed: ")) << result.err.message;
        EXPECT_EQ(result.status_code, 0);
    }
    Fake_Curl fake;
    Config cfg = test_config();
    // A key holding CR and LF is refused as a config error before curl is run, so runs() stays at
    // 0.
    cfg.deepseek_api_key = KEY + "\r\nX-Evil: 1";
    const Deepseek_Transport_Result result = default_deepseek_transport(cfg, "{}");
    EXPECT_EQ(result.err, config_error("DEEPSEEK_API_KEY holds a control character"));
    EXPECT_EQ(fake.runs(), 0);
}

TEST(DeepseekTransport, SplitsCurlOutputAtTheLastMarker) {
    // The status comes from the last marker. Digits are read up to the first non-digit, so the
    // trailing x is ignored and the status is 200.
    const Deepseek_Curl_Output out = deepseek_parse_curl_output("a__STATUS__:1\n__STATUS__:200x");
    EXPECT_EQ(out.body, "a__STATUS__:1\n");
    EXPECT_EQ(out.status_code, 200);
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(deepseek_parse_curl_output("nothing").ok);
}

// The real curl against a server of the test's own, reached through DEEPSEEK_BASE_URL.
TEST(DeepseekTransport, RealCurlReadsEachOfTheFourShapes) {
    // camel_script and snake_script hold the same script in two key styles, and each is also tried
    // nested under a script key.
    const json camel_script = {
        {"title", "Tea Time"},
        {"synopsis", "Robots argue."},
        {"characters", json::array({{{"id", "char_001"}, {"name", "Bolt"}, {"role", "antagonist"},
                                     {"description", "a tall robot"}, {"firstAppearancePanel", "panel_x"}}})},
        {"pages", json::array({{{"pageNumber", 1},
                                {"layoutType", "manga"},
                                {"panels", json::array({{{"panelId", "panel_x"},
                                                         {"panelNumber", 1},
                                                         {"shotType", "close-up"},
                                                         {"description", "Bolt pours tea."},
                                                         {"charactersPresent", json::array({"char_001"})},
                                                         {"dialogue", json::array({{{"speakerId", "char_001"},
                                                                                    {"text", "Milk first!"},
                                                                                    {"bubbleType", "shout"},
                                                                                    {"emotion", "angry"}}})},
                                                         {"soundEffects", json::array({"CLINK"})},
                                                         {"transitionFromPrevious", "fade"}}})}}})},
    };
    const json snake_script = {
        {"title", "Tea Time"},
        {"synopsis", "Robots argue."},
        {"characters", json::array({{{"id", "char_001"}, {"name", "Bolt"}, {"role", "antagonist"},
                                     {"description", "a tall robot"}, {"first_appearance_panel", "panel_x"}}})},
        {"pages", json::array({{{"page_number", 1},
                                {"layout_type", "manga"},
                                {"panels", json::array({{{"panel_id", "panel_x"},
                                                         {"panel_number", 1},
                                                         {"shot_type", "close-up"},
                                                         {"description", "Bolt pours tea."},
                                                         {"characters_present", json::array({"char_001"})},
                                                         {"dialogue", json::array({{{"speaker_id", "char_001"},
                                                                                    {"text", "Milk first!"},
                                                                                    {"bubble_type", "shout"},
                                                                                    {"emotion", "angry"}}})},
                                                         {"sound_effects", json::array({"CLINK"})},
                                                         {"transition_from_previous", "fade"}}})}}})},
    };
    const std::vector<std::pair<const char*, json>> shapes = {
        {"camelCase", camel_script},
        {"camelCase under script", json{{"script", camel_script}}},
        {"snake_case", snake_script},
        {"snake_case under script", json{{"script", snake_script}}},
    };
    for (const auto& [name, content] : shapes) {
        SCOPED_TRACE(name);
        // The content is wrapped in a json code fence, so the client has to parse the script from
        // inside the fence.
        const std::string reply =
            json{{"id", "r1"}, {"choices", json::array({{{"index", 0}, {"message", {{"role", "assistant"}, {"content", "```json\n" + content.dump(2) + "\n```"}}}}})}}
                .dump();
        test::Local_Http_Server server([&reply](const test::Http_Request&) { return test::Http_Reply{200, reply}; });
        // load_config reads the base URL and the key from these variables, and the assertion
        // checks that the URL arrives unchanged.
        test::Scoped_Env base("DEEPSEEK_BASE_URL", server.base_url());
        test::Scoped_Env key("DEEPSEEK_API_KEY", KEY);
        const Config cfg = load_config();
        ASSERT_EQ(cfg.deepseek_base_url, server.base_url());

        Deepseek_Client client = new_deepseek_client();
        // Any wait would mean a retry, which none of these replies should need.
        client.wait = [](std::int64_t ms) { FAIL() << "unexpected wait of " << ms; };
        const Result<Comic_Script> result = generate_comic_script(client, cfg, test_options());
        ASSERT_TRUE(result.is_ok()) << result.error.message;

        const Comic_Script& s = result.value;
        EXPECT_EQ(s.title, "Tea Time");
        ASSERT_EQ(s.characters.size(), 1u);
        EXPECT_EQ(s.characters[0].role, Character_Role::Antagonist);
        EXPECT_EQ(s.characters[0].first_appearance_panel, "panel_x");
        ASSERT_EQ(s.pages.size(), 1u);
        EXPECT_EQ(s.pages[0].layout_type, Layout_Type::Manga);
        ASSERT_EQ(s.pages[0].panels.size(), 1u);
        const Panel& p = s.pages[0].panels[0];
        EXPECT_EQ(p.panel_id, "panel_x");
        EXPECT_EQ(p.shot_type, Shot_Type::Close_Up);
        EXPECT_EQ(p.characters_present, std::vector<std::string>{"char_001"});
        EXPECT_EQ(p.sound_effects, std::vector<std::string>{"CLINK"});
        EXPECT_EQ(p.transition_from_previous, Transition_Type::Fade);
        ASSERT_EQ(p.dialogue.size(), 1u);
        EXPECT_EQ(p.dialogue[0].bubble_type, Bubble_Type::Shout);
        EXPECT_EQ(p.dialogue[0].emotion, Emotion::Angry);

        const std::vector<test::Http_Request> seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].target, "/chat/completions");
        EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer " + KEY);
        // The server must receive exactly the body the builder produces.
        EXPECT_EQ(seen[0].body, build_deepseek_request_json(test_options()));
    }
}

TEST(DeepseekTransport, RealCurlRetriesAServerErrorThenSucceeds) {
    int calls = 0;
    // A script with one page and no panels. The expected title T shows it is returned as sent, not
    // replaced by the fallback.
    const std::string good = json{{"choices", json::array({{{"message", {{"content", R"({"title":"T","synopsis":"S","pages":[{"panels":[]}]})"}}}}})}}.dump();
    test::Local_Http_Server server([&](const test::Http_Request&) {
        // The first request gets a 503 and the second gets the good reply.
        return ++calls == 1 ? test::Http_Reply{503, R"({"error":{"message":"overloaded"}})"} : test::Http_Reply{200, good};
    });
    Config cfg = test_config();
    cfg.deepseek_base_url = server.base_url();
    std::vector<std::int64_t> waits;
    Deepseek_Client client = new_deepseek_client();
    client.wait = [&waits](std::int64_t ms) { waits.push_back(ms); };
    const Result<Comic_Script> result = generate_comic_script(client, cfg, test_options());
    ASSERT_TRUE(result.is_ok()) << result.error.message;
    EXPECT_EQ(result.value.title, "T");
    // A single wait of the 500 ms initial backoff falls between the two attempts.
    EXPECT_EQ(waits, std::vector<std::int64_t>{500});
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace inkloom
