#include "adapters/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>
#include <vector>

#include "adapters/project_image_urls.h"
#include "core/bubble_ids.h"
#include "core/id_bounds.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

App_Error storage_error(std::string message, bool recoverable) {
    return new_error(App_Error_Code::Storage, std::move(message), recoverable);
}

// The state as the file at path stores it: an image URL read from a project
// file as it was read, other local panel images inside the project's folder
// relative to it. A copy only when an image URL changes.
const Comic_State& state_for_file(const std::string& path, const Comic_State& state, Comic_State& copy) {
    // Each stored URL is worked out once (it may look at files), in the
    // map's order, which the copy keeps.
    std::vector<std::string> stored;
    stored.reserve(state.panel_images.size());
    bool changes = false;
    for (const auto& [id, image] : state.panel_images) {
        stored.push_back(project_image_url_to_store(image.url, path));
        changes = changes || stored.back() != image.url;
    }
    if (!changes) return state;
    copy = state;
    std::size_t i = 0;
    for (auto& [id, image] : copy.panel_images) image.url = std::move(stored[i++]);
    return copy;
}

// The loaded state's local panel images, usable from the working folder,
// read in the form the file wrote them; what earlier loads remembered of
// other URLs is dropped (this project replaces the one open).
void resolve_image_urls(const std::string& path, Comic_State& state, Stored_Url_Form form) {
    std::vector<std::string> urls;
    urls.reserve(state.panel_images.size());
    for (auto& [id, image] : state.panel_images) {
        image.url = read_project_image_url(image.url, path, form);
        urls.push_back(image.url);
    }
    keep_project_image_urls_only(urls);
}

}  // namespace

Result<std::string> derive_asset_cache_dir(const std::string& project_file_path) {
    std::string dir = path_directory(project_file_path);
    if (dir.empty()) dir = ".";
    return join_paths(dir, "assets");
}

namespace {

// The project file's name in its folder: "." for a path that ends in a
// separator, which names the folder itself (a write refuses it as a folder).
std::string project_file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "." : name;
}

// The project file's folder, reached by one walk and made where it is
// missing (only where the walk allows it).
App_Error walk_to_project_folder(const std::string& path, Write_Target& folder) {
    const std::string dir = path_directory(path);
    folder = walk_to_folder(dir.empty() ? "." : dir, Folder_Walk::make);
    if (!folder.refusal.empty()) {
        return storage_error("failed to create project directory: " + reason_naming(dir.empty() ? "." : dir, folder.refusal),
                             true);
    }
    // A bare file name: what is walked to from here is named as it was
    // given ("p.json", "assets"), not "./p.json".
    if (dir.empty()) folder.shown.clear();
    return ok();
}

// The asset folder beside the project file, made in the handle of the
// project's folder that the walk reached.
App_Error make_asset_folder(const std::string& path, const Write_Target& folder) {
    const Result<std::string> assets = derive_asset_cache_dir(path);
    if (!assets.is_ok()) return assets.error;
    const Write_Target made = walk_to_folder_in(folder, "assets", Folder_Walk::make);
    if (!made.refusal.empty()) {
        return storage_error("failed to create asset cache directory: " + reason_naming(assets.value, made.refusal), true);
    }
    return ok();
}

}  // namespace

App_Error ensure_project_layout(const std::string& project_file_path) {
    Write_Target folder;
    if (App_Error walked = walk_to_project_folder(project_file_path, folder); !is_ok(walked)) return walked;
    return make_asset_folder(project_file_path, folder);
}

namespace {

// The refusals of a save that the state and the path decide before its
// text is made, with the state as the file stores it (see state_for_file)
// and its asset folder.
App_Error stored_form(const std::string& path, const Comic_State& state, const Comic_State*& stored,
                      Comic_State& copy, std::string& assets) {
    if (path.empty()) return storage_error("save path is empty", false);
    if (holds_nul_byte(path)) return storage_error("save path holds a NUL byte", false);
    // JSON has no form for NaN or an infinity: such a state is refused,
    // naming the field, before anything is made, and the previous file stays.
    const std::string non_finite = first_non_finite_member(state);
    if (!non_finite.empty()) {
        return storage_error("failed to marshal project: " + non_finite + ": number is not finite", false);
    }
    Result<std::string> folder = derive_asset_cache_dir(path);
    if (!folder.is_ok()) return folder.error;
    assets = std::move(folder.value);
    try {
        stored = &state_for_file(path, state, copy);
    } catch (const std::bad_alloc& e) {
        return storage_error(std::string("failed to marshal project: ") + e.what(), false);
    }
    return ok();
}

// A file that no program would open again is not written: the previous
// file stays, and nothing is made.
App_Error size_refusal(std::uint64_t size, std::uint64_t bound) {
    if (size <= bound) return ok();
    return storage_error("project file too large to save: " + std::to_string(size) + " bytes, more than the " +
                             size_text(bound) + " limit",
                         false);
}

}  // namespace

App_Error project_save_refusal(const std::string& path, const Comic_State& state) {
    const Comic_State* stored = nullptr;
    Comic_State copy;
    std::string assets;
    if (App_Error refused = stored_form(path, state, stored, copy, assets); !is_ok(refused)) return refused;
    try {
        return size_refusal(project_document_size(CURRENT_PROJECT_SCHEMA_VERSION, assets, *stored),
                            resource_limits().max_project_file_bytes);
    } catch (const std::bad_alloc& e) {
        return storage_error(std::string("failed to marshal project: ") + e.what(), false);
    }
}

App_Error save_project(const std::string& path, const Comic_State& state, const Write_Step& write_step,
                       File_Stamp* written) {
    const Comic_State* stored = nullptr;
    Comic_State copy;
    std::string assets;
    if (App_Error refused = stored_form(path, state, stored, copy, assets); !is_ok(refused)) return refused;
    // The text is counted as it is made and kept only within the bound, so
    // a project too large to save is never built whole.
    const std::uint64_t bound = resource_limits().max_project_file_bytes;
    Bounded_Document document;
    try {
        document = write_project_document_within(CURRENT_PROJECT_SCHEMA_VERSION, assets, *stored, bound);
    } catch (const std::bad_alloc& e) {
        return storage_error(std::string("failed to marshal project: ") + e.what(), false);
    }
    if (App_Error refused = size_refusal(document.size, bound); !is_ok(refused)) return refused;
    // One walk to the project's folder (made where missing), and on from its
    // handle to the file and to the asset folder: a save the write would
    // refuse there (a link that is not followed, a FIFO at the path) stops
    // before the asset folder is made, so a refused save makes nothing, and
    // the file is written in the very folder the walk reached.
    Write_Target folder;
    if (App_Error walked = walk_to_project_folder(path, folder); !is_ok(walked)) return walked;
    const Write_Target target = walk_to_file_in(folder, project_file_name(path));
    if (!target.refusal.empty()) {
        return storage_error("failed to write project file: " + reason_naming(path, target.refusal), true);
    }
    if (App_Error made = make_asset_folder(path, folder); !is_ok(made)) return made;

    // A new file beside the old one replaces it only once fully on disk, so
    // a full disk or a crash never costs the previous project.
    const std::string reason = write_into(target, document.text, write_step, written);
    if (!reason.empty()) return storage_error("failed to write project file: " + reason_naming(path, reason), true);
    return ok();
}

Result<Comic_State> migrate_document_to_current_state(const Comic_Project_Document& doc) {
    if (doc.schemaVersion == CURRENT_PROJECT_SCHEMA_VERSION) return {doc.state, ok()};
    return {Comic_State{},
            storage_error("unsupported schemaVersion: " + std::to_string(doc.schemaVersion), false)};
}

Result<Comic_State> load_project(const std::string& path, File_Stamp* read_stamp, Stored_Ids* renamed) {
    if (path.empty()) return {Comic_State{}, storage_error("load path is empty", false)};
    if (holds_nul_byte(path)) return {Comic_State{}, storage_error("load path holds a NUL byte", false)};
    // Nothing at the path, also when a folder on the way is a plain file.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return {Comic_State{}, storage_error("project file does not exist: " + path, false)};
    }
    // A file far larger than any real project is refused before it is
    // read: reading and decoding it would hold the program for seconds and
    // take gigabytes.
    std::string text;
    File_Stamp stamp;
    const std::uint64_t bound = resource_limits().max_project_file_bytes;
    const Bounded_Read read_file = read_file_within(path, bound, text, &stamp);
    if (!read_file.problem.empty()) {
        return {Comic_State{}, storage_error("failed to read project file: " + path + ": " + read_file.problem, true)};
    }
    if (read_file.too_large > 0) {
        return {Comic_State{}, storage_error("project file too large: " + path + ": " + std::to_string(read_file.too_large) +
                                                 " bytes, more than the " + size_text(bound) + " limit",
                                             false)};
    }

    Document_Read read = read_project_document(text);
    // A project saved with repeated bubble ids opens with unique ones, so
    // that an edit by id reaches the bubble it was meant for.
    make_bubble_ids_unique(read.doc.state.speech_bubbles);
    switch (read.shape) {
        case Document_Shape::Invalid:
            return {Comic_State{}, storage_error("failed to decode project payload: " + path + ": " + read.problem, false)};
        case Document_Shape::Bare_State:
            break;
        case Document_Shape::Envelope:
            if (read.doc.schemaVersion <= 0) {
                return {Comic_State{}, storage_error("invalid project schemaVersion: " + path, false)};
            }
            break;
    }
    // The stored asset folder is not used: it is derived from the path anew.
    Result<Comic_State> loaded = read.shape == Document_Shape::Bare_State
                                     ? Result<Comic_State>{std::move(read.doc.state), ok()}
                                     : migrate_document_to_current_state(read.doc);
    if (!loaded.is_ok()) return loaded;
    // Every frame looks shown panels and characters up by id, reading the
    // whole id: an id of megabytes would hold each frame for milliseconds.
    const std::string ids_problem = state_ids_problem(loaded.value);
    if (!ids_problem.empty()) return {Comic_State{}, storage_error("id too long: " + path + ": " + ids_problem, false)};
    // Ids that are no UTF-8 (a file another tool wrote) are renamed now as
    // the save would rename them: what the user sees, picks and types is
    // what the next save writes, and ids that read alike on screen ("a\xff"
    // and "a\xfe" both show as "a\ufffd") read apart. The names are distinct
    // and only these ids change, so no panel loses its picture.
    Stored_Ids renaming = stored_ids(loaded.value);
    if (!renaming.empty()) rename_ids(loaded.value, renaming);
    resolve_image_urls(path, loaded.value,
                       read.doc.fileUrlsEscaped ? Stored_Url_Form::Escaped : Stored_Url_Form::Unmarked);
    if (read_stamp != nullptr) *read_stamp = stamp;
    if (renamed != nullptr) *renamed = std::move(renaming);
    return loaded;
}

}  // namespace inkloom
