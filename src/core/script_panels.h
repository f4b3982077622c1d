#pragma once
// Flat lists of a script's panels, for the console's panel, layout and
// offline commands and the desktop windows' actions.

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace inkloom {

// Every panel of every page: pages in list order, panels in page order.
std::vector<Panel> collect_script_panels(const Comic_Script& script);

// The panels of the pages whose page number equals page_number, in the same
// order; empty when no page carries that number.
std::vector<Panel> collect_script_panels_for_page(const Comic_Script& script, std::int64_t page_number);

}  // namespace inkloom
