/*
 * Keeps one process-wide map, guarded by a mutex, from a relative image path as a project holds it
 * to its working-folder reading, and resolves local images against that map or against a copy
 * taken earlier. Loads fill it with remember_working_folder_image and prune it with
 * keep_working_folder_images_only. Background work copies it with remembered_local_image_places
 * and resolves through the second find_local_image, and restore_local_image_places swaps a copy
 * back. A lookup tries the path first and consults the map only when nothing is there.
 */
#include "adapters/local_images.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

namespace inkloom {

namespace {

// The working-folder places of the relative images of loaded projects, by
// the path the project holds. Loads write it; readers (also export threads)
// read it.
struct Working_Folder_Places {
    std::mutex mutex;
    Local_Image_Places by_path;
};

Working_Folder_Places& working_folder_places() {
    // A function-local static is built on first use without a race, so no caller depends on static
    // initialization order.
    static Working_Folder_Places places;
    return places;
}

}  // namespace

bool something_at(const std::string& path) {
    struct stat st {};
    // An empty path is never passed to stat; any stat failure, such as a missing permission, also
    // counts as nothing there.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

void remember_working_folder_image(const std::string& path, const std::string& working_path) {
    Working_Folder_Places& places = working_folder_places();
    const std::lock_guard<std::mutex> lock(places.mutex);
    // A later load replaces the earlier place for the same path.
    places.by_path.insert_or_assign(path, working_path);
}

void keep_working_folder_images_only(const std::set<std::string, std::less<>>& paths) {
    Working_Folder_Places& places = working_folder_places();
    const std::lock_guard<std::mutex> lock(places.mutex);
    std::erase_if(places.by_path, [&](const auto& entry) { return !paths.contains(entry.first); });
}

namespace {

// path itself when something is there, else the working-folder place
// second when it differs and something is there, else path with both named.
Local_Image local_image_at(std::string first, const std::string& second) {
    // With no second place, or the same one, the first is returned even when nothing is there, and
    // only it is named.
    if (second.empty() || second == first) return {first, first};
    if (something_at(second)) return {second, second};
    // Neither place has anything: the reader still gets path, and the message names both, e.g.
    // "assets/a.png or, from the working folder, /w/assets/a.png".
    std::string places = first + " or, from the working folder, " + second;
    return {std::move(first), std::move(places)};
}

}  // namespace

Local_Image_Places remembered_local_image_places() {
    Working_Folder_Places& places = working_folder_places();
    const std::lock_guard<std::mutex> lock(places.mutex);
    // A copy is returned so the caller reads it without holding the lock.
    return places.by_path;
}

void restore_local_image_places(Local_Image_Places places) noexcept {
    Working_Folder_Places& recorded = working_folder_places();
    const std::lock_guard<std::mutex> lock(recorded.mutex);
    // Swapping under the lock allocates nothing; the replaced places are destroyed with the
    // parameter after the lock is released.
    recorded.by_path.swap(places);
}

Local_Image find_local_image(std::string_view path) {
    std::string first(path);
    // An empty path, or one with something at it, never takes the lock.
    if (first.empty() || something_at(first)) return {first, first};
    std::string second;
    {
        Working_Folder_Places& places = working_folder_places();
        const std::lock_guard<std::mutex> lock(places.mutex);
        const auto found = places.by_path.find(path);
        if (found != places.by_path.end()) second = found->second;
    }
    return local_image_at(std::move(first), second);
}

// No lock here: the places belong to the caller.
Local_Image find_local_image(std::string_view path, const Local_Image_Places& places) {
    std::string first(path);
    if (first.empty() || something_at(first)) return {first, first};
    const auto found = places.find(path);
    return local_image_at(std::move(first), found != places.end() ? found->second : std::string());
}

}  // namespace inkloom
