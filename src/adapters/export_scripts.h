#pragma once
// The pure parts of page rendering: the cell arithmetic, the extension of a
// panel URL, and the texts of the generated sh scripts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

// One resized panel ready to be placed on a page: the resized image file,
// its top-left corner and its size in page pixels.
struct Panel_Render_Entry {
    std::string path;
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::int64_t pw = 0;
    std::int64_t ph = 0;
};

// Gutter in page pixels on every side of a panel's cell.
inline constexpr std::int64_t PANEL_GUTTER = 4;

struct Cell_Pixels {
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::int64_t pw = 0;
    std::int64_t ph = 0;
};

// The cell in page pixels: each fraction times the page side in single
// precision, truncated toward zero, shrunk by the gutter on every side.
// pw or ph may come out 0 or negative (the panel is then not drawn).
Cell_Pixels cell_in_pixels(const Layout_Cell& cell, std::int64_t page_width, std::int64_t page_height);

// A numbered file name: prefix, the number in at least three digits, suffix
// ("page_", 1, ".png" gives "page_001.png").
std::string numbered_name(std::string_view prefix, std::int64_t number, std::string_view suffix);

// The extension of a URL's last path element with its dot (text after the
// first "?" ignored). Only "." followed by 1 to 5 ASCII letters or digits
// is kept; anything else, or no extension, gives ".png".
std::string file_ext_from_url(std::string_view url);

// A word for sh inside double quotes: ", $, backquote and backslash are
// escaped with a backslash, so that no text can run a command.
std::string sh_double_quote(std::string_view word);

// A path as an ImageMagick file argument: a relative path gets "./" in
// front, so that neither a leading "-" nor a "name:" coder prefix is read
// from it. Absolute paths are unchanged.
std::string image_file_argument(std::string_view path);

// The resize script: stretches source to exactly width x height (the "!"
// drops the aspect ratio) into resized.
std::string resize_script_text(std::string_view image_command, std::string_view source, std::int64_t width,
                               std::int64_t height, std::string_view resized);

// The word list that composes a page: a white page_width x page_height
// canvas, each entry composited at its corner in order (later ones over
// earlier ones), written to page_output.
std::vector<std::string> compose_words(std::string_view image_command, std::int64_t page_width,
                                       std::int64_t page_height, const std::vector<Panel_Render_Entry>& entries,
                                       std::string_view page_output);

// The compose script: every word of compose_words in double quotes.
std::string compose_script_text(const std::vector<std::string>& words);

}  // namespace inkloom
