#pragma once
// Export of the laid-out pages of a project into one file: a PDF, a CBZ
// comic archive with ComicInfo.xml, or a zip archive of PNG pages. Panel
// images are fetched with curl; each page is drawn by one ImageMagick call
// that resizes and composes its panels on a white page, several pages at
// once; the PDF is assembled from the page images by img2pdf and the
// archives are written by python3.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/local_images.h"
#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct Export_Options {
    Export_Format format = Export_Format::PDF;
    Page_Size_Name page_size = Page_Size_Name::A4;
    std::int64_t dpi = 300;     // carried for the callers; the page size's own dpi sizes the PDF
    std::int64_t quality = 90;  // JPEG quality of CBZ pages
    // Told after each page is rendered: how many are done, of how many.
    std::function<void(std::size_t pages_done, std::size_t pages_total)> on_page;
    // The working-folder places of the project's local images
    // (local_images.h) as they were when the export was asked for, which it
    // reads its images through however long it runs, whatever project is
    // opened meanwhile; without them, those recorded when it starts.
    std::optional<Local_Image_Places> local_places;
};

// The options every front end exports a project with: the chosen format,
// the project's page size, 300 dpi and quality 90, and the places its local
// images are found through now.
inline Export_Options export_options_for(const Comic_State& state, Export_Format format) {
    Export_Options opts;
    opts.format = format;
    opts.page_size = state.page_size;
    opts.local_places = remembered_local_image_places();
    return opts;
}

// What every front end calls: forwards to export_comic.
App_Error export_comic_stub(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                            const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts);

// The whole export. Checks the arguments, makes the output's folder, renders
// every page in a temporary folder ("comic-pdf-*" for PDF, "comic-export-*"
// otherwise, removed again on every way out, ImageMagick's own temporary
// files included: image_command_folder.h) and writes the output: first
// to a temporary name beside it, flushed and renamed into place only on
// success, so a failed export leaves any previous file at output_path as it
// was. The pages are rendered in parallel (at most one per core and no more
// than 8 at once); a failure is the error of the first failing page in page
// order, as if they had been rendered one by one. Each remote panel image is
// downloaded once; a failed download fails the export with "failed to
// download panel image %s (%s): %s" (panel id, url, why). A panel image,
// local ("file://") or downloaded, is drawn only when it is a regular file
// holding a PNG, JPEG or WebP image within the size limit whose header
// announces at most the pixel limit; otherwise the export fails with
// "failed to read panel image %s (%s): %s" (panel id, path or url, why)
// before the page is composed, and nothing of the file reaches the output.
// A page whose drawing fails names the page, and the panel and its source
// where one image caused it (render_page).
// Every file the export puts in its temporary folder counts in one disk
// budget of max_export_disk_bytes (export_disk_budget.h): the panel
// images' copies, each page file (the most it may take while it is drawn,
// then its real size), ComicInfo.xml, and the finished PDF or archive at
// the most it may take (pdf_size_bound, zip_size_bound of its entries),
// kept before its child starts; one that does not fit fails the export
// before it is written ("failed to create PDF: ", "failed to create
// archive: ", "failed to write ComicInfo.xml: " and "writing it into the
// export's temporary folder (%d bytes[ at most]) beside the %d bytes kept
// there would pass the %s limit of an export's temporary disk", not
// recoverable).
// An output path holding a NUL byte is refused. opts.on_page (when set)
// hears of each rendered page, from the thread that rendered it.
App_Error export_comic(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                       const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts);

// Renders one page (page_idx 0-based) into "<temp_dir>/page_%03d.png"
// (page_idx + 1), an opaque 8-bit RGB PNG, and returns that path; remote
// panel images are downloaded into temp_dir and ImageMagick's own files go
// to temp_dir/magick. image_command is "magick" or "convert" (see
// resolve_image_command).
Result<std::string> render_page_to_image(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                                         const std::string& temp_dir, std::int64_t page_idx,
                                         Page_Size_Name page_size, const std::string& image_command);

// Downloads an http(s) url into out_path (download_image: curl failing on
// an HTTP error status, within the download limits, only an image kept):
// "failed to download panel image: %s". Any other scheme is refused
// without running curl.
App_Error download_or_copy_panel(const std::string& url, const std::string& out_path);

struct Page_Dimensions {
    std::int64_t width = 0;
    std::int64_t height = 0;
};
// The page's size in pixels, from the one page-size table.
Page_Dimensions get_page_dimensions(Page_Size_Name page_size);

// Makes the folder that will hold output_path (with missing parents); a
// folder that exists already is fine. "failed to create export output
// directory: %s" with why, the folder named where the reason does not name
// it or a folder on its way ("out/sub: Not a directory").
App_Error ensure_export_output_parent_dir(const std::string& output_path);

// Joins two path parts with "/" and cleans the result lexically.
Result<std::string> path_join2(const std::string& a, const std::string& b);

}  // namespace inkloom
