#pragma once
// Rendering of one page for the export, with the checked panel images shared
// by all pages of one export. Several pages may be rendered at once from
// different threads.

#include <cstddef>
#include <cstdint>
#include <string>

#include "adapters/export_disk_budget.h"
#include "adapters/export_pictures.h"
#include "adapters/export_scripts.h"
#include "core/types.h"
#include "shared/image_file.h"
#include "shared/errors.h"

namespace inkloom {

// A panel's image as the pages draw it: a file in the export's own folder
// holding exactly the bytes that passed the image check, read with its
// format named, so that ImageMagick neither opens a name in the user's
// folders (which another user may point at a FIFO or another image once
// the check is done) nor reads anything of the name (brackets, "*", a
// "name:" prefix).
struct Panel_Source {
    App_Error error;            // the image's problem, named for the panel
    std::string path;           // the checked file ImageMagick reads
    std::string format;         // its format as ImageMagick names it ("PNG", "JPEG", "WEBP")
    std::string shown;          // where it came from: the file read, or the url downloaded
    Panel_Source_Handling handling;
    Image_Pixel_Size size;      // as its header announces it
};

// The panel's source for url from the export's staged pictures
// (export_pictures.h), each fetched and checked once however many panels,
// cells and pages show it: a remote image downloaded into the folder
// ("panel_<file id><extension>"), a local one ("file://") read once and its
// checked bytes written there ("local_<file id><kind's extension>"), the
// file id being that of the first panel that asked for it. Or the error that
// names the panel and where its image came from: the download's ("failed
// to download panel image %s (%s): %s") or the image check's ("failed to
// read panel image %s (%s): %s"), among them a copy that does not fit in
// the budget ("copying it into the export's temporary folder (%d bytes)
// would pass the %s limit of an export's temporary disk"); the same answer
// for every panel that shows url, each named by its own id.
Panel_Source panel_source(Picture_Staging& pictures, const std::string& panel_id, const std::string& url);

// What one page render needs besides the layout and the images.
struct Page_Render_Job {
    std::string page_path;    // the page file to write
    Page_Encoding encoding;   // PNG or JPEG
    std::int64_t page_idx = 0;  // 0-based position in the layout list, for messages
    Page_Size_Name page_size = Page_Size_Name::A4;
    std::string image_command;  // "magick" or "convert"
    int thread_limit = 0;       // ImageMagick threads per page; 0 leaves its default
    // ImageMagick's own folder (image_command_folder.h), prepared; empty
    // leaves its temporary files where the system has them.
    std::string image_folder;
    // The export's temporary disk, shared by the pages drawn at once and
    // the panel images' files (Picture_Staging); null: the page has a budget
    // of max_export_disk_bytes to itself.
    Disk_Budget* disk_budget = nullptr;
};

// The most cells a page draws: each is one resize or one composite in the
// page's call, and one cell may take the whole page, so a page with
// thousands of cells fails at once instead of holding ImageMagick for
// minutes (the eight patterns have at most 9).
inline constexpr std::size_t MAX_PAGE_CELLS = 128;
// The most images tried alone to find the one that failed a page.
inline constexpr std::size_t PAGE_FAILURE_PROBES = 8;

// Draws the page in one ImageMagick call (or a plain white page when no
// panel is drawn). Panels with no image or an empty url are left out, as
// are cells with 8 pixels or less of width or height on the page (their
// image is still fetched), and cells that a later one of the same place and
// size with an opaque image hides. Each panel's image is checked (or
// downloaded) once however many cells show it. More than MAX_PAGE_CELLS
// cells left to draw: "failed to render page %d: %d panel cells to draw,
// more than the 128-cell limit", before ImageMagick starts.
// A failed call is "failed to render page %d: %s"; when one panel's image
// caused it, "failed to render page %d, panel %s (%s): %s" with the panel
// id and its source (the file read, or the url downloaded). The image is
// the one ImageMagick's message names, else the first that fails when read
// and resized alone (tried only after the page failed, each image once and
// at most PAGE_FAILURE_PROBES of them). When the page's white canvas alone
// fails (the page's size passes a limit of ImageMagick's, which a user's
// policy may set), "failed to render page %d, the page itself (%d x %d
// pixels): %s" instead of a panel. A cell that reaches past the page is
// drawn as its picture stretched to the whole cell and cut by the page's
// edges (placed_panel).
// Every call runs under "-limit" options (Image_Command_Limits): the pixel
// limit for width, height and area, and as its disk the most its pixel
// caches may take (page_cache_need). The page holds that and the most its
// file may take (page_file_bound) from the disk budget while its calls
// run, waiting for the room other pages hold, and then keeps the page
// file's real size in their place (a file larger than held that does not
// fit beside the others is removed: "failed to render page %d: writing it
// into the export's temporary folder ..."). A page that needs more than
// the whole budget fails before ImageMagick starts: "failed to render page
// %d, panel %s (%s): drawing it may take %d MB of temporary disk, more
// than the %s limit of an export", naming the panel whose picture passes
// the budget with the page's canvas and file alone, else the page alone
// ("failed to render page %d: drawing it may take ..."); one that the files
// kept leave no room for says "... more than the %d MB that the %s limit of
// an export leaves beside its panel images and pages". A failed call's
// page file is removed.
App_Error render_page(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                      const Page_Render_Job& job, Picture_Staging& pictures);

}  // namespace inkloom
