#include "shared/url_scheme.h"

namespace inkloom {

namespace {

constexpr std::string_view SCHEME_END = "://";
constexpr std::string_view FILE_SCHEME = "file";

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool has_url_scheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size() + SCHEME_END.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (lower_ascii(url[i]) != scheme[i]) return false;
    }
    return url.substr(scheme.size(), SCHEME_END.size()) == SCHEME_END;
}

bool is_web_url(std::string_view url) { return has_url_scheme(url, "http") || has_url_scheme(url, "https"); }

bool is_file_url(std::string_view url) { return has_url_scheme(url, FILE_SCHEME); }

std::string_view file_url_path(std::string_view url) { return url.substr(FILE_SCHEME.size() + SCHEME_END.size()); }

}  // namespace inkloom
