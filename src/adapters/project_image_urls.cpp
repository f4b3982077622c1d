#include "adapters/project_image_urls.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "adapters/local_images.h"
#include "shared/paths.h"
#include "shared/url_scheme.h"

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
    if (!is_file_url(url)) return std::string(url);
    const std::string_view path = file_url_path(url);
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

namespace {

// A stored URL read from the project file at project_path: the URL usable
// from the working folder, and the working-folder place to remember when
// nothing is at either place (empty otherwise). Touches nothing.
struct Read_Url {
    std::string url;
    std::string unfound_working_path;
};

Read_Url read_plain_url(std::string_view url, std::string_view project_path) {
    if (!is_file_url(url)) return {std::string(url), ""};
    const std::string_view path = file_url_path(url);
    if (path.empty() || path.front() == '/') return {std::string(url), ""};
    const std::string dir = path_directory(project_path);
    if (dir.empty()) return {std::string(url), ""};
    const std::string cwd = working_folder();
    if (absolute_clean(dir, cwd) == clean_path(cwd)) return {std::string(url), ""};
    const Result<std::string> joined = join_paths(dir, path);
    if (!joined.is_ok()) return {std::string(url), ""};
    const std::string working_path(path);
    // An image found only in the working folder (where such paths were once
    // read from) is taken from there; with neither, readers still look in
    // both places, and their messages name both.
    std::string unfound;
    if (!something_at(joined.value)) {
        if (something_at(working_path)) return {std::string(url), ""};
        unfound = working_path;
    }
    return {file_url(joined.value), std::move(unfound)};
}

// Whether a stored file URL, read as read_plain_url reads it, names
// something.
bool names_something(std::string_view url, std::string_view project_path) {
    const Read_Url read = read_plain_url(url, project_path);
    return something_at(std::string(file_url_path(read.url)));
}

// A stored URL read from the project file at project_path: a file URL's
// escapes (stored_file_url) turned back into the bytes of its path, then
// read_plain_url. A path stored before such escapes were written may hold
// "%" and hex digits in its names ("caf%E9.png", a name a browser saved):
// where that file is and the unescaped one is not, it keeps naming it.
Read_Url read_url(std::string_view stored, std::string_view project_path) {
    const std::string unescaped = file_url_from_stored(stored);
    if (unescaped != stored && !names_something(unescaped, project_path) && names_something(stored, project_path)) {
        return read_plain_url(stored, project_path);
    }
    return read_plain_url(unescaped, project_path);
}

// Whether two in-memory URLs name the same image: local paths compared
// absolute and cleaned, anything else as text.
bool same_image(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (!is_file_url(a) || !is_file_url(b)) return false;
    const std::string cwd = working_folder();
    return absolute_clean(file_url_path(a), cwd) ==
           absolute_clean(file_url_path(b), cwd);
}

// The texts that loaded project files held, by the in-memory URL each was
// read as. Loads add to it; saves (also autosave's) read it.
struct Stored_Texts {
    std::mutex mutex;
    decltype(Remembered_Urls::texts) by_url;
};

Stored_Texts& stored_texts() {
    static Stored_Texts texts;
    return texts;
}

}  // namespace

std::string image_url_from_project_file(std::string_view url, std::string_view project_path) {
    Read_Url read = read_url(url, project_path);
    if (!read.unfound_working_path.empty()) {
        const std::string_view path = file_url_path(read.url);
        remember_working_folder_image(std::string(path), read.unfound_working_path);
    }
    return std::move(read.url);
}

std::string read_project_image_url(std::string_view stored, std::string_view project_path) {
    std::string url = image_url_from_project_file(stored, project_path);
    if (is_file_url(stored)) {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        texts.by_url[url].emplace(stored);
    }
    return url;
}

void keep_project_image_urls_only(const std::vector<std::string>& urls) {
    const std::set<std::string_view> kept(urls.begin(), urls.end());
    std::set<std::string, std::less<>> local_paths;
    for (const std::string& url : urls) {
        if (is_file_url(url)) local_paths.emplace(file_url_path(url));
    }
    {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        std::erase_if(texts.by_url, [&](const auto& entry) { return !kept.contains(entry.first); });
    }
    keep_working_folder_images_only(local_paths);
}

Remembered_Urls remembered_project_image_urls() {
    Remembered_Urls remembered;
    {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        remembered.texts = texts.by_url;
    }
    remembered.places = remembered_local_image_places();
    return remembered;
}

void restore_project_image_urls(Remembered_Urls remembered) noexcept {
    {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        texts.by_url.swap(remembered.texts);
    }
    restore_local_image_places(std::move(remembered.places));
}

std::string project_image_url_to_store(std::string_view url, std::string_view project_path) {
    std::vector<std::string> candidates;
    {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        const auto found = texts.by_url.find(url);
        if (found != texts.by_url.end()) candidates.assign(found->second.begin(), found->second.end());
    }
    for (const std::string& stored : candidates) {
        if (same_image(read_url(stored, project_path).url, url)) return stored_file_url(stored);
    }
    return stored_file_url(image_url_for_project_file(url, project_path));
}

}  // namespace inkloom
