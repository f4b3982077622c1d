// Rendering of one page: panel sources (downloaded or read in place), one
// resize script per drawn panel, then the page's compose script, or a plain
// white page when no panel is drawn.

#include <sys/stat.h>

#include <map>

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/export_scripts.h"
#include "shared/file_names.h"
#include "shared/files.h"

namespace inkloom {

namespace {

constexpr std::string_view FILE_URL_PREFIX = "file://";

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file a remote panel image is downloaded into: "panel_<id><ext>". A
// resized image is "panel_<name>_resized.png", so an id ending in
// "_resized" would download onto another panel's resized image; its copy
// gets ".source" before the extension instead (a file id holds no ".", so
// no other download or resized image can have that name).
std::string downloaded_file_name(const std::string& file_id, const std::string& extension) {
    const std::string name = "panel_" + file_id;
    if (file_id.ends_with("_resized")) return name + ".source" + extension;
    return name + extension;
}

// Where a panel's image is read from: a "file://" path in place, anything
// else downloaded into the temp folder.
Result<std::string> panel_source(const std::string& file_id, const std::string& url, const std::string& temp_dir) {
    if (url.starts_with(FILE_URL_PREFIX)) return {url.substr(FILE_URL_PREFIX.size()), ok()};
    const std::string target = temp_dir + "/" + downloaded_file_name(file_id, file_ext_from_url(url));
    const App_Error fetched = download_or_copy_panel(url, target);
    if (!is_ok(fetched)) return {"", fetched};
    return {target, ok()};
}

}  // namespace

App_Error download_or_copy_panel(const std::string& url, const std::string& out_path) {
    // Only web URLs reach curl, and curl itself is held to http(s), also
    // across redirects; an HTTP error status fails instead of saving the
    // server's error page as the image.
    if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://")) {
        return export_error("failed to download panel image: only http and https urls can be downloaded");
    }
    const App_Error run = run_command({"curl", "-L", "-sS", "--fail", "--proto", "=http,https", "--proto-redir",
                                       "=http,https", "-o", out_path, "--", url});
    if (!is_ok(run)) return export_error("failed to download panel image: " + run.message);
    return ok();
}

Result<std::string> render_page_to_image(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                                         const std::string& temp_dir, std::int64_t page_idx,
                                         Page_Size_Name page_size, const std::string& image_command) {
    const Page_Dimensions page = get_page_dimensions(page_size);
    const std::string page_path = temp_dir + "/" + numbered_name("page_", page_idx + 1, ".png");
    const std::string page_output = "PNG24:" + image_file_argument(page_path);

    std::vector<Panel_Render_Entry> entries;
    // How often each file id has been drawn on this page: a panel shown in
    // two cells gets a resized file per cell (".2", ".3" ... cannot occur
    // in a sanitised id, so these names never meet another panel's).
    std::map<std::string, int> drawn;
    for (const Page_Layout_Panel& panel : layout.panels) {
        const auto image = panel_images.find(panel.panel_id);
        if (image == panel_images.end() || image->second.url.empty()) continue;

        const std::string file_id = sanitize_file_id(panel.panel_id);
        Result<std::string> source = panel_source(file_id, image->second.url, temp_dir);
        if (!source.is_ok()) return {"", source.error};

        const Cell_Pixels cell = cell_in_pixels(panel.layout_cell, page.width, page.height);
        if (cell.pw <= 0 || cell.ph <= 0) continue;
        // A local image must be a file: never a folder, a device or a pipe.
        if (image->second.url.starts_with(FILE_URL_PREFIX) && !is_regular_file(source.value)) {
            return {"", export_error("failed to resize panel " + panel.panel_id +
                                       ": panel image is not a regular file: " + source.value)};
        }

        const int occurrence = ++drawn[file_id];
        const std::string name = occurrence == 1 ? file_id : file_id + "." + std::to_string(occurrence);
        const std::string resized = temp_dir + "/panel_" + name + "_resized.png";
        const std::string script = temp_dir + "/resize_" + name + ".sh";
        const std::string write_failure =
            write_file_replacing(script, resize_script_text(image_command, source.value, cell.pw, cell.ph, resized));
        if (!write_failure.empty()) {
            return {"", export_error("failed to resize panel " + panel.panel_id + ": " + write_failure)};
        }
        const App_Error run = run_command({"sh", script});
        if (!is_ok(run)) return {"", export_error("failed to resize panel " + panel.panel_id + ": " + run.message)};
        entries.push_back({resized, cell.px, cell.py, cell.pw, cell.ph});
    }

    if (entries.empty()) {
        const App_Error run = run_command({image_command, "-size",
                                           std::to_string(page.width) + "x" + std::to_string(page.height),
                                           "xc:white", page_output});
        if (!is_ok(run)) return {"", export_error("failed to create blank page: " + run.message)};
        return {page_path, ok()};
    }

    const std::string script = temp_dir + "/" + numbered_name("composite_", page_idx, ".sh");
    const std::string text =
        compose_script_text(compose_words(image_command, page.width, page.height, entries, page_output));
    const std::string page_number = std::to_string(page_idx + 1);
    const std::string write_failure = write_file_replacing(script, text);
    if (!write_failure.empty()) {
        return {"", export_error("failed to render page " + page_number + ": " + write_failure)};
    }
    const App_Error run = run_command({"sh", script});
    if (!is_ok(run)) return {"", export_error("failed to render page " + page_number + ": " + run.message)};
    return {page_path, ok()};
}

}  // namespace inkloom
