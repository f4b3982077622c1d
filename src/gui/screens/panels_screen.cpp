// The Panels screen: how many panels have an image, "Generate All", the card
// of the current panel under a Prev/Next navigator, and every panel of the
// script in reading order with a mark for its image state.

#include "gui/screens/panels_screen.h"

#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/list_window.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"

namespace inkloom {

namespace {

using namespace gui;

// Declares the image count and the "Generate All" button in one of two layouts. With header_row,
// the count, a spacer and the button are children of "PanelsHeader"; otherwise the count stands
// alone and the button sits in "PanelsActionsRow". Both layouts give the button the id
// "btn_panels_gen_all". Example: generated 3 and panel_count 10 read "3 of 10 panels generated".
void declare_header(std::int64_t generated, std::int64_t panel_count) {
    const Panels_Look& L = screens_look().panels;
    const std::string_view count = frame_format("%lld of %lld panels generated", static_cast<long long>(generated),
                                                static_cast<long long>(panel_count));
    // The header element stays open until the return, so the texts and the button declared after
    // it become its children.
    if (L.header_row) {
        clay::Element header({.id = clay::make_id("PanelsHeader"),
                              .layout = {.sizing = {clay::grow(), clay::fit()},
                                         .child_gap = CLAY_SPACE_8,
                                         .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        clay_body_text(count, CLAY_ACCENT, L.count_size);
        declare_spacer("PanelsHeaderSpacer");
        declare_button_primary("btn_panels_gen_all", "Generate All");
        return;
    }
    clay_body_text(count, CLAY_ACCENT, L.count_size);
    // The count was declared before this row opened, so the button is the row's only child.
    clay::Element actions({.id = clay::make_id("PanelsActionsRow"),
                           .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_8}});
    declare_button_primary("btn_panels_gen_all", "Generate All");
}

struct Status_Mark {
    std::string_view glyph;
    clay::Color color;
};

// Error and Ready return their own marks. Missing breaks out of the switch to the final return,
// which also serves any value outside the three enumerators.
Status_Mark status_mark(Panel_Status status) {
    const Panels_Look& L = screens_look().panels;
    switch (status) {
        case Panel_Status::Error: return {"!", L.mark_error};
        case Panel_Status::Ready: return {"\xE2\x9C\x93", L.mark_ready};  // ✓
        case Panel_Status::Missing: break;
    }
    return {"\xE2\x9C\x97", L.mark_missing};  // ✗
}

// The id "panel_row_<ri>" gives each flat index its own element. Hover is tested only for rows
// that are not current, so the current row keeps CLAY_BG_SELECTED and bright text.
void declare_panel_row(const Comic_State& state, const Panel& panel, std::int64_t page_number, std::int64_t ri,
                       bool is_current) {
    const Panels_Look& L = screens_look().panels;
    clay::Element row(clay::make_id(frame_format("panel_row_%lld", static_cast<long long>(ri))));
    const bool hovered = L.row_hover && !is_current && widget_hovered();
    row.configure({.layout = {.sizing = {clay::grow(), clay::fixed(L.row_height)},
                              .padding = {6, 6, 2, 2},
                              .child_gap = CLAY_SPACE_6,
                              .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                   .background_color = is_current ? CLAY_BG_SELECTED : hovered ? CLAY_BG_HOVER : CLAY_NONE,
                   .corner_radius = clay::Corner_Radius::all(3)});
    const Status_Mark mark = status_mark(panel_status(state, panel.panel_id));
    clay_body_text(mark.glyph, mark.color, L.row_text_size);
    const clay::Color color = is_current ? CLAY_TEXT_BRIGHT : hovered ? CLAY_TEXT : L.row_idle;
    // The shown number is one-based and zero-padded to two digits. Example: ri 4 on page 2 with
    // panel_number 3 gives "05 p2#3" in mono; in the body font it gives "> 05 p2#3" for the
    // current row and "  05 p2#3" otherwise.
    const auto number = static_cast<long long>(ri + 1);
    const auto page = static_cast<long long>(page_number);
    const auto panel_number = static_cast<long long>(panel.panel_number);
    if (L.row_mono) {
        clay_mono_text(frame_format("%02lld p%lld#%lld", number, page, panel_number), color, L.row_text_size);
    } else {
        clay_body_text(frame_format("%s%02lld p%lld#%lld", is_current ? "> " : "  ", number, page, panel_number),
                       color, L.row_text_size);
    }
}

// Every panel in reading order, in a list that scrolls when the rows do not
// fit; only the rows in view are declared.
void declare_panel_list(const Comic_State& state, std::int64_t panel_count, std::int64_t current) {
    const Panels_Look& L = screens_look().panels;
    const clay::Element_Id id = clay::make_id("PanelGridRight");
    clay::Element list(id);
    configure_scroll_list(list, L.list_gap);
    // The caption's font size counts as its height, so the row window knows the space before the
    // first row.
    float caption_height = 0;
    if (L.caption_label) {
        clay_label_text("ALL PANELS");
        caption_height = CLAY_FONT_SIZE_XS;
    } else {
        clay_muted_text("All Panels");
        caption_height = look().kit.muted.size;
    }
    // lead covers the caption plus the gap after it; each row is row_height tall with list_gap
    // between rows.
    const List_Rows rows{.count = panel_count,
                         .lead = caption_height + L.list_gap,
                         .row = L.row_height,
                         .gap = static_cast<float>(L.list_gap)};
    const Row_Window window = begin_rows(id, rows);
    // From the page holding the window's first row on, in reading order.
    std::int64_t ri = 0;
    for (const Page& page : state.script.pages) {
        const auto on_page = static_cast<std::int64_t>(page.panels.size());
        if (ri + on_page <= window.first) {
            ri += on_page;
            continue;
        }
        for (const Panel& panel : page.panels) {
            if (ri >= window.end) break;
            if (ri >= window.first) declare_panel_row(state, panel, page.page_number, ri, ri == current);
            ++ri;
        }
        if (ri >= window.end) break;
    }
    // Gets the same rows and window that begin_rows used.
    end_rows(rows, window);
}

}  // namespace

void declare_panels_workspace(GUI_App_State& app) {
    const Panels_Look& L = screens_look().panels;
    const Comic_State& state = app.controller.state;
    const std::int64_t panel_count = count_script_panels(state.script);
    // An empty script shows only the empty screen: no header, navigator or list.
    if (panel_count == 0) {
        declare_empty_screen("PanelsEmpty", L.empty);
        return;
    }
    // Every image entry counts, also one whose panel left the script.
    declare_header(static_cast<std::int64_t>(state.panel_images.size()), panel_count);
    // current is a zero-based flat index, shown as current + 1 (2 of 10 reads "Panel 3/10") and
    // used as the selection of both the card and the list.
    const std::int64_t current = clamp_panel_cursor(panel_count, app.summary_opts.panel_cursor);

    // The left column takes 55 percent of the width; the list, declared after the left block
    // closes, is the grid's second child and grows into the rest.
    clay::Element grid({.id = clay::make_id("PanelGrid"),
                        .layout = {.sizing = {clay::grow(), clay::grow()}, .child_gap = L.grid_gap}});
    {
        clay::Element left({.id = clay::make_id("PanelGridLeft"),
                            .layout = {.sizing = {clay::percent(0.55f), clay::grow()},
                                       .child_gap = CLAY_SPACE_4,
                                       .direction = clay::Layout_Direction::Top_To_Bottom}});
        workspace_nav("panels", frame_format("Panel %lld/%lld", static_cast<long long>(current + 1),
                                             static_cast<long long>(panel_count)));
        const Flat_Panel flat = panel_by_flat_index(state.script, current);
        // Without a panel at that index, the navigator still shows but the card is skipped.
        if (flat.panel != nullptr) declare_panel_card(app, *flat.panel, flat.page_number, current, panel_count);
    }
    declare_panel_list(state, panel_count, current);
}

}  // namespace inkloom
