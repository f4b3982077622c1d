#include "gui/images/texture_cache.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gui/images/image_paths.h"
#include "gui/images/string_pool.h"
#include "platform/platform.h"

namespace inkloom {

namespace {

void unload_all(Panel_Texture_Cache& cache) {
    const Desktop_Platform& platform = desktop_platform();
    for (auto& [id, texture] : cache.textures) platform.unload_texture(texture);
}

std::size_t texture_bytes(const Texture2D& texture) {
    return static_cast<std::size_t>(std::max(texture.width, 0)) * static_cast<std::size_t>(std::max(texture.height, 0)) * 4;
}

// Unloads textures drawn least recently, never one drawn in this frame,
// until the cache is within its limit (or nothing more may go).
void keep_within_limit(Panel_Texture_Cache& cache) {
    if (cache.byte_limit == 0) return;
    std::size_t bytes = panel_texture_bytes(cache);
    bool evicted = false;
    while (bytes > cache.byte_limit) {
        auto oldest = cache.textures.end();
        std::uint64_t oldest_frame = cache.frame;
        for (auto it = cache.textures.begin(); it != cache.textures.end(); ++it) {
            const auto use = cache.uses.find(it->first);
            const std::uint64_t drawn = use != cache.uses.end() ? use->second.drawn_in_frame : 0;
            if (drawn < oldest_frame) {
                oldest_frame = drawn;
                oldest = it;
            }
        }
        if (oldest == cache.textures.end()) break;
        bytes -= texture_bytes(oldest->second);
        desktop_platform().unload_texture(oldest->second);
        cache.uses.erase(oldest->first);
        cache.textures.erase(oldest);
        evicted = true;
    }
    // Software GL keeps texture pixels in the process's heap: what was let go
    // is handed back to the system, or the memory would stay taken.
    if (evicted) ::malloc_trim(0);
}

// Loads the panel's image for drawing into box; records a failure. The URL
// goes into the process-lifetime pool only here (the download caches keep
// it), so a screen shown every frame never grows memory.
bool load_into(Panel_Texture_Cache& cache, const std::string& id, std::string_view url, Texture_Box box) {
    if (auto failed = cache.failed_urls.find(id); failed != cache.failed_urls.end() && failed->second == url) {
        return false;
    }
    const std::string path = resolve_image_path(pool_clone(url));
    if (path.empty()) return false;
    const Loaded_Texture loaded = load_texture_within(desktop_platform(), path, box);
    if (loaded.texture.id == 0) {
        cache.failed_urls[id] = std::string(url);
        return false;
    }
    cache.failed_urls.erase(id);
    auto [entry, inserted] = cache.textures.try_emplace(id, loaded.texture);
    if (!inserted) {
        // Made anew, larger: the entry (and pointers to it) stays.
        desktop_platform().unload_texture(entry->second);
        entry->second = loaded.texture;
    }
    Panel_Texture_Use& use = cache.uses[id];
    use.drawn_in_frame = cache.frame;
    use.image_width = loaded.image_width;
    use.image_height = loaded.image_height;
    keep_within_limit(cache);
    return true;
}

}  // namespace

Panel_Texture_Cache new_panel_texture_cache() {
    Panel_Texture_Cache cache;
    cache.textures.reserve(PANEL_TEXTURE_RESERVE);
    cache.uses.reserve(PANEL_TEXTURE_RESERVE);
    cache.byte_limit = PANEL_TEXTURE_BYTE_LIMIT;
    return cache;
}

void begin_panel_texture_frame(Panel_Texture_Cache& cache) { cache.frame++; }

Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url) {
    const std::string id(panel_id);
    if (auto found = cache.textures.find(id); found != cache.textures.end()) return {found->second, true};
    if (!load_into(cache, id, url, Texture_Box{})) return {};
    const auto loaded = cache.textures.find(id);
    if (loaded == cache.textures.end()) return {};
    return {loaded->second, true};
}

const Texture2D* panel_texture_for_box(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url,
                                       Texture_Box box) {
    const std::string id(panel_id);
    auto found = cache.textures.find(id);
    if (found != cache.textures.end()) {
        Panel_Texture_Use& use = cache.uses[id];
        use.drawn_in_frame = cache.frame;
        const Texture2D& texture = found->second;
        // Made anew only when the box needs more pixels than the texture has
        // and the image has more to give.
        if (use.image_width > texture.width || use.image_height > texture.height) {
            const Texture_Size needed = panel_texture_size(use.image_width, use.image_height,
                                                           {box.width / PANEL_TEXTURE_MARGIN,
                                                            box.height / PANEL_TEXTURE_MARGIN});
            if (needed.width > texture.width || needed.height > texture.height) load_into(cache, id, url, box);
        }
    } else if (!load_into(cache, id, url, box)) {
        return nullptr;
    }
    found = cache.textures.find(id);
    if (found == cache.textures.end() || found->second.id == 0) return nullptr;
    return &found->second;
}

std::size_t panel_texture_bytes(const Panel_Texture_Cache& cache) {
    std::size_t bytes = 0;
    for (const auto& [id, texture] : cache.textures) bytes += texture_bytes(texture);
    return bytes;
}

void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id) {
    const std::string id(panel_id);
    cache.failed_urls.erase(id);
    cache.uses.erase(id);
    auto found = cache.textures.find(id);
    if (found == cache.textures.end()) return;
    desktop_platform().unload_texture(found->second);
    cache.textures.erase(found);
}

void clear_panel_textures(Panel_Texture_Cache& cache) {
    unload_all(cache);
    cache.textures.clear();
    cache.failed_urls.clear();
    cache.uses.clear();
}

void unload_panel_textures(Panel_Texture_Cache& cache) {
    unload_all(cache);
    cache = Panel_Texture_Cache{};
}

}  // namespace inkloom
