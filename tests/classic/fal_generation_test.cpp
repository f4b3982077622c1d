/*
 * Tests classic fal panel generation through a Scripted transport that replays set answers and a
 * sleeper that only records waits, so no request goes out and no time passes. Each test builds a
 * queue with new_fal_queue(1), makes a client with Scripted::client, and calls
 * generate_panel_image or generate_all_panels_batched. It then checks the returned image or error,
 * the recorded calls and waits, and whether the queue's in_flight count is back where it started.
 * A Scripted value must outlive any client made from it, because the client's lambdas point back
 * into it.
 */
#include "classic/adapters/fal_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/character_prompt.h"

namespace inkloom {
namespace {

// One recorded transport call; the key is copied from the Config the generator passed, so a test
// can see which key would have been sent.
struct Call {
    std::string endpoint;
    std::string prompt;
    std::int64_t seed = 0;
    std::string key;
};

// A classic transport that answers from a script, records every call, and
// a sleeper that records the waits instead of sleeping.
struct Scripted {
    std::vector<Fal_Transport_Result> answers;  // the last one repeats
    std::vector<Call> calls;
    std::vector<std::int64_t> waits;

    // Both lambdas capture this, so the Scripted object must stay in place, not moved or
    // destroyed, while the returned client is used.
    classic::Fal_Client client(Fal_Generation_Queue* queue) {
        classic::Fal_Client c = classic::new_fal_client(queue);
        c.transport = [this](const Config& cfg, const std::string& endpoint, const std::string& prompt,
                             std::int64_t seed) {
            calls.push_back({endpoint, prompt, seed, cfg.fal_api_key});
            // Calls are counted from zero; past the end of the script the last answer is reused,
            // so the script {503} answers three calls with 503 each.
            const std::size_t i = calls.size() - 1;
            return answers[i < answers.size() ? i : answers.size() - 1];
        };
        // Waits are stored in milliseconds instead of slept, so retry delays become values a test
        // can compare.
        c.sleep = [this](std::int64_t ms) { waits.push_back(ms); };
        return c;
    }
};

// A successful answer: the given URL, status 200 and no error.
Fal_Transport_Result url(const std::string& u) { return {u, 200, ok()}; }
// An HTTP-only answer with an empty URL and no transport error, used for the statuses the
// generator must judge.
Fal_Transport_Result status(std::int64_t s) { return {"", s, ok()}; }

Config keyed() {
    Config cfg;
    cfg.fal_api_key = "k";
    return cfg;
}

// Every panel lists character c1 as present, so a Character with id c1 matches it.
Panel panel(const std::string& id, std::int64_t number, const std::string& description) {
    Panel p;
    p.panel_id = id;
    p.panel_number = number;
    p.description = description;
    p.characters_present = {"c1"};
    return p;
}

// The hero matches the panel's c1, yet the expected prompt holds none of the hero's words.
TEST(ClassicFalGeneration, PromptSeedAndSizeOfOnePanel) {
    Fal_Generation_Queue q = new_fal_queue(1);
    Scripted fal{{url("https://cdn/a.png")}};
    Character hero;
    hero.id = "c1";
    hero.description = "a tall knight";
    hero.reference_image_url = "https://cdn/ref.png";
    const Result<Panel_Image> image =
        classic::generate_panel_image(fal.client(&q), keyed(), panel("p7", 3, "a quiet pier"), {hero}, "", "proj");
    ASSERT_TRUE(image.is_ok()) << image.error.message;
    // An empty style leaves the prompt starting with a blank; no character words.
    const std::int64_t seed = generate_panel_seed("proj", 1, 3, "p7");
    // The image is 1024 by 1024 and carries both the seed and the prompt that were sent.
    EXPECT_EQ(image.value, (Panel_Image{"https://cdn/a.png", 1024, 1024, seed, " comic panel. a quiet pier"}));
    ASSERT_EQ(fal.calls.size(), 1u);
    EXPECT_EQ(fal.calls[0].endpoint, "fast-sdxl");
    EXPECT_EQ(fal.calls[0].prompt, " comic panel. a quiet pier");
    EXPECT_EQ(fal.calls[0].seed, seed);
    EXPECT_EQ(q.in_flight, 0);  // the slot went back
}

// Attempts and waits by outcome: client errors end at once, rate limits,
// server errors, transport errors and empty URLs are tried again after 500
// and 1000 ms; max_retries 0 still makes one attempt.
TEST(ClassicFalGeneration, RetriesByOutcome) {
    // One retry scenario: the script, the client's max_retries, and the expected call count, waits
    // and final error.
    struct Case {
        const char* what;
        std::vector<Fal_Transport_Result> answers;
        std::int64_t max_retries;
        std::size_t calls;
        std::vector<std::int64_t> waits;
        App_Error error;
    };
    // In the "503 three times" case, max_retries 3 gives three calls with waits of 500 and then
    // 1000 ms between them, and none after the last. The 429 case succeeds on its second call
    // after a single 500 ms wait.
    const Case cases[] = {
        {"401 once", {status(401)}, 3, 1, {}, validation_error("fal request failed (401)")},
        {"503 three times", {status(503)}, 3, 3, {500, 1000}, network_error("fal server error (503)")},
        {"429 then success", {status(429), url("https://cdn/b.png")}, 3, 2, {500}, ok()},
        {"empty URL", {url("")}, 3, 3, {500, 1000}, generation_error("fal returned empty image url")},
        {"transport error", {{"", 0, network_error("curl failed: x")}}, 3, 3, {500, 1000},
         network_error("curl failed: x")},
        {"max_retries 0", {status(503)}, 0, 1, {}, network_error("fal server error (503)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fal_Generation_Queue q = new_fal_queue(1);
        Scripted fal{c.answers};
        classic::Fal_Client client = fal.client(&q);
        // Set after the client is built, so it overrides whatever new_fal_client chose.
        client.max_retries = c.max_retries;
        const Result<Panel_Image> image =
            classic::generate_panel_image(client, keyed(), panel("p", 1, "d"), {}, "noir", "proj");
        // On success the expected error is ok(), so one comparison covers both outcomes.
        EXPECT_EQ(image.error, c.error);
        EXPECT_EQ(fal.calls.size(), c.calls);
        EXPECT_EQ(fal.waits, c.waits);
        EXPECT_EQ(q.in_flight, 0);
    }
}

// A missing key, a null queue and a full queue each fail before the transport is called.
TEST(ClassicFalGeneration, ChecksBeforeAnyRequest) {
    Scripted fal{{url("https://cdn/a.png")}};
    Fal_Generation_Queue q = new_fal_queue(1);
    EXPECT_EQ(classic::generate_panel_image(fal.client(&q), Config{}, panel("p", 1, "d"), {}, "", "x").error,
              config_error("FAL_API_KEY is missing"));
    EXPECT_EQ(classic::generate_panel_image(fal.client(nullptr), keyed(), panel("p", 1, "d"), {}, "", "x").error,
              config_error("fal queue is not configured"));
    // With one slot already taken, the one-slot queue is full.
    q.in_flight = 1;
    EXPECT_EQ(classic::generate_panel_image(fal.client(&q), keyed(), panel("p", 1, "d"), {}, "", "x").error,
              generation_error("fal queue saturated"));
    EXPECT_TRUE(fal.calls.empty());
    // A refused request leaves in_flight at 1, so it does not release a slot it never took.
    EXPECT_EQ(q.in_flight, 1);
}

// The second panel's 400 is not retried, so the third panel is never requested, and the result
// keeps the first image, keyed by panel id.
TEST(ClassicFalGeneration, BatchStopsAtTheFirstFailureWithTheImagesSoFar) {
    Fal_Generation_Queue q = new_fal_queue(1);
    Scripted fal{{url("https://cdn/1.png"), status(400), url("https://cdn/3.png")}};
    const auto images = classic::generate_all_panels_batched(
        fal.client(&q), keyed(), {panel("a", 1, "x"), panel("b", 2, "y"), panel("c", 3, "z")}, {}, "s", "proj");
    EXPECT_EQ(images.error, validation_error("fal request failed (400)"));
    ASSERT_EQ(images.value.size(), 1u);
    EXPECT_EQ(images.value.at("a").url, "https://cdn/1.png");
    EXPECT_EQ(fal.calls.size(), 2u);

    // An empty list asks for nothing.
    Scripted again{{url("https://cdn/x.png")}};
    // An empty panel list returns ok with an empty map.
    const auto none = classic::generate_all_panels_batched(again.client(&q), keyed(), {}, {}, "s", "proj");
    EXPECT_TRUE(none.is_ok());
    EXPECT_TRUE(none.value.empty());
}

}  // namespace
}  // namespace inkloom
