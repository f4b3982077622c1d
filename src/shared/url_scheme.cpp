#include "shared/url_scheme.h"

#include <optional>

#include "shared/utf8.h"

namespace inkloom {

namespace {

constexpr std::string_view SCHEME_END = "://";
constexpr std::string_view FILE_SCHEME = "file";
constexpr std::string_view LOCALHOST = "localhost";

// Only A to Z are folded; every other byte, UTF-8 bytes included, compares as it is.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text begins with lower (given in lower case), its letters in any case.
bool starts_with_any_case(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower_ascii(text[i]) != lower[i]) return false;
    }
    return true;
}

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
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

std::string stored_file_url(std::string_view url) {
    if (!is_file_url(url)) return std::string(url);
    const std::string_view rest = url.substr(FILE_SCHEME.size() + SCHEME_END.size());
    if (is_valid_utf8(rest) && rest.find('%') == std::string_view::npos) return std::string(url);
    // The scheme is kept as written, letters in their own case.
    std::string out(url.substr(0, url.size() - rest.size()));
    std::size_t at = 0;
    while (at < rest.size()) {
        const std::size_t start = at;
        // decode_utf8 moves at past one valid sequence or past one run that is no UTF-8, and the
        // flag says which, so the bytes from start to at are copied or escaped together.
        const bool utf8 = decode_utf8(rest, at).has_value();
        for (std::size_t i = start; i < at; ++i) {
            const auto byte = static_cast<unsigned char>(rest[i]);
            // A "%" is escaped even inside valid text so that every escape can be undone. Example:
            // "a%b" and byte 0xFF give "a%25b%FF".
            if (utf8 && byte != '%') {
                out += rest[i];
            } else {
                out += '%';
                out += HEX_DIGITS[byte >> 4];
                out += HEX_DIGITS[byte & 0x0F];
            }
        }
    }
    return out;
}

namespace {

// The path of rest with every escape turned into its byte; nothing when a
// "%" starts no escape, or starts one of a NUL or a "/" (stored_file_url
// writes neither: a NUL ends a name and a "/" would split one in two).
std::optional<std::string> unescaped_path(std::string_view rest) {
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both hex digits must lie inside rest: a trailing "%4" gives -1.
        const int high = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(rest[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        // Example: "%41" gives "A"; "%2F" gives "/", which is refused.
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0' || byte == '/') return std::nullopt;
        path += byte;
        // The two digits are skipped here and the loop's step passes the "%".
        i += 2;
    }
    return path;
}

}  // namespace

std::string file_url_from_escaped(std::string_view url) {
    if (!is_file_url(url)) return std::string(url);
    const std::string_view rest = url.substr(FILE_SCHEME.size() + SCHEME_END.size());
    const std::optional<std::string> path = unescaped_path(rest);
    // A single bad escape keeps the whole url, never a partly decoded one.
    if (!path) return std::string(url);
    return std::string(url.substr(0, url.size() - rest.size())) + *path;
}

std::string file_url_from_unmarked(std::string_view url) {
    if (!is_file_url(url)) return std::string(url);
    const std::string_view rest = url.substr(FILE_SCHEME.size() + SCHEME_END.size());
    if (rest.find('%') == std::string_view::npos) return std::string(url);
    const std::optional<std::string> path = unescaped_path(rest);
    if (!path || is_valid_utf8(*path)) return std::string(url);
    return std::string(url.substr(0, url.size() - rest.size())) + *path;
}

}  // namespace inkloom
