#pragma once
// The one way a panel image is fetched from the web, for the export of every
// program and the desktop's download folder: curl held to http(s) (also on
// redirects), failing on an HTTP error status, within the download limits
// (connect time, deadline, image size), its output written to the file by
// the wait on curl, which stops at the size limit even when the server sends
// no length. The file is then checked like a local panel image (a PNG, JPEG
// or WebP image by its bytes). On any failure the file is removed: nothing
// half written or foreign is left to be read as the image.

#include <string>
#include <vector>

#include "shared/errors.h"

namespace inkloom {

// curl's argument vector for one download to standard output, "--" and the url last.
std::vector<std::string> image_download_arguments(const std::string& url);

// Fetches the image behind url into out_path (made or truncated). Network
// errors (recoverable) with these messages: "only http and https urls can
// be downloaded", "command failed to execute: %v" (curl not started),
// "command failed: %s" (curl failed: its standard error), "timed out: no
// complete reply within 60 s (connect limit 15 s)", "too large: more than
// the 81 MB limit", "downloaded file: not a PNG, JPEG or WebP image" (or
// another reason of the image check), "cannot write the download: %v";
// "stopped: the program is ending" is not recoverable.
App_Error download_image(const std::string& url, const std::string& out_path);

// " (<path or url>)": where a panel's image came from, for its messages,
// with its control characters made visible (a line break in a URL does not
// break the message, a NUL byte shows as "\x00").
std::string shown_source(const std::string& source);

// download_image for the image of one panel, its failure naming the panel
// and the url: "failed to download panel image %s (%s): %s" with the panel
// id, the url and download_image's message (code and recoverable flag as
// download_image gave them).
App_Error download_panel_image(const std::string& panel_id, const std::string& url, const std::string& out_path);

}  // namespace inkloom
