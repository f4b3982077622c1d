/*
 * Tracks the panel folders a console session's local generations make and removes those the held
 * project no longer names. build_console_panel_images records each new image's parent folder in
 * made; tidy_console_panel_folders, run after each command, merges that command's folders into the
 * session list and checks each against the folders the project's file URLs point into. Folders are
 * compared by device and inode, not by path text, so differently spelt paths to one folder match.
 */
#include "app/console_panel_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "adapters/offline_builders.h"
#include "program/program.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

using Folder_Id = std::pair<dev_t, ino_t>;

// The folder (by device and inode) that each file URL of the project
// names its file in: spelt relatively, through a link or anyhow, the same
// folder is the same.
std::set<Folder_Id> folders_named(const Comic_State& state) {
    // Parents are gathered as strings first, so each distinct spelling is stat'ed once; a URL with
    // no folder part means the current directory ".".
    std::set<std::string> parents;
    const auto add = [&](const std::string& url) {
        if (!is_file_url(url)) return;
        const std::filesystem::path parent = std::filesystem::path(std::string(file_url_path(url))).parent_path();
        parents.insert(parent.empty() ? std::string(".") : parent.string());
    };
    for (const auto& [id, image] : state.panel_images) add(image.url);
    // Both the project's characters and the script's characters are scanned, since either list may
    // hold image URLs.
    for (const std::vector<Character>* characters : {&state.characters, &state.script.characters}) {
        for (const Character& character : *characters) {
            add(character.reference_image_url);
            for (const std::string& url : character.character_sheet_urls) add(url);
        }
    }
    std::set<Folder_Id> ids;
    for (const std::string& parent : parents) {
        struct stat st {};
        // A parent that cannot be stat'ed (for instance, already removed) names no folder.
        if (::stat(parent.c_str(), &st) == 0) ids.insert({st.st_dev, st.st_ino});
    }
    return ids;
}

bool is_named(const std::string& folder, const std::set<Folder_Id>& named) {
    struct stat st {};
    // lstat does not follow a final link, so a made path is compared as the entry itself.
    return ::lstat(folder.c_str(), &st) == 0 && named.contains({st.st_dev, st.st_ino});
}

}  // namespace

Result<Panel_Map<Panel_Image>> build_console_panel_images(const std::vector<Panel>& panels,
                                                          std::vector<std::string>& made) {
    Result<Panel_Map<Panel_Image>> images = program_procedures().build_local_panel_images(panels);
    // Each folder is recorded once, in first-seen order; non-file URLs and URLs with no folder
    // part add nothing.
    for (const auto& [id, image] : images.value) {
        if (!is_file_url(image.url)) continue;
        std::string folder = std::filesystem::path(std::string(file_url_path(image.url))).parent_path().string();
        if (!folder.empty() && std::find(made.begin(), made.end(), folder) == made.end()) {
            made.push_back(std::move(folder));
        }
    }
    return images;
}

void tidy_console_panel_folders(Console_Panel_Folders& folders, const Console_Command_Result& command,
                                const Comic_State& held) {
    // The command's folders join first, so a folder it made and already dropped is tidied in this
    // same pass.
    folders.made.insert(folders.made.end(), command.panel_folders.begin(), command.panel_folders.end());
    if (folders.made.empty()) return;
    const std::set<Folder_Id> named = folders_named(held);
    // Returning true forgets the entry. A named folder is forgotten only when the command saved,
    // so the saved file keeps its pictures for good; otherwise it stays tracked. An unnamed folder
    // goes to remove_local_panel_folder and is forgotten.
    std::erase_if(folders.made, [&](const std::string& folder) {
        if (is_named(folder, named)) return command.saved;
        remove_local_panel_folder(folder);
        return true;
    });
}

}  // namespace inkloom
