#pragma once
// Turns a panel image URL into a local file to load: "file://" URLs and plain
// paths are used as they are; web images are downloaded once per run with
// curl into "./assets" and remembered, and so are the URLs whose download
// failed. Runs on the caller's thread: a first download blocks it.

#include <string>
#include <string_view>

#include "platform/assets_folder.h"

namespace inkloom {

// The local path to read the image from, or the empty text when there is none.
//   "file://..."            the text after the prefix, or the working-folder
//                           place of a loaded project's relative image when
//                           only that has the file (local_images.h)
//   not http:// or https:// the text itself when its first byte is printable
//                           ASCII, else the empty text
//   http(s)                 "./assets/img_<hash of the whole URL><extension>",
//                           downloaded unless the file is there already
// A web URL whose download failed gives the empty text for the rest of the run.
std::string resolve_image_path(std::string_view url);

// The local file name of a web image: a hash of the whole URL and the URL's
// extension (".png" when it has none that looks like one), so two URLs never
// share a file because their last path elements match.
std::string download_file_name(std::string_view url);

// Forgets every download and failure recorded so far, as at the start of a
// run. Only tests call it.
void reset_image_download_caches_for_tests();

}  // namespace inkloom
