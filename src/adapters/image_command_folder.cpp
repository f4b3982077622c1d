#include "adapters/image_command_folder.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "adapters/export_command.h"
#include "shared/files.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

// A variable's value; empty when unset.
std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// text with glob's special characters escaped, so that a folder named by a
// variable is taken as it is written.
std::string glob_literal(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The paths that match pattern (readdir and stat only: no file is opened).
void add_matches(const std::string& pattern, std::vector<std::string>& files) {
    glob_t found{};
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) files.emplace_back(found.gl_pathv[i]);
    }
    ::globfree(&found);
}

// Where an installed ImageMagick 6 or 7 keeps its own policy, below a
// prefix: its configuration folder, its share and architecture folders and
// its documentation folder (Debian's names the file "htmlpolicy.xml").
constexpr const char* SYSTEM_POLICY_PLACES[] = {
    "/etc/ImageMagick*/policy.xml",
    "/share/ImageMagick*/policy.xml",
    "/lib/ImageMagick*/config*/policy.xml",
    "/lib/*/ImageMagick*/config*/policy.xml",
    "/lib64/ImageMagick*/config*/policy.xml",
    "/share/doc/ImageMagick*/policy.xml",
    "/share/doc/imagemagick*/htmlpolicy.xml",
};

}  // namespace

std::vector<std::string> image_policy_files() {
    std::vector<std::string> files;
    const std::string configure_path = env_text("MAGICK_CONFIGURE_PATH");
    if (!configure_path.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t colon = configure_path.find(':', start);
            std::string folder = configure_path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!folder.empty() && folder.back() != '/') folder += '/';
            files.push_back(folder + "policy.xml");
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    std::vector<std::string> prefixes{"", "/usr", "/usr/local"};
    if (const std::string home = env_text("MAGICK_HOME"); !home.empty()) prefixes.push_back(glob_literal(home));
    for (const std::string& prefix : prefixes) {
        for (const char* place : SYSTEM_POLICY_PLACES) {
            add_matches(prefix + place, files);
        }
    }
    if (const std::string xdg = env_text("XDG_CONFIG_HOME"); !xdg.empty()) files.push_back(xdg + "/ImageMagick/policy.xml");
    if (const std::string home = env_text("HOME"); !home.empty()) {
        files.push_back(home + "/.config/ImageMagick/policy.xml");
        files.push_back(home + "/.magick/policy.xml");
    }
    return files;
}

App_Error prepare_image_command_folder(const std::string& folder) {
    for (const std::string& file : image_policy_files()) {
        struct stat st {};
        // Nothing there, or out of reach: ImageMagick passes over it too.
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return export_error("failed to prepare image tool folder: ImageMagick policy " + visible_controls(file) +
                                    ": " + NOT_A_REGULAR_FILE,
                                false);
        }
    }
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (ec) return export_error("failed to prepare image tool folder: " + ec.message());
    return ok();
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder) {
    return {{"MAGICK_TEMPORARY_PATH", folder}};
}

}  // namespace inkloom
