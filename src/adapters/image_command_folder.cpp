#include "adapters/image_command_folder.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "adapters/export_command.h"
#include "shared/file_reads.h"
#include "shared/resource_limits.h"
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

// The configuration files ImageMagick 6 and 7 read by name in each folder
// it looks in: its security policy first, then the others it may read in a
// call (its build settings, logging, coders, colour names, delegate
// programs, file signatures, MIME types, messages and their languages,
// dither maps, fonts and the font lists its type.xml includes beside it).
// A name with "*" is a pattern matched in each folder.
constexpr const char* CONFIGURATION_FILES[] = {
    "policy.xml", "configure.xml", "log.xml",     "coder.xml",    "colors.xml",     "delegates.xml", "magic.xml",
    "mime.xml",   "locale.xml",    "english.xml", "francais.xml", "thresholds.xml", "type.xml",      "type-*.xml",
};

// No real configuration file of ImageMagick comes near this (its largest,
// mime.xml, is about 130 KB); ImageMagick reads each whole into memory, in
// every call.
constexpr std::uint64_t MAX_CONFIGURATION_FILE_BYTES = 1 * MIB;

// Where an installed ImageMagick 6 or 7 keeps its configuration, below a
// prefix: its configuration folder, its share and architecture folders and
// its documentation folder, where Debian's looks for each name after
// "html" ("htmlpolicy.xml").
struct System_Place {
    const char* folders;  // a glob pattern of folders
    const char* before;   // put before each name
};
constexpr System_Place SYSTEM_PLACES[] = {
    {"/etc/ImageMagick*/", ""},
    {"/share/ImageMagick*/", ""},
    {"/lib/ImageMagick*/config*/", ""},
    {"/lib/*/ImageMagick*/config*/", ""},
    {"/lib64/ImageMagick*/config*/", ""},
    {"/share/doc/ImageMagick*/", ""},
    {"/share/doc/imagemagick*/", "html"},
};

bool is_pattern(const char* name) { return std::strchr(name, '*') != nullptr; }

// Each configuration file's path in the folder named by the user (taken as
// written): a plain name whether there or not, a pattern's matches.
void add_user_place(const std::string& folder, std::vector<std::string>& files) {
    for (const char* name : CONFIGURATION_FILES) {
        if (is_pattern(name)) {
            add_matches(glob_literal(folder) + name, files);
        } else {
            files.push_back(folder + name);
        }
    }
}

// The folders of a ":"-separated list, empty ones kept.
std::vector<std::string> list_entries(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = list.find(':', start);
        entries.push_back(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return entries;
        start = colon + 1;
    }
}

}  // namespace

Configure_Path image_configure_path() {
    Configure_Path made;
    const char* value = std::getenv("MAGICK_CONFIGURE_PATH");
    if (value == nullptr) return made;
    std::string working;
    for (const std::string& entry : list_entries(value)) {
        std::string folder = entry;
        if (folder.empty() || folder.front() != '/') {
            if (working.empty()) {
                std::error_code ec;
                working = std::filesystem::current_path(ec).string();
                if (ec || working.empty()) {
                    made.problem = "MAGICK_CONFIGURE_PATH names folders from the working folder, which cannot be "
                                   "found: " + ec.message();
                    return made;
                }
            }
            folder = folder.empty() ? working : working + "/" + folder;
        }
        if (!made.value) {
            made.value = folder;
        } else {
            *made.value += ":" + folder;
        }
    }
    return made;
}

std::vector<std::string> image_configuration_files() {
    std::vector<std::string> files;
    if (const Configure_Path configure = image_configure_path(); configure.value) {
        for (std::string folder : list_entries(*configure.value)) {
            if (folder.back() != '/') folder += '/';
            add_user_place(folder, files);
        }
    }
    std::vector<std::string> prefixes{"", "/usr", "/usr/local"};
    if (const std::string home = env_text("MAGICK_HOME"); !home.empty()) prefixes.push_back(glob_literal(home));
    for (const std::string& prefix : prefixes) {
        for (const System_Place& place : SYSTEM_PLACES) {
            std::vector<std::string> folders;
            add_matches(prefix + place.folders, folders);
            for (const std::string& folder : folders) {
                for (const char* name : CONFIGURATION_FILES) {
                    add_matches(glob_literal(folder) + place.before + name, files);
                }
            }
        }
    }
    if (const std::string xdg = env_text("XDG_CONFIG_HOME"); !xdg.empty()) add_user_place(xdg + "/ImageMagick/", files);
    if (const std::string home = env_text("HOME"); !home.empty()) {
        add_user_place(home + "/.config/ImageMagick/", files);
        add_user_place(home + "/.magick/", files);
    }
    return files;
}

App_Error prepare_image_command_folder(const std::string& folder) {
    if (const Configure_Path configure = image_configure_path(); !configure.problem.empty()) {
        return export_error("failed to prepare image tool folder: " + configure.problem, false);
    }
    for (const std::string& file : image_configuration_files()) {
        struct stat st {};
        // Nothing there, or out of reach: ImageMagick passes over it too.
        if (::stat(file.c_str(), &st) != 0) continue;
        std::string problem;
        if (!S_ISREG(st.st_mode)) {
            problem = NOT_A_REGULAR_FILE;
        } else if (static_cast<std::uint64_t>(st.st_size) > MAX_CONFIGURATION_FILE_BYTES) {
            problem = "larger than the " + size_text(MAX_CONFIGURATION_FILE_BYTES) + " limit";
        }
        if (!problem.empty()) {
            return export_error(
                "failed to prepare image tool folder: ImageMagick configuration " + visible_controls(file) + ": " + problem,
                false);
        }
    }
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (ec) return export_error("failed to prepare image tool folder: " + ec.message());
    return ok();
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder) {
    std::vector<Env_Setting> env{{"MAGICK_TEMPORARY_PATH", folder}};
    if (Configure_Path configure = image_configure_path(); configure.value) {
        env.push_back({"MAGICK_CONFIGURE_PATH", std::move(*configure.value)});
    }
    return env;
}

}  // namespace inkloom
