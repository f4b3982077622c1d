#pragma once
// The desktop's assets folder beside the working directory: panel images
// downloaded from the web are kept there, and so are the panel editor's
// edited images while the project has never been saved.

#include <string_view>

namespace inkloom {

inline constexpr std::string_view IMAGE_DOWNLOAD_FOLDER = "./assets";

}  // namespace inkloom
