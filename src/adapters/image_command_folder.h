#pragma once
// The folder of ImageMagick's own files during one export: its temporary
// files (the pixel cache of a large image, "magick-*") and the resource
// policy it runs under. The folder lies inside the export's temporary
// folder, so the clean-up on success, failure and signal removes them too.

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/magick_policy.h"
#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

// The policy file's text: the resource bounds under which ImageMagick
// decodes every image that the export's own check lets through (at most
// max_pixels pixels, of any shape). The system's policy may cap an image's
// width and height (Debian: 16000 each) and the disk space of its pixel
// cache (Debian: 1 GiB, less than a 128-megapixel image with a colour map or
// a black channel takes at 10 bytes a pixel), so width, height and area are
// raised to max_pixels, and the disk space to 32 bytes a pixel, room for the
// image, its resized copy and the page. Memory and map stay as the system
// has them: a larger image goes to the disk cache in the folder. The user's
// own policy files come after this one and must not be loosened: where they
// name a lower value for one of these four, that value is written instead,
// and where the export could not read them to their end, a limit they do
// not name within what it read is not written at all (ImageMagick then
// takes it from their files, else the system's).
std::string image_command_policy(std::uint64_t max_pixels, const Configured_Limits& user = {});

// Makes the folder (inside an existing one; one that exists is fine) and
// writes its policy.xml for the process-wide pixel limit, kept within the
// limits of the caller's own MAGICK_CONFIGURE_PATH folders; the error is
// "failed to prepare image tool folder: %s", and a policy.xml of the
// caller's that is not a regular file is refused at once, unopened:
// "failed to prepare image tool folder: ImageMagick policy <path>: not a
// regular file" (not recoverable).
App_Error prepare_image_command_folder(const std::string& folder);

// The variables that send an ImageMagick child's temporary files to folder
// and make it read the folder's policy.xml first, then those of the
// folders of user_configure_path (the caller's own MAGICK_CONFIGURE_PATH,
// null or empty when there is none), then the system's. Every file's
// rules for coders and paths stay in force; a resource limit comes from the
// first file that names one.
std::vector<Env_Setting> image_command_folder_environment(const std::string& folder,
                                                          const char* user_configure_path);
// The same with this process's own MAGICK_CONFIGURE_PATH.
std::vector<Env_Setting> image_command_folder_environment(const std::string& folder);

}  // namespace inkloom
