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

namespace inkloom {

// Downloads url (see download_image) into a private temporary folder of
// the program's own, then puts the image at local_path as
// move_file_replacing does; on any failure, which leaves local_path as it
// was and no temporary file, why (download_image's message, or the
// write's reason), else the empty text. Safe on any thread.
std::string download_to_cache(std::string_view url, const std::string& local_path);

// Whether the file at local_path may be used as the downloaded image: an
// image within the size limit. When it may, it counts as used now (the
// modification time of the very file checked is set, through its
// descriptor), so the cache keeps it longest.
bool reuse_cached_download(const std::string& local_path);

// Whether a file name is one of the cache's images: "img_", 16 lowercase
// hexadecimal digits and an extension of 1 to 5 letters or digits.
bool is_cached_download_name(std::string_view name);

// Removes the folder's cached images, oldest modification first, until
// they take max_bytes or less; the file named keep (a path in folder) stays
// whatever its size. Temporary download files older than a minute (left
// by a run that was killed) go too. The folder is walked to as a write
// walks (another user's link on the way is not followed) and worked on
// through that one handle. The paths removed, as folder + "/" + name.
std::vector<std::string> trim_download_cache(const std::string& folder, std::uint64_t max_bytes,
                                             const std::string& keep);

}  // namespace inkloom
