#pragma once
// The pure parts of page rendering: the cell arithmetic, the extension of a
// panel URL, and the one ImageMagick command that draws a page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

// What the page's one ImageMagick call must know of a panel's source so
// that the page comes out exactly as when each panel was first resized into
// a PNG file of its own and that file was composed. Such a PNG held RGB or
// grey colours, so other colour spaces (CMYK) were turned into sRGB; and it
// held 8-bit samples unless the source had 16. That rounding shows only where
// a partly transparent panel is blended, over the page or over other panels.
struct Panel_Source_Handling {
    bool to_srgb = false;             // may be CMYK (JPEG and other formats; never a PNG)
    bool sixteen_bit = false;         // a 16-bit PNG: its samples were kept whole
    bool may_be_transparent = false;  // has or may have an alpha channel or a transparent colour
    bool jpeg = false;                // a JPEG: its decoder can make it smaller as it reads it
    friend bool operator==(const Panel_Source_Handling&, const Panel_Source_Handling&) = default;
};

// How one side of a source is cut when its cell reaches past the page: a
// crop of the source, stretched at the cell's scale, of which the part on
// the page is taken.
struct Source_Cut_Side {
    std::int64_t start = 0;    // the first source pixel cropped
    std::int64_t size = 0;     // source pixels cropped
    std::int64_t resized = 0;  // page pixels the crop is stretched to
    std::int64_t offset = 0;   // where the part on the page starts in the stretched crop
    friend bool operator==(const Source_Cut_Side&, const Source_Cut_Side&) = default;
};
struct Source_Cut {
    bool cut = false;  // false: the whole source is stretched to pw x ph
    Source_Cut_Side x, y;
    friend bool operator==(const Source_Cut&, const Source_Cut&) = default;
};

// One panel to be drawn on a page: its source image file, how to treat it,
// the top-left corner and size in page pixels of what is drawn, and, for a
// cell that reaches past the page, the cut of its source that gives that.
struct Panel_Render_Entry {
    std::string path;
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::int64_t pw = 0;
    std::int64_t ph = 0;
    Panel_Source_Handling handling;
    // The source's format as ImageMagick names it ("PNG", "JPEG", "WEBP"),
    // given before its path; empty lets ImageMagick find it out.
    std::string format;
    Source_Cut cut;
    // The source's size as its header announces it (0 when unknown).
    std::int64_t source_width = 0;
    std::int64_t source_height = 0;
};

// Gutter in page pixels on every side of a panel's cell.
inline constexpr std::int64_t PANEL_GUTTER = 4;

struct Cell_Pixels {
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::int64_t pw = 0;
    std::int64_t ph = 0;
};

// The cell in page pixels, as a whole (also where it reaches past the
// page): each fraction times the page side in single precision, truncated
// toward zero (NaN as 0, beyond +-2^60 held there), shrunk by the gutter on
// every side. pw or ph may come out 0 or negative (the panel is then not
// drawn).
Cell_Pixels cell_in_pixels(const Layout_Cell& cell, std::int64_t page_width, std::int64_t page_height);

// Where a panel's picture is drawn: its source (source_width x
// source_height pixels) stretched to exactly the cell's size and placed at
// its corner, the page's edges cutting what lies past them. The entry's
// place and size are the part on the page (pw or ph 0 or less when nothing
// is); a cell wholly on the page takes the whole source. For one that is
// not, only its part is made, so a cell many pages wide costs what its part
// on the page costs: the source is cropped around the part shown (with a
// margin for the resampling filter, its ends on whole source pixels where
// the cell's scale allows it) and stretched at the cell's own scale, then
// the part on the page is taken: the same pixels as the whole stretch. A
// side whose cell size and source share no step of at most 1024 page
// pixels is stretched whole (exact too) while the image that makes covers
// at most four pages in area; past that it is cropped with its ends on whole source pixels and
// its stretch and place rounded to whole page pixels, so it may differ
// from the whole stretch by a fraction of a pixel in place and scale.
// Where that stretch would still be far larger than the page (a source
// pixel wider than the page), the crop of the part shown is stretched to it
// directly.
Panel_Render_Entry placed_panel(const std::string& path, const Cell_Pixels& cell, std::int64_t page_width,
                                std::int64_t page_height, std::int64_t source_width, std::int64_t source_height);

// The size to ask the JPEG decoder for ("-define jpeg:size=WxH" before the
// file) when a source_width x source_height JPEG is drawn at need_width x
// need_height at most: the need itself when the source is at least twice
// as large on both sides, so that the decoder scales it by 1/2, 1/4 or 1/8
// (or another eighth) and still gives at least the need; nothing otherwise
// (the decoder would give the whole image, or scale a smaller one up).
struct Decode_Size {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const Decode_Size&, const Decode_Size&) = default;
};
std::optional<Decode_Size> jpeg_decode_request(std::int64_t source_width, std::int64_t source_height,
                                               std::int64_t need_width, std::int64_t need_height);

// The bounds every ImageMagick call of the export runs under, given as
// "-limit" options after the command's name; 0 leaves one out. ImageMagick
// keeps the lower of such an option and the limit its own policy files
// set, so no file of the user's or the system's is loosened.
struct Image_Command_Limits {
    int threads = 0;               // its own threads (the pixels do not depend on them)
    std::uint64_t pixels = 0;      // an image's width, height and area
    std::uint64_t disk_bytes = 0;  // its pixel caches on disk, together
};

// The most bytes a pixel of ImageMagick's pixel cache takes in the builds
// the export may run: floating-point samples (HDRI, 4 bytes each) for a
// colour with a black channel and alpha.
inline constexpr std::uint64_t CACHE_BYTES_PER_PIXEL = 20;

// The most ImageMagick's pixel caches may take at once in the page's call
// (compose_words), at CACHE_BYTES_PER_PIXEL: the white page twice (the
// writer may copy it), every image kept in a register, and the largest of
// the panels' own steps (its source as read, a JPEG at its decode request,
// the crop of a cut source, the resize's intermediate image, the stretched
// copy and the part on the page). Sizes past 2^64 are held at UINT64_MAX.
struct Page_Cache_Need {
    std::uint64_t bytes = 0;
    std::uint64_t canvas_bytes = 0;             // the page's own share
    std::optional<std::size_t> largest_entry;   // the panel of the largest steps
    std::uint64_t largest_entry_bytes = 0;      // its steps alone
};
Page_Cache_Need page_cache_need(std::int64_t page_width, std::int64_t page_height,
                                const std::vector<Panel_Render_Entry>& entries);

// A numbered file name: prefix, the number in at least three digits, suffix
// ("page_", 1, ".png" gives "page_001.png").
std::string numbered_name(std::string_view prefix, std::int64_t number, std::string_view suffix);

// The extension of a URL's last path element with its dot (text after the
// first "?" ignored). Only "." followed by 1 to 5 ASCII letters or digits
// is kept; anything else, or no extension, gives ".png".
std::string file_ext_from_url(std::string_view url);

// A path as an ImageMagick file argument for a file it reads: a relative
// path gets "./" in front, so that neither a leading "-" nor a "name:"
// coder prefix is read from it. Absolute paths are unchanged. ImageMagick
// opens a file it reads by its name as given: "%" in it is read as a
// scene number only beside a scene range ("name-%d.png[1-3]"), which no
// path of the export's ends with, and "[...]" only where the name with it
// names no file.
std::string image_file_argument(std::string_view path);

// The same for a file ImageMagick writes, which it names by its own
// format first: "%d", "%o", "%x" (with flags and a width) become the
// image's scene number and "%[...]" a property, so every "%" is written
// "%%", which it reads as one "%". A TMPDIR of "/tmp/pct%d" then holds the
// pages instead of "/tmp/pct0".
std::string image_output_argument(std::string_view path);

// The entry's source as an ImageMagick file argument: image_file_argument
// of its path, after "<format>:" when its format is known.
std::string source_file_argument(const Panel_Render_Entry& entry);

// The handling a source needs, from the file's first bytes: a PNG tells its
// bit depth and whether it has an alpha channel or a transparent colour (a
// tRNS chunk before its image data); a JPEG is never transparent. A file of
// another or unknown kind may be CMYK and may be transparent.
Panel_Source_Handling panel_source_handling(const std::string& path);
// The same from the file's bytes (its start, or all of it).
Panel_Source_Handling panel_source_handling_of(std::string_view bytes);

// How page files are encoded: PNG pages with zlib's fastest level (the
// pixels do not depend on it), JPEG pages with ImageMagick's own chroma
// sampling for their quality (whole chroma at quality 90) and the standard
// Huffman tables (the pixels do not depend on them either).
inline constexpr const char* PNG_COMPRESSION_DEFINE = "png:compression-level=1";
inline constexpr const char* JPEG_CODING_DEFINE = "jpeg:optimize-coding=false";

// How the page file is written.
struct Page_Encoding {
    bool jpeg = false;           // JPEG at jpeg_quality; otherwise an opaque 8-bit RGB PNG
    std::int64_t jpeg_quality = 90;
};

// The one ImageMagick call that draws a page: a white page_width x
// page_height canvas and, for each entry in order (later ones over earlier
// ones), its source read, stretched to exactly pw x ph (the "!" drops the
// aspect ratio), turned into sRGB when it may be CMYK and, on a page where
// a panel may be transparent, rounded to 8 bits unless it is a 16-bit PNG,
// then composited at its corner, all in memory (an image file several cells
// show is read once, and its copy at a size several cells share made once,
// both kept in ImageMagick's registers); then the page written to
// page_path as the encoding says (a JPEG page from 8-bit samples, as a PNG
// page read back had them, with ImageMagick's chroma sampling for the
// quality and libjpeg's standard Huffman tables; a PNG page at zlib level 1),
// under the limits given. A JPEG source that no cut cell draws is decoded at
// its request (jpeg_decode_request) for the largest size its cells draw it
// at: the define stands before that file alone.
std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       const std::string& page_path, const Page_Encoding& encoding,
                                       const Image_Command_Limits& limits = {});

// A call that reads the entry's source and resizes it as the page's call
// does, and writes nothing: a page's failure is put down to the image
// whose call fails alone.
std::vector<std::string> probe_words(std::string_view image_command, const Panel_Render_Entry& entry,
                                     const Image_Command_Limits& limits = {});

// A call that makes the page's white canvas alone and writes nothing: a
// page that fails with it is put down to the page itself (its size passes
// a limit of ImageMagick's), not to a panel.
std::vector<std::string> canvas_probe_words(std::string_view image_command, std::int64_t page_width,
                                            std::int64_t page_height, const Image_Command_Limits& limits = {});

}  // namespace inkloom
