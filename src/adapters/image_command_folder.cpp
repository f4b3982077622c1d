#include "adapters/image_command_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <system_error>

#include "adapters/export_command.h"
#include "shared/errors.h"
#include "shared/files.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A resource value as ImageMagick reads it: a number, then an optional SI
// prefix (binary when an "i" follows it), then an optional unit letter.
std::optional<std::uint64_t> resource_value(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value) || value < 0) return std::nullopt;
    static constexpr std::string_view PREFIXES = "kKMGTPE";
    static constexpr int POWERS[] = {1, 1, 2, 3, 4, 5, 6};
    const std::size_t prefix = *end == '\0' ? std::string_view::npos : PREFIXES.find(*end);
    if (prefix != std::string_view::npos) {
        const bool binary = end[1] == 'i';
        value *= std::pow(binary ? 1024.0 : 1000.0, POWERS[prefix]);
    }
    if (value >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(value);
}

// The attributes of one element's start tag (the text between its name
// and ">"), by lower-case name.
std::map<std::string, std::string> attributes_of(std::string_view tag) {
    std::map<std::string, std::string> found;
    std::size_t at = 0;
    while (at < tag.size()) {
        const std::size_t eq = tag.find('=', at);
        if (eq == std::string_view::npos) break;
        std::size_t name_start = at;
        while (name_start < eq && std::isspace(static_cast<unsigned char>(tag[name_start]))) ++name_start;
        std::size_t name_end = eq;
        while (name_end > name_start && std::isspace(static_cast<unsigned char>(tag[name_end - 1]))) --name_end;
        std::size_t open = eq + 1;
        while (open < tag.size() && std::isspace(static_cast<unsigned char>(tag[open]))) ++open;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) break;
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string_view::npos) break;
        std::string name(tag.substr(name_start, name_end - name_start));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        found.emplace(std::move(name), std::string(tag.substr(open + 1, close - open - 1)));
        at = close + 1;
    }
    return found;
}

// The resource limits one policy file sets, comments passed over; the
// first entry for a name counts.
void add_resource_limits(const std::string& text, std::map<std::string, std::uint64_t>& limits) {
    std::size_t at = 0;
    while (true) {
        const std::size_t lt = text.find('<', at);
        if (lt == std::string::npos) return;
        if (text.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", lt + 4);
            if (end == std::string::npos) return;
            at = end + 3;
            continue;
        }
        const std::size_t gt = text.find('>', lt);
        if (gt == std::string::npos) return;
        at = gt + 1;
        const std::string_view tag = std::string_view(text).substr(lt + 1, gt - lt - 1);
        if (tag.size() <= 6 || !same_word(tag.substr(0, 6), "policy") ||
            !std::isspace(static_cast<unsigned char>(tag[6]))) {
            continue;
        }
        const std::map<std::string, std::string> attributes = attributes_of(tag.substr(6));
        const auto domain = attributes.find("domain");
        const auto name = attributes.find("name");
        const auto value = attributes.find("value");
        if (domain == attributes.end() || name == attributes.end() || value == attributes.end()) continue;
        if (!same_word(domain->second, "resource")) continue;
        std::string key = name->second;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (const std::optional<std::uint64_t> number = resource_value(value->second)) limits.try_emplace(key, *number);
    }
}

}  // namespace

std::map<std::string, std::uint64_t> configured_resource_limits(std::string_view configure_path) {
    std::map<std::string, std::uint64_t> limits;
    std::size_t start = 0;
    while (start <= configure_path.size() && !configure_path.empty()) {
        std::size_t end = configure_path.find(':', start);
        if (end == std::string_view::npos) end = configure_path.size();
        const std::string_view folder = configure_path.substr(start, end - start);
        if (!folder.empty()) {
            std::string text;
            // A file too large to be a policy is not read.
            if (read_file_within(std::string(folder) + "/policy.xml", MIB, text).problem.empty()) {
                add_resource_limits(text, limits);
            }
        }
        start = end + 1;
    }
    return limits;
}

std::string image_command_policy(std::uint64_t max_pixels, const std::map<std::string, std::uint64_t>& stricter) {
    const auto bounded = [&](const char* name, std::uint64_t own) {
        const auto found = stricter.find(name);
        return std::to_string(found != stricter.end() ? std::min(own, found->second) : own);
    };
    return "<policymap>\n"
           "  <policy domain=\"resource\" name=\"width\" value=\"" + bounded("width", max_pixels) + "\"/>\n"
           "  <policy domain=\"resource\" name=\"height\" value=\"" + bounded("height", max_pixels) + "\"/>\n"
           "  <policy domain=\"resource\" name=\"area\" value=\"" + bounded("area", max_pixels) + "\"/>\n"
           "  <policy domain=\"resource\" name=\"disk\" value=\"" + bounded("disk", max_pixels * 32) + "\"/>\n"
           "</policymap>\n";
}

App_Error prepare_image_command_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (ec) return export_error("failed to prepare image tool folder: " + ec.message());
    // A scratch file inside the export's own folder: no flush, no rename.
    const char* user_path = std::getenv("MAGICK_CONFIGURE_PATH");
    const std::string policy = image_command_policy(resource_limits().max_image_pixels,
                                                    configured_resource_limits(user_path != nullptr ? user_path : ""));
    const int fd = ::open((folder + "/policy.xml").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return export_error("failed to prepare image tool folder: " + errno_text(errno));
    const bool written = write_all(fd, policy);
    const int saved = errno;
    ::close(fd);
    if (!written) return export_error("failed to prepare image tool folder: " + errno_text(saved));
    return ok();
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder,
                                                          const char* user_configure_path) {
    std::string configure_path = folder;
    if (user_configure_path != nullptr && *user_configure_path != '\0') {
        configure_path += ':';
        configure_path += user_configure_path;
    }
    return {{"MAGICK_TEMPORARY_PATH", folder}, {"MAGICK_CONFIGURE_PATH", configure_path}};
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder) {
    return image_command_folder_environment(folder, std::getenv("MAGICK_CONFIGURE_PATH"));
}

}  // namespace inkloom
