#include "gui/images/image_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "adapters/export_scripts.h"
#include "adapters/local_images.h"
#include "gui/images/download_cache.h"
#include "gui/images/string_pool.h"
#include "shared/hash.h"
#include "shared/path_walk.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

// Only the frame loop's thread reads and writes these; the workers hand
// their results over through the fetch pool.
struct Download_Caches {
    std::unordered_map<std::string_view, std::string_view> paths;  // URL -> local path (both pooled)
    std::unordered_map<std::string_view, std::string> failed;      // URL (pooled) -> why its download failed
    std::unordered_map<std::string_view, bool> fetching;           // URLs queued or downloading (pooled)
};

Image_Download_Start& download_start() {
    static Image_Download_Start start = start_image_download;
    return start;
}

Download_Caches& caches() {
    static Download_Caches c;
    return c;
}

// Forgets the downloads whose files the cache limit removed, so that a URL
// shown again is downloaded again.
void forget_removed(Download_Caches& c, const std::vector<std::string>& removed) {
    if (removed.empty()) return;
    std::erase_if(c.paths, [&](const auto& entry) {
        return std::find(removed.begin(), removed.end(), entry.second) != removed.end();
    });
}

// On a worker thread: the URL's image into the download folder. A file
// from an earlier run is used when it is an image; a regular file there
// that is none is replaced by a fresh download.
Finished_Fetch fetch_into_download_folder(const std::string& url) {
    Finished_Fetch done;
    // Nothing is looked at, removed or written in a folder that cannot be
    // made, or only through another user's link, or that someone else can
    // put pictures into under the cache's names (walk_to_assets_folder): the
    // reason is the failure. The folder is walked to once; the image's file
    // is found, touched, written and trimmed through that one handle.
    const std::string folder_path(IMAGE_DOWNLOAD_FOLDER);
    const Write_Target folder = walk_to_assets_folder(folder_path);
    done.error = folder.refusal;
    if (!done.error.empty()) return done;
    const std::string name = download_file_name(url);
    const std::string local_path = folder_path + "/" + name;
    const Write_Target target = walk_to_file_in(folder, name);
    if (reuse_cached_download(target)) {
        done.path = local_path;
        return done;
    }
    done.error = download_to_cache(url, target);
    if (!done.error.empty()) return done;
    done.path = local_path;
    for (const std::string& removed : trim_download_cache(folder, resource_limits().max_download_cache_bytes, name)) {
        done.removed.push_back(folder_path + "/" + removed);
    }
    return done;
}

}  // namespace

std::string download_file_name(std::string_view url) {
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(url)));
    return "img_" + std::string(hash) + file_ext_from_url(url);
}

void start_image_download(const std::string& url, const std::string& panel_id) {
    queue_image_fetch(url, panel_id, fetch_into_download_folder);
}

Image_Download_Start install_image_download_start(Image_Download_Start start) {
    if (!start) start = start_image_download;
    return std::exchange(download_start(), std::move(start));
}

Image_Path find_image_path(std::string_view url, std::string_view panel_id) {
    if (is_file_url(url)) return {Image_Path_State::Ready, find_local_image(file_url_path(url)).path, ""};
    if (!is_web_url(url)) {
        if (url.empty()) return {};
        const unsigned char first = static_cast<unsigned char>(url.front());
        if (first >= 32 && first <= 126) return {Image_Path_State::Ready, std::string(url), ""};
        return {};
    }
    Download_Caches& c = caches();
    if (auto found = c.paths.find(url); found != c.paths.end()) {
        return {Image_Path_State::Ready, std::string(found->second), ""};
    }
    if (auto failed = c.failed.find(url); failed != c.failed.end()) return {Image_Path_State::Failed, "", failed->second};
    if (!c.fetching.contains(url)) {
        const std::string_view kept = pool_clone(url);
        c.fetching.emplace(kept, true);
        download_start()(std::string(kept), std::string(panel_id));
    }
    return {Image_Path_State::Fetching, "", ""};
}

std::vector<Finished_Fetch> collect_image_fetches() {
    std::vector<Finished_Fetch> finished = take_finished_fetches();
    Download_Caches& c = caches();
    for (const Finished_Fetch& done : finished) {
        const std::string_view url = pool_clone(done.url);
        c.fetching.erase(url);
        forget_removed(c, done.removed);
        if (done.path.empty()) {
            c.failed[url] = done.error;
        } else {
            c.paths[url] = pool_clone(done.path);
        }
    }
    return finished;
}

std::size_t recorded_image_urls() { return caches().paths.size() + caches().failed.size(); }

void keep_image_urls_only(const std::vector<std::string_view>& urls) {
    const std::unordered_set<std::string_view> held(urls.begin(), urls.end());
    Download_Caches& c = caches();
    std::erase_if(c.paths, [&](const auto& entry) { return !held.contains(entry.first); });
    std::erase_if(c.failed, [&](const auto& entry) { return !held.contains(entry.first); });
    std::unordered_set<std::string_view> in_use;
    for (const auto& [url, path] : c.paths) in_use.insert({url, path});
    for (const auto& [url, why] : c.failed) in_use.insert(url);
    for (const auto& [url, queued] : c.fetching) in_use.insert(url);
    pool_release_unused([&](std::string_view text) { return in_use.contains(text); });
}

void stop_image_downloads() {
    stop_image_fetches();
    caches().fetching.clear();
}

void reset_image_download_caches_for_tests() {
    stop_image_downloads();
    caches() = Download_Caches{};
}

}  // namespace inkloom
