#pragma once
// Small procedures of the desktop's actions: the script's panels found by id
// or counted, the project's characters found by id, and the export format's
// display name.

#include <cstdint>
#include <string_view>

#include "core/script_panels.h"
#include "core/types.h"

namespace inkloom {

// The number of panels over all pages of the script.
std::int64_t count_script_panels(const Comic_Script& script);

// The first panel with that id, pages in order and panels in page order;
// nullptr when the script has none.
Panel* find_script_panel(Comic_Script& script, std::string_view panel_id);
const Panel* find_script_panel(const Comic_Script& script, std::string_view panel_id);

// The first of the project's characters with that id; nullptr when none has it.
const Character* find_character(const Comic_State& state, std::string_view id);

namespace gui {

// "CBZ", "PNG", or "PDF" for PDF and any other value. (The console's
// export_format_name gives the lower-case command words.)
const char* export_format_name(Export_Format format);

}  // namespace gui
}  // namespace inkloom
