/*
 * Tests the panel, reference portrait, character sheet and batch generation calls against a
 * scripted transport. The transport records every request and every backoff wait instead of
 * sending or sleeping, and the tables rely on it repeating its last answer once the script runs
 * out. The tests pin down the order of the up-front checks, how prompts are assembled from the
 * style, genre and audience texts, how seeds are derived, which size each shot type picks, the
 * retry loop, partial batch results, and which URLs go into the pool. Each case builds its own
 * queue and checks that in_flight returns to zero, so every path must release the slot it took.
 */
#include "adapters/fal_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/fal_url_pool.h"
#include "core/character_prompt.h"
#include "support/fake_fal_transport.h"
#include <climits>

namespace inkloom {
namespace {

using test::fal_fail;
using test::fal_url;
using test::Scripted_Fal;

// The texts are written out here so that a change to any of them shows.
const std::string MANGA =
    "Japanese manga style, black and white ink, screentone shading, speed lines, dramatic "
    "shadows, clean linework, right-to-left reading";
// An empty style name selects this text, as the tests that pass "" expect.
const std::string WESTERN =
    "American comic book style, bold outlines, vibrant colors, dynamic poses, cross-hatching, "
    "Ben-Day dots, left-to-right reading";
// Chosen for both "Horror" and "horror", so the genre lookup ignores case.
const std::string HORROR =
    "horror atmosphere, dark shadows, eerie lighting, unsettling composition, creepy textures, "
    "menacing ambiance";
// The "teens" audience text. The "general" audience and an empty one add nothing, which leaves ".
// ." in the prompt.
const std::string TEENS =
    "teen-oriented, expressive characters, relatable themes, modern style, vibrant energy, "
    "coming-of-age";
// Appended last to every prompt.
const std::string QUALITY =
    "high quality, detailed, clean lines, vibrant colors, professional illustration, best "
    "quality, masterpiece";
// The panel negative adds "text, speech bubble" to the character negative below.
const std::string PANEL_NEGATIVE =
    "blurry, low quality, distorted face, extra limbs, bad anatomy, deformed, watermark, "
    "signature, text, speech bubble";
// Used for reference portraits and sheet poses.
const std::string CHARACTER_NEGATIVE =
    "blurry, low quality, distorted face, extra limbs, bad anatomy, deformed, watermark, signature";

// Only the key is set. A default Config carries no key, which the missing-key cases rely on.
Config keyed() {
    Config cfg;
    cfg.fal_api_key = "fal-test-key";
    return cfg;
}

// The template fields show up in the prompt in this order: age, gender, hair color, hair style,
// skin, eyes, build, clothing. The seed 4242 is the base for the sheet pose seeds, and the
// reference URL is sent with any panel that names char_1.
Character mira() {
    Character c;
    c.id = "char_1";
    c.name = "Mira";
    c.seed = 4242;
    c.prompt_template = {"25", "woman", "red", "curly", "fair", "green", "slim", "a leather jacket",
                         "glasses", "freckles"};
    c.reference_image_url = "https://cdn/mira.png";
    return c;
}

// Only age and gender are set, so this character's description keeps blank gaps where the other
// fields would go.
Character theo() {
    Character c;
    c.id = "char_2";
    c.prompt_template.age = "40";
    c.prompt_template.gender = "man";
    c.reference_image_url = "https://cdn/theo.png";
    return c;
}

// Every panel gets the same description, "A dark alley", which the expected prompts spell out.
Panel panel(const std::string& id, std::int64_t number, Shot_Type shot,
            std::vector<std::string> present = {}) {
    Panel p;
    p.panel_id = id;
    p.panel_number = number;
    p.shot_type = shot;
    p.description = "A dark alley";
    p.characters_present = std::move(present);
    return p;
}

// Each of the four entry points checks the key first, then that a queue exists, then takes a slot.
// A failing check returns before any request is made, and sheet and batch then return empty
// values.
TEST(FalGeneration, ChecksComeBeforeAnySlotOrRequest) {
    const Panel p = panel("p1-1", 1, Shot_Type::Medium);
    const Character c = mira();
    struct Case {
        const char* what;
        Config cfg;
        bool with_queue;
        bool slot_held;  // a capacity-1 queue whose slot someone else holds
        App_Error expected;
    };
    const Case cases[] = {
        {"no key", Config{}, true, false, config_error("FAL_API_KEY is missing")},
        {"no key beats no queue", Config{}, false, false, config_error("FAL_API_KEY is missing")},
        {"no queue", keyed(), false, false, config_error("fal queue is not configured")},
        {"saturated", keyed(), true, true, generation_error("fal queue saturated")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh capacity-1 queue per case keeps a held slot from carrying into the next row.
        Fal_Generation_Queue q = new_fal_queue(1);
        if (k.slot_held) {
            ASSERT_TRUE(try_acquire_slot(q));
        }
        Scripted_Fal fal{{fal_url("https://cdn/x.png")}};
        // nullptr stands for a client built without a queue.
        const Fal_Client client = fal.client(k.with_queue ? &q : nullptr);

        EXPECT_EQ(generate_panel_image(client, k.cfg, p, {c}, "manga", "proj", "", "").error,
                  k.expected);
        EXPECT_EQ(generate_character_reference(client, k.cfg, c, "manga", "", "").error,
                  k.expected);
        const auto sheet = generate_character_sheet(client, k.cfg, c, "manga", "", "");
        EXPECT_EQ(sheet.error, k.expected);
        EXPECT_TRUE(sheet.value.empty());
        const auto batch =
            generate_all_panels_batched(client, k.cfg, {p, p}, {c}, "manga", "proj", "", "");
        EXPECT_EQ(batch.error, k.expected);
        EXPECT_TRUE(batch.value.empty());

        EXPECT_TRUE(fal.calls.empty());
        // In the saturated case the slot held from outside stays held; the entry points release
        // only slots they took themselves.
        EXPECT_EQ(q.in_flight, k.slot_held ? 1 : 0);
    }
}

TEST(FalGeneration, PanelRequestAndImage) {
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/panel.png")}};
    const Fal_Client client = fal.client(&q);
    // One listed character, one unknown id, then a character without a
    // reference: one description per known character, one reference.
    Character plain = theo();
    // With no reference URL, this character adds its description but no reference image.
    plain.reference_image_url.clear();
    const Panel p = panel("p2-3", 3, Shot_Type::Close_Up, {"char_1", "ghost", "char_2"});

    // "Manga" with a capital letter still selects the manga text, so the style lookup ignores
    // case. The unknown id "ghost" is skipped.
    const Result<Panel_Image> r = generate_panel_image(client, keyed(), p, {mira(), plain},
                                                       "Manga", "proj-9", "Horror", "teens");
    ASSERT_TRUE(r.is_ok()) << r.error.message;
    ASSERT_EQ(fal.calls.size(), 1u);
    const test::Fal_Call& call = fal.calls[0];
    // The layout is style + " comic panel. " + description + ". Characters: " + the character
    // descriptions joined by spaces + ". " + shot name + " shot. " + genre + ". " + audience + ".
    // " + quality. The empty template fields leave double spaces.
    const std::string prompt =
        MANGA + " comic panel. A dark alley. Characters: 25 woman with red curly hair, green eyes, "
                "fair skin, slim build, wearing a leather jacket 40 man with   hair,  eyes,  "
                "skin,  build, wearing . Close_Up shot. " +
        HORROR + ". " + TEENS + ". " + QUALITY;
    EXPECT_EQ(call.prompt, prompt);
    EXPECT_EQ(call.endpoint, "fast-sdxl");
    EXPECT_EQ(call.negative_prompt, PANEL_NEGATIVE);
    EXPECT_EQ(call.image_size, "portrait_4_3");
    EXPECT_EQ(call.reference_images, std::vector<std::string>{"https://cdn/mira.png"});
    EXPECT_EQ(call.reference_strength, 0.65f);
    EXPECT_EQ(call.api_key, "fal-test-key");
    // The panel seed always uses page 1.
    EXPECT_EQ(call.seed, derive_seed_from_string("proj-9_1_3_p2-3"));

    EXPECT_EQ(r.value.url, "https://cdn/panel.png");
    // A close-up selects portrait_4_3, and the returned size comes from that name's entry in the
    // size table.
    EXPECT_EQ(r.value.width, 896);
    EXPECT_EQ(r.value.height, 1152);
    EXPECT_EQ(r.value.seed, call.seed);
    EXPECT_EQ(r.value.prompt, prompt);
    EXPECT_EQ(q.in_flight, 0);
}

TEST(FalGeneration, PanelWithoutCharactersAndReferencesInOrder) {
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/a.png")}};
    const Fal_Client client = fal.client(&q);

    // No characters present gives "Characters: .". An empty genre and the "general" audience still
    // leave their ". " separators.
    ASSERT_TRUE(generate_panel_image(client, keyed(), panel("p1-1", 1, Shot_Type::Medium), {mira()},
                                     "", "proj", "", "general")
                    .is_ok());
    EXPECT_EQ(fal.calls[0].prompt,
              WESTERN + " comic panel. A dark alley. Characters: . Medium shot. . . " + QUALITY);
    // A character passed in but not named by the panel sends no reference.
    EXPECT_TRUE(fal.calls[0].reference_images.empty());

    // Both references, in the order the panel names the characters; a
    // character named twice adds its reference twice.
    const Panel both = panel("p1-2", 2, Shot_Type::Wide, {"char_2", "char_1", "char_2"});
    ASSERT_TRUE(generate_panel_image(client, keyed(), both, {mira(), theo()}, "", "proj", "", "")
                    .is_ok());
    EXPECT_EQ(fal.calls[1].reference_images,
              (std::vector<std::string>{"https://cdn/theo.png", "https://cdn/mira.png",
                                        "https://cdn/theo.png"}));
    EXPECT_EQ(fal.calls[1].reference_strength, 0.65f);
}

TEST(FalGeneration, ShotTypeChoosesSizeAndImageDimensions) {
    struct Case {
        Shot_Type shot;
        const char* size;
        std::int64_t width, height;
    };
    const Case cases[] = {
        {Shot_Type::Establishing, "landscape_16_9", 1344, 768},
        {Shot_Type::Wide, "landscape_16_9", 1344, 768},
        {Shot_Type::Aerial, "landscape_16_9", 1344, 768},
        {Shot_Type::Medium, "landscape_4_3", 1152, 896},
        {Shot_Type::Over_Shoulder, "landscape_4_3", 1152, 896},
        {Shot_Type::Close_Up, "portrait_4_3", 896, 1152},
        {Shot_Type::Extreme_Close_Up, "square_hd", 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Fal_Generation_Queue q = new_fal_queue(2);
        Scripted_Fal fal{{fal_url("https://cdn/a.png")}};
        const Result<Panel_Image> r = generate_panel_image(
            fal.client(&q), keyed(), panel("p", 1, c.shot), {}, "", "proj", "", "");
        ASSERT_TRUE(r.is_ok());
        EXPECT_EQ(fal.calls[0].image_size, c.size);
        EXPECT_EQ(r.value.width, c.width);
        EXPECT_EQ(r.value.height, c.height);
    }
}

// The seed depends on project, panel number and id only. Regenerating the same panel repeats the
// seed, while another id with the same number changes it.
TEST(FalGeneration, SeedsDependOnPanelNotPage) {
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/a.png")}};
    const Fal_Client client = fal.client(&q);
    // The same panel number and id, wherever it stands, and regenerated.
    const Panel p = panel("panel-x", 2, Shot_Type::Wide);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(generate_panel_image(client, keyed(), p, {}, "", "proj", "", "").is_ok());
    }
    ASSERT_TRUE(generate_panel_image(client, keyed(), panel("panel-y", 2, Shot_Type::Wide), {}, "",
                                     "proj", "", "")
                    .is_ok());
    EXPECT_EQ(fal.calls[0].seed, fal.calls[1].seed);
    EXPECT_EQ(fal.calls[0].seed, fal.calls[2].seed);
    EXPECT_NE(fal.calls[0].seed, fal.calls[3].seed);
}

// Each call makes at most max_retries attempts, and always at least one. Between attempts it waits
// fal_backoff_ms for the attempt just made, with no wait after the last one: three attempts give
// 500 and 1000 ms. Network, generation and rate-limit errors are retried, as are empty or non-web
// URLs. Validation and configuration errors end the loop. A status from the transport overrides a
// reported success: 503 is retried and 404 is final. When every attempt fails, the last error is
// returned.
TEST(FalGeneration, AttemptLoopRetriesWhatIsRetryable) {
    const App_Error net = network_error("curl failed: boom");
    const App_Error invalid = validation_error("fal request failed (400): bad\n");
    struct Case {
        const char* what;
        std::int64_t max_retries;
        std::vector<Fal_Transport_Result> answers;
        std::size_t calls;
        std::vector<std::int64_t> waits;
        App_Error error;  // ok() means the image arrives
    };
    const Case cases[] = {
        {"two network failures, then a URL", 3,
         {fal_fail(net), fal_fail(net), fal_url("https://cdn/a.png")}, 3, {500, 1000}, ok()},
        {"a request error is final", 3, {fal_fail(invalid, 400)}, 1, {}, invalid},
        {"a configuration error is final", 3, {fal_fail(config_error("c"))}, 1, {},
         config_error("c")},
        {"empty URL on every attempt", 3, {fal_url("")}, 3, {500, 1000},
         generation_error("fal returned empty image url")},
        {"a URL that is not a web address is refused as an empty one is", 3, {fal_url("file:///etc/passwd")}, 3,
         {500, 1000}, generation_error("fal returned an image url that is not an http(s) URL: file:///etc/passwd")},
        {"the refused URL is named with its controls made visible", 1, {fal_url("ftp://h/\x1b[2J\r")}, 1, {},
         generation_error("fal returned an image url that is not an http(s) URL: ftp://h/\\x1b[2J\\x0d")},
        {"server status with success is retried", 3, {{"https://cdn/a.png", 503, ok()}}, 3,
         {500, 1000}, network_error("fal server error (503)")},
        {"rate limit status is retried", 3, {{"", 429, ok()}, fal_url("https://cdn/b.png")}, 2,
         {500}, ok()},
        {"client status with success is final", 3, {{"https://cdn/a.png", 404, ok()}}, 1, {},
         validation_error("fal request failed (404)")},
        {"the last error is returned", 3,
         {fal_fail(net), fal_fail(generation_error("g")), fal_fail(rate_limit_error("r"))}, 3,
         {500, 1000}, rate_limit_error("r")},
        {"no retries configured still makes one attempt", 0, {fal_fail(net)}, 1, {}, net},
        {"four attempts double the wait each time", 4, {fal_fail(net)}, 4, {500, 1000, 2000}, net},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Panels and reference portraits share the same attempt loop, so each row runs through
        // both.
        for (bool reference : {false, true}) {
            Fal_Generation_Queue q = new_fal_queue(2);
            Scripted_Fal fal{c.answers};
            Fal_Client client = fal.client(&q);
            client.max_retries = c.max_retries;
            App_Error err;
            std::string url;
            if (reference) {
                const Result<std::string> r =
                    generate_character_reference(client, keyed(), mira(), "", "", "");
                err = r.error;
                url = r.value;
            } else {
                const Result<Panel_Image> r = generate_panel_image(
                    client, keyed(), panel("p", 1, Shot_Type::Wide), {}, "", "proj", "", "");
                err = r.error;
                url = r.value.url;
                if (!r.is_ok()) {
                    // A failed panel call returns a default-constructed Panel_Image and no partial
                    // data.
                    EXPECT_EQ(r.value, Panel_Image{});
                }
            }
            EXPECT_EQ(err, c.error);
            // A URL comes back exactly when the expected error is ok().
            EXPECT_EQ(url.empty(), !is_ok(c.error));
            EXPECT_EQ(fal.calls.size(), c.calls);
            EXPECT_EQ(fal.waits, c.waits);
            EXPECT_EQ(q.in_flight, 0);
            // Every attempt sends the same request.
            for (const test::Fal_Call& call : fal.calls) {
                EXPECT_EQ(call.prompt, fal.calls[0].prompt);
                EXPECT_EQ(call.seed, fal.calls[0].seed);
            }
        }
    }
}

// Panels are generated in order, each with its own attempt loop. The first panel that fails stops
// the batch, which returns the images stored so far, keyed by panel id, along with that error. The
// callback gets (done, total) only after a panel is stored. In "second fails after its retries", 1
// + 3 requests are made, and only the second panel waits.
TEST(FalGeneration, BatchReturnsPartialResultsWithTheFirstError) {
    const std::vector<Panel> panels = {panel("p1-1", 1, Shot_Type::Wide),
                                       panel("p1-2", 2, Shot_Type::Medium),
                                       panel("p2-1", 1, Shot_Type::Close_Up)};
    const App_Error invalid = validation_error("fal request failed (422): no\n");
    struct Case {
        const char* what;
        std::vector<Fal_Transport_Result> answers;
        std::vector<std::string> stored;
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        std::size_t calls;
        std::vector<std::int64_t> waits;
        App_Error error;
    };
    const Case cases[] = {
        {"all succeed",
         {fal_url("https://cdn/1.png"), fal_url("https://cdn/2.png"), fal_url("https://cdn/3.png")},
         {"p1-1", "p1-2", "p2-1"}, {{1, 3}, {2, 3}, {3, 3}}, 3, {}, ok()},
        {"second fails at once",
         {fal_url("https://cdn/1.png"), fal_fail(invalid), fal_url("https://cdn/3.png")},
         {"p1-1"}, {{1, 3}}, 2, {}, invalid},
        {"second fails after its retries",
         {fal_url("https://cdn/1.png"), fal_url(""), fal_url(""), fal_url("")}, {"p1-1"}, {{1, 3}},
         4, {500, 1000}, generation_error("fal returned empty image url")},
        {"first fails", {fal_fail(invalid)}, {}, {}, 1, {}, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fal_Generation_Queue q = new_fal_queue(2);
        Scripted_Fal fal{c.answers};
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        const auto r = generate_all_panels_batched(
            fal.client(&q), keyed(), panels, {}, "", "proj", "", "",
            [&](std::int64_t cur, std::int64_t total) { progress.emplace_back(cur, total); });
        EXPECT_EQ(r.error, c.error);
        std::vector<std::string> stored;
        for (const auto& [id, image] : r.value) stored.push_back(id);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(fal.calls.size(), c.calls);
        EXPECT_EQ(fal.waits, c.waits);
        EXPECT_EQ(q.in_flight, 0);
        if (!stored.empty()) {
            EXPECT_EQ(r.value.at("p1-1").url, "https://cdn/1.png");
        }
    }

    // No callback is fine, and a later panel with the same id replaces the
    // earlier image.
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/1.png"), fal_url("https://cdn/2.png")}};
    // Both requests are sent; the second image replaces the first under the same id.
    const auto r = generate_all_panels_batched(fal.client(&q), keyed(),
                                               {panels[0], panels[0]}, {}, "", "proj", "", "");
    ASSERT_TRUE(r.is_ok());
    ASSERT_EQ(r.value.size(), 1u);
    EXPECT_EQ(r.value.at("p1-1").url, "https://cdn/2.png");
}

// Empty template fields fall back to defaults such as "young adult", "person", "average build",
// "casual clothing" and "no accessories", while hair, eyes and skin stay blank. The style name is
// repeated as "manga style". The seed is the character's own, 0 here, and the stored reference URL
// is never sent.
TEST(FalGeneration, ReferencePortraitRequest) {
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/ref.png")}};
    Character blank;
    blank.id = "c";
    blank.seed = 0;
    blank.reference_image_url = "https://cdn/old.png";  // never sent for a portrait

    const Result<std::string> r =
        generate_character_reference(fal.client(&q), keyed(), blank, "manga", "horror", "teens");
    ASSERT_TRUE(r.is_ok()) << r.error.message;
    EXPECT_EQ(r.value, "https://cdn/ref.png");
    ASSERT_EQ(fal.calls.size(), 1u);
    EXPECT_EQ(fal.calls[0].prompt,
              MANGA +
                  ". manga style. young adult-year-old person,   hair,  eyes,  skin, average "
                  "build, wearing casual clothing, no accessories, , , , , standing in neutral "
                  "pose facing camera, character portrait, clean background, studio lighting, "
                  "white background, front-facing portrait, centered composition. " +
                  HORROR + ". " + TEENS + ". " + QUALITY);
    EXPECT_EQ(fal.calls[0].negative_prompt, CHARACTER_NEGATIVE);
    EXPECT_EQ(fal.calls[0].seed, 0);
    EXPECT_EQ(fal.calls[0].image_size, "square_hd");
    EXPECT_TRUE(fal.calls[0].reference_images.empty());
    EXPECT_EQ(fal.calls[0].reference_strength, 0.0f);
    EXPECT_EQ(fal.calls[0].endpoint, "fast-sdxl");
}

// The sheet makes four poses, one attempt each with no backoff, using seed base+i. The first pose
// that succeeds becomes the only reference for every later pose, and failed poses are dropped from
// the list. For example, with "front fails", pose 1 returns a with no references, and poses 2 and
// 3 send [a]. Only when all four fail is the result an error.
TEST(FalGeneration, SheetChainsTheFirstSuccessfulPose) {
    const App_Error net = network_error("curl failed: x");
    const std::string a = "https://cdn/a.png", b = "https://cdn/b.png", c = "https://cdn/c.png";
    struct Case {
        const char* what;
        std::vector<Fal_Transport_Result> answers;
        std::vector<std::string> urls;
        std::vector<std::vector<std::string>> refs;  // per pose
        App_Error error;
    };
    const Case cases[] = {
        {"all succeed", {fal_url(a), fal_url(b), fal_url(c), fal_url(c)}, {a, b, c, c},
         {{}, {a}, {a}, {a}}, ok()},
        {"front fails", {fal_fail(net), fal_url(a), fal_url(b), fal_url(c)}, {a, b, c},
         {{}, {}, {a}, {a}}, ok()},
        {"failures of every kind are dropped",
         {fal_url(""), {a, 500, ok()}, fal_url("javascript:alert(1)"), fal_url(b)}, {b},
         {{}, {}, {}, {}}, ok()},
        {"all fail", {fal_fail(net)}, {}, {{}, {}, {}, {}},
         generation_error("all character sheet poses failed")},
    };
    const char* suffixes[] = {"front-facing portrait, looking at camera",
                              "three-quarter view portrait, slightly turned",
                              "side profile view, facing left",
                              "back view showing hair and outfit from behind"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // One slot is enough for all four poses.
        Fal_Generation_Queue q = new_fal_queue(1);
        Scripted_Fal fal{k.answers};
        const Character m = mira();
        const auto r = generate_character_sheet(fal.client(&q), keyed(), m, "", "horror", "");
        EXPECT_EQ(r.error, k.error);
        EXPECT_EQ(r.value, k.urls);
        ASSERT_EQ(fal.calls.size(), 4u);  // one attempt per pose, whatever fails
        EXPECT_TRUE(fal.waits.empty());
        EXPECT_EQ(q.in_flight, 0);
        const std::string sentence = build_character_prompt_with_style(m, "", "", "", "");
        for (std::size_t i = 0; i < 4; ++i) {
            const test::Fal_Call& call = fal.calls[i];
            EXPECT_EQ(call.seed, 4242 + static_cast<std::int64_t>(i));
            EXPECT_EQ(call.reference_images, k.refs[i]) << i;
            EXPECT_EQ(call.reference_strength, 0.65f);
            EXPECT_EQ(call.image_size, "square_hd");
            EXPECT_EQ(call.negative_prompt, CHARACTER_NEGATIVE);
            // The pose prompt is style + ". " + character sentence + ", " + pose suffix + a fixed
            // tail + genre + ". " + audience + ". " + quality. The empty audience leaves ". . ".
            EXPECT_EQ(call.prompt, WESTERN + ". " + sentence + ", " + suffixes[i] +
                                       ", character sheet, clean background, studio lighting, "
                                       "white background, centered composition. " +
                                       HORROR + ". . " + QUALITY);
        }
    }
}

// Panel and reference URLs are copied into the process-lifetime pool; sheet
// URLs and failed requests leave the pool as it was.
TEST(FalGeneration, PanelAndReferenceUrlsArePooledSheetUrlsAreNot) {
    const std::string url = "https://cdn/pooled-0123456789.png";  // 34 bytes
    // Growth is measured per case from this emptied pool.
    reset_fal_pool();
    struct Case {
        const char* what;
        std::vector<Fal_Transport_Result> answers;
        int request;  // 0 panel, 1 reference, 2 sheet
        std::size_t growth;
    };
    // Growth is the URL length plus its terminator for a pooled URL. A sheet adds nothing even
    // with four URLs, and a failed request adds nothing.
    const Case cases[] = {
        {"a panel image", {fal_url(url)}, 0, url.size() + 1},
        {"a reference portrait", {fal_url(url)}, 1, url.size() + 1},
        {"a character sheet of four poses", {fal_url(url)}, 2, 0},
        {"a failed panel", {fal_fail(validation_error("fal request failed (400): x\n"))}, 0, 0},
        {"a failed reference", {fal_fail(validation_error("fal request failed (400): x\n"))}, 1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fal_Generation_Queue q = new_fal_queue(2);
        Scripted_Fal fal{c.answers};
        const Fal_Client client = fal.client(&q);
        const std::size_t before = fal_pool_offset();
        if (c.request == 0) {
            // The result is ignored here; only the change in the pool offset matters.
            generate_panel_image(client, keyed(), panel("p1-1", 1, Shot_Type::Wide), {}, "",
                                 "proj", "", "");
        } else if (c.request == 1) {
            generate_character_reference(client, keyed(), mira(), "", "", "");
        } else {
            EXPECT_EQ(generate_character_sheet(client, keyed(), mira(), "", "", "").value.size(), 4u);
        }
        EXPECT_EQ(fal_pool_offset() - before, c.growth);
    }
    // Empties the pool so later tests start from zero.
    reset_fal_pool();
}

// Pose seeds are the character's seed plus the pose index; a seed at the top
// of the 64-bit range (a service may send any number) wraps instead of
// overflowing.
TEST(FalGeneration, SheetPoseSeedsWrapAtTheTopOfTheRange) {
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/a.png")}};
    Character c = mira();
    c.seed = LLONG_MAX - 1;
    ASSERT_TRUE(generate_character_sheet(fal.client(&q), keyed(), c, "", "", "").is_ok());
    ASSERT_EQ(fal.calls.size(), 4u);
    // Adding 2 and 3 to LLONG_MAX-1 wraps in two's complement, to LLONG_MIN and LLONG_MIN+1.
    const std::int64_t expected[] = {LLONG_MAX - 1, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(fal.calls[i].seed, expected[i]) << i;
}

}  // namespace
}  // namespace inkloom
