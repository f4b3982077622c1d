#pragma once
// inkloom-classic's export. It composes no pages: a PDF is a one-page file
// that states the number of panels, and a CBZ or PNG export is a zip of the
// panel image files themselves in reading order (with ComicInfo.xml for
// CBZ). It starts curl and python3, never ImageMagick; python3 also looks
// at each image's data before it is archived.

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/export.h"
#include "adapters/export_disk_budget.h"
#include "core/types.h"
#include "shared/errors.h"
#include "shared/image_file.h"

namespace inkloom::classic {

// One placed panel in reading order.
struct Ordered_Panel {
    std::int64_t page_number = 0;   // the page of the layout that holds it
    std::int64_t panel_number = 0;  // its number as placed on that page
    std::string panel_id;
    friend bool operator==(const Ordered_Panel&, const Ordered_Panel&) = default;
};

// Every placed panel of every layout, layouts and placements in list order;
// panels without an image are listed too.
std::vector<Ordered_Panel> collect_ordered_panels(const std::vector<Page_Layout>& layouts);

// The staged file name "%03d_page%03d_panel%03d%s": position from 1, page
// number, panel number, and the extension of the image URL
// (file_ext_from_url) when it names the kind of image the file holds
// (".png"; ".jpg" or ".jpeg"; ".webp"), else that kind's extension.
std::string staged_panel_file_name(std::int64_t position, const Ordered_Panel& panel, const std::string& url,
                                   Image_Kind kind);

// A panel image staged for an archive.
struct Staged_Panel {
    std::string file_name;  // its name in the staging folder
    // The start of the message that refuses it when its image data does not
    // decode: "failed to copy local panel image %s (%s): " or "failed to
    // download panel %s (%s): downloaded file: ".
    std::string refusal;
};

// Copies each ordered panel's image into temp_dir under its staged name and
// lists the staged files in reading order. A panel without an image (or
// with an empty URL) is skipped and its position left unused. An image is
// staged only when it passes the export's image check (a regular file
// holding a PNG, JPEG or WebP image within the size limit whose header
// announces at most the pixel limit), and under the name of the kind its
// bytes show. A "file://" URL's file is copied with its permission bits
// ("failed to copy local panel image %s (%s): %v" with the panel id and the
// path, or both places looked at); an http(s) URL is downloaded with curl,
// which fails on an HTTP error status, and then checked ("failed to
// download panel %s (%s): %s" with the panel id and the URL; "downloaded
// file: %s" when the check refuses it); any other URL is refused with the
// latter message. A url shown by many panels is read (or downloaded) and
// checked once (the export's one staging of pictures, export_pictures.h);
// each later panel's entry is a second name of that file (a copy where the
// file system has no hard links). The copies staged count in budget (null:
// one of max_export_disk_bytes of its own): one that would pass it fails
// the export with the panel's message and "copying it into the export's
// temporary folder (%d bytes) would pass the %s limit of an export's
// temporary disk" (not recoverable); a download holds the most it may
// write while it runs, and one that does not fit is refused before curl
// starts ("writing it into the export's temporary folder (%d bytes at
// most) beside the %d bytes kept there would pass ..."). No panel staged: "no panel images available for export"
// (not recoverable). Stops at the first failure. Their image data is looked
// at when the archive is written (image_data_check.h). Local images are
// found through local_places (local_images.h; null: those recorded now).
Result<std::vector<Staged_Panel>> stage_panel_images(const std::string& temp_dir,
                                                     const std::vector<Ordered_Panel>& ordered,
                                                     const Panel_Map<Panel_Image>& panel_images,
                                                     const Local_Image_Places* local_places = nullptr,
                                                     Disk_Budget* budget = nullptr);

// The export. Checks, in order: an empty output path ("output path is
// empty"), no layouts ("no layouts available for export"), the output's
// folder (made with its parents), no placed panels ("no panels available
// for export"), then by format: PDF writes the one-page PDF without reading
// any image; CBZ and PNG stage the images in a new "comic-export-*" folder
// under $TMPDIR (else /tmp), add ComicInfo.xml for CBZ (PageCount = the
// number of layouts) and zip the folder with an isolated python3 (the
// shared archive program), which first looks at the staged images' data:
// the first image in reading order that inkloom's export could not decode
// either (a PNG or WebP cut short or damaged, a JPEG cut before its first
// scan) fails the export with its panel's message and the problem ("the
// image data is cut short", "the image data is damaged"); any other format is
// "unknown export format". A target that the archive could not be put at
// (another user's link, a device, a FIFO, a folder) fails before anything
// is staged, with the message a failed final copy gives. Every file put in
// the staging folder counts in one budget of max_export_disk_bytes: the
// staged pictures (once each), ComicInfo.xml, and the zip at the most it
// may take (zip_size_bound: every entry's bytes, a picture shown by many
// panels once for each), kept before python3 starts; one that does not
// fit fails the export before it is written ("failed to write
// ComicInfo.xml: " or "failed to create archive: " and "writing it into the
// export's temporary folder (%d bytes[ at most]) beside the %d bytes kept
// there would pass the %s limit of an export's temporary disk", not
// recoverable). The output is written to a temporary file beside
// it and renamed into place, so a failure leaves an earlier file as it was;
// the staging folder is removed on every way out.
App_Error export_comic(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                       const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts);

}  // namespace inkloom::classic
