#include "adapters/project_image_urls.h"

#include <filesystem>
#include <system_error>

#include "adapters/local_images.h"
#include "shared/paths.h"

namespace inkloom {

namespace {

constexpr std::string_view FILE_URL_PREFIX = "file://";

std::string working_folder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : cwd.string();
}

// path made absolute from the working folder and cleaned.
std::string absolute_clean(std::string_view path, const std::string& cwd) {
    if (!path.empty() && path.front() == '/') return clean_path(path);
    return clean_path(cwd + "/" + std::string(path));
}

// The project file's folder, absolute and cleaned.
std::string project_folder(std::string_view project_path, const std::string& cwd) {
    const std::string dir = path_directory(project_path);
    return absolute_clean(dir.empty() ? std::string_view(".") : std::string_view(dir), cwd);
}

}  // namespace

std::string image_url_for_project_file(std::string_view url, std::string_view project_path) {
    if (!url.starts_with(FILE_URL_PREFIX)) return std::string(url);
    const std::string_view path = url.substr(FILE_URL_PREFIX.size());
    if (path.empty()) return std::string(url);
    const std::string cwd = working_folder();
    const std::string file = absolute_clean(path, cwd);
    const std::string folder = project_folder(project_path, cwd);
    const std::string inside = folder == "/" ? folder : folder + "/";
    if (file.size() > inside.size() && file.starts_with(inside)) {
        return std::string(FILE_URL_PREFIX) + "./" + file.substr(inside.size());
    }
    if (path.front() != '/') return std::string(FILE_URL_PREFIX) + file;
    return std::string(url);
}

std::string image_url_from_project_file(std::string_view url, std::string_view project_path) {
    if (!url.starts_with(FILE_URL_PREFIX)) return std::string(url);
    const std::string_view path = url.substr(FILE_URL_PREFIX.size());
    if (path.empty() || path.front() == '/') return std::string(url);
    const std::string dir = path_directory(project_path);
    if (dir.empty()) return std::string(url);
    const std::string cwd = working_folder();
    if (absolute_clean(dir, cwd) == clean_path(cwd)) return std::string(url);
    const Result<std::string> joined = join_paths(dir, path);
    if (!joined.is_ok()) return std::string(url);
    const std::string working_path(path);
    // An image found only in the working folder (where such paths were once
    // read from) is taken from there; with neither, readers still look in
    // both places, and their messages name both.
    if (!something_at(joined.value)) {
        if (something_at(working_path)) return std::string(url);
        remember_working_folder_image(joined.value, working_path);
    }
    return std::string(FILE_URL_PREFIX) + joined.value;
}

}  // namespace inkloom
