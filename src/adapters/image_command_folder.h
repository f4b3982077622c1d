#pragma once
// The folder of ImageMagick's own files during one export (its temporary
// files: the pixel cache of a large image, "magick-*"), and the check of
// the configuration files ImageMagick reads before it starts. The folder
// lies inside the export's temporary folder, so the clean-up on success,
// failure and signal removes them too. The export writes no policy of its
// own: its bounds go to each call as "-limit" options (export_scripts.h),
// and ImageMagick keeps the lower of such an option and its policy's
// limit, so every policy file it reads holds, read its own way.

#include <optional>
#include <string>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

// MAGICK_CONFIGURE_PATH as every ImageMagick call of the export gets it:
// the calls run in a folder of the export's own, so each folder of the
// list (separated by ":") is made absolute from the program's working
// folder first, an empty one naming the working folder itself. value is
// empty when the variable is unset; problem tells why the list cannot be
// made (the working folder is gone while a folder is named from it).
struct Configure_Path {
    std::optional<std::string> value;
    std::string problem;
};
Configure_Path image_configure_path();

// The configuration files ImageMagick may read (policy.xml, log.xml,
// delegates.xml, coder.xml, colors.xml, type.xml and the others it reads
// by name), folder by folder in the order it looks in them: each folder of
// MAGICK_CONFIGURE_PATH as image_configure_path gives it, the system's ImageMagick folders (its configuration, share,
// library and documentation folders, for version 6 and 7, also under
// MAGICK_HOME; only the files there), then $XDG_CONFIG_HOME/ImageMagick,
// $HOME/.config/ImageMagick and $HOME/.magick. In each folder policy.xml
// comes first. Found without opening anything.
std::vector<std::string> image_configuration_files();

// Makes the folder (inside an existing one; one that exists is fine); the
// error is "failed to prepare image tool folder: %s". Before that, the
// configure path must be made (image_configure_path; not recoverable), and each
// file of image_configuration_files that is there must be a regular file
// (links followed) of at most 1 MB, or the export is refused at once, the
// file unopened: "failed to prepare image tool folder: ImageMagick
// configuration <path>: not a regular file" (or ": larger than the 1 MB
// limit"; not recoverable). ImageMagick would wait for ever on a FIFO, read
// a device without end, and read a huge (even sparse) file whole into
// memory in every call.
App_Error prepare_image_command_folder(const std::string& folder);

// The variables of an ImageMagick child: its temporary files sent to
// folder, and MAGICK_CONFIGURE_PATH as image_configure_path gives it (when
// set), so that it reads the configuration files that were checked.
std::vector<Env_Setting> image_command_folder_environment(const std::string& folder);

}  // namespace inkloom
