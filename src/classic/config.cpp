/*
 * Builds inkloom-classic's Config from environment variables alone, with a default base URL and
 * the current directory as project root.
 */
#include "classic/config.h"

#include <cstdlib>
#include <string>

namespace inkloom::classic {

namespace {

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable; turning that into an empty string makes unset and
    // empty behave the same for every key.
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

Config load_config() {
    Config config;
    config.deepseek_api_key = environment_value("DEEPSEEK_API_KEY");
    config.deepseek_base_url = environment_value("DEEPSEEK_BASE_URL");
    if (config.deepseek_base_url.empty()) config.deepseek_base_url = DEFAULT_DEEPSEEK_BASE_URL;
    config.fal_api_key = environment_value("FAL_API_KEY");
    config.project_root = ".";
    return config;
}

}  // namespace inkloom::classic
