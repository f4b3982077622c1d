#include "adapters/export_scripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>

#include "core/layout.h"
#include "shared/files.h"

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

// One side of a cell placed on the page: the part on the page and the cut
// of the source that gives it.
struct Side_Part {
    std::int64_t start = 0;  // page pixels
    std::int64_t size = 0;
    bool whole = true;       // the cell lies wholly on the page on this side
    Source_Cut_Side cut;
};

Side_Part side_on_page(std::int64_t at, std::int64_t size, std::int64_t page, std::int64_t source) {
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
    const Side_Part x = side_on_page(cell.px, cell.pw, page_width, source_width);
    const Side_Part y = side_on_page(cell.py, cell.ph, page_height, source_height);
    Panel_Render_Entry entry;
    entry.path = path;
    entry.px = x.start;
    entry.py = y.start;
    entry.pw = x.size;
    entry.ph = y.size;
    entry.cut = {!x.whole || !y.whole, x.cut, y.cut};
    if (!entry.cut.cut) {
        entry.px = cell.px;
        entry.py = cell.py;
        entry.pw = cell.pw;
        entry.ph = cell.ph;
        entry.cut = {};
    }
    return entry;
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

std::string image_file_argument(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return "./" + std::string(path);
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

Panel_Source_Handling panel_source_handling(const std::string& path) {
    static constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char JPEG_SIGNATURE[] = {0xff, 0xd8, 0xff};
    const Panel_Source_Handling unknown{true, false, true};
    // Only a regular file is read: never waits on a FIFO put in the checked
    // file's place.
    std::string bytes;
    if (!read_file_start(path, 16384, bytes).problem.empty()) return unknown;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t got = bytes.size();
    if (got >= 3 && std::memcmp(head, JPEG_SIGNATURE, sizeof JPEG_SIGNATURE) == 0) return {true, false, false};
    if (got >= 26 && std::memcmp(head, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        return png_handling(head, got);
    }
    return unknown;
}

namespace {

// The image command and its thread limit (none when 0 or less).
std::vector<std::string> command_start(std::string_view image_command, int thread_limit) {
    std::vector<std::string> words{std::string(image_command)};
    if (thread_limit > 0) words.insert(words.end(), {"-limit", "thread", std::to_string(thread_limit)});
    return words;
}

}  // namespace

namespace {

// How often each source and each resized copy is used on the page, so that
// every image file is read once and every copy made once.
struct Image_Uses {
    std::map<std::string, std::size_t> sizes_of_source;  // path -> distinct sizes it is drawn at
    std::map<std::string, std::size_t> cells_of_copy;    // copy key -> cells drawing it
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
    for (const Panel_Render_Entry& e : entries) {
        if (uses.cells_of_copy[copy_key(e)]++ == 0) ++uses.sizes_of_source[e.path];
    }
    return uses;
}

}  // namespace

std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       const std::string& page_path, const Page_Encoding& encoding,
                                       int thread_limit) {
    std::vector<std::string> words = command_start(image_command, thread_limit);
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
            words.push_back(image_file_argument(e.path));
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
                                   JPEG_CODING_DEFINE, "JPEG:" + image_file_argument(page_path)});
    } else {
        // zlib's fastest level: the same pixels, a somewhat larger file, and
        // a fraction of the time the default level spends compressing.
        words.insert(words.end(), {"-define", PNG_COMPRESSION_DEFINE, "PNG24:" + image_file_argument(page_path)});
    }
    return words;
}

std::vector<std::string> probe_words(std::string_view image_command, const Panel_Render_Entry& entry,
                                     int thread_limit) {
    // The image read and brought to its cell's size as the page's call does.
    std::vector<std::string> words = command_start(image_command, thread_limit);
    words.push_back(image_file_argument(entry.path));
    add_stretch(words, entry);
    if (entry.handling.to_srgb) words.insert(words.end(), {"-colorspace", "sRGB"});
    // The NULL format with a path: a bare "null:" names a file of that name
    // when the working folder holds one, and the probe would then fail for
    // every image.
    words.emplace_back("null:/dev/null");
    return words;
}

std::vector<std::string> canvas_probe_words(std::string_view image_command, std::int64_t page_width,
                                            std::int64_t page_height, int thread_limit) {
    std::vector<std::string> words = command_start(image_command, thread_limit);
    words.insert(words.end(), {"-size", geometry_text(page_width, page_height), "xc:white", "null:/dev/null"});
    return words;
}

}  // namespace inkloom
