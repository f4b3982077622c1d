// The whole export: argument checks, the output's folder, the temporary
// folder, the pages, and each format's tail.

#include "adapters/export.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "adapters/export_command.h"
#include "adapters/export_scripts.h"
#include "core/layout.h"
#include "shared/files.h"
#include "shared/paths.h"

namespace inkloom {

namespace {

// Removes the export's temporary folder on every way out.
class Temp_Folder {
public:
    explicit Temp_Folder(std::string path) : path_(std::move(path)) {}
    ~Temp_Folder() { remove_tree(path_); }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The output is produced into a new file beside output_path and renamed
// over it only when the producer succeeded; otherwise the new file goes and
// whatever was at output_path stays.
template <typename Produce>
App_Error write_output_replacing(const std::string& output_path, Produce produce) {
    std::string reason;
    const std::optional<std::string> temp = create_temp_file_beside(output_path, reason);
    if (!temp) return export_error("failed to create export output file: " + reason);
    App_Error produced = produce(*temp);
    if (is_ok(produced)) {
        reason = rename_over(*temp, output_path);
        if (!reason.empty()) produced = export_error("failed to replace export output file: " + reason);
    }
    if (!is_ok(produced)) ::unlink(temp->c_str());
    return produced;
}

// The PDF: one page per page image, each sized from its pixels at the page
// size's dpi (an A4 comic prints as A4). img2pdf embeds the PNGs as they are.
App_Error write_pdf(const std::string& output_path, const std::vector<std::string>& pages, Page_Size_Name page_size) {
    const std::string dpi = std::to_string(get_page_size(page_size).dpi) + "dpi";
    return write_output_replacing(output_path, [&](const std::string& temp) {
        std::vector<std::string> args{"img2pdf", "--imgsize", dpi + "x" + dpi, "-o", temp, "--"};
        args.insert(args.end(), pages.begin(), pages.end());
        const App_Error run = run_command(args);
        if (!is_ok(run)) return export_error("failed to create PDF: " + run.message);
        return ok();
    });
}

App_Error write_archive(const std::string& output_path, const std::string& source_dir, bool include_comic_info) {
    return write_output_replacing(output_path, [&](const std::string& temp) {
        return zip_directory_with_python(temp, source_dir, include_comic_info);
    });
}

// Renders every page and writes the format's output. root is the temporary
// folder. For PDF the pages are rendered in root itself; for the archives
// root holds the archive's entries only and the pages are rendered in a
// folder inside it, which the archiver passes over.
App_Error export_pages(const std::string& root, const std::string& output_path,
                       const std::vector<Page_Layout>& layouts, const Panel_Map<Panel_Image>& panel_images,
                       const Export_Options& opts, const std::string& image_command) {
    std::string render_dir = root;
    if (opts.format != Export_Format::PDF) {
        render_dir = root + "/render";
        std::error_code ec;
        if (!std::filesystem::create_directory(render_dir, ec)) {
            return export_error("failed to create temp dir: " + ec.message());
        }
    }

    std::vector<std::string> pages;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const auto page_idx = static_cast<std::int64_t>(i);
        Result<std::string> page =
            render_page_to_image(layouts[i], panel_images, render_dir, page_idx, opts.page_size, image_command);
        if (!page.is_ok()) return page.error;
        if (opts.format == Export_Format::CBZ) {
            const std::string jpeg = root + "/" + numbered_name("page_", page_idx + 1, ".jpg");
            const App_Error run = run_command({image_command, image_file_argument(page.value), "-quality",
                                               std::to_string(opts.quality), image_file_argument(jpeg)});
            if (!is_ok(run)) return run;
        } else if (opts.format == Export_Format::PNG) {
            const std::string entry = root + "/" + numbered_name("page_", page_idx + 1, ".png");
            const std::string reason = rename_over(page.value, entry);
            if (!reason.empty()) return export_error("failed to rename page image: " + reason);
        }
        pages.push_back(std::move(page.value));
    }

    switch (opts.format) {
        case Export_Format::PDF:
            return write_pdf(output_path, pages, opts.page_size);
        case Export_Format::CBZ: {
            const App_Error info = write_comic_info_xml(root, static_cast<std::int64_t>(layouts.size()));
            if (!is_ok(info)) return info;
            return write_archive(output_path, root, true);
        }
        case Export_Format::PNG:
            return write_archive(output_path, root, false);
    }
    return export_error("unknown export format", false);
}

bool is_known_format(Export_Format format) {
    return format == Export_Format::PDF || format == Export_Format::CBZ || format == Export_Format::PNG;
}

}  // namespace

Page_Dimensions get_page_dimensions(Page_Size_Name page_size) {
    const Page_Size size = get_page_size(page_size);
    return {size.width, size.height};
}

Result<std::string> path_join2(const std::string& a, const std::string& b) {
    Result<std::string> joined = join_paths(a, b);
    if (!joined.is_ok()) return {"", export_error(joined.error.message)};
    return joined;
}

App_Error ensure_export_output_parent_dir(const std::string& output_path) {
    const std::string folder = path_directory(output_path);
    if (folder.empty()) return ok();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return export_error("failed to create export output directory: " + ec.message());
    if (!std::filesystem::is_directory(folder, ec)) {
        return export_error("failed to create export output directory: " +
                              std::make_error_code(std::errc::not_a_directory).message());
    }
    return ok();
}

App_Error export_comic_stub(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                            const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts) {
    return export_comic(output_path, layouts, panel_images, opts);
}

App_Error export_comic(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                       const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts) {
    if (output_path.empty()) return export_error("output path is empty", false);
    if (layouts.empty()) return export_error("no layouts available for export", false);

    const App_Error folder = ensure_export_output_parent_dir(output_path);
    if (!is_ok(folder)) return folder;

    bool any_image = false;
    for (const auto& [id, image] : panel_images) any_image = any_image || !image.url.empty();
    if (!any_image) return export_error("no panel images available for export", false);

    if (!is_known_format(opts.format)) return export_error("unknown export format", false);

    const Result<std::string> image_command = resolve_image_command();
    if (!image_command.is_ok()) return image_command.error;

    std::string reason;
    const std::optional<std::string> made =
        make_temp_dir(opts.format == Export_Format::PDF ? "comic-pdf-" : "comic-export-", reason);
    if (!made) return export_error("failed to create temp dir: " + reason);
    // Absolute, so that no generated path can be read as an option.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*made, ec);
    const Temp_Folder temp(ec ? *made : absolute.string());

    return export_pages(temp.path(), output_path, layouts, panel_images, opts, image_command.value);
}

}  // namespace inkloom
