/*
 * Writes one placeholder image file per panel into a fresh temporary folder and maps each panel id
 * to an image record pointing at its file. The console and desktop variants differ only in the
 * folder's prefix. A failed write removes the folder and returns an empty map with the error, so
 * callers get images for all panels or for none. The desktop's offline script comes from the
 * shared builder with its page count capped.
 */
#include "classic/placeholders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "adapters/offline_builders.h"
#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/temp_folders.h"

namespace inkloom::classic {

namespace {

constexpr std::int64_t PLACEHOLDER_SIZE = 1024;

App_Error placeholder_error(const std::string& message) { return new_error(App_Error_Code::Generation, message, true); }

}  // namespace

Result<Panel_Map<Panel_Image>> build_placeholder_panel_images(const std::vector<Panel>& panels,
                                                              std::string_view folder_prefix) {
    std::string reason;
    const std::optional<std::string> folder = make_temp_dir(folder_prefix, reason);
    if (!folder) return {{}, placeholder_error("failed to create local panel temp dir: " + reason)};
    // Written through the private folder's handle, never through a link.
    const Fd folder_handle(::open(folder->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_handle.ok()) return {{}, placeholder_error("failed to create local panel temp dir: " + errno_text(errno))};

    Panel_Map<Panel_Image> images;
    // Positions count from 1, so the second panel gets 2. The position names the panel's file and
    // becomes its image's seed, so two panels that share an id still get separate files.
    std::int64_t position = 0;
    for (const Panel& panel : panels) {
        ++position;
        const std::string name = local_panel_file_name(position, panel.panel_id);
        const std::string path = *folder + "/" + name;
        // A non-empty answer is the write's error text; an empty one means the file was written.
        if (!write_new_file_in(folder_handle.get(), name, LOCAL_PANEL_FILE_BYTES).empty()) {
            // No folder that nothing would name is left behind.
            remove_local_panel_folder(*folder);
            return {{}, placeholder_error("failed writing local panel image")};
        }
        images[panel.panel_id] = Panel_Image{"file://" + path, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, position, "local"};
    }
    return {std::move(images), ok()};
}

Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels) {
    return build_placeholder_panel_images(panels, CONSOLE_PLACEHOLDER_FOLDER_PREFIX);
}

}  // namespace inkloom::classic

namespace inkloom::classic::gui {

std::string local_panel_id_by_index(std::int64_t index) { return inkloom::local_panel_id_by_index(index); }

Comic_Script build_local_script(const std::string& story_idea, std::int64_t pages) {
    // The console's builder, with the same panel ids: one of its own for every page.
    return inkloom::build_local_script(story_idea, std::min(pages, MAX_CONSOLE_PAGES));
}

Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels) {
    return build_placeholder_panel_images(panels, DESKTOP_PLACEHOLDER_FOLDER_PREFIX);
}

}  // namespace inkloom::classic::gui
