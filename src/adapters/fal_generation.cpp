/*
 * Turns panels and characters into prompts for the image service and sends them through a
 * Fal_Client. Panel and reference requests first call begin_fal_request, whose slot optional lives
 * until the function returns. They then build a Request from the style vocabulary, character text
 * and header constants, and pass it to attempt_loop, which wraps one transport call in
 * fal_request_with_retries; the URL comes back through fal_clone. Batches call the single-panel
 * operation panel by panel. Character sheets check once, then take and release a queue slot around
 * each single pose call, and the _stub forms build their own queue and client per call.
 */
#include "adapters/fal_generation.h"

#include <optional>
#include <utility>

#include "adapters/fal_reply.h"
#include "adapters/fal_request.h"
#include "adapters/fal_url_pool.h"
#include "core/character_prompt.h"
#include "core/prompt_consts.h"
#include "shared/profile.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

// The prompt vocabulary of one request, looked up once.
struct Vocabulary {
    std::string style;
    std::string genre;
    std::string audience;
};

// Style keywords are always looked up; genre and audience keywords only when the build profile
// asks for them, otherwise those fields stay empty and prompt_tail ignores them.
Vocabulary vocabulary(const std::string& art_style, const std::string& genre,
                      const std::string& audience) {
    Vocabulary v;
    v.style = std::string(get_style_keywords(parse_art_style_key(art_style)));
    if (build_profile().genre_audience_in_prompts) {
        v.genre = std::string(get_genre_keywords(genre));
        v.audience = std::string(get_audience_keywords(audience));
    }
    return v;
}

// The end of every prompt: the genre and audience keywords where the build
// has them, then the quality text.
std::string prompt_tail(const Vocabulary& v) {
    // Example: with the profile flag on, genre keywords G and audience keywords A give "G. A. "
    // followed by the quality text; with it off, only the quality text.
    if (!build_profile().genre_audience_in_prompts) return FAL_QUALITY_TEXT;
    return v.genre + ". " + v.audience + ". " + FAL_QUALITY_TEXT;
}

// Passes empty strings for the three arguments between the character and the art style.
std::string character_sentence(const Character& c, const std::string& art_style) {
    return std::string(build_character_prompt_with_style(c, "", "", "", art_style));
}

// Returns the first character with that id, or null so callers can skip ids that name no known
// character.
const Character* find_character(const std::vector<Character>& characters, const std::string& id) {
    for (const Character& c : characters) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Holds everything one transport call sends apart from the config and model name, so a retry can
// resend it unchanged.
struct Request {
    std::string prompt;
    std::string negative_prompt;
    std::int64_t seed = 0;
    std::string image_size;
    std::vector<std::string> reference_images;
    float reference_strength = 0;
};

// One transport call with the request's fields.
Fal_Transport_Result send_request(const Fal_Client& client, const Config& cfg, const Request& req) {
    // Without a transport no call is made, and the result carries a configuration error instead of
    // a status or URL.
    if (!client.transport) {
        Fal_Transport_Result r;
        r.err = config_error("fal transport is not configured");
        return r;
    }
    return client.transport(cfg, FAL_MODEL, req.prompt, req.negative_prompt, req.seed, req.image_size,
                            req.reference_images, req.reference_strength);
}

// Tries one request up to the client's number of attempts (at least one),
// waiting between retryable failures. Returns the service's URL.
Result<std::string> attempt_loop(const Fal_Client& client, const Config& cfg, const Request& req) {
    // The policy takes the client's attempt count, first backoff and sleep function; each time the
    // retry helper calls the lambda, the same Request is sent again.
    const Fal_Retry_Policy policy{client.max_retries, client.initial_backoff_ms, client.sleep};
    return fal_request_with_retries(policy, [&] { return send_request(client, cfg, req); });
}

}  // namespace

Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg,
                                         const Panel& panel,
                                         const std::vector<Character>& characters,
                                         const std::string& art_style,
                                         const std::string& project_id,
                                         const std::string& genre, const std::string& audience) {
    Result<Panel_Image> out;
    std::optional<Fal_Slot_Guard> slot;
    // When begin_fal_request reports an error, the panel is not requested and out keeps a default
    // image.
    out.error = begin_fal_request(cfg, client.queue, slot);
    if (!is_ok(out.error)) return out;

    // The request carries no page, so every panel uses page 1; the panel id
    // (which normally names the page) keeps the seeds apart.
    const std::int64_t seed = generate_panel_seed(project_id, 1, panel.panel_number, panel.panel_id);
    const Vocabulary v = vocabulary(art_style, genre, audience);

    // Each present character found by id adds one sentence built from its prompt template, joined
    // by single spaces; unmatched ids add nothing, and when none match the prompt reads
    // "Characters: . " with nothing between.
    std::string characters_text;
    std::vector<std::string> references;
    for (const std::string& id : panel.characters_present) {
        const Character* c = find_character(characters, id);
        if (c == nullptr) continue;
        const Character_Prompt_Template& t = c->prompt_template;
        if (!characters_text.empty()) characters_text += " ";
        characters_text += t.age + " " + t.gender + " with " + t.hair_color + " " + t.hair_style +
                           " hair, " + t.eye_color + " eyes, " + t.skin_tone + " skin, " +
                           t.body_type + " build, wearing " + t.outfit;
    }
    // References follow characters_present order, taking for each id the first character with that
    // id and a non-empty reference URL; an id listed twice adds its URL twice, and characters
    // without a URL add none.
    for (const std::string& id : panel.characters_present) {
        for (const Character& c : characters) {
            if (c.id == id && !c.reference_image_url.empty()) {
                references.push_back(c.reference_image_url);
                break;
            }
        }
    }

    Request req;
    // The size name picked from the shot type is also what dimensions_from_sdxl_size reads after
    // the call, so the stored width and height match the size requested.
    req.image_size = std::string(sdxl_size_name(get_image_size_for_shot_type(panel.shot_type)));
    req.prompt = v.style + " comic panel. " + panel.description + ". Characters: " +
                 characters_text + ". " + shot_type_name(panel.shot_type) + " shot. " +
                 prompt_tail(v);
    req.negative_prompt = FAL_PANEL_NEGATIVE_PROMPT;
    req.seed = seed;
    req.reference_images = std::move(references);
    req.reference_strength = FAL_REFERENCE_STRENGTH;

    // On failure the retry loop's error is returned and no image is stored.
    Result<std::string> url = attempt_loop(client, cfg, req);
    if (!is_ok(url.error)) {
        out.error = url.error;
        return out;
    }
    const auto [width, height] = dimensions_from_sdxl_size(req.image_size);
    // The URL is cloned through fal_clone; the prompt is moved out because req is not used again.
    out.value = Panel_Image{fal_clone(url.value), width, height, seed, std::move(req.prompt)};
    out.error = ok();
    return out;
}

Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg,
                                         const Panel& panel,
                                         const std::vector<Character>& characters,
                                         const std::string& art_style,
                                         const std::string& project_id) {
    // The shorter forms pass empty genre and audience.
    return generate_panel_image(client, cfg, panel, characters, art_style, project_id, "", "");
}

Result<Panel_Map<Panel_Image>> generate_all_panels_batched(
    const Fal_Client& client, const Config& cfg, const std::vector<Panel>& panels,
    const std::vector<Character>& characters, const std::string& art_style,
    const std::string& project_id, const std::string& genre, const std::string& audience,
    const Panel_Progress& progress_callback) {
    Result<Panel_Map<Panel_Image>> out;
    // total is counted once, so every progress call reports the same batch size.
    const auto total = static_cast<std::int64_t>(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        Result<Panel_Image> image = generate_panel_image(client, cfg, panels[i], characters,
                                                         art_style, project_id, genre, audience);
        if (!is_ok(image.error)) {
            out.error = image.error;
            return out;
        }
        // Keyed by panel_id: a later panel with the same id replaces the earlier image, while
        // progress still counts both.
        out.value[panels[i].panel_id] = std::move(image.value);
        // Progress is reported only after the panel is stored, as (i + 1, total): the third of
        // five panels reports 3 of 5.
        if (progress_callback) progress_callback(static_cast<std::int64_t>(i) + 1, total);
    }
    out.error = ok();
    return out;
}

Result<Panel_Map<Panel_Image>> generate_all_panels_batched(
    const Fal_Client& client, const Config& cfg, const std::vector<Panel>& panels,
    const std::vector<Character>& characters, const std::string& art_style,
    const std::string& project_id, const Panel_Progress& progress_callback) {
    return generate_all_panels_batched(client, cfg, panels, characters, art_style, project_id, "",
                                       "", progress_callback);
}

Result<std::string> generate_character_reference(const Fal_Client& client, const Config& cfg,
                                                 const Character& c,
                                                 const std::string& art_style,
                                                 const std::string& genre,
                                                 const std::string& audience) {
    Result<std::string> out;
    std::optional<Fal_Slot_Guard> slot;
    out.error = begin_fal_request(cfg, client.queue, slot);
    if (!is_ok(out.error)) return out;

    // A portrait uses the character's own seed, the square size and no reference images, with
    // strength 0 so the transport sends none.
    const Vocabulary v = vocabulary(art_style, genre, audience);
    Request req;
    req.prompt = v.style + ". " + character_sentence(c, art_style) +
                 ", standing in neutral pose facing camera, character portrait, clean "
                 "background, studio lighting, white background, front-facing portrait, centered "
                 "composition. " +
                 prompt_tail(v);
    req.negative_prompt = FAL_CHARACTER_NEGATIVE_PROMPT;
    req.seed = c.seed;
    req.image_size = "square_hd";
    req.reference_strength = 0;

    Result<std::string> url = attempt_loop(client, cfg, req);
    // A failed reference returns an empty string with the loop's error.
    if (!is_ok(url.error)) return Result<std::string>{std::string(), url.error};
    return Result<std::string>{fal_clone(url.value), ok()};
}

Result<std::string> generate_character_reference(const Fal_Client& client, const Config& cfg,
                                                 const Character& c,
                                                 const std::string& art_style) {
    return generate_character_reference(client, cfg, c, art_style, "", "");
}

Result<std::vector<std::string>> generate_character_sheet(const Fal_Client& client,
                                                          const Config& cfg, const Character& c,
                                                          const std::string& art_style,
                                                          const std::string& genre,
                                                          const std::string& audience) {
    Result<std::vector<std::string>> out;
    // The request checks run once for the whole sheet; queue slots are then taken per pose.
    out.error = fal_request_checks(cfg, client.queue);
    if (!is_ok(out.error)) return out;

    const Vocabulary v = vocabulary(art_style, genre, audience);
    const std::string sentence = character_sentence(c, art_style);
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < CHARACTER_SHEET_POSES.size(); ++i) {
        // When no slot can be taken, the sheet ends with an error and drops any pose URLs already
        // obtained.
        if (!try_acquire_slot(*client.queue)) {
            out.error = generation_error("fal queue saturated");
            return out;
        }
        std::vector<std::string> references;
        // Each pose after the first success uses that first URL as its reference: if the front
        // pose fails and three-quarter succeeds, profile and back both reference the three-quarter
        // image.
        if (!urls.empty()) references.push_back(urls.front());
        const std::string prompt =
            v.style + ". " + sentence + ", " + CHARACTER_SHEET_POSES[i].prompt_suffix +
            ", character sheet, clean background, studio lighting, white background, centered "
            "composition. " +
            prompt_tail(v);
        // The seed comes from a project or a service reply and may be any
        // 64-bit value: the pose index is added with wrap-around, not overflow.
        const auto seed = static_cast<std::int64_t>(static_cast<std::uint64_t>(c.seed) + i);
        const Request req{prompt, FAL_CHARACTER_NEGATIVE_PROMPT, seed, "square_hd", std::move(references),
                          FAL_REFERENCE_STRENGTH};
        // Calling send_request directly bypasses attempt_loop and its backoff waits; the slot is
        // released right after, so each pose holds it only for its own call.
        Fal_Transport_Result r = send_request(client, cfg, req);
        release_slot(*client.queue);
        // One attempt per pose: a failed pose is left out, without retry.
        if (is_ok(r.err) && r.status_code < 400 && is_web_url(r.image_url)) {
            urls.push_back(std::move(r.image_url));
        }
    }
    // Any success, even a single pose, makes the sheet succeed with fewer than four URLs.
    if (urls.empty()) {
        out.error = generation_error("all character sheet poses failed");
        return out;
    }
    out.value = std::move(urls);
    out.error = ok();
    return out;
}

Result<std::vector<std::string>> generate_character_sheet(const Fal_Client& client,
                                                          const Config& cfg, const Character& c,
                                                          const std::string& art_style) {
    return generate_character_sheet(client, cfg, c, art_style, "", "");
}

Result<Panel_Image> generate_panel_image_stub(const Config& cfg, const Panel& panel,
                                              const std::vector<Character>& characters,
                                              const std::string& art_style,
                                              const std::string& project_id,
                                              const std::string& genre,
                                              const std::string& audience) {
    // The queue and client live only for this call; declaring the queue first means it is
    // destroyed after the client that points at it.
    Fal_Generation_Queue queue = new_fal_queue(2);
    const Fal_Client client = new_fal_client(&queue);
    return generate_panel_image(client, cfg, panel, characters, art_style, project_id, genre,
                                audience);
}

Result<Panel_Image> generate_panel_image_stub(const Config& cfg, const Panel& panel,
                                              const std::vector<Character>& characters,
                                              const std::string& art_style,
                                              const std::string& project_id) {
    return generate_panel_image_stub(cfg, panel, characters, art_style, project_id, "", "");
}

Result<Panel_Map<Panel_Image>> generate_all_panels_batched_stub(
    const Config& cfg, const std::vector<Panel>& panels, const std::vector<Character>& characters,
    const std::string& art_style, const std::string& project_id, const std::string& genre,
    const std::string& audience) {
    // No progress callback is passed, so the batch reports nothing while it runs.
    Fal_Generation_Queue queue = new_fal_queue(2);
    const Fal_Client client = new_fal_client(&queue);
    return generate_all_panels_batched(client, cfg, panels, characters, art_style, project_id, genre, audience);
}

Result<std::string> generate_character_reference_stub(const Config& cfg, const Character& c,
                                                      const std::string& art_style,
                                                      const std::string& genre,
                                                      const std::string& audience) {
    Fal_Generation_Queue queue = new_fal_queue(2);
    const Fal_Client client = new_fal_client(&queue);
    return generate_character_reference(client, cfg, c, art_style, genre, audience);
}

Result<std::string> generate_character_reference_stub(const Config& cfg, const Character& c,
                                                      const std::string& art_style) {
    return generate_character_reference_stub(cfg, c, art_style, "", "");
}

Result<std::vector<std::string>> generate_character_sheet_stub(const Config& cfg,
                                                               const Character& c,
                                                               const std::string& art_style,
                                                               const std::string& genre,
                                                               const std::string& audience) {
    Fal_Generation_Queue queue = new_fal_queue(2);
    const Fal_Client client = new_fal_client(&queue);
    return generate_character_sheet(client, cfg, c, art_style, genre, audience);
}

Result<std::vector<std::string>> generate_character_sheet_stub(const Config& cfg,
                                                               const Character& c,
                                                               const std::string& art_style) {
    return generate_character_sheet_stub(cfg, c, art_style, "", "");
}

}  // namespace inkloom
