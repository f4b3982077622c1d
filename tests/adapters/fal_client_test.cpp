/*
 * Tests the fal adapter's building blocks one at a time: slot counting in the queue, the client
 * defaults with exponential backoff, the mapping from HTTP status to error, the table of size
 * names, the JSON request payload, splitting curl output into body and status, vetting the
 * response body, and the fixed-size URL pool. Most tests feed tables of cases to pure functions
 * and stream the case value or use SCOPED_TRACE, so a failure names its row. The pool test works
 * on process-wide state, so it resets the pool before it starts and again when it ends, leaving it
 * empty for the tests that follow.
 */
#include "adapters/fal_client.h"
#include "adapters/fal_payload.h"
#include "adapters/fal_queue.h"
#include "adapters/fal_reply.h"
#include "adapters/fal_url_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

// A capacity of zero or below is raised to one slot, so a queue always admits at least one
// request. try_acquire_slot answers false at once when every slot is taken; it never waits.
TEST(FalQueue, CountsSlotsWithoutBlocking) {
    for (std::int64_t capacity : {0, -5}) {
        EXPECT_EQ(new_fal_queue(capacity).max_concurrency, 1) << capacity;
    }
    Fal_Generation_Queue q = new_fal_queue(2);
    EXPECT_EQ(q.max_concurrency, 2);
    EXPECT_EQ(q.in_flight, 0);
    EXPECT_TRUE(try_acquire_slot(q));
    EXPECT_TRUE(try_acquire_slot(q));
    EXPECT_FALSE(try_acquire_slot(q));
    EXPECT_EQ(q.in_flight, 2);
    release_slot(q);
    EXPECT_TRUE(try_acquire_slot(q));
    // Two slots are held after the reacquire, so these two releases bring the count to zero and
    // the third must leave it there.
    release_slot(q);
    release_slot(q);
    release_slot(q);  // more releases than slots held stay at zero
    EXPECT_EQ(q.in_flight, 0);
}

// The client stores the address of the caller's queue, as the pointer comparison shows, so the
// queue must outlive the client.
TEST(FalClient, DefaultsBackoffStatusesAndSizes) {
    Fal_Generation_Queue q = new_fal_queue(2);
    const Fal_Client client = new_fal_client(&q);
    EXPECT_TRUE(static_cast<bool>(client.transport));
    EXPECT_EQ(client.max_retries, 3);
    EXPECT_EQ(client.initial_backoff_ms, 500);
    EXPECT_EQ(client.queue, &q);

    // The backoff is zero for attempt 0 or below and initial * 2^(attempt-1) above that. With 500
    // this gives 500, 1000 and 2000 ms for attempts 1 to 3.
    EXPECT_EQ(fal_backoff_ms(500, -1), 0);
    EXPECT_EQ(fal_backoff_ms(500, 0), 0);
    EXPECT_EQ(fal_backoff_ms(500, 1), 500);
    EXPECT_EQ(fal_backoff_ms(500, 2), 1000);
    EXPECT_EQ(fal_backoff_ms(500, 3), 2000);
    EXPECT_EQ(fal_backoff_ms(500, 200), INT64_MAX);  // saturates instead of overflowing

    // The rule these rows pin down: 429 is a rate-limit error, 500 and above a network error, and
    // 400 to 499 a validation error. Anything below 400, including the 0 that an unreadable status
    // yields, counts as success.
    struct Status_Case {
        std::int64_t status;
        App_Error expected;
    };
    const Status_Case statuses[] = {
        {429, rate_limit_error("fal rate-limited (429)")},
        {500, network_error("fal server error (500)")},
        {503, network_error("fal server error (503)")},
        {200, ok()},
        {0, ok()},
        {399, ok()},
        {400, validation_error("fal request failed (400)")},
        {404, validation_error("fal request failed (404)")},
        {499, validation_error("fal request failed (499)")},
    };
    for (const Status_Case& c : statuses) {
        EXPECT_EQ(fal_http_error(c.status), c.expected) << c.status;
    }

    // The name lookup is case-sensitive. An unknown or empty name falls back to 1024x1024, as the
    // "Landscape_16_9" and "" rows show.
    struct Size_Case {
        const char* name;
        std::int64_t width, height;
    };
    const Size_Case sizes[] = {
        {"landscape_16_9", 1344, 768}, {"landscape_4_3", 1152, 896}, {"portrait_4_3", 896, 1152},
        {"square_hd", 1024, 1024},     {"portrait_16_9", 768, 1344}, {"square", 1024, 1024},
        {"Landscape_16_9", 1024, 1024}, {"", 1024, 1024},
    };
    for (const Size_Case& c : sizes) {
        EXPECT_EQ(dimensions_from_sdxl_size(c.name), std::make_pair(c.width, c.height)) << c.name;
    }
}

// The payload is compared as an exact string, so field order and number formatting matter. The
// order is prompt, negative_prompt, image_size, reference_images, reference_image_strength, seed.
// An empty negative or size is left out. References are sent only with a nonzero strength, which
// is printed with two decimals. Quotes and newlines are JSON-escaped. The seed is always present,
// even when it is zero or negative.
TEST(FalPayload, ByteForByteForEachRequestKind) {
    struct Case {
        const char* what;
        std::string prompt, negative;
        std::int64_t seed;
        std::string size;
        std::vector<std::string> refs;
        float strength;
        std::string expected;
    };
    const Case cases[] = {
        {"prompt and seed only", "a cat", "", 7, "", {}, 0.65f,
         R"({"prompt":"a cat","seed":7})"},
        {"panel without references", "p", "n", 123, "landscape_4_3", {}, 0.65f,
         R"({"prompt":"p","negative_prompt":"n","image_size":"landscape_4_3","seed":123})"},
        {"references with strength 0 are left out", "p", "n", 1, "square_hd", {"https://x/a.png"},
         0.0f, R"({"prompt":"p","negative_prompt":"n","image_size":"square_hd","seed":1})"},
        {"everything present, two references", "p", "n", 2147483646, "portrait_4_3",
         {"https://x/a.png", "https://x/b\".png"}, 0.65f,
         R"({"prompt":"p","negative_prompt":"n","image_size":"portrait_4_3",)"
         R"("reference_images":[{"url":"https://x/a.png"},{"url":"https://x/b\".png"}],)"
         R"("reference_image_strength":0.65,"seed":2147483646})"},
        {"size without negative, one reference", "q\"\n", "", 0, "square_hd", {"http://r"}, 1.0f,
         R"({"prompt":"q\"\n","image_size":"square_hd","reference_images":[{"url":"http://r"}],)"
         R"("reference_image_strength":1.00,"seed":0})"},
        {"negative seed", "p", "", -3, "", {}, 0, R"({"prompt":"p","seed":-3})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build_fal_payload(c.prompt, c.negative, c.seed, c.size, c.refs, c.strength),
                  c.expected)
            << c.what;
    }
}

// The output is the body followed by a "__STATUS__:" marker and the code. The split is made at the
// last marker, so marker text earlier in the body stays in the body. A trailing newline after the
// code is tolerated. A missing or non-numeric code gives status 0 with ok still true, and only a
// missing marker makes ok false and returns the whole text as the body.
TEST(FalReply, CurlOutputSplitsAtTheLastMarker) {
    struct Case {
        std::string output;
        std::string body;
        std::int64_t status;
        bool ok;
    };
    const Case cases[] = {
        {"{\"images\":[]}\n__STATUS__:200", "{\"images\":[]}\n", 200, true},
        {"body\n__STATUS__:abc", "body\n", 0, true},
        {"a__STATUS__:1\n__STATUS__:503\n", "a__STATUS__:1\n", 503, true},
        {"\n__STATUS__:", "\n", 0, true},
        {"no marker here", "no marker here", 0, false},
    };
    for (const Case& c : cases) {
        const Fal_Curl_Output r = fal_parse_curl_output(c.output);
        EXPECT_EQ(r.body, c.body) << c.output;
        EXPECT_EQ(r.status_code, c.status) << c.output;
        EXPECT_EQ(r.ok, c.ok) << c.output;
    }
}

TEST(FalReply, ResponseBodyTable) {
    // Read failures are matched by this prefix alone, because the parser appends its own detail
    // after it.
    const std::string unreadable = "failed to parse fal response JSON: ";
    struct Case {
        std::string body;
        std::string url;        // of the first image on success
        std::string error;      // message, or its start for read failures
    };
    const Case cases[] = {
        {R"({"images":[{"url":"https://cdn/a.png","width":1024,"height":768}]})" "\n",
         "https://cdn/a.png", ""},
        {R"({"images":[{"url":"https://cdn/1.png"},{"url":"https://cdn/2.png"}],"seed":5})",
         "https://cdn/1.png", ""},
        // The lenient dialect: unquoted keys, single quotes, trailing commas.
        {"{images:[{url:'HTTP://cdn/x.png',},],}", "HTTP://cdn/x.png", ""},
        {R"({"images":[]})", "", "fal response missing images array"},
        {R"({"images":null})", "", "fal response missing images array"},
        {R"({"other":1})", "", "fal response missing images array"},
        {R"({"images":[{"url":""}]})", "", "fal response image url is empty"},
        {R"({"images":[{"width":3}]})", "", "fal response image url is empty"},
        // A URL that does not name a web resource is refused, and named
        // with its control characters made visible.
        {R"({"images":[{"url":"file:///etc/shadow"}]})", "",
         "fal response image url is not an http(s) URL: file:///etc/shadow"},
        {R"({"images":[{"url":"/tmp/x.png"}]})", "", "fal response image url is not an http(s) URL: /tmp/x.png"},
        {R"({"images":[{"url":"ftp://h/x.png"}]})", "",
         "fal response image url is not an http(s) URL: ftp://h/x.png"},
        {R"({"images":[{"url":"https:/h"}]})", "", "fal response image url is not an http(s) URL: https:/h"},
        {R"({"images":[{"url":"file:///a\n\u001b]52;c;eA==\u0007.png"}]})", "",
         "fal response image url is not an http(s) URL: file:///a\\x0a\\x1b]52;c;eA==\\x07.png"},
        {"not json", "", unreadable},
        {"", "", unreadable},
        {"[1,2]", "", unreadable},
        {R"({"images":"x"})", "", unreadable},
        {R"({"images":[{"url":5}]})", "", unreadable},
    };
    // On success only the first image's URL is checked. Every failure must carry the Generation
    // code, be marked recoverable and hold no images. A null images array counts as missing, while
    // a wrongly typed images or url value is a read failure. A missing url key is reported like an
    // empty url. The scheme check ignores case but demands "://", and control characters in a
    // refused URL appear as \xNN escapes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Result<Fal_Response> r = fal_parse_response_body(c.body);
        if (c.error.empty()) {
            ASSERT_TRUE(r.is_ok()) << r.error.message;
            EXPECT_EQ(r.value.images.front().url, c.url);
            continue;
        }
        EXPECT_EQ(r.error.code, App_Error_Code::Generation);
        EXPECT_TRUE(r.error.recoverable);
        EXPECT_TRUE(r.value.images.empty());
        if (c.error == unreadable) {
            // rfind with position 0 returns 0 only when the message starts with the prefix. The
            // size check that follows proves some detail came after it.
            EXPECT_EQ(r.error.message.rfind(unreadable, 0), 0u) << r.error.message;
            EXPECT_GT(r.error.message.size(), unreadable.size());
        } else {
            EXPECT_EQ(r.error.message, c.error);
        }
    }
    // The width and height fields are copied when the reply carries them.
    const Result<Fal_Response> sized =
        fal_parse_response_body(R"({"images":[{"url":"https://a","width":1344,"height":768}]})");
    EXPECT_EQ(sized.value.images.front().width, 1344);
    EXPECT_EQ(sized.value.images.front().height, 768);
}

// Every step of the pool's accounting, from an empty pool; the test
// empties it again for the tests after it.
TEST(FalUrlPool, FillsFrontToBackThenFallsBackToTheHeap) {
    reset_fal_pool();
    // Offsets are measured from this start, so the test does not depend on what reset leaves
    // behind.
    const std::size_t start = fal_pool_offset();
    // An empty text consumes no pool bytes.
    EXPECT_EQ(fal_clone(""), "");
    EXPECT_EQ(fal_pool_offset(), start);

    EXPECT_EQ(fal_clone("https://a/b.png"), "https://a/b.png");
    EXPECT_EQ(fal_pool_offset(), start + 16);  // the bytes and a terminating zero

    // Leave exactly 10 bytes free.
    const std::size_t filler = FAL_URL_POOL_SIZE - fal_pool_offset() - 1 - 10;
    EXPECT_EQ(fal_clone(std::string(filler, 'x')).size(), filler);
    EXPECT_EQ(fal_pool_offset(), FAL_URL_POOL_SIZE - 10);

    // Ten bytes do not fit (they need eleven): a heap copy, pool unchanged.
    EXPECT_EQ(fal_clone("0123456789"), "0123456789");
    EXPECT_EQ(fal_pool_offset(), FAL_URL_POOL_SIZE - 10);
    // A later, shorter text that still fits goes into the pool.
    EXPECT_EQ(fal_clone("012345678"), "012345678");
    EXPECT_EQ(fal_pool_offset(), FAL_URL_POOL_SIZE);
    // Once the pool is full, every non-empty text is copied to the heap, and the returned value is
    // still correct.
    EXPECT_EQ(fal_clone("z"), "z");
    EXPECT_EQ(fal_pool_offset(), FAL_URL_POOL_SIZE);
    reset_fal_pool();
}

}  // namespace
}  // namespace inkloom
