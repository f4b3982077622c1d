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
// from the working folder, the working-folder place to remember when
// nothing is at either place (empty otherwise), and the URL as the text
// named it before it was taken from the project's folder (what a save
// may write again). Touches nothing.
struct Read_Url {
    std::string url;
    std::string unfound_working_path;
    std::string named;
};

// A file URL with no escapes read from the project file at project_path.
// The working-folder place is taken only when working_folder_too.
Read_Url read_plain_url(std::string_view url, std::string_view project_path, bool working_folder_too = true) {
    const Read_Url kept{std::string(url), "", std::string(url)};
    if (!is_file_url(url)) return kept;
    const std::string_view path = file_url_path(url);
    if (path.empty() || path.front() == '/') return kept;
    const std::string dir = path_directory(project_path);
    if (dir.empty()) return kept;
    const std::string cwd = working_folder();
    if (absolute_clean(dir, cwd) == clean_path(cwd)) return kept;
    const Result<std::string> joined = join_paths(dir, path);
    if (!joined.is_ok()) return kept;
    const std::string working_path(path);
    // An image found only in the working folder (where such paths were once
    // read from) is taken from there; with neither, readers still look in
    // both places, and their messages name both.
    std::string unfound;
    if (working_folder_too && !something_at(joined.value)) {
        if (something_at(working_path)) return kept;
        unfound = working_path;
    }
    return {file_url(joined.value), std::move(unfound), std::string(url)};
}

// Whether a stored file URL, read as read_plain_url reads it, names
// something.
bool names_something(std::string_view url, std::string_view project_path) {
    const Read_Url read = read_plain_url(url, project_path);
    return something_at(std::string(file_url_path(read.url)));
}

// A stored URL read from the project file at project_path in its form.
// An escaped file URL is its escapes turned back into bytes, whatever is
// on disk. A file that does not say (every file an earlier version saved)
// is read as before: the escapes turned back into the bytes of its path
// (file_url_from_unmarked), except where only the file the text itself
// spells is there ("caf%E9.png", a name a browser saved); where both are,
// the bytes' file only when the text is what a save of that file wrote
// ("%FF.png", not "%ff.png", which another user's "\xff.png" added beside
// it would otherwise take over). Then read_plain_url.
Read_Url read_url(std::string_view stored, std::string_view project_path, Stored_Url_Form form) {
    if (form == Stored_Url_Form::Escaped) return read_plain_url(file_url_from_escaped(stored), project_path);
    const std::string unescaped = file_url_from_unmarked(stored);
    if (unescaped != stored && names_something(stored, project_path) &&
        (!names_something(unescaped, project_path) || stored_file_url(unescaped) != stored)) {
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

// What loaded project files named, by the in-memory URL each was read as.
// Loads add to it; saves (also autosave's) read it.
struct Stored_Texts {
    std::mutex mutex;
    decltype(Remembered_Urls::texts) by_url;
};

Stored_Texts& stored_texts() {
    static Stored_Texts texts;
    return texts;
}

}  // namespace

std::string read_project_image_url(std::string_view stored, std::string_view project_path, Stored_Url_Form form) {
    Read_Url read = read_url(stored, project_path, form);
    if (!read.unfound_working_path.empty()) {
        const std::string_view path = file_url_path(read.url);
        remember_working_folder_image(std::string(path), read.unfound_working_path);
    }
    if (is_file_url(stored)) {
        Named_Url named{std::move(read.named), project_folder(project_path, working_folder())};
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        texts.by_url[read.url].emplace(std::move(named));
    }
    return std::move(read.url);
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
    std::vector<Named_Url> candidates;
    {
        Stored_Texts& texts = stored_texts();
        const std::lock_guard<std::mutex> lock(texts.mutex);
        const auto found = texts.by_url.find(url);
        if (found != texts.by_url.end()) candidates.assign(found->second.begin(), found->second.end());
    }
    // A URL a project file named is written again when the saved file names
    // the same image by it: by an absolute path or a path from the saved
    // file's folder, which find it from any working folder; by a path from
    // the working folder (an older project's edits there) only in the folder
    // the URL was read from, as that load found it. In another folder such
    // a text would find the image only while the program runs where it runs
    // now, so the path that finds it is stored instead.
    const std::string folder = project_folder(project_path, working_folder());
    for (const Named_Url& candidate : candidates) {
        const bool same_folder = candidate.project_folder == folder;
        if (same_image(read_plain_url(candidate.named, project_path, same_folder).url, url)) {
            return stored_file_url(candidate.named);
        }
    }
    return stored_file_url(image_url_for_project_file(url, project_path));
}

}  // namespace inkloom
