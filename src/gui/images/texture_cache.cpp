#include "gui/images/texture_cache.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "gui/images/image_decodes.h"
#include "gui/images/image_paths.h"
#include "gui/view_helpers/element_ids.h"
#include "platform/panel_image_file.h"
#include "platform/platform.h"
#include "shared/resource_limits.h"
#include "shared/words.h"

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

// How often the local file of a failed image is looked at again.
constexpr double FAILED_FILE_CHECK_SECONDS = 1.0;

// The file at path as stat sees it now (absent when nothing is there).
Failed_Image_File look_at_file(const std::string& path, double now) {
    Failed_Image_File file{.path = path, .checked_at = now};
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return file;
    file.present = true;
    file.size = static_cast<std::int64_t>(st.st_size);
    file.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    file.inode = static_cast<std::uint64_t>(st.st_ino);
    return file;
}

bool same_file(const Failed_Image_File& a, const Failed_Image_File& b) {
    return a.path == b.path && a.present == b.present && a.size == b.size && a.mtime_ns == b.mtime_ns &&
           a.inode == b.inode;
}

// The cache's entries are kept under a bounded key of the panel's id, so
// that looking a panel up costs the same however long its id is.
std::string cache_key(std::string_view panel_id) { return std::string(element_key(panel_id)); }

// The status message of the panel's failure (record_failure's).
std::string failure_message(std::string_view panel_id, std::string_view why) {
    return "Panel " + std::string(panel_id) + " image failed to load: " + std::string(why);
}

// Remembers that the panel's image at url did not load, and why; the
// status line is to say so once. file: the local file that was read, as
// it was before the read, if any, so that a change to it is noticed.
void record_failure(Panel_Texture_Cache& cache, const std::string& id, std::string_view panel_id,
                    std::string_view url, std::string why, const Failed_Image_File* file = nullptr) {
    why = std::string(trim_space(why));  // curl's own message ends its line
    cache.loading.erase(id);
    cache.failed_urls[id] = std::string(url);
    if (file != nullptr) {
        cache.failed_files[id] = *file;
    } else {
        cache.failed_files.erase(id);
    }
    cache.unreported.push_back(failure_message(panel_id, why));
    cache.problems[id] = std::move(why);
}

// Whether the panel's image, which did not load with url, is to be read
// again: its local file appeared or changed (size, time or the file itself)
// since. One stat at most once a second per panel; an image that came from
// no local file (a failed download) is not tried again.
bool failed_file_changed(Panel_Texture_Cache& cache, const std::string& id, std::string_view panel_id,
                         std::string_view url) {
    const auto failed = cache.failed_files.find(id);
    if (failed == cache.failed_files.end()) return false;
    const double now = gui_now();
    if (now - failed->second.checked_at < FAILED_FILE_CHECK_SECONDS) return false;
    failed->second.checked_at = now;
    // Looked up again: a relative image may be found at its other place now.
    const Image_Path where = find_image_path(url, panel_id);
    if (where.state != Image_Path_State::Ready) return false;
    return !same_file(look_at_file(where.path, now), failed->second);
}

// Keeps a texture made for the panel (its image of image_width x
// image_height), replacing a smaller one; the panel's failure is forgotten,
// and its message is kept as mended.
void keep_texture(Panel_Texture_Cache& cache, const std::string& id, std::string_view panel_id,
                  const Loaded_Texture& loaded, bool retry) {
    if (retry) ++cache.reloads;
    cache.loading.erase(id);
    cache.failed_urls.erase(id);
    cache.failed_files.erase(id);
    if (const auto failed = cache.problems.find(id); failed != cache.problems.end()) {
        cache.mended.emplace_back(failure_message(panel_id, failed->second),
                                  "Panel " + std::string(panel_id) + " image loaded");
        cache.problems.erase(failed);
    }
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
}

// The panel waits for its picture: it shows as loading unless an older
// texture of it is still drawn.
void wait_for_picture(Panel_Texture_Cache& cache, const std::string& id) {
    if (!cache.textures.contains(id)) cache.loading.insert(id);
}

// Starts decoding the local file at path for box beside the frame.
void start_decode(Panel_Texture_Cache& cache, const std::string& id, std::string_view url, const std::string& path,
                  Texture_Box box, bool retry, const Failed_Image_File& file) {
    const std::uint64_t max_bytes = resource_limits().max_image_bytes;
    auto decode = desktop_platform().decode_image_within;
    const std::uint64_t ticket =
        queue_image_decode(Image_Decode_Queue::Textures, id, [path, max_bytes, box, decode = std::move(decode)] {
            return decode_panel_image_file(path, max_bytes, box, decode);
        });
    cache.decoding[id] = Panel_Image_Decode{
        .url = std::string(url), .ticket = ticket, .retry = retry, .file = file, .asked_in_frame = cache.frame};
    wait_for_picture(cache, id);
}

// Makes the texture of a finished decode, or records its failure. Within
// the frame's upload budget only: past it, the pixels wait for the next
// frame. Whether a texture was made.
bool finish_decode(Panel_Texture_Cache& cache, const std::string& id, std::string_view panel_id,
                   std::string_view url, Panel_Image_Decode& decode) {
    if (!decode.problem.empty()) {
        const Failed_Image_File file = decode.file;
        std::string why = std::move(decode.problem);
        cache.decoding.erase(id);
        record_failure(cache, id, panel_id, url, std::move(why), &file);
        return false;
    }
    const std::size_t bytes = decode.pixels.rgba.size();
    if (cache.frame_upload_bytes > 0 && cache.frame_upload_bytes + bytes > PANEL_TEXTURE_UPLOAD_BYTES_PER_FRAME) {
        wait_for_picture(cache, id);
        return false;
    }
    cache.frame_upload_bytes += bytes;
    ++cache.uploads;
    const Texture2D texture = desktop_platform().upload_image(decode.pixels);
    const Loaded_Texture loaded{texture, decode.pixels.image_width, decode.pixels.image_height};
    const bool retry = decode.retry;
    const Failed_Image_File file = decode.file;
    cache.decoding.erase(id);
    if (texture.id == 0) {
        record_failure(cache, id, panel_id, url, file.path + ": the image does not decode", &file);
        return false;
    }
    keep_texture(cache, id, panel_id, loaded, retry);
    return true;
}

// Loads the panel's image for drawing into box: a local file through the
// image check, a web image once its download finished (until then the
// panel counts as loading). On a platform that decodes beside the frame, a
// local file is decoded on a worker and its texture made by a later call
// (the panel counts as loading meanwhile). Records a failure. id: the
// panel's cache key. Whether a texture was made now.
bool load_into(Panel_Texture_Cache& cache, const std::string& id, std::string_view panel_id, std::string_view url,
               Texture_Box box) {
    const bool beside_frame = decodes_beside_frame(desktop_platform());
    if (beside_frame) {
        if (const auto running = cache.decoding.find(id); running != cache.decoding.end()) {
            running->second.asked_in_frame = cache.frame;
            if (running->second.url != url) {
                cache.decoding.erase(running);  // asked for another image since: started anew below
            } else if (!running->second.done) {
                wait_for_picture(cache, id);
                return false;
            } else {
                return finish_decode(cache, id, panel_id, url, running->second);
            }
        }
    }
    const auto failed = cache.failed_urls.find(id);
    const bool retry = failed != cache.failed_urls.end() && failed->second == url;
    if (retry && !failed_file_changed(cache, id, panel_id, url)) return false;
    const Image_Path where = find_image_path(url, panel_id);
    if (where.state == Image_Path_State::Fetching) {
        cache.loading.insert(id);
        return false;
    }
    if (where.state == Image_Path_State::Failed) {
        record_failure(cache, id, panel_id, url,
                       where.error.empty() ? "no image file at \"" + std::string(url) + "\""
                                           : "download of " + std::string(url) + " failed: " + where.error);
        return false;
    }
    // Looked at before it is read: a file still being written when it was
    // read has changed by the next look.
    const Failed_Image_File file = look_at_file(where.path, gui_now());
    if (beside_frame) {
        start_decode(cache, id, url, where.path, box, retry, file);
        return false;
    }
    const Read_Panel_Image read = read_panel_image_file(where.path, resource_limits().max_image_bytes);
    if (!read.problem.empty()) {
        record_failure(cache, id, panel_id, url, where.path + ": " + read.problem, &file);
        return false;
    }
    const Loaded_Texture loaded = load_texture_within(desktop_platform(), read.image, box);
    if (loaded.texture.id == 0) {
        record_failure(cache, id, panel_id, url, where.path + ": the image does not decode", &file);
        return false;
    }
    keep_texture(cache, id, panel_id, loaded, retry);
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

void begin_panel_texture_frame(Panel_Texture_Cache& cache) {
    cache.frame++;
    cache.frame_upload_bytes = 0;
    // Decodes finished since the last frame wait for their panel's next
    // draw; answers to decodes no longer wanted (the panel was evicted or
    // asked for another image) are dropped.
    for (Decoded_Panel_Image& done : take_decoded_images(Image_Decode_Queue::Textures)) {
        const auto wanted = cache.decoding.find(done.key);
        if (wanted == cache.decoding.end() || wanted->second.ticket != done.ticket) continue;
        wanted->second.done = true;
        wanted->second.pixels = std::move(done.pixels);
        wanted->second.problem = std::move(done.problem);
        ++cache.decodes_taken;
    }
    // Decoded pixels whose panel was not drawn in the last frame are let
    // go: kept, they would hold memory outside the textures' limit for a
    // panel that may never be drawn again. Drawn again, it is decoded anew.
    std::erase_if(cache.decoding, [&](const auto& entry) {
        const Panel_Image_Decode& decode = entry.second;
        if (!decode.done || decode.asked_in_frame + 1 >= cache.frame) return false;
        cache.loading.erase(entry.first);
        return true;
    });
}

Panel_Texture_Result load_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url) {
    const std::string id = cache_key(panel_id);
    if (auto found = cache.textures.find(id); found != cache.textures.end()) return {found->second, true};
    if (!load_into(cache, id, panel_id, url, Texture_Box{})) return {};
    const auto loaded = cache.textures.find(id);
    if (loaded == cache.textures.end()) return {};
    return {loaded->second, true};
}

const Texture2D* panel_texture_for_box(Panel_Texture_Cache& cache, std::string_view panel_id, std::string_view url,
                                       Texture_Box box) {
    const std::string id = cache_key(panel_id);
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
            if (needed.width > texture.width || needed.height > texture.height) {
                load_into(cache, id, panel_id, url, box);
            }
        }
    } else if (!load_into(cache, id, panel_id, url, box)) {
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

bool panel_image_loading(const Panel_Texture_Cache& cache, std::string_view panel_id) {
    return cache.loading.contains(cache_key(panel_id));
}

std::string_view panel_image_problem(const Panel_Texture_Cache& cache, std::string_view panel_id) {
    const auto found = cache.problems.find(cache_key(panel_id));
    return found != cache.problems.end() ? std::string_view(found->second) : std::string_view();
}

std::vector<std::string> take_panel_image_reports(Panel_Texture_Cache& cache) {
    return std::exchange(cache.unreported, {});
}

std::vector<std::pair<std::string, std::string>> take_mended_panel_images(Panel_Texture_Cache& cache) {
    return std::exchange(cache.mended, {});
}

void evict_panel_texture(Panel_Texture_Cache& cache, std::string_view panel_id) {
    const std::string id = cache_key(panel_id);
    cache.failed_urls.erase(id);
    cache.failed_files.erase(id);
    cache.problems.erase(id);
    cache.loading.erase(id);
    cache.decoding.erase(id);
    cache.uses.erase(id);
    auto found = cache.textures.find(id);
    if (found == cache.textures.end()) return;
    desktop_platform().unload_texture(found->second);
    cache.textures.erase(found);
}

void clear_panel_textures(Panel_Texture_Cache& cache) {
    // The decodes still queued for the textures are dropped: those queued
    // next (the new project's pictures) run as soon as a worker is free.
    stop_image_decodes(Image_Decode_Queue::Textures);
    unload_all(cache);
    cache.textures.clear();
    cache.failed_urls.clear();
    cache.failed_files.clear();
    cache.problems.clear();
    cache.loading.clear();
    cache.decoding.clear();
    cache.uses.clear();
}

void unload_panel_textures(Panel_Texture_Cache& cache) {
    unload_all(cache);
    cache = Panel_Texture_Cache{};
}

}  // namespace inkloom
