#pragma once
// The panel texture cache of GUI_App_State: each panel's image is loaded into
// a texture and kept under a bounded key of the panel id (element_key: the
// id itself unless it is long), so a lookup costs the same for any id. A
// view asks for the texture with the largest box it draws the image into:
// the texture is made at most that size
// (with a margin, never larger than the image), and made anew, larger, only
// when a larger box asks for it. The textures' memory is bounded: past the
// limit the textures drawn least recently go first, never one drawn in the
// current frame. Whoever replaces a panel's image (or the whole project)
// evicts the entries concerned; the cache never compares URLs of loaded
// entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/texture_fit.h"
#include "gui/types.h"
#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t PANEL_TEXTURE_RESERVE = 256;
// The textures' pixel memory kept at most (4 bytes a pixel): with the rest of
// the window (about 150 MB) the program stays under 400 MB.
inline constexpr std::size_t PANEL_TEXTURE_BYTE_LIMIT = std::size_t{192} << 20;
// The decoded pixels a frame makes into textures at most (one texture is
// always made), so a page of large images reaches the screen over a few
// frames instead of holding one.
inline constexpr std::size_t PANEL_TEXTURE_UPLOAD_BYTES_PER_FRAME = std::size_t{16} << 20;
struct Panel_Texture_Result {
    Texture2D texture{};  // zero when ok is false
    bool ok = false;
};

// An empty cache with room for 256 entries and the memory limit.
Panel_Texture_Cache new_panel_texture_cache();

// Starts a frame: textures handed out from now on count as drawn in it, and
// the images decoded beside the frame since the last one are taken in.
// Decoded pixels of a panel not drawn in the last frame are let go.
void begin_panel_texture_frame(Panel_Texture_Cache& cache);

// The cached texture of the panel when there is one (url is not looked at);
// otherwise the url is resolved and loaded, at the image's own size. A
// local file is read only after the image check (a regular file within the
// size limit, an image by its bytes, at most PANEL_IMAGE_MAX_PIXELS by its
// header) and decoded by the kind its bytes are. A web image is downloaded
// in the background: until it is there, the panel counts as loading and no
// texture comes back. On a platform that decodes beside the frame (the
// window's: decode_image_within and upload_image) a local file is read,
// checked and decoded on a worker thread (image_decodes.h) and the panel
// counts as loading until a later frame makes its texture, within
// PANEL_TEXTURE_UPLOAD_BYTES_PER_FRAME; a failure there is recorded as
// above. A panel whose image did not load with this url is
// not tried again until its url changes, it is evicted, or the local file it
// read appears or changes (its size, time or the file itself; looked at with
// one stat at most once a second by the window clock); the failure is kept
// as the panel's problem and as a message for the status line. An image read
// again after such a change and loaded is counted in the cache's reloads.
Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url);

// The panel's texture for drawing fitted into box in this frame (nullptr
// when there is none): loaded on first sight, made anew when the box needs
// more pixels than the texture has (and the image has them). The pointer
// stays valid until the texture is evicted or cleared; a texture handed out
// in the current frame is never evicted to make room.
const Texture2D* panel_texture_for_box(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url,
                                       Texture_Box box);

// Whether the panel's web image is being downloaded, or its image decoded
// beside the frame (nothing to draw yet).
bool panel_image_loading(const Panel_Texture_Cache& cache, std::string_view panel_id);
// Why the panel's image did not load ("" when it did or was not tried):
// "<path>: not a regular file", "<path>: 16000 x 16000 pixels, more than
// ...", "download of <url> failed: <reason>", "<path>: the image does not
// decode", "no image file at \"<url>\"".
std::string_view panel_image_problem(const Panel_Texture_Cache& cache, std::string_view panel_id);
// The failures recorded since the last call, as status messages:
// "Panel <id> image failed to load: <why>".
std::vector<std::string> take_panel_image_reports(Panel_Texture_Cache& cache);
// The panels whose image loaded after a failure since the last call: the
// failure's message and "Panel <id> image loaded", which takes its place
// on the status line while that still shows the failure.
std::vector<std::pair<std::string, std::string>> take_mended_panel_images(Panel_Texture_Cache& cache);

// The pixel memory of the cached textures, at 4 bytes a pixel.
std::size_t panel_texture_bytes(const Panel_Texture_Cache& cache);

// Unloads the panel's texture and forgets it (and any failure recorded for it).
void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id);
// Unloads every texture and empties the cache; it stays usable. The
// decodes still waiting for the textures are dropped (a replaced project's
// pictures never run before the new project's).
void clear_panel_textures(Panel_Texture_Cache& cache);
// Unloads every texture and releases the cache's storage; when the window closes.
void unload_panel_textures(Panel_Texture_Cache& cache);

}  // namespace inkloom
