// Rendering of one page: panel sources (downloaded once per export or read
// in place), then one ImageMagick call that resizes and composes them all,
// or a plain white page when no panel is drawn.

#include "adapters/export_page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "shared/file_names.h"
#include "shared/paths.h"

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

// Why a local panel image cannot be drawn; empty when it can. A local image
// must be a file: never a folder, a device or a pipe.
std::string local_image_problem(const std::string& path) {
    if (holds_nul_byte(path)) return "panel image path holds a NUL byte";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return "panel image does not exist: " + path;
    }
    if (!S_ISREG(info.st_mode)) return "panel image is not a regular file: " + path;
    return "";
}

}  // namespace

Result<std::string> Panel_Downloads::fetch(const std::string& file_id, const std::string& url) {
    std::promise<Result<std::string>> promise;
    std::shared_future<Result<std::string>> answer;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto [entry, inserted] = fetched_.try_emplace(file_id);
        if (inserted) entry->second = promise.get_future().share();
        answer = entry->second;
        first = inserted;
    }
    if (!first) return answer.get();
    const std::string target = folder_ + "/panel_" + file_id + file_ext_from_url(url);
    const App_Error fetched = download_or_copy_panel(url, target);
    promise.set_value({is_ok(fetched) ? target : "", fetched});
    return answer.get();
}

App_Error download_or_copy_panel(const std::string& url, const std::string& out_path) {
    // Only web URLs reach curl, and curl itself is held to http(s), also
    // across redirects; an HTTP error status fails instead of saving the
    // server's error page as the image. "-q" (first) keeps a ~/.curlrc out,
    // and --globoff keeps "[1-9]" or "{a,b}" in a URL from becoming many
    // requests.
    if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://")) {
        return export_error("failed to download panel image: only http and https urls can be downloaded");
    }
    const App_Error run = run_command({"curl", "-q", "-L", "-sS", "--globoff", "--fail", "--proto", "=http,https",
                                       "--proto-redir", "=http,https", "-o", out_path, "--", url});
    if (!is_ok(run)) return export_error("failed to download panel image: " + run.message);
    return ok();
}

App_Error render_page(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                      const Page_Render_Job& job, Panel_Downloads& downloads) {
    const Page_Dimensions page = get_page_dimensions(job.page_size);

    std::vector<Panel_Render_Entry> entries;
    for (const Page_Layout_Panel& panel : layout.panels) {
        const auto image = panel_images.find(panel.panel_id);
        if (image == panel_images.end() || image->second.url.empty()) continue;
        const std::string& url = image->second.url;

        // A "file://" image is read in place; anything else is downloaded.
        const bool local = url.starts_with(FILE_URL_PREFIX);
        std::string source;
        if (local) {
            source = url.substr(FILE_URL_PREFIX.size());
        } else {
            Result<std::string> fetched = downloads.fetch(sanitize_file_id(panel.panel_id), url);
            if (!fetched.is_ok()) return fetched.error;
            source = std::move(fetched.value);
        }

        const Cell_Pixels cell = cell_in_pixels(panel.layout_cell, page.width, page.height);
        if (cell.pw <= 0 || cell.ph <= 0) continue;
        if (local) {
            const std::string problem = local_image_problem(source);
            if (!problem.empty()) return export_error("failed to resize panel " + panel.panel_id + ": " + problem);
        }
        entries.push_back({source, cell.px, cell.py, cell.pw, cell.ph, panel_source_handling(source)});
    }

    const std::vector<std::string> words = compose_words(job.image_command, page.width, page.height, entries,
                                                         job.page_path, job.encoding, job.thread_limit);
    const App_Error run = run_command(words, image_command_environment(std::getenv("GLIBC_TUNABLES")));
    if (is_ok(run)) return ok();
    if (entries.empty()) return export_error("failed to create blank page: " + run.message);
    return export_error("failed to render page " + std::to_string(job.page_idx + 1) + ": " + run.message);
}

Result<std::string> render_page_to_image(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                                         const std::string& temp_dir, std::int64_t page_idx,
                                         Page_Size_Name page_size, const std::string& image_command) {
    Page_Render_Job job;
    job.page_path = temp_dir + "/" + numbered_name("page_", page_idx + 1, ".png");
    job.page_idx = page_idx;
    job.page_size = page_size;
    job.image_command = image_command;
    Panel_Downloads downloads(temp_dir);
    const App_Error rendered = render_page(layout, panel_images, job, downloads);
    if (!is_ok(rendered)) return {"", rendered};
    return {job.page_path, ok()};
}

}  // namespace inkloom
