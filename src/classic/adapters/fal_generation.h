#pragma once
// inkloom-classic's panel images: one request per panel with the art style
// and the panel's description as its prompt; no character descriptions,
// reference images, genre or audience words.

#include <string>
#include <vector>

#include "classic/adapters/fal_client.h"
#include "core/types.h"
#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom::classic {

// The prompt "<art_style> comic panel. <description>".
std::string classic_panel_prompt(const std::string& art_style, const Panel& panel);

// One panel image: "FAL_API_KEY is missing" and "fal queue is not
// configured" (Config) or "fal queue saturated" (Generation) before any
// request; then up to the client's attempts of model "fast-sdxl" with the
// panel seed of page 1, holding one queue slot throughout. The image is
// {url, 1024, 1024, seed, prompt}. The characters are not used.
Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg, const Panel& panel,
                                         const std::vector<Character>& characters, const std::string& art_style,
                                         const std::string& project_id);

// Every panel in list order, one request at a time. On the first failure
// the images gathered so far come back with that panel's error and the
// remaining panels are not requested.
Result<Panel_Map<Panel_Image>> generate_all_panels_batched(const Fal_Client& client, const Config& cfg,
                                                           const std::vector<Panel>& panels,
                                                           const std::vector<Character>& characters,
                                                           const std::string& art_style,
                                                           const std::string& project_id);

// The batch on a queue of capacity 2 and a default client made for this one
// call; genre and audience are not used.
Result<Panel_Map<Panel_Image>> generate_all_panels_batched_stub(
    const Config& cfg, const std::vector<Panel>& panels, const std::vector<Character>& characters,
    const std::string& art_style, const std::string& project_id, const std::string& genre,
    const std::string& audience);

}  // namespace inkloom::classic
