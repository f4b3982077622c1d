#include "adapters/export_scripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <set>

#include "core/layout.h"
#include "shared/file_reads.h"

namespace inkloom {

namespace {

std::int64_t scaled(float fraction, std::int64_t side) {
    const float product = fraction * static_cast<float>(side);
    // A cell read from a project file may hold NaN, an infinity or a huge
    // value: keep the conversion defined, and sums of a corner and a size
    // within range.
    constexpr float LIMIT = 1152921504606846976.0f;  // 2^60
    if (std::isnan(product)) return 0;
    if (product >= LIMIT) return static_cast<std::int64_t>(LIMIT);
    if (product <= -LIMIT) return -static_cast<std::int64_t>(LIMIT);
    return static_cast<std::int64_t>(std::trunc(product));
}

bool is_ascii_alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

Cell_Pixels cell_in_pixels(const Layout_Cell& cell, std::int64_t page_width, std::int64_t page_height) {
    Cell_Pixels out;
    out.px = scaled(cell.x, page_width) + PANEL_GUTTER;
    out.py = scaled(cell.y, page_height) + PANEL_GUTTER;
    out.pw = scaled(cell.w, page_width) - 2 * PANEL_GUTTER;
    out.ph = scaled(cell.h, page_height) - 2 * PANEL_GUTTER;
    return out;
}

namespace {

// Source pixels kept beyond the part shown, at least: the resize filter
// reaches 3 pixels of its input at most (more when it shrinks), and one more
// keeps its edge out of reach.
constexpr long double FILTER_REACH = 3;
// Page pixels that the margin and the whole-pixel ends add to a cut at
// most on each side.
constexpr long double MAX_CUT_MARGIN = 256;
// The widest step on the page for which the cut's ends are put on whole
// multiples of it.
constexpr long double MAX_ALIGN_STEP = 1024;
// The most pages, in area, that a cell's whole stretch may cover where no
// such step lines a crop up with it: a larger stretch would take more of
// ImageMagick's memory and disk than its default policy gives.
constexpr std::int64_t MAX_WHOLE_STRETCH_PAGES = 4;

// One side of a cell placed on the page: the part on the page and the cut
// of the source that gives it.
struct Side_Part {
    std::int64_t start = 0;  // page pixels
    std::int64_t size = 0;
    bool whole = true;       // the cell lies wholly on the page on this side
    bool stretched_whole = false;  // past the page, the whole source stretched to the whole side
    Source_Cut_Side cut;
};

Side_Part side_on_page(std::int64_t at, std::int64_t size, std::int64_t page, std::int64_t source,
                       bool may_stretch_whole) {
    Side_Part part;
    const std::int64_t from = std::max<std::int64_t>(at, 0);
    const std::int64_t to = std::min(at + size, page);
    part.start = from;
    part.size = to - from;
    part.whole = from == at && to == at + size;
    part.cut = {0, source, size, 0};
    if (part.whole || part.size <= 0 || source <= 0 || size <= 0) return part;

    const long double scale = static_cast<long double>(size) / static_cast<long double>(source);  // page pixels a source pixel
    const long double shown_from = static_cast<long double>(from - at) / scale;  // in source pixels
    const long double shown_to = static_cast<long double>(to - at) / scale;
    long double margin = std::ceil(FILTER_REACH * std::max(1.0L, 1.0L / scale)) + 1;
    margin = std::min(margin, std::floor(MAX_CUT_MARGIN / scale));
    // Ends on multiples of step make the stretched crop line up with the
    // whole stretch to the pixel; taken when a step is narrow on the page.
    const std::int64_t common = std::gcd(size, source);
    const bool aligned = static_cast<long double>(size / common) <= MAX_ALIGN_STEP;
    if (!aligned && may_stretch_whole && size / MAX_WHOLE_STRETCH_PAGES <= page) {
        // A crop would be stretched at a scale off the whole stretch's by a
        // fraction of a pixel: the whole source is stretched to the whole
        // side (a few pages at most), and the part on the page taken.
        part.cut = {0, source, size, from - at};
        part.stretched_whole = true;
        return part;
    }
    const std::int64_t step = aligned ? source / common : 1;
    std::int64_t start = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(shown_from - margin)));
    start -= start % step;
    std::int64_t end = static_cast<std::int64_t>(std::min(static_cast<long double>(source), std::ceil(shown_to + margin)));
    if (end % step != 0) end = std::min(source, end + step - end % step);
    long double resized = static_cast<long double>(end - start) * scale;
    long double offset = static_cast<long double>(from - at) - static_cast<long double>(start) * scale;
    if (aligned) {
        // Exact: both are whole multiples of a step's width on the page.
        resized = static_cast<long double>((end - start) / step * (size / common));
        offset = static_cast<long double>(from - at - start / step * (size / common));
    }
    if (resized > static_cast<long double>(part.size) + 2 * (MAX_CUT_MARGIN + MAX_ALIGN_STEP + static_cast<long double>(page))) {
        // A source pixel wider than the page: the crop of the part shown,
        // stretched to it.
        start = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(shown_from)));
        end = std::min(source, std::max(start + 1, static_cast<std::int64_t>(std::ceil(shown_to))));
        part.cut = {start, end - start, part.size, 0};
        return part;
    }
    const std::int64_t offset_px = std::max<std::int64_t>(0, std::llround(offset));
    const std::int64_t resized_px = std::max<std::int64_t>(std::llround(resized), offset_px + part.size);
    part.cut = {start, end - start, resized_px, offset_px};
    return part;
}

}  // namespace

Panel_Render_Entry placed_panel(const std::string& path, const Cell_Pixels& cell, std::int64_t page_width,
                                std::int64_t page_height, std::int64_t source_width, std::int64_t source_height) {
    Side_Part x = side_on_page(cell.px, cell.pw, page_width, source_width, true);
    Side_Part y = side_on_page(cell.py, cell.ph, page_height, source_height, true);
    // The whole stretch, on either side, is made only while the image it
    // makes covers at most a few pages; past that both sides are cropped.
    const long double stretched = static_cast<long double>(x.cut.resized) * static_cast<long double>(y.cut.resized);
    if ((x.stretched_whole || y.stretched_whole) && stretched > static_cast<long double>(MAX_WHOLE_STRETCH_PAGES) *
                                           static_cast<long double>(page_width) * static_cast<long double>(page_height)) {
        x = side_on_page(cell.px, cell.pw, page_width, source_width, false);
        y = side_on_page(cell.py, cell.ph, page_height, source_height, false);
    }
    Panel_Render_Entry entry;
    entry.path = path;
    entry.px = x.start;
    entry.py = y.start;
    entry.pw = x.size;
    entry.ph = y.size;
    entry.cut = {!x.whole || !y.whole, x.cut, y.cut};
    entry.source_width = source_width;
    entry.source_height = source_height;
    if (!entry.cut.cut) {
        entry.px = cell.px;
        entry.py = cell.py;
        entry.pw = cell.pw;
        entry.ph = cell.ph;
        entry.cut = {};
    }
    return entry;
}

std::optional<Decode_Size> jpeg_decode_request(std::int64_t source_width, std::int64_t source_height,
                                               std::int64_t need_width, std::int64_t need_height) {
    if (need_width <= 0 || need_height <= 0) return std::nullopt;
    if (source_width / need_width < 2 || source_height / need_height < 2) return std::nullopt;
    return Decode_Size{need_width, need_height};
}

std::string numbered_name(std::string_view prefix, std::int64_t number, std::string_view suffix) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(number));
    std::string name(prefix);
    name += digits;
    name.append(suffix);
    return name;
}

std::string file_ext_from_url(std::string_view url) {
    const std::size_t query = url.find('?');
    if (query != std::string_view::npos) url = url.substr(0, query);
    const std::size_t slash = url.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return ".png";
    const std::string_view ext = last.substr(dot);
    if (ext.size() < 2 || ext.size() > 6) return ".png";
    for (std::size_t i = 1; i < ext.size(); ++i) {
        if (!is_ascii_alnum(ext[i])) return ".png";
    }
    return std::string(ext);
}

// How much of a source's start its handling is read from.
constexpr std::size_t PANEL_HANDLING_BYTES = 16384;

std::string image_file_argument(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return "./" + std::string(path);
}

std::string image_output_argument(std::string_view path) {
    std::string argument;
    for (const char c : image_file_argument(path)) {
        argument += c;
        if (c == '%') argument += '%';
    }
    return argument;
}

namespace {

std::uint32_t big_endian_32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// What a PNG's chunks before its image data say; head holds the file's first bytes.
Panel_Source_Handling png_handling(const unsigned char* head, std::size_t size) {
    // The 8-byte signature, then IHDR: length, type, width, height, bit depth, colour type.
    Panel_Source_Handling handling;
    handling.sixteen_bit = head[24] == 16;
    const unsigned colour_type = head[25];
    if (colour_type == 4 || colour_type == 6) {  // grey or RGB with alpha
        handling.may_be_transparent = true;
        return handling;
    }
    // A transparent colour comes in a tRNS chunk, which stands before the
    // first IDAT. Chunks beyond the bytes read count as maybe transparent.
    handling.may_be_transparent = true;
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::uint32_t length = big_endian_32(head + at);
        const unsigned char* type = head + at + 4;
        if (std::memcmp(type, "tRNS", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            handling.may_be_transparent = false;
            break;
        }
        if (length > size) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return handling;
}

}  // namespace

std::string source_file_argument(const Panel_Render_Entry& entry) {
    const std::string argument = image_file_argument(entry.path);
    return entry.format.empty() ? argument : entry.format + ":" + argument;
}

Panel_Source_Handling panel_source_handling(const std::string& path) {
    // Only a regular file is read: never waits on a FIFO put in the checked
    // file's place.
    std::string bytes;
    if (!read_file_start(path, PANEL_HANDLING_BYTES, bytes).problem.empty()) return {true, false, true};
    return panel_source_handling_of(bytes);
}

Panel_Source_Handling panel_source_handling_of(std::string_view whole) {
    static constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char JPEG_SIGNATURE[] = {0xff, 0xd8, 0xff};
    const std::string_view bytes = whole.substr(0, PANEL_HANDLING_BYTES);
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t got = bytes.size();
    const Panel_Source_Handling unknown{true, false, true};
    if (got >= 3 && std::memcmp(head, JPEG_SIGNATURE, sizeof JPEG_SIGNATURE) == 0) return {true, false, false, true};
    if (got >= 26 && std::memcmp(head, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        return png_handling(head, got);
    }
    return unknown;
}

namespace {

// The image command and its limits.
std::vector<std::string> command_start(std::string_view image_command, const Image_Command_Limits& limits) {
    std::vector<std::string> words{std::string(image_command)};
    if (limits.threads > 0) words.insert(words.end(), {"-limit", "thread", std::to_string(limits.threads)});
    if (limits.pixels > 0) {
        const std::string pixels = std::to_string(limits.pixels);
        words.insert(words.end(), {"-limit", "width", pixels, "-limit", "height", pixels, "-limit", "area", pixels});
    }
    if (limits.disk_bytes > 0) words.insert(words.end(), {"-limit", "disk", std::to_string(limits.disk_bytes)});
    return words;
}

}  // namespace

namespace {

// How often each source and each resized copy is used on the page, so that
// every image file is read once and every copy made once.
struct Image_Uses {
    std::map<std::string, std::size_t> sizes_of_source;  // path -> distinct sizes it is drawn at
    std::map<std::string, std::size_t> cells_of_copy;    // copy key -> cells drawing it
    // path -> the size its JPEG decoder is asked for; none for a file that
    // is no JPEG, or that a cut cell draws (its crop counts whole pixels).
    std::map<std::string, std::optional<Decode_Size>> decode_requests;
};

std::string geometry_text(std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string crop_text(std::int64_t w, std::int64_t h, std::int64_t x, std::int64_t y) {
    return geometry_text(w, h) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

// The words that bring the entry's source image (the current one) to what
// is drawn: stretched to pw x ph, or for a cut source its crop stretched at
// the cell's scale and the part on the page taken from it. Each crop drops
// the image's own page offset first, so that the pixels counted are its own.
void add_stretch(std::vector<std::string>& words, const Panel_Render_Entry& e) {
    if (!e.cut.cut) {
        words.insert(words.end(), {"-resize", geometry_text(e.pw, e.ph) + "!"});
        return;
    }
    const Source_Cut& c = e.cut;
    words.insert(words.end(), {"+repage", "-crop", crop_text(c.x.size, c.y.size, c.x.start, c.y.start), "+repage",
                               "-resize", geometry_text(c.x.resized, c.y.resized) + "!", "-crop",
                               crop_text(e.pw, e.ph, c.x.offset, c.y.offset), "+repage"});
}

std::string copy_key(const Panel_Render_Entry& e) {
    std::vector<std::string> words;
    add_stretch(words, e);
    std::string key;
    for (const std::string& w : words) key += w + " ";
    return key + e.path;
}

Image_Uses count_uses(const std::vector<Panel_Render_Entry>& entries) {
    Image_Uses uses;
    std::map<std::string, Decode_Size> needs;  // path -> the largest size drawn
    std::map<std::string, bool> whole;         // path -> read whole
    for (const Panel_Render_Entry& e : entries) {
        if (uses.cells_of_copy[copy_key(e)]++ == 0) ++uses.sizes_of_source[e.path];
        Decode_Size& need = needs[e.path];
        need.width = std::max(need.width, e.pw);
        need.height = std::max(need.height, e.ph);
        whole[e.path] = whole[e.path] || !e.handling.jpeg || e.cut.cut;
    }
    for (const Panel_Render_Entry& e : entries) {
        const Decode_Size& need = needs[e.path];
        uses.decode_requests[e.path] =
            whole[e.path] ? std::nullopt
                          : jpeg_decode_request(e.source_width, e.source_height, need.width, need.height);
    }
    return uses;
}

// The words that read a source file, a JPEG at its decode request; the
// define is taken away again after it, so no later file is read with it.
void add_read(std::vector<std::string>& words, const Panel_Render_Entry& e, const std::optional<Decode_Size>& request) {
    if (!request) {
        words.push_back(source_file_argument(e));
        return;
    }
    words.insert(words.end(), {"-define", "jpeg:size=" + geometry_text(request->width, request->height),
                               source_file_argument(e), "+define", "jpeg:size"});
}

// Pixels as a count that holds at UINT64_MAX.
std::uint64_t pixels_of(long double width, long double height) {
    const long double product = std::max(0.0L, width) * std::max(0.0L, height);
    return product >= 18446744073709551615.0L ? UINT64_MAX : static_cast<std::uint64_t>(product);
}

std::uint64_t add_held(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::uint64_t bytes_of(std::uint64_t pixels) {
    return pixels > UINT64_MAX / CACHE_BYTES_PER_PIXEL ? UINT64_MAX : pixels * CACHE_BYTES_PER_PIXEL;
}

// The most a JPEG decoded at a request gives on one side: the decoder
// scales by the eighths that keep at least the request (libjpeg-turbo), an
// older libjpeg by 1/2, 1/4 or 1/8 alone; either gives no more than the
// source divided by the largest power of two within the whole ratio of
// source to request (at most 8).
long double decoded_side(std::int64_t source, long double ratio) {
    long double divisor = 1;
    while (divisor * 2 <= std::min(ratio, 8.0L)) divisor *= 2;
    return std::ceil(static_cast<long double>(source) / divisor);
}

// The pixels of one panel's own steps (add_read and add_stretch).
std::uint64_t entry_steps_pixels(const Panel_Render_Entry& e, const std::optional<Decode_Size>& request) {
    long double source_w = static_cast<long double>(e.source_width);
    long double source_h = static_cast<long double>(e.source_height);
    if (request) {
        const long double ratio = std::floor(std::min(source_w / static_cast<long double>(request->width),
                                                      source_h / static_cast<long double>(request->height)));
        source_w = decoded_side(e.source_width, ratio);
        source_h = decoded_side(e.source_height, ratio);
    }
    std::uint64_t pixels = pixels_of(source_w, source_h);
    long double from_w = source_w, from_h = source_h;  // what is resized
    long double to_w = static_cast<long double>(e.pw), to_h = static_cast<long double>(e.ph);
    if (e.cut.cut) {
        from_w = static_cast<long double>(e.cut.x.size);
        from_h = static_cast<long double>(e.cut.y.size);
        to_w = static_cast<long double>(e.cut.x.resized);
        to_h = static_cast<long double>(e.cut.y.resized);
        pixels = add_held(pixels, pixels_of(from_w, from_h));
        pixels = add_held(pixels, pixels_of(static_cast<long double>(e.pw), static_cast<long double>(e.ph)));
    }
    // The resize's intermediate image is resized on one side, not yet the
    // other (which side first is ImageMagick's choice).
    pixels = add_held(pixels, std::max(pixels_of(to_w, from_h), pixels_of(from_w, to_h)));
    return add_held(pixels, pixels_of(to_w, to_h));
}

}  // namespace

std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       const std::string& page_path, const Page_Encoding& encoding,
                                       const Image_Command_Limits& limits) {
    std::vector<std::string> words = command_start(image_command, limits);
    words.insert(words.end(),
                 {"-size", std::to_string(page_width) + "x" + std::to_string(page_height), "xc:white"});
    const bool blended = std::any_of(entries.begin(), entries.end(),
                                     [](const Panel_Render_Entry& e) { return e.handling.may_be_transparent; });
    // An image that several cells show is read once and kept in a register
    // of ImageMagick's memory ("mpr:"), and so is its copy at a size that
    // several cells share: the list names each file once, however many
    // cells use it.
    const Image_Uses uses = count_uses(entries);
    std::map<std::string, std::string> read_sources;  // path -> its register
    std::map<std::string, std::string> made_copies;   // copy key -> its register
    for (const Panel_Render_Entry& e : entries) {
        const std::string key = copy_key(e);
        const std::string at = "+" + std::to_string(e.px) + "+" + std::to_string(e.py);
        if (const auto made = made_copies.find(key); made != made_copies.end()) {
            words.insert(words.end(), {made->second, "-geometry", at, "-composite"});
            continue;
        }
        // The parentheses keep the resize and the handling to this one image.
        words.emplace_back("(");
        if (const auto read = read_sources.find(e.path); read != read_sources.end()) {
            words.push_back(read->second);
        } else {
            add_read(words, e, uses.decode_requests.at(e.path));
            if (uses.sizes_of_source.at(e.path) > 1) {
                const std::string source = "mpr:s" + std::to_string(read_sources.size());
                words.insert(words.end(), {"-write", source});
                read_sources.emplace(e.path, source);
            }
        }
        add_stretch(words, e);
        if (e.handling.to_srgb) words.insert(words.end(), {"-colorspace", "sRGB"});
        if (blended && !e.handling.sixteen_bit) words.insert(words.end(), {"-depth", "8"});
        if (uses.cells_of_copy.at(key) > 1) {
            const std::string copy = "mpr:c" + std::to_string(made_copies.size());
            words.insert(words.end(), {"-write", copy});
            made_copies.emplace(key, copy);
        }
        words.insert(words.end(), {")", "-geometry", at, "-composite"});
    }
    if (encoding.jpeg) {
        // ImageMagick chooses the chroma sampling from the quality: from 90
        // on it keeps the chroma whole, so coloured line art and lettering
        // keep their sharp edges. The standard Huffman tables: the pixels
        // are those of tables fitted to the page, which cost libjpeg a
        // second pass over a page's worth of coefficients (about a third of
        // a CBZ page's time) for a file some 5% smaller.
        words.insert(words.end(), {"-depth", "8", "-quality", std::to_string(encoding.jpeg_quality), "-define",
                                   JPEG_CODING_DEFINE, "JPEG:" + image_output_argument(page_path)});
    } else {
        // zlib's fastest level: the same pixels, a somewhat larger file, and
        // a fraction of the time the default level spends compressing.
        words.insert(words.end(), {"-define", PNG_COMPRESSION_DEFINE, "PNG24:" + image_output_argument(page_path)});
    }
    return words;
}

std::vector<std::string> probe_words(std::string_view image_command, const Panel_Render_Entry& entry,
                                     const Image_Command_Limits& limits) {
    // The image read and brought to its cell's size as the page's call does.
    std::vector<std::string> words = command_start(image_command, limits);
    add_read(words, entry, count_uses({entry}).decode_requests.at(entry.path));
    add_stretch(words, entry);
    if (entry.handling.to_srgb) words.insert(words.end(), {"-colorspace", "sRGB"});
    // The NULL format with a path: a bare "null:" names a file of that name
    // when the working folder holds one, and the probe would then fail for
    // every image.
    words.emplace_back("null:/dev/null");
    return words;
}

std::vector<std::string> canvas_probe_words(std::string_view image_command, std::int64_t page_width,
                                            std::int64_t page_height, const Image_Command_Limits& limits) {
    std::vector<std::string> words = command_start(image_command, limits);
    words.insert(words.end(), {"-size", geometry_text(page_width, page_height), "xc:white", "null:/dev/null"});
    return words;
}

Page_Cache_Need page_cache_need(std::int64_t page_width, std::int64_t page_height,
                                const std::vector<Panel_Render_Entry>& entries) {
    Page_Cache_Need need;
    const std::uint64_t canvas = pixels_of(static_cast<long double>(page_width), static_cast<long double>(page_height));
    need.canvas_bytes = bytes_of(add_held(canvas, canvas));
    const Image_Uses uses = count_uses(entries);
    std::uint64_t held = 0;  // pixels kept in registers
    std::set<std::string> counted;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Panel_Render_Entry& e = entries[i];
        const std::optional<Decode_Size>& request = uses.decode_requests.at(e.path);
        const std::uint64_t steps = bytes_of(entry_steps_pixels(e, request));
        if (!need.largest_entry || steps > need.largest_entry_bytes) {
            need.largest_entry = i;
            need.largest_entry_bytes = steps;
        }
        // A register holds at most the source as read, or the copy drawn.
        if (uses.sizes_of_source.at(e.path) > 1 && counted.insert("s" + e.path).second) {
            held = add_held(held, bytes_of(entry_steps_pixels(e, request)));
        }
        if (const std::string key = copy_key(e); uses.cells_of_copy.at(key) > 1 && counted.insert("c" + key).second) {
            held = add_held(held, bytes_of(pixels_of(static_cast<long double>(e.pw), static_cast<long double>(e.ph))));
        }
    }
    need.bytes = add_held(add_held(need.canvas_bytes, held), need.largest_entry_bytes);
    return need;
}

}  // namespace inkloom
