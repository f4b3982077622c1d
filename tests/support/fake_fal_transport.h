#pragma once
// An injected image transport for tests: answers from a script, records
// every call, and a sleeper that records the waits instead of sleeping.

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/fal_client.h"

namespace inkloom::test {

struct Fal_Call {
    std::string endpoint;
    std::string prompt;
    std::string negative_prompt;
    std::int64_t seed = 0;
    std::string image_size;
    std::vector<std::string> reference_images;
    float reference_strength = 0;
    std::string api_key;
};

struct Scripted_Fal {
    // Answers in call order; the last one repeats once the list runs out.
    std::vector<Fal_Transport_Result> answers;
    std::vector<Fal_Call> calls;
    std::vector<std::int64_t> waits;

    Fal_Client client(Fal_Generation_Queue* queue) {
        Fal_Client c = new_fal_client(queue);
        c.transport = [this](const Config& cfg, const std::string& endpoint,
                             const std::string& prompt, const std::string& negative,
                             std::int64_t seed, const std::string& size,
                             const std::vector<std::string>& refs, float strength) {
            calls.push_back({endpoint, prompt, negative, seed, size, refs, strength, cfg.fal_api_key});
            if (answers.empty()) return Fal_Transport_Result{};
            const std::size_t i = calls.size() - 1;
            return answers[i < answers.size() ? i : answers.size() - 1];
        };
        c.sleep = [this](std::int64_t ms) { waits.push_back(ms); };
        return c;
    }
};

inline Fal_Transport_Result fal_url(const std::string& url) { return {url, 200, ok()}; }
inline Fal_Transport_Result fal_fail(const App_Error& err, std::int64_t status = 0) {
    return {"", status, err};
}

}  // namespace inkloom::test
