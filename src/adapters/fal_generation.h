#pragma once
// The image requests the program makes: one panel image, every panel of a
// list in turn, a character's front-facing reference portrait and its
// four-pose character sheet. Each goes through a Fal_Client (its transport,
// queue, retries and waits) on the caller's thread.
//
// The operations with genre and audience put those keywords into their
// prompts in builds whose profile says so; the shorter forms leave them out.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adapters/fal_client.h"
#include "core/types.h"
#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom {

struct Character_Sheet_Pose {
    const char* name;
    const char* prompt_suffix;
};

// The poses of a character sheet, in the order in which they are requested.
inline constexpr std::array<Character_Sheet_Pose, 4> CHARACTER_SHEET_POSES{{
    {"front", "front-facing portrait, looking at camera"},
    {"three-quarter", "three-quarter view portrait, slightly turned"},
    {"profile", "side profile view, facing left"},
    {"back", "back view showing hair and outfit from behind"},
}};

inline constexpr const char* FAL_QUALITY_TEXT =
    "high quality, detailed, clean lines, vibrant colors, professional illustration, best "
    "quality, masterpiece";
inline constexpr const char* FAL_PANEL_NEGATIVE_PROMPT =
    "blurry, low quality, distorted face, extra limbs, bad anatomy, deformed, watermark, "
    "signature, text, speech bubble";
inline constexpr const char* FAL_CHARACTER_NEGATIVE_PROMPT =
    "blurry, low quality, distorted face, extra limbs, bad anatomy, deformed, watermark, signature";
inline constexpr float FAL_REFERENCE_STRENGTH = 0.65f;

// Called after each stored panel with (panels done, panels in the batch).
using Panel_Progress = std::function<void(std::int64_t current, std::int64_t total)>;

// One panel image; its url is a pooled copy, its size that of the shot
// type's image size, its seed the panel seed of page 1.
Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg,
                                         const Panel& panel,
                                         const std::vector<Character>& characters,
                                         const std::string& art_style,
                                         const std::string& project_id,
                                         const std::string& genre, const std::string& audience);
Result<Panel_Image> generate_panel_image(const Fal_Client& client, const Config& cfg,
                                         const Panel& panel,
                                         const std::vector<Character>& characters,
                                         const std::string& art_style,
                                         const std::string& project_id);

// Every panel in list order, one request at a time. On the first failure
// the images gathered so far come back with that panel's error and the
// remaining panels are not requested.
Result<Panel_Map<Panel_Image>> generate_all_panels_batched(
    const Fal_Client& client, const Config& cfg, const std::vector<Panel>& panels,
    const std::vector<Character>& characters, const std::string& art_style,
    const std::string& project_id, const std::string& genre, const std::string& audience,
    const Panel_Progress& progress_callback = {});
Result<Panel_Map<Panel_Image>> generate_all_panels_batched(
    const Fal_Client& client, const Config& cfg, const std::vector<Panel>& panels,
    const std::vector<Character>& characters, const std::string& art_style,
    const std::string& project_id, const Panel_Progress& progress_callback = {});

// A front-facing portrait with the character's own seed; a pooled URL.
Result<std::string> generate_character_reference(const Fal_Client& client, const Config& cfg,
                                                 const Character& c,
                                                 const std::string& art_style,
                                                 const std::string& genre,
                                                 const std::string& audience);
Result<std::string> generate_character_reference(const Fal_Client& client, const Config& cfg,
                                                 const Character& c,
                                                 const std::string& art_style);

// One attempt per pose; the first pose that succeeds is the reference of
// every later one. One to four URLs in pose order, or an error when every
// pose failed.
Result<std::vector<std::string>> generate_character_sheet(const Fal_Client& client,
                                                          const Config& cfg, const Character& c,
                                                          const std::string& art_style,
                                                          const std::string& genre,
                                                          const std::string& audience);
Result<std::vector<std::string>> generate_character_sheet(const Fal_Client& client,
                                                          const Config& cfg, const Character& c,
                                                          const std::string& art_style);

// The same operations on a queue of capacity 2 and a default client made
// for this one call.
Result<Panel_Image> generate_panel_image_stub(const Config& cfg, const Panel& panel,
                                              const std::vector<Character>& characters,
                                              const std::string& art_style,
                                              const std::string& project_id,
                                              const std::string& genre,
                                              const std::string& audience);
Result<Panel_Image> generate_panel_image_stub(const Config& cfg, const Panel& panel,
                                              const std::vector<Character>& characters,
                                              const std::string& art_style,
                                              const std::string& project_id);
Result<Panel_Map<Panel_Image>> generate_all_panels_batched_stub(
    const Config& cfg, const std::vector<Panel>& panels, const std::vector<Character>& characters,
    const std::string& art_style, const std::string& project_id, const std::string& genre,
    const std::string& audience);
Result<std::string> generate_character_reference_stub(const Config& cfg, const Character& c,
                                                      const std::string& art_style,
                                                      const std::string& genre,
                                                      const std::string& audience);
Result<std::string> generate_character_reference_stub(const Config& cfg, const Character& c,
                                                      const std::string& art_style);
Result<std::vector<std::string>> generate_character_sheet_stub(const Config& cfg,
                                                               const Character& c,
                                                               const std::string& art_style,
                                                               const std::string& genre,
                                                               const std::string& audience);
Result<std::vector<std::string>> generate_character_sheet_stub(const Config& cfg,
                                                               const Character& c,
                                                               const std::string& art_style);

}  // namespace inkloom
