#pragma once
// The folder of ImageMagick's own files during one export: its temporary
// files (the pixel cache of a large image, "magick-*") and the resource
// policy it runs under. The folder lies inside the export's temporary
// folder, so the clean-up on success, failure and signal removes them too.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

// The resource limits ImageMagick takes from the policy.xml files of the
// folders of a MAGICK_CONFIGURE_PATH value (separated by ":"), by resource
// name ("width", "disk", ...): for each, the value of the first file that
// names it, as ImageMagick reads them (those folders come before the
// system's). A value is a number with an optional SI prefix ("16KP" is
// 16000, "1GiB" is 2^30, a "B" or "P" after it is the unit); one that does
// not read as such, and files that do not exist, count for nothing.
std::map<std::string, std::uint64_t> configured_resource_limits(std::string_view configure_path);

// The policy file's text: the resource bounds under which ImageMagick
// decodes every image that the export's own check lets through (at most
// max_pixels pixels, of any shape). The system's policy may cap an image's
// width and height (Debian: 16000 each) and the disk space of its pixel
// cache (Debian: 1 GiB, less than a 128-megapixel image with a colour map or
// a black channel takes at 10 bytes a pixel), so width, height and area are
// raised to max_pixels, and the disk space to 32 bytes a pixel, room for the
// image, its resized copy and the page. Memory and map stay as the system
// has them: a larger image goes to the disk cache in the folder. Where
// stricter names a lower value for one of these four (the user's own
// policy), that value is written instead: the export never loosens it.
std::string image_command_policy(std::uint64_t max_pixels, const std::map<std::string, std::uint64_t>& stricter = {});

// Makes the folder (inside an existing one; one that exists is fine) and
// writes its policy.xml for the process-wide pixel limit, kept within the
// limits of the caller's own MAGICK_CONFIGURE_PATH folders; the error is
// "failed to prepare image tool folder: %s".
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
