#pragma once
// The desktop's folder of downloaded panel images ("./assets"): a download
// goes to a temporary file beside its place and is renamed into place only
// when it is a whole image within the limits, and the folder's downloaded
// images are kept within the cache limit, the least recently used going
// first. Other files there (the editor's edited images) are never touched.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/path_walk.h"

namespace inkloom {

// Downloads url (see download_image) into a private temporary folder of
// the program's own, then moves the image into the target (move_into: one
// rename from the private folder into the target's folder handle, a copy
// across file systems); on any failure, which leaves the target as it was
// and no temporary file, why (download_image's message, or the write's
// reason), else the empty text. Safe on any thread.
std::string download_to_cache(std::string_view url, const Write_Target& target);
// The same for the file at local_path, walked to once (walk_to_file).
std::string download_to_cache(std::string_view url, const std::string& local_path);

// Whether the file at the target may be used as the downloaded image: an
// image within the size limit, opened by its name in the target's folder
// handle (no link followed there). When it may, it counts as used now (the
// modification time of the very file checked is set, through its
// descriptor), so the cache keeps it longest.
bool reuse_cached_download(const Write_Target& target);
bool reuse_cached_download(const std::string& local_path);

// Whether a file name is one of the cache's images: "img_", 16 lowercase
// hexadecimal digits and an extension of 1 to 5 letters or digits.
bool is_cached_download_name(std::string_view name);

// Removes the cached images of the folder (a target of walk_to_folder),
// oldest modification first, until they take max_bytes or less; the file
// named keep_name stays whatever its size. Temporary download files older
// than a minute (left by a run that was killed) go too. Everything is
// listed, looked at and removed through the folder's handle. The names
// removed.
std::vector<std::string> trim_download_cache(const Write_Target& folder, std::uint64_t max_bytes,
                                             const std::string& keep_name);
// The same for the folder at its path, walked to as a write walks (another
// user's link on the way is not followed); keep is a path in folder, and
// the paths removed are given as folder + "/" + name.
std::vector<std::string> trim_download_cache(const std::string& folder, std::uint64_t max_bytes,
                                             const std::string& keep);

}  // namespace inkloom
