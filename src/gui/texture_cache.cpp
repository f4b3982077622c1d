/*
 * Keeps one loaded texture per panel id, plus the url of each panel whose last load failed, so
 * drawing the same panel again neither reloads nor retries it. Each path that drops entries
 * (eviction, clearing, final unload) first hands their textures to the platform's unload.
 */
#include "gui/texture_cache.h"

#include <string>

#include "gui/image_paths.h"
#include "gui/platform.h"

namespace inkloom {

namespace {

void unload_all(Panel_Texture_Cache& cache) {
    const Desktop_Platform& platform = desktop_platform();
    for (auto& [id, texture] : cache.textures) platform.unload_texture(texture);
}

}  // namespace

Panel_Texture_Cache new_panel_texture_cache() {
    Panel_Texture_Cache cache;
    cache.textures.reserve(PANEL_TEXTURE_RESERVE);
    return cache;
}

Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url) {
    const std::string id(panel_id);
    if (auto found = cache.textures.find(id); found != cache.textures.end()) return {found->second, true};
    // A recorded failure stops a retry only for the same url; a new url falls through to a fresh
    // load.
    if (auto failed = cache.failed_urls.find(id); failed != cache.failed_urls.end() && failed->second == url) {
        return {};
    }
    const std::string path = resolve_image_path(url);
    if (path.empty()) return {};
    const Texture2D texture = desktop_platform().load_texture(path);
    // Texture id 0 marks a failed load; keeping the url here stops repeated attempts with it.
    if (texture.id == 0) {
        cache.failed_urls[id] = std::string(url);
        return {};
    }
    cache.failed_urls.erase(id);
    cache.textures.emplace(id, texture);
    return {texture, true};
}

void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id) {
    const std::string id(panel_id);
    cache.failed_urls.erase(id);
    auto found = cache.textures.find(id);
    if (found == cache.textures.end()) return;
    desktop_platform().unload_texture(found->second);
    cache.textures.erase(found);
}

void clear_panel_textures(Panel_Texture_Cache& cache) {
    unload_all(cache);
    cache.textures.clear();
    cache.failed_urls.clear();
}

void unload_panel_textures(Panel_Texture_Cache& cache) {
    unload_all(cache);
    cache = Panel_Texture_Cache{};
}

}  // namespace inkloom
