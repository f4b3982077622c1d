#pragma once
// The Panels screen's card of one panel, and the status a panel's image has.

#include <cstdint>
#include <string_view>

#include "core/types.h"
#include "gui/types.h"

namespace inkloom {

// An error recorded for the panel wins over an image it has.
enum class Panel_Status { Missing, Ready, Error };

Panel_Status panel_status(const Comic_State& state, const std::string& panel_id);
// "missing", "ready" or "error", as the status badges show it.
std::string_view panel_status_word(Panel_Status status);

// The card of one panel: position and page, status and shot badges, the
// description (or its text field while it is edited), the characters
// present, the actions and the image. `page_num` is the number of the page
// holding the panel, `panel_idx` its flat index, `total` the script's panel
// count. Loads the panel's texture into the cache the first time it shows it.
void declare_panel_card(GUI_App_State& app, const Panel& panel, std::int64_t page_num, std::int64_t panel_idx,
                        std::int64_t total);

}  // namespace inkloom
