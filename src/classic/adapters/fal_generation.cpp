/*
 * Turns script panels into images for inkloom-classic. generate_panel_image takes a queue slot
 * through begin_fal_request, derives a seed from the project and the panel, builds the
 * style-plus-description prompt and sends it through the client's transport under the client's
 * retry policy. generate_all_panels_batched calls it panel by panel into a map keyed by panel_id
 * and stops at the first error. The stub runs that batch on a queue of capacity 2 and a default
 * client, both local to the call.
 */
#include "classic/adapters/fal_generation.h"

#include <optional>
#include <utility>

#include "adapters/fal_request.h"
#include "core/character_prompt.h"

namespace inkloom::classic {

namespace {

// Recorded as both width and height of every image; the payload carries only prompt and seed, so
// this value is never sent to the service.
constexpr std::int64_t CLASSIC_IMAGE_SIZE = 1024;

}  // namespace

std::string classic_panel_prompt(const std::string& art_style, const Panel& panel) {
    return art_style + " comic panel. " + panel.description;
}

Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg, const Panel& panel,
                                         const std::vector<Character>&, const std::string& art_style,
                                         const std::string& project_id) {
    Result<Panel_Image> out;
    // The guard lives until the function returns, so the slot taken here is held across every
    // retry attempt below.
    std::optional<Fal_Slot_Guard> slot;
    out.error = begin_fal_request(cfg, client.queue, slot);
    if (!is_ok(out.error)) return out;

    // The request carries no page, so every panel uses page 1.
    const std::int64_t seed = generate_panel_seed(project_id, 1, panel.panel_number, panel.panel_id);
    std::string prompt = classic_panel_prompt(art_style, panel);
    const Fal_Retry_Policy policy{client.max_retries, client.initial_backoff_ms, client.sleep};
    // The lambda runs once per attempt; with an empty transport it returns a Config error rather
    // than invoking an empty std::function, which would throw std::bad_function_call.
    Result<std::string> url = fal_request_with_retries(policy, [&] {
        if (client.transport) return client.transport(cfg, FAL_MODEL, prompt, seed);
        Fal_Transport_Result none;
        none.err = config_error("fal transport is not configured");
        return none;
    });
    if (!is_ok(url.error)) {
        out.error = url.error;
        return out;
    }
    // The lambda captured prompt by reference, so it is moved only here, after every attempt has
    // finished with it.
    out.value = Panel_Image{std::move(url.value), CLASSIC_IMAGE_SIZE, CLASSIC_IMAGE_SIZE, seed, std::move(prompt)};
    return out;
}

Result<Panel_Map<Panel_Image>> generate_all_panels_batched(const Fal_Client& client, const Config& cfg,
                                                           const std::vector<Panel>& panels,
                                                           const std::vector<Character>& characters,
                                                           const std::string& art_style,
                                                           const std::string& project_id) {
    Result<Panel_Map<Panel_Image>> out;
    for (const Panel& panel : panels) {
        Result<Panel_Image> image = generate_panel_image(client, cfg, panel, characters, art_style, project_id);
        if (!is_ok(image.error)) {
            out.error = std::move(image.error);
            return out;
        }
        // A repeated panel_id overwrites the earlier image, so the map can hold fewer entries than
        // there are panels.
        out.value[panel.panel_id] = std::move(image.value);
    }
    return out;
}

Result<Panel_Map<Panel_Image>> generate_all_panels_batched_stub(
    const Config& cfg, const std::vector<Panel>& panels, const std::vector<Character>& characters,
    const std::string& art_style, const std::string& project_id, const std::string&, const std::string&) {
    // The client keeps only a pointer to this local queue; both end when the batch returns, so
    // neither may escape this call.
    Fal_Generation_Queue queue = new_fal_queue(2);
    const Fal_Client client = classic::new_fal_client(&queue);
    return generate_all_panels_batched(client, cfg, panels, characters, art_style, project_id);
}

}  // namespace inkloom::classic
