/*
 * Opens the caller's row element as a full-width row of the look's fixed height, children
 * left-aligned and vertically centred, with a 3-pixel corner radius, and returns the colour its
 * text should use.
 */
#include "gui/screens/list_rows.h"

#include "gui/kit/hover.h"
#include "gui/theme/colors.h"

namespace inkloom::gui {

clay::Color configure_list_row(clay::Element& row, const List_Row_Look& look, bool selected,
                               std::uint16_t child_gap) {
    // A row counts as hovered only where the look highlights rows and the row is not already
    // selected, so selection always wins over hover for both the background and the text colour.
    const bool hovered = look.highlight && !selected && widget_hovered();
    // Without highlight every row stays transparent; with it the selected row takes
    // CLAY_BG_SELECTED, a hovered one CLAY_BG_HOVER, and the rest none.
    const clay::Color background = !look.highlight ? CLAY_NONE
                                   : selected      ? CLAY_BG_SELECTED
                                   : hovered       ? CLAY_BG_HOVER
                                                   : CLAY_NONE;
    row.configure({.layout = {.sizing = {clay::grow(), clay::fixed(look.height)},
                              .padding = look.padding,
                              .child_gap = child_gap,
                              .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                   .background_color = background,
                   .corner_radius = clay::Corner_Radius::all(3)});
    // With highlight off, `hovered` is false, so unselected rows always get look.idle.
    return selected ? CLAY_TEXT_BRIGHT : hovered ? CLAY_TEXT : look.idle;
}

}  // namespace inkloom::gui
