#pragma once
// The parsers of the console commands that carry arguments.
//
// Each parser gets the whole command line and answers whether the line is its
// command (matched), the values it read and an error. Not matched leaves the
// line to the next command test (error is success); matched with an error makes
// the command fail with that message. Whenever the line is not matched or an
// error is returned, the values are zero (0, empty, PDF).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

// The values of every parser in one record; each parser fills only its own.
struct Console_Args {
    bool matched = false;
    std::int64_t pages = 0;     // page count (generate script, quick local, auto all local)
    std::int64_t page = 0;      // page number of generate panels; 0 means every page
    Export_Format format = Export_Format::PDF;
    std::string path;           // the export path
    std::string project_path;   // quick local all only
    App_Error error;

    friend bool operator==(const Console_Args&, const Console_Args&) = default;
};

// "generate script [pages]": 4 pages by default.
Console_Args parse_generate_script_pages(std::string_view line);
// "generate script local [pages]": 4 pages by default.
Console_Args parse_generate_script_local_pages(std::string_view line);
// "generate panels [page <n>]": page 0 (every page) by default.
Console_Args parse_generate_panels_page(std::string_view line);
// "generate panels local [page <n>]": page 0 by default.
Console_Args parse_generate_panels_local_page(std::string_view line);
// "export <pdf|png|cbz> <path>": the path may hold spaces.
Console_Args parse_export_command(std::string_view line);
// "quick local <pdf|png|cbz> <path> [pages]": 2 pages by default.
Console_Args parse_quick_local_command(std::string_view line);
// "quick local all <project_path> <pdf|png|cbz> <export_path> [pages]": 2 pages by default.
Console_Args parse_quick_local_all_command(std::string_view line);
// "auto all <pdf|png|cbz> <path>".
Console_Args parse_auto_all_command(std::string_view line);
// "auto all local <pdf|png|cbz> <path> [pages]": 2 pages by default.
Console_Args parse_auto_all_local_command(std::string_view line);

}  // namespace inkloom
