#pragma once
// Service configuration: keys from the environment first, then from a .env file.

#include <cstdint>
#include <string>

namespace inkloom {

inline constexpr const char* DEFAULT_DEEPSEEK_BASE_URL = "https://api.deepseek.com";

// The largest .env file read (a few keys take a few hundred bytes). A file
// past it, one that is not a regular file, one that is neither the user's
// own nor root's, or one that other users can write gives no entry, and
// standard error says so once per run: "warning: .env file \"./.env\" not
// read: ...". No key is ever printed.
inline constexpr std::uint64_t MAX_DOTENV_BYTES = 256 * 1024;

struct Config {
    std::string deepseek_api_key;
    std::string deepseek_base_url;
    std::string fal_api_key;
    std::string project_root;
};

// Built afresh at every call; never fails (a missing key is an empty text).
Config load_config();

// Forgets every .env entry read so far (and the warnings given), as at the
// start of a run. Only tests
// call it; the program itself keeps the entries for the whole run.
void reset_dotenv_cache_for_tests();

}  // namespace inkloom
