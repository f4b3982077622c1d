#pragma once
// Service configuration: keys from the environment first, then from a .env file.

#include <string>

namespace inkloom {

inline constexpr const char* DEFAULT_DEEPSEEK_BASE_URL = "https://api.deepseek.com";

struct Config {
    std::string deepseek_api_key;
    std::string deepseek_base_url;
    std::string fal_api_key;
    std::string project_root;
};

// Built afresh at every call; never fails (a missing key is an empty text).
Config load_config();

// Forgets every .env entry read so far, as at the start of a run. Only tests
// call it; the program itself keeps the entries for the whole run.
void reset_dotenv_cache_for_tests();

}  // namespace inkloom
