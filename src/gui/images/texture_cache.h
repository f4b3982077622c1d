#pragma once
// The panel texture cache of GUI_App_State: each panel's image is loaded into
// a texture and kept under the panel id. A view asks for the texture with the
// largest box it draws the image into: the texture is made at most that size
// (with a margin, never larger than the image), and made anew, larger, only
// when a larger box asks for it. The textures' memory is bounded: past the
// limit the textures drawn least recently go first, never one drawn in the
// current frame. Whoever replaces a panel's image (or the whole project)
// evicts the entries concerned; the cache never compares URLs of loaded
// entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/texture_fit.h"
#include "gui/types.h"
#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t PANEL_TEXTURE_RESERVE = 256;
// The textures' pixel memory kept at most (4 bytes a pixel): with the rest of
// the window (about 150 MB) the program stays under 400 MB.
inline constexpr std::size_t PANEL_TEXTURE_BYTE_LIMIT = std::size_t{192} << 20;
struct Panel_Texture_Result {
    Texture2D texture{};  // zero when ok is false
    bool ok = false;
};

// An empty cache with room for 256 entries and the memory limit.
Panel_Texture_Cache new_panel_texture_cache();

// Starts a frame: textures handed out from now on count as drawn in it.
void begin_panel_texture_frame(Panel_Texture_Cache& cache);

// The cached texture of the panel when there is one (url is not looked at);
// otherwise the url is resolved (downloading a web image once) and loaded,
// at the image's own size. A panel whose image failed to load with this url
// is not tried again until its url changes or it is evicted.
Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url);

// The panel's texture for drawing fitted into box in this frame (nullptr
// when there is none): loaded on first sight, made anew when the box needs
// more pixels than the texture has (and the image has them). The pointer
// stays valid until the texture is evicted or cleared; a texture handed out
// in the current frame is never evicted to make room.
const Texture2D* panel_texture_for_box(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url,
                                       Texture_Box box);

// The pixel memory of the cached textures, at 4 bytes a pixel.
std::size_t panel_texture_bytes(const Panel_Texture_Cache& cache);

// Unloads the panel's texture and forgets it (and any failure recorded for it).
void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id);
// Unloads every texture and empties the cache; it stays usable.
void clear_panel_textures(Panel_Texture_Cache& cache);
// Unloads every texture and releases the cache's storage; when the window closes.
void unload_panel_textures(Panel_Texture_Cache& cache);

}  // namespace inkloom
