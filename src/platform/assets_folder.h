#pragma once
// The desktop's assets folder beside the working directory: panel images
// downloaded from the web are kept there, and so are the panel editor's
// edited images while the project has never been saved.

#include <string>
#include <string_view>

#include "shared/path_walk.h"

namespace inkloom {

inline constexpr std::string_view IMAGE_DOWNLOAD_FOLDER = "./assets";

// An assets folder (the download cache, or the folder beside a project
// that the editor's commits go to) walked to as a write walks, missing
// folders made, for the window to read and write in: refused unless it is
// the user's or root's and no one else can write it, by its mode bits, its
// access control list or its group ("<path> is not used: another user owns
// it", "... other users can write it", "... its access control list lets
// other users write it", "... other members of its group can write it").
// A sticky folder counts as one others can write here: whoever can add a
// name to it can put a picture under a name the window reads as its own
// download, and in a folder that is theirs they can replace what the
// window wrote.
Write_Target walk_to_assets_folder(const std::string& path);

}  // namespace inkloom
