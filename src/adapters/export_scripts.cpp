#include "adapters/export_scripts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace inkloom {

namespace {

std::int64_t scaled(float fraction, std::int64_t side) {
    const float product = fraction * static_cast<float>(side);
    // A cell read from a project file may hold NaN, an infinity or a huge
    // value: keep the conversion defined and leave room for the gutter.
    constexpr float LIMIT = 4611686018427387904.0f;  // 2^62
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

Panel_Source_Kind panel_source_kind(const std::string& path) {
    // PNG: the 8-byte signature, then the IHDR chunk (length, type, width,
    // height) with the bit depth at byte 24.
    static constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[25];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Panel_Source_Kind::Other;
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof header || std::memcmp(header, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return Panel_Source_Kind::Other;
    }
    return header[24] == 16 ? Panel_Source_Kind::Png_16_Bit : Panel_Source_Kind::Png_8_Bit;
}

std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       const std::string& page_path, const Page_Encoding& encoding,
                                       int thread_limit) {
    std::vector<std::string> words{std::string(image_command)};
    if (thread_limit > 0) words.insert(words.end(), {"-limit", "thread", std::to_string(thread_limit)});
    words.insert(words.end(),
                 {"-size", std::to_string(page_width) + "x" + std::to_string(page_height), "xc:white"});
    for (const Panel_Render_Entry& e : entries) {
        // The parentheses keep the resize to this one image. What follows it
        // does what writing the resized panel to a PNG file of its own and
        // reading it back used to do: colours other than RGB or grey (CMYK)
        // become sRGB (a PNG holds RGB or grey only, so PNG sources are left
        // as they are, a linear-RGB one included), and the samples are
        // rounded to 8 bits unless the source was a 16-bit PNG. This matters
        // where a panel is partly transparent.
        words.insert(words.end(), {"(", image_file_argument(e.path), "-resize",
                                   std::to_string(e.pw) + "x" + std::to_string(e.ph) + "!"});
        if (e.kind == Panel_Source_Kind::Other) words.insert(words.end(), {"-colorspace", "sRGB"});
        if (e.kind != Panel_Source_Kind::Png_16_Bit) words.insert(words.end(), {"-depth", "8"});
        words.insert(words.end(), {")", "-geometry", "+" + std::to_string(e.px) + "+" + std::to_string(e.py),
                                   "-composite"});
    }
    // 8-bit samples, as a page read back from its PNG file had them.
    words.insert(words.end(), {"-depth", "8"});
    if (encoding.jpeg) {
        words.insert(words.end(), {"-quality", std::to_string(encoding.jpeg_quality), "JPEG:" + image_file_argument(page_path)});
    } else {
        words.push_back("PNG24:" + image_file_argument(page_path));
    }
    return words;
}

}  // namespace inkloom
