/*
 * Declares the navigator row: the position label in the accent colour, then an optional spacer,
 * then the small Prev and Next buttons. Every id in the row is built from id_prefix. Without the
 * spacer, set by the action-log look's nav_spacer, the buttons sit right after the label instead
 * of at the row's far end.
 */
#include "gui/kit/workspace_nav.h"

#include "gui/kit/buttons.h"
#include "gui/kit/spacer.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"

namespace inkloom::gui {

void workspace_nav(std::string_view id_prefix, std::string_view pos_label) {
    const Action_Log_Look& L = look().action_log;
    // A string_view need not end in a null character, so the prefix goes to frame_format as %.*s
    // with its length. For example, the prefix "Script" gives "ScriptNav" and "btn_Script_prev".
    const int n = static_cast<int>(id_prefix.size());
    const char* p = id_prefix.data();
    clay::Element row({.id = clay::make_id(frame_format("%.*sNav", n, p)),
                       .layout = {.sizing = {clay::grow(), clay::fixed(L.nav_height)},
                                  .child_gap = CLAY_SPACE_8,
                                  .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    clay_body_text(pos_label, CLAY_ACCENT, L.nav_label_size);
    if (L.nav_spacer) declare_spacer(frame_format("%.*sNavSpacer", n, p));
    declare_button_small(frame_format("btn_%.*s_prev", n, p), "< Prev");
    declare_button_small(frame_format("btn_%.*s_next", n, p), "Next >");
}

}  // namespace inkloom::gui
