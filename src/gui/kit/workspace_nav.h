#pragma once
// The navigator row that heads the Script, Panels and Layout workspaces: a
// position label ("Page 2/5") with "< Prev" and "Next >" buttons. With the
// prefix P it declares "PNav", "PNavSpacer", "btn_P_prev" and "btn_P_next".

#include <string_view>

namespace inkloom::gui {

void workspace_nav(std::string_view id_prefix, std::string_view pos_label);

}  // namespace inkloom::gui
