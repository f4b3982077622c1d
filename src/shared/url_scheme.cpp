#include "shared/url_scheme.h"

namespace inkloom {

namespace {

constexpr std::string_view SCHEME_END = "://";
constexpr std::string_view FILE_SCHEME = "file";
constexpr std::string_view LOCALHOST = "localhost";

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text begins with lower (given in lower case), its letters in any case.
bool starts_with_any_case(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower_ascii(text[i]) != lower[i]) return false;
    }
    return true;
}

}  // namespace

bool has_url_scheme(std::string_view url, std::string_view scheme) {
    return starts_with_any_case(url, scheme) && url.substr(scheme.size()).starts_with(SCHEME_END);
}

bool is_web_url(std::string_view url) { return has_url_scheme(url, "http") || has_url_scheme(url, "https"); }

bool is_file_url(std::string_view url) { return has_url_scheme(url, FILE_SCHEME); }

std::string_view file_url_path(std::string_view url) {
    std::string_view rest = url.substr(FILE_SCHEME.size() + SCHEME_END.size());
    // The host "localhost" (any case) is this machine: the path starts at the "/" after it.
    if (starts_with_any_case(rest, LOCALHOST) && rest.substr(LOCALHOST.size()).starts_with('/')) {
        rest.remove_prefix(LOCALHOST.size());
    }
    return rest;
}

std::string file_url(std::string_view path) {
    const bool reads_as_host = starts_with_any_case(path, LOCALHOST) && path.substr(LOCALHOST.size()).starts_with('/');
    return std::string(FILE_SCHEME) + std::string(SCHEME_END) + (reads_as_host ? "./" : "") + std::string(path);
}

}  // namespace inkloom
