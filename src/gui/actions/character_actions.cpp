/*
 * Changes the project's characters by parsing their descriptions or setting one description. It
 * also asks the image service for a reference image or a pose sheet for one character, or
 * references for every character lacking one. The service actions load the config and refuse
 * without an image-service key or a matching character. Only on a successful answer do they store
 * the returned URLs into every character carrying that id and mark the project dirty. The
 * overloads without a client build a Default_Client for the one call and forward to the overloads
 * taking a client, which do the work.
 */
#include "gui/actions/character_actions.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "adapters/fal_generation.h"
#include "core/character_parser.h"
#include "gui/actions/local_helpers.h"
#include "shared/config.h"

namespace inkloom {

namespace {

constexpr const char* KEY_MISSING = "FAL_API_KEY is missing";
constexpr const char* NOT_FOUND = "Character not found";

void mark(bool* is_dirty) {
    if (is_dirty) *is_dirty = true;
}

// Applies change to every character of that id; false when none has it.
template <typename Change>
bool change_characters(Comic_State& state, const std::string& id, Change&& change) {
    bool matched = false;
    for (Character& c : state.characters) {
        if (c.id != id) continue;
        change(c);
        matched = true;
    }
    return matched;
}

// The character an image request is for; nullptr, with the text that
// refuses the request, without an image-service key or such a character.
const Character* request_target(const Config& cfg, const Comic_State& state, const std::string& id,
                                std::string& refusal) {
    // The key is checked first: without it no lookup is made, and the key refusal is returned even
    // for an unknown id.
    const Character* found = cfg.fal_api_key.empty() ? nullptr : find_character(state, id);
    if (!found) refusal = cfg.fal_api_key.empty() ? KEY_MISSING : NOT_FOUND;
    return found;
}

Result<std::string> request_reference(const Fal_Client& client, const Config& cfg, const Comic_State& state,
                                      const Character& c) {
    return generate_character_reference(client, cfg, c, state.art_style, state.story_genre, state.target_audience);
}

// A client on the default transport with a queue of its own for one action.
struct Default_Client {
    // The queue is declared before the client, so it is initialised first and exists when the
    // client is given its address.
    Fal_Generation_Queue queue = new_fal_queue(2);
    Fal_Client client = new_fal_client(&queue);
    Default_Client() = default;
    Default_Client(const Default_Client&) = delete;
    Default_Client& operator=(const Default_Client&) = delete;
};

}  // namespace

std::string action_parse_character_descriptions(App_Controller& controller, bool* is_dirty) {
    Comic_State& state = controller.state;
    if (state.characters.empty()) return "No characters to parse";
    // The whole list is replaced by the parsed one, and the reported count is the new list's size.
    state.characters = update_all_characters_from_descriptions(state.characters);
    mark(is_dirty);
    return "Parsed " + std::to_string(state.characters.size()) + " character descriptions";
}

std::string action_update_character_desc(App_Controller& controller, const std::string& character_id,
                                         const std::string& new_desc, bool* is_dirty) {
    const bool matched = change_characters(controller.state, character_id,
                                           [&](Character& c) { c.description = new_desc; });
    if (!matched) return NOT_FOUND;
    mark(is_dirty);
    return "Character description updated";
}

std::string action_generate_character_reference(App_Controller& controller, const std::string& character_id,
                                                bool* is_dirty) {
    // own lives until the forwarded call returns, so the client's queue outlives every request
    // made with it.
    const Default_Client own;
    return action_generate_character_reference(controller, character_id, own.client, is_dirty);
}

std::string action_generate_character_sheet(App_Controller& controller, const std::string& character_id,
                                            bool* is_dirty) {
    const Default_Client own;
    return action_generate_character_sheet(controller, character_id, own.client, is_dirty);
}

std::string action_generate_all_character_refs(App_Controller& controller, bool* is_dirty) {
    const Default_Client own;
    return action_generate_all_character_refs(controller, own.client, {}, is_dirty);
}

std::string action_generate_character_reference(App_Controller& controller, const std::string& character_id,
                                                const Fal_Client& client, bool* is_dirty) {
    const Config cfg = load_config();
    Comic_State& state = controller.state;
    std::string refusal;
    const Character* found = request_target(cfg, state, character_id, refusal);
    if (!found) return refusal;
    // The name is copied so the status text does not read through found after the state has been
    // written.
    const std::string name = found->name;
    Result<std::string> url = request_reference(client, cfg, state, *found);
    // On failure the service's message is returned, nothing is stored and the dirty flag is
    // untouched.
    if (!url.is_ok()) return url.error.message;
    change_characters(state, character_id, [&](Character& c) { c.reference_image_url = url.value; });
    mark(is_dirty);
    return "Generated reference for " + name;
}

std::string action_generate_character_sheet(App_Controller& controller, const std::string& character_id,
                                            const Fal_Client& client, bool* is_dirty) {
    const Config cfg = load_config();
    Comic_State& state = controller.state;
    std::string refusal;
    const Character* found = request_target(cfg, state, character_id, refusal);
    if (!found) return refusal;
    const std::string name = found->name;
    Result<std::vector<std::string>> urls =
        generate_character_sheet(client, cfg, *found, state.art_style, state.story_genre, state.target_audience);
    if (!urls.is_ok()) return urls.error.message;
    change_characters(state, character_id, [&](Character& c) { c.character_sheet_urls = urls.value; });
    mark(is_dirty);
    // For example, four returned URLs give "Generated 4-pose sheet for <name>".
    return "Generated " + std::to_string(urls.value.size()) + "-pose sheet for " + name;
}

std::string action_generate_all_character_refs(App_Controller& controller, const Fal_Client& client,
                                               const Panel_Progress& progress, bool* is_dirty) {
    const Config cfg = load_config();
    if (cfg.fal_api_key.empty()) return KEY_MISSING;
    Comic_State& state = controller.state;
    if (state.characters.empty()) return "No characters to generate";
    std::size_t count = 0;
    // The list keeps its length while references are stored into it.
    const std::size_t total = state.characters.size();
    // wanted is counted before any request. With 5 characters of which 2 have references, wanted
    // is 3, and progress reports 0 of 3, 1 of 3 and 2 of 3 before each request.
    std::int64_t wanted = 0;
    for (const Character& c : state.characters) wanted += c.reference_image_url.empty() ? 1 : 0;
    for (std::size_t i = 0; i < total; ++i) {
        // A copy is taken because change_characters writes into the list while c is still in use.
        const Character c = state.characters[i];
        // A later character sharing an id with one already filled has its reference set by
        // change_characters, so it is skipped rather than requested again.
        if (!c.reference_image_url.empty()) continue;
        if (progress) progress(static_cast<std::int64_t>(count), wanted);
        Result<std::string> url = request_reference(client, cfg, state, c);
        // The run stops at the first failure; references stored before it stay, and the project is
        // already marked for them.
        if (!url.is_ok()) return "Failed on " + c.name + ": " + url.error.message;
        change_characters(state, c.id, [&](Character& match) { match.reference_image_url = url.value; });
        mark(is_dirty);
        ++count;
    }
    // count holds only the requests that succeeded and were stored.
    return "Generated " + std::to_string(count) + " character references";
}

}  // namespace inkloom
