#pragma once
// The panel texture cache of GUI_App_State: each panel's image is loaded into
// a texture once and kept under the panel id. Whoever replaces a panel's
// image (or the whole project) evicts the entries concerned; the cache never
// compares URLs of loaded entries.

#include <string_view>

#include "gui/types.h"
#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t PANEL_TEXTURE_RESERVE = 256;

struct Panel_Texture_Result {
    Texture2D texture{};  // zero when ok is false
    bool ok = false;
};

// An empty cache with room for 256 entries.
Panel_Texture_Cache new_panel_texture_cache();

// The cached texture of the panel when there is one (url is not looked at);
// otherwise the url is resolved (downloading a web image once) and loaded.
// A panel whose image failed to load with this url is not tried again until
// its url changes or it is evicted.
Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url);

// Unloads the panel's texture and forgets it (and any failure recorded for it).
void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id);
// Unloads every texture and empties the cache; it stays usable.
void clear_panel_textures(Panel_Texture_Cache& cache);
// Unloads every texture and releases the cache's storage; when the window closes.
void unload_panel_textures(Panel_Texture_Cache& cache);

}  // namespace inkloom
