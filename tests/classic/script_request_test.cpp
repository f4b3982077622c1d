/*
 * Checks the exact request body the classic program sends to the DeepSeek chat endpoint. It covers
 * the field order, the wording of the prompt, the escaping of an idea with quotes and control
 * characters, and that the shared script client sends this body on each retry.
 */
#include "classic/adapters/script_request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "adapters/deepseek_client.h"

namespace inkloom {
namespace {

// Only the idea varies between tests; genre, style, a 3-page count and audience stay fixed.
Generate_Script_Options options(std::string idea) {
    return Generate_Script_Options{std::move(idea), "noir", "ink wash", 3, "adults"};
}

// The temperature 0.8 is held as a 32-bit float, and printing that float with enough digits to
// round-trip gives 0.80000001.
TEST(ClassicScriptRequest, CompactBodyWithTheThirtyTwoBitTemperature) {
    EXPECT_EQ(classic::build_deepseek_request_json(options("a lost key")),
              R"({"model":"deepseek-chat","messages":[)"
              R"({"role":"system","content":"You are an expert comic writer. Return JSON only."},)"
              R"({"role":"user","content":"Create a 3-page comic script. Idea: a lost key. Genre: noir. )"
              R"(Art Style: ink wash. Audience: adults. Return valid JSON."}],)"
              R"("response_format":{"type":"json_object"},"temperature":0.80000001})");
}

// Quotes, line breaks and every other control character are escaped, so the
// body stays one valid JSON document carrying the idea unchanged.
TEST(ClassicScriptRequest, IdeaWithQuotesAndControlCharactersStaysValidJson) {
    // The idea carries a quote, newline, tab, backslash and the control bytes 0x01 and 0x1f.
    const std::string idea = "say \"hi\"\nthen\ttab\\slash\x01\x1f end";
    const std::string body = classic::build_deepseek_request_json(options(idea));
    EXPECT_EQ(body.find('\n'), std::string::npos);
    EXPECT_EQ(body.find('\x01'), std::string::npos);
    // ordered_json keeps the keys in body order, so the key string below checks their sequence.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(body);
    // Index 1 is the user message; after parsing, its text equals the unescaped prompt.
    EXPECT_EQ(parsed["messages"][1]["content"], classic::classic_script_user_content(options(idea)));
    std::string keys;
    for (const auto& [key, value] : parsed.items()) keys += key + " ";
    EXPECT_EQ(keys, "model messages response_format temperature ");
}

// The shared script client sends this program's body, the same text on
// every attempt.
TEST(ClassicScriptRequest, ScriptClientSendsTheClassicBodyOnEveryAttempt) {
    std::vector<std::string> sent;
    Deepseek_Client client = new_deepseek_client();
    // The fake transport records each body and always answers 503, so every attempt fails.
    client.transport = [&](const Config&, const std::string& request_json) {
        sent.push_back(request_json);
        return Deepseek_Transport_Result{"busy", 503, ok()};
    };
    // Retry waits do nothing, so the test does not sleep between attempts.
    client.wait = [](std::int64_t) {};
    Config cfg;
    cfg.deepseek_api_key = "k";
    const Result<Comic_Script> script = generate_comic_script(client, cfg, options("a lost key"));
    EXPECT_EQ(script.error.code, App_Error_Code::Network);
    // Three attempts are sent before the client gives up with a Network error.
    ASSERT_EQ(sent.size(), 3u);
    for (const std::string& body : sent) EXPECT_EQ(body, classic::build_deepseek_request_json(options("a lost key")));
}

}  // namespace
}  // namespace inkloom
