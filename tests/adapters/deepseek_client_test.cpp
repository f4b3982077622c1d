/*
 * Tests generate_comic_script and its helpers through Deepseek_Client, whose transport, wait and
 * clock are replaced by closures so that nothing touches the network or sleeps. Scripted_Transport
 * plays back canned transport results and records each request body. The tests' wait closures log
 * each backoff and advance a counter that the clock closure returns, so the elapsed time in
 * give-up messages can be checked exactly. Other tests pin down the request body byte for byte,
 * the system prompt line by line, JSON escaping, the mapping of HTTP statuses to error kinds,
 * error-detail extraction and truncation, and the doubling backoff.
 */
#include "adapters/deepseek_client.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "adapters/script_reply.h"

namespace inkloom {
namespace {

using nlohmann::json;

// The key every test config carries. Several tests check that it never appears in an error
// message.
const std::string KEY = "sk-test-5f3a9c1e7b";

Config test_config() {
    Config cfg;
    cfg.deepseek_api_key = KEY;
    cfg.deepseek_base_url = "https://chat.example.test";
    return cfg;
}

Generate_Script_Options test_options() {
    // Fields in the order the tests use them: story idea, genre, art style, page count, audience.
    // The request body test expects exactly these values in its user message.
    return Generate_Script_Options{"A lighthouse keeper finds a map", "mystery", "noir", 2, "adults"};
}

// Puts content in the first choice's message content, which is where the client reads the script
// from. The content is embedded as a JSON string, so the script travels as JSON inside JSON.
std::string envelope(const std::string& content) {
    return json{{"choices", json::array({json{{"message", json{{"content", content}}}}})}}.dump();
}

// A minimal script with one character, one page and one panel. Its title "The Map" shows that a
// reply was parsed rather than replaced by the fallback script.
const std::string GOOD_SCRIPT =
    R"({"title":"The Map","synopsis":"A keeper finds a map.","characters":[{"id":"char_001","name":"Ada",)"
    R"("role":"protagonist","description":"an old keeper"}],"pages":[{"pageNumber":1,"layoutType":"grid",)"
    R"("panels":[{"panelId":"p1","panelNumber":1,"shotType":"wide","description":"A lighthouse at dusk."}]}]})";

// A transport that answers from a list (the last answer repeats) and counts calls.
struct Scripted_Transport {
    std::vector<Deepseek_Transport_Result> answers;
    // Shared pointers keep the call count and the bodies recorded inside the returned closure
    // readable through this struct after the closure has been copied into a client.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::shared_ptr<std::vector<std::string>> bodies = std::make_shared<std::vector<std::string>>();

    Deepseek_Transport procedure() const {
        // The answers are copied by value, so the closure does not rely on this struct staying
        // alive.
        auto answers_copy = answers;
        auto calls_ref = calls;
        auto bodies_ref = bodies;
        return [answers_copy, calls_ref, bodies_ref](const Config&, const std::string& body) {
            bodies_ref->push_back(body);
            // Clamps the call number to the last index. With answers {500, 200}, calls 0, 1 and 2
            // get indices 0, 1 and 1, so the last answer repeats.
            const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(*calls_ref), answers_copy.size() - 1);
            ++*calls_ref;
            return answers_copy[i];
        };
    }
};

// A result the transport completed: body and status with no transport error. Turning the status
// into an error is the client's job.
Deepseek_Transport_Result http(std::int64_t status, std::string body) { return {std::move(body), status, ok()}; }
// A transport that failed before any status: empty body, status 0 and the given error.
Deepseek_Transport_Result failure(App_Error err) { return {"", 0, std::move(err)}; }

// What a failure after several attempts adds: how many, and how long they took.
const std::string GAVE_UP_3 = "; gave up after 3 attempts in 1.5 s";

// Each case scripts the answers and checks the attempt count, the waits requested, the error and
// the title. Taken together, 4xx statuses other than 429 and config errors end at once. A 429, a
// 5xx, a transport network error, an empty body or a reply with no choices is retried up to
// max_retries attempts, and max_retries 0 still makes one attempt. The give-up suffix appears only
// after more than one attempt: with a 500 ms initial backoff, waits of 500 and 1000 ms give 1.5 s.
TEST(GenerateComicScript, RetryMatrix) {
    struct Case {
        const char* name;
        std::vector<Deepseek_Transport_Result> answers;
        std::int64_t max_retries;
        int attempts;
        std::vector<std::int64_t> waits;
        App_Error error;           // None: success expected
        std::string title;         // of the returned script on success
    };
    // An error body whose message field becomes the detail. Its type field does not appear in the
    // expected message.
    const std::string bad_request = R"({"error":{"message":"Invalid API key","type":"auth"}})";
    // For the four-attempt case, waits of 500, 1000 and 2000 ms add up to 3500 ms, reported as 3.5
    // s.
    const std::vector<Case> cases = {
        {"400 once", {http(400, bad_request)}, 3, 1, {},
         validation_error("deepseek request failed (400): Invalid API key"), ""},
        {"401 once", {http(401, "unauthorised\n")}, 3, 1, {}, validation_error("deepseek request failed (401): unauthorised"), ""},
        {"429 three times", {http(429, "")}, 3, 3, {500, 1000}, rate_limit_error("deepseek rate-limited (429)" + GAVE_UP_3), ""},
        {"500 three times", {http(500, "{\"message\":\"busy\"}")}, 3, 3, {500, 1000},
         network_error("deepseek server error (500): busy" + GAVE_UP_3), ""},
        {"503 three times", {http(503, "down")}, 3, 3, {500, 1000}, network_error("deepseek server error (503): down" + GAVE_UP_3), ""},
        {"transport error", {failure(network_error("curl failed: boom"))}, 3, 3, {500, 1000},
         network_error("curl failed: boom" + GAVE_UP_3), ""},
        {"transport config error is final", {failure(config_error("DEEPSEEK_API_KEY holds a control character"))}, 3, 1, {},
         config_error("DEEPSEEK_API_KEY holds a control character"), ""},
        {"empty body", {http(200, "")}, 3, 3, {500, 1000}, generation_error("deepseek returned empty response" + GAVE_UP_3), ""},
        {"no choices", {http(200, "{\"choices\":[]}")}, 3, 3, {500, 1000},
         generation_error("deepseek response has no choices" + GAVE_UP_3), ""},
        {"recovers on the second attempt", {http(500, ""), http(200, envelope(GOOD_SCRIPT))}, 3, 2, {500}, ok(), "The Map"},
        {"status 0 counts as an answer", {http(0, envelope(GOOD_SCRIPT))}, 3, 1, {}, ok(), "The Map"},
        {"no pages gives the fallback at once", {http(200, envelope(R"({"title":"T","synopsis":"S"})"))}, 3, 1, {}, ok(),
         "Generated Comic"},
        {"max_retries 0 makes one attempt", {http(503, "")}, 0, 1, {}, network_error("deepseek server error (503)"), ""},
        {"longer backoff doubles", {http(429, "")}, 4, 4, {500, 1000, 2000},
         rate_limit_error("deepseek rate-limited (429); gave up after 4 attempts in 3.5 s"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted_Transport scripted{c.answers};
        std::vector<std::int64_t> waits;
        std::int64_t now = 0;  // the attempts take no time, the waits what they ask
        // The arguments are the transport, max_retries, the initial backoff in ms, a wait that
        // logs and advances now, and a clock that returns now.
        Deepseek_Client client{scripted.procedure(), c.max_retries, 500,
                               [&](std::int64_t ms) {
                                   waits.push_back(ms);
                                   now += ms;
                               },
                               [&] { return now; }};
        const Result<Comic_Script> result = generate_comic_script(client, test_config(), test_options());
        EXPECT_EQ(*scripted.calls, c.attempts);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(result.error, c.error);
        if (is_ok(c.error)) {
            EXPECT_EQ(result.value.title, c.title);
        } else {
            // A failed call must leave the value default-constructed rather than holding a partial
            // script.
            EXPECT_EQ(result.value, Comic_Script{});
        }
        // Every attempt, retries included, must send the same body the builder makes from the
        // options.
        for (const std::string& body : *scripted.bodies) EXPECT_EQ(body, build_deepseek_request_json(test_options()));
    }
}

// A silent service times out in every attempt: the message gives the
// limit of one attempt, the attempts and the whole wait.
TEST(GenerateComicScript, TimeoutsTellTheAttemptsAndTheWholeWait) {
    // The transport's own timeout message. The client appends the give-up suffix to it without
    // changing it.
    const App_Error timed_out = network_error("deepseek request timed out: no complete reply within 120 s (connect limit 15 s)");
    std::int64_t now = 0;
    int calls = 0;
    const Deepseek_Transport silent = [&](const Config&, const std::string&) {
        ++calls;
        // Each attempt uses the full 120 s limit, so the clock also moves during attempts. Three
        // attempts of 120,000 ms plus waits of 500 and 1000 ms make 361,500 ms, shown as 361.5 s.
        now += 120'000;
        return failure(timed_out);
    };
    Deepseek_Client client{silent, 3, 500, [&](std::int64_t ms) { now += ms; }, [&] { return now; }};
    const Result<Comic_Script> result = generate_comic_script(client, test_config(), test_options());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(result.error, network_error("deepseek request timed out: no complete reply within 120 s (connect limit "
                                          "15 s); gave up after 3 attempts in 361.5 s"));
    // One attempt alone says nothing more.
    client.max_retries = 1;
    // The same client is reused and now keeps growing, but with a single attempt no elapsed time
    // is reported.
    EXPECT_EQ(generate_comic_script(client, test_config(), test_options()).error, timed_out);
}

TEST(GenerateComicScript, FallbackScriptComesFromTheOptions) {
    // A reply whose content is an empty JSON object, which the client replaces with the fallback
    // script.
    Scripted_Transport scripted{{http(200, envelope("{}"))}};
    // Any call to wait fails the test, which proves the fallback is returned on the first attempt
    // without a retry.
    Deepseek_Client client{scripted.procedure(), 3, 500, [](std::int64_t) { FAIL() << "no wait expected"; }};
    const Result<Comic_Script> result = generate_comic_script(client, test_config(), test_options());
    ASSERT_TRUE(result.is_ok());
    EXPECT_EQ(result.value, build_fallback_script(test_options()));
    // The fallback script carries the story idea as its synopsis.
    EXPECT_EQ(result.value.synopsis, "A lighthouse keeper finds a map");
}

// The key and options are checked before the transport runs. Every case expects zero calls, even
// though the transport would answer with a good script.
TEST(GenerateComicScript, ChecksComeBeforeAnyAttempt) {
    struct Case {
        const char* name;
        std::string key;
        Generate_Script_Options opts;
        App_Error error;
    };
    // The first case has both a missing key and invalid options, and the key error must be the one
    // reported. Zero and negative page counts give the same message.
    const std::vector<Case> cases = {
        {"missing key wins over bad options", "", Generate_Script_Options{"", "", "", 0, ""},
         config_error("DEEPSEEK_API_KEY is missing")},
        {"empty idea", KEY, Generate_Script_Options{"", "g", "a", 2, "x"}, validation_error("story_idea is required")},
        {"zero pages", KEY, Generate_Script_Options{"idea", "g", "a", 0, "x"}, validation_error("num_pages must be > 0")},
        {"negative pages", KEY, Generate_Script_Options{"idea", "g", "a", -1, "x"}, validation_error("num_pages must be > 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted_Transport scripted{{http(200, envelope(GOOD_SCRIPT))}};
        Config cfg = test_config();
        cfg.deepseek_api_key = c.key;
        const Result<Comic_Script> result =
            generate_comic_script(Deepseek_Client{scripted.procedure(), 3, 500, [](std::int64_t) {}}, cfg, c.opts);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(*scripted.calls, 0);
    }
    // An idea of blanks is an idea.
    EXPECT_TRUE(is_ok(validate_generate_script_options(Generate_Script_Options{"   ", "", "", 1, ""})));
}

// HTTP bodies and transport errors that contain the key must not carry it into the error message.
TEST(GenerateComicScript, KeyEchoedByTheServiceNeverReachesTheMessage) {
    const std::string echoed = R"({"error":{"message":"Invalid API key )" + KEY + R"("}})";
    // The key sits after 200 bytes of padding, beyond the 179 bytes kept when a detail is cut.
    // This case covers a key in the part of a long body that truncation drops.
    const std::string long_echo = std::string(200, 'x') + KEY;
    for (const std::string& body : {echoed, long_echo}) {
        Scripted_Transport scripted{{http(401, body)}};
        const Result<Comic_Script> result = generate_comic_script(
            Deepseek_Client{scripted.procedure(), 3, 500, [](std::int64_t) {}}, test_config(), test_options());
        EXPECT_EQ(result.error.code, App_Error_Code::Validation);
        EXPECT_EQ(result.error.message.find(KEY), std::string::npos) << result.error.message;
    }
    // A transport error message containing the key gets the key replaced by ***. A max_retries of
    // 1 limits the call to one attempt, so no suffix is added.
    Scripted_Transport scripted{{failure(network_error("curl failed: token " + KEY))}};
    const Result<Comic_Script> result = generate_comic_script(
        Deepseek_Client{scripted.procedure(), 1, 500, [](std::int64_t) {}}, test_config(), test_options());
    EXPECT_EQ(result.error.message, "curl failed: token ***");
}

TEST(RequestBody, IsByteExactAndValidJson) {
    const std::string body = build_deepseek_request_json(test_options());
    // The expected text is already JSON-escaped: the idea's quotes appear as \" and its line
    // breaks as \n. The body is compared as raw bytes, so key order and spacing matter too.
    const std::string user =
        "Create a 2-page comic script based on this idea: \\\"A lighthouse keeper finds a map\\\".\\nGenre: mystery\\n"
        "Target Art Style: noir (incorporate style keywords into panel descriptions)\\nTarget Audience: adults";
    EXPECT_EQ(body, "{\"model\":\"deepseek-chat\",\"messages\":[{\"role\":\"system\",\"content\":\"" +
                        deepseek_json_escape(DEEPSEEK_SYSTEM_PROMPT) + "\"},{\"role\":\"user\",\"content\":\"" + user +
                        "\"}],\"response_format\":{\"type\":\"json_object\"},\"temperature\":0.8}");

    // The system prompt: 52 lines, 2,155 ASCII bytes, no final line feed.
    EXPECT_EQ(DEEPSEEK_SYSTEM_PROMPT.size(), 2155u);
    // 51 line feeds and no final one make 52 lines, and the 2155-byte size pins the exact length.
    EXPECT_EQ(std::count(DEEPSEEK_SYSTEM_PROMPT.begin(), DEEPSEEK_SYSTEM_PROMPT.end(), '\n'), 51);
    EXPECT_NE(DEEPSEEK_SYSTEM_PROMPT.back(), '\n');
    EXPECT_TRUE(DEEPSEEK_SYSTEM_PROMPT.starts_with("You are an expert comic book writer and storyboard artist.\n"));
    EXPECT_TRUE(DEEPSEEK_SYSTEM_PROMPT.ends_with("\n- Include mood and lighting keywords in every panel description"));
    // Only printable ASCII and line feeds are allowed, so line feeds are the only control
    // characters the escaping has to handle in the prompt.
    EXPECT_TRUE(std::all_of(DEEPSEEK_SYSTEM_PROMPT.begin(), DEEPSEEK_SYSTEM_PROMPT.end(),
                            [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }));

    const json parsed = json::parse(body);
    // Parsing undoes the escaping and must give back the prompt exactly.
    EXPECT_EQ(parsed["messages"][0]["content"].get<std::string>(), std::string(DEEPSEEK_SYSTEM_PROMPT));
    EXPECT_EQ(parsed["temperature"].get<double>(), 0.8);
}

// Lines of the system prompt by their number (counted from 1), so that a
// dropped, swapped or edited line is caught, not only a changed length.
TEST(RequestBody, SystemPromptLinesStandWhereTheyBelong) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string prompt(DEEPSEEK_SYSTEM_PROMPT);
    // Splits at each line feed. The text after the last line feed is added after the loop, because
    // the prompt has no final line feed.
    for (std::size_t at; (at = prompt.find('\n', start)) != std::string::npos; start = at + 1) {
        lines.push_back(prompt.substr(start, at - start));
    }
    lines.push_back(prompt.substr(start));
    ASSERT_EQ(lines.size(), 52u);
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {2, "Your task is to take a user's story idea and transform it into a detailed comic book script optimized "
            "for AI image generation."},
        {3, ""},
        {4, "OUTPUT FORMAT: Return ONLY valid JSON in this exact structure:"},
        {6, R"(  "title": "Comic Title",)"},
        {12, R"(      "role": "protagonist|antagonist|supporting",)"},
        {13, R"(      "description": "Detailed visual description for image generation: age, gender, hair color/style, )"
             R"(eye color, skin tone, body type, clothing, distinguishing features. Be extremely specific.",)"},
        {14, R"(      "firstAppearancePanel": "panel_001")"},
        {20, R"(      "layoutType": "grid|manga|western|action|dialogue|splash",)"},
        {25, R"(          "shotType": "establishing|wide|medium|close-up|extreme-close-up|over-shoulder|aerial",)"},
        {26, R"(          "description": "Detailed scene description for image generation. Include: setting, lighting, )"
             R"(mood, character positions, action, camera angle. 2-3 sentences.",)"},
        {27, R"(          "charactersPresent": ["char_001"],)"},
        {32, R"(              "bubbleType": "normal|thought|shout|whisper",)"},
        {33, R"(              "emotion": "happy|sad|angry|surprised|neutral|determined")"},
        {37, R"(          "soundEffects": ["BANG!", "CRASH!"],)"},
        {38, R"(          "transitionFromPrevious": "none|fade|wipe|dissolve|action-lines")"},
        {43, "}"},
        {44, ""},
        {45, "RULES:"},
        {46, "- 4-8 panels per page for standard pages, 1 panel for splash pages"},
        {47, "- Vary shot types across panels for visual interest"},
        {48, "- Include at least one establishing shot per scene"},
        {49, "- Dialogue should be concise (1-3 lines per bubble)"},
        {50, "- Description fields must be IMAGE-GENERATION-READY: vivid, specific, include art style keywords"},
        {51, "- Character descriptions must be EXTREMELY detailed and consistent for all panels"},
    };
    // Line numbers count from 1, hence number - 1 as the index.
    for (const auto& [number, text] : expected) EXPECT_EQ(lines[number - 1], text) << "line " << number;
    // The JSON structure of lines 5 to 43 is itself valid JSON.
    std::string structure;
    for (std::size_t i = 4; i < 43; ++i) structure += lines[i] + "\n";
    EXPECT_TRUE(json::accept(structure));
}

// The idea mixes quotes, a backslash, a tab, a newline, a carriage return, control bytes 0x01 and
// 0x1f, DEL and multi-byte UTF-8. The genre holds a bell character.
TEST(RequestBody, HostileIdeaStillGivesStrictJsonCarryingTheTextUnchanged) {
    Generate_Script_Options opts = test_options();
    opts.story_idea = "Zoë's \"café\" — 東京\\path\ttab\nline\rret\x01\x1f/slash\x7f end";
    opts.genre = "bell\a";
    const json parsed = json::parse(build_deepseek_request_json(opts));  // throws on invalid JSON
    const std::string user = parsed["messages"][1]["content"].get<std::string>();
    // After parsing, the idea must appear byte for byte between quotes in the user message.
    EXPECT_NE(user.find("\"" + opts.story_idea + "\""), std::string::npos);
    EXPECT_NE(user.find("Genre: bell\a\n"), std::string::npos);
}

TEST(JsonEscape, EscapesQuotesBackslashesAndControlCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"plain / text", "plain / text"},
        {"\"q\" \\b", "\\\"q\\\" \\\\b"},
        {"\t\n\r", "\\t\\n\\r"},
        {std::string("\0\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\x7f é 東", "\x7f é 東"},
    };
    for (const Case& c : cases) EXPECT_EQ(deepseek_json_escape(c.in), c.out) << c.in;
}

TEST(HttpErrors, StatusAndDetailGiveTheMessage) {
    struct Case {
        std::int64_t status;
        std::string body;
        App_Error error;
    };
    // A 429 is a rate-limit error, a 5xx is a network error, any other status from 400 up is a
    // validation error, and anything below 400 is no error. A detail follows a colon only when one
    // is found. The second 401 body has a space after "message": and is not read as a message
    // field, so the whole body becomes the detail.
    const std::vector<Case> cases = {
        {429, "", rate_limit_error("deepseek rate-limited (429)")},
        {429, "{\"message\":\"slow down\"}", rate_limit_error("deepseek rate-limited (429): slow down")},
        {500, "  ", network_error("deepseek server error (500)")},
        {502, "Bad gateway", network_error("deepseek server error (502): Bad gateway")},
        {200, "whatever", ok()},
        {399, "", ok()},
        {401, R"({"error":{"message":"Invalid API key"}})", validation_error("deepseek request failed (401): Invalid API key")},
        {401, R"({"error":{"message": "Invalid API key"}})",
         validation_error(R"(deepseek request failed (401): {"error":{"message": "Invalid API key"}})")},
        {404, "", validation_error("deepseek request failed (404)")},
    };
    for (const Case& c : cases) EXPECT_EQ(map_http_error(c.status, c.body), c.error) << c.status << " " << c.body;
}

TEST(HttpErrors, DetailExtraction) {
    // 180 bytes is the longest detail kept whole. A 181-byte detail becomes 179 bytes plus an
    // ellipsis.
    const std::string b180(180, 'b');
    const std::string b181(181, 'b');
    // "é" is two bytes; placed so that byte 179 is its second byte.
    const std::string split = std::string(178, 'a') + "é" + std::string(10, 'z');
    struct Case {
        std::string body;
        std::string detail;
    };
    // The first message field wins even over a nested one, and escaped quotes are kept as written.
    // An empty message falls back to the whole body, and an unterminated message runs to the end
    // of the body.
    const std::vector<Case> cases = {
        {"", ""},
        {" \n\t ", ""},
        {"  plain text  \n", "plain text"},
        {R"({"message":"first","x":{"message":"second"}})", "first"},
        {R"({"message":"say \"hi\" now"})", R"(say \"hi\" now)"},
        {R"({"message":"","other":1})", R"({"message":"","other":1})"},
        {R"({"message":"runs to the end)", "runs to the end"},
        {b180, b180},
        {b181, std::string(179, 'b') + "\u2026"},
        {split, std::string(178, 'a') + "\u2026"},
    };
    // The split case is 190 bytes long. Cutting after 179 bytes would break é in half, so the cut
    // moves back to 178 bytes before the ellipsis.
    for (const Case& c : cases) EXPECT_EQ(extract_deepseek_error_message(c.body), c.detail) << c.body;
}

// backoff_ms(initial, n) is 0 for n ≤ 0, otherwise initial × 2^(n-1): with 500 that gives 500,
// 1000 and 2000.
TEST(Backoff, DoublesFromTheInitialDelay) {
    EXPECT_EQ(backoff_ms(500, 0), 0);
    EXPECT_EQ(backoff_ms(500, -3), 0);
    EXPECT_EQ(backoff_ms(500, 1), 500);
    EXPECT_EQ(backoff_ms(500, 2), 1000);
    EXPECT_EQ(backoff_ms(500, 3), 2000);
    // A zero initial delay stays zero no matter how large n is.
    EXPECT_EQ(backoff_ms(0, 1'000'000'000), 0);
    // 500 × 2^199 does not fit in 64 bits, so the result saturates at the largest int64 value
    // instead of wrapping.
    EXPECT_EQ(backoff_ms(500, 200), std::numeric_limits<std::int64_t>::max());
}

TEST(DeepseekClient, DefaultsAreThreeAttemptsFrom500Milliseconds) {
    const Deepseek_Client client = new_deepseek_client();
    EXPECT_EQ(client.max_retries, 3);
    EXPECT_EQ(client.initial_backoff_ms, 500);
    // new_deepseek_client must supply a transport and a wait, not empty callables.
    EXPECT_TRUE(static_cast<bool>(client.transport));
    EXPECT_TRUE(static_cast<bool>(client.wait));
}

}  // namespace
}  // namespace inkloom
