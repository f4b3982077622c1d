#pragma once
// Turns a panel image URL into a local file to load: "file://" URLs and plain
// paths are used as they are; web images are downloaded once per run with
// curl into "./assets" and remembered, and so are the URLs whose download
// failed (with the reason). A download runs in the background (see
// image_fetches.h): the first look at a web URL starts it and answers
// "fetching"; the frame loop collects what finished, after which the URL
// answers with its file or its failure.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/images/image_fetches.h"
#include "platform/assets_folder.h"

namespace inkloom {

enum class Image_Path_State { Ready, Fetching, Failed };

struct Image_Path {
    Image_Path_State state = Image_Path_State::Failed;
    std::string path;   // Ready: the local file to read
    std::string error;  // Failed: why there is none ("" when the URL names nothing)
};

// Where the image of url is now, without waiting:
//   "file://..."            Ready, the text after the prefix, or the
//                           working-folder place of a loaded project's
//                           relative image when only that has the file
//                           (local_images.h)
//   (schemes in any case: "FILE://", "HTTP://" too)
//   not http:// or https:// Ready with the text itself when its first byte
//                           is printable ASCII, else Failed
//   http(s)                 Ready with "./assets/img_<hash of the whole
//                           URL><extension>" once downloaded (a file there
//                           from an earlier run is taken when it is an
//                           image); Fetching while the download runs (the
//                           first look queues it, for panel_id); Failed,
//                           for the rest of the run (while the open
//                           project holds the URL), when it failed.
Image_Path find_image_path(std::string_view url, std::string_view panel_id = {});

// How the first look at a web URL starts its download for panel_id; the
// download's end comes back through take_finished_fetches (image_fetches.h).
using Image_Download_Start = std::function<void(const std::string& url, const std::string& panel_id)>;

// The window's own start: the download into the download folder, queued
// for a background worker.
void start_image_download(const std::string& url, const std::string& panel_id);

// Installs how downloads are started (start_image_download until changed;
// nullptr puts it back) and returns the one it replaces. Only the frame
// loop's thread calls it, so tests can keep the window's downloads off the
// network.
Image_Download_Start install_image_download_start(Image_Download_Start start);

// Records the downloads finished since the last call (their files, or their
// failures) and returns them, for the frame loop to report.
std::vector<Finished_Fetch> collect_image_fetches();

// Stops the downloads under way (when the window closes): they count as
// never started, so a later look starts them again.
void stop_image_downloads();

// The local file name of a web image: a hash of the whole URL and the URL's
// extension (".png" when it has none that looks like one), so two URLs never
// share a file because their last path elements match.
std::string download_file_name(std::string_view url);

// How many web URLs have a download or a failure recorded.
std::size_t recorded_image_urls();

// Forgets the downloads and failures recorded for web URLs that urls (those
// of the open project's panels) does not hold, and the pooled texts of
// them, so that a long run holds what the open project shows rather than
// every URL it ever looked at; a URL looked at again is downloaded again
// (or its file in the download folder reused). Downloads under way are
// kept. Only the frame loop's thread calls it.
void keep_image_urls_only(const std::vector<std::string_view>& urls);

// Stops the downloads, then forgets every download and failure recorded so
// far, as at the start of a run. Only tests call it.
void reset_image_download_caches_for_tests();

}  // namespace inkloom
