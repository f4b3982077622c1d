#include "adapters/export_scripts.h"

#include <cmath>
#include <cstdio>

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

std::string sh_double_quote(std::string_view word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '$' || c == '`' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string image_file_argument(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return "./" + std::string(path);
}

std::string resize_script_text(std::string_view image_command, std::string_view source, std::int64_t width,
                               std::int64_t height, std::string_view resized) {
    std::string text = "#!/bin/sh\nset -e\n";
    text.append(image_command);
    text += ' ';
    text += sh_double_quote(image_file_argument(source));
    text += " -resize ";
    text += sh_double_quote(std::to_string(width) + "x" + std::to_string(height) + "!");
    text += ' ';
    text += sh_double_quote(image_file_argument(resized));
    text += '\n';
    return text;
}

std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       std::string_view page_output) {
    std::vector<std::string> words{std::string(image_command), "-size",
                                   std::to_string(page_width) + "x" + std::to_string(page_height), "xc:white"};
    for (const Panel_Render_Entry& e : entries) {
        words.push_back(image_file_argument(e.path));
        words.push_back("-geometry");
        words.push_back("+" + std::to_string(e.px) + "+" + std::to_string(e.py));
        words.push_back("-composite");
    }
    words.emplace_back(page_output);
    return words;
}

std::string compose_script_text(const std::vector<std::string>& words) {
    std::string text = "#!/bin/sh\nset -e\n";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ' ';
        text += sh_double_quote(words[i]);
    }
    text += '\n';
    return text;
}

}  // namespace inkloom
