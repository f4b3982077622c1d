// The Layout screen. Before the first layout: the page size chips and the
// eight pattern cards that lay the script's panels out anew. Afterwards: a
// Prev/Next navigator over the laid-out pages and the layout detail card.

#include "gui/screens/layout_screen.h"

#include <algorithm>
#include <array>

#include "core/layout.h"
#include "gui/actions/list_cursors.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/layout_bubbles_look.h"
#include "gui/screens/list_rows.h"
#include "gui/screens/panels_screen.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/element_ids.h"
#include "gui/view_helpers/labels.h"
#include "gui/view_helpers/layout_validation.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// A chip's element id is built from its index in PAGE_SIZE_CHIPS ("btn_pgsize_0" for A4), so
// reordering the array changes which id selects which size.
struct Page_Size_Chip {
    const char* label;
    Page_Size_Name size;
};
// A chip is drawn selected when state.page_size equals its size.
constexpr std::array<Page_Size_Chip, 5> PAGE_SIZE_CHIPS{{{"A4", Page_Size_Name::A4},
                                                         {"Letter", Page_Size_Name::Letter},
                                                         {"Manga", Page_Size_Name::Manga},
                                                         {"Webtoon", Page_Size_Name::Webtoon},
                                                         {"Square", Page_Size_Name::Square}}};

// The id is put into the card's element id ("btn_pattern_<id>") and passed to pattern_max_panels;
// the name is the card's title.
struct Pattern_Choice {
    const char* id;
    const char* name;
};
constexpr std::array<Pattern_Choice, 8> PATTERN_CHOICES{{{"grid-2x2", "Grid"},
                                                         {"manga-3-tier", "Manga"},
                                                         {"action-dynamic", "Action"},
                                                         {"splash-page", "Splash"},
                                                         {"webtoon-scroll", "Webtoon"},
                                                         {"western-3x3", "Western"},
                                                         {"dialogue-heavy", "Dialogue"},
                                                         {"cinematic-widescreen", "Cinematic"}}};

// The most page rows listed beside the wireframe; page_row_window centres the current page in this
// many.
constexpr std::int64_t PAGE_ROWS_SHOWN = 6;
// Descriptions longer than DESCRIPTION_MAX_BYTES are cut; 77 leaves room for the three-byte "..."
// within the 80.
constexpr std::size_t DESCRIPTION_MAX_BYTES = 80;
constexpr std::size_t DESCRIPTION_CUT_BYTES = 77;

// Converts for the %lld conversions passed to frame_format.
long long ll(std::int64_t v) { return static_cast<long long>(v); }

// Page size and pattern captions follow the look: label style, or muted text.
void declare_caption(std::string_view text) {
    if (layout_look().caption_labels) {
        clay_label_text(text);
    } else {
        clay_muted_text(text);
    }
}

// The card's id carries the pattern id, so each of the eight cards has its own id; the hover
// background is used only when the look enables it.
void declare_pattern_card(const Pattern_Choice& pattern) {
    const Pattern_Card_Look& L = layout_look().pattern_card;
    clay::Element card(clay::make_id(frame_format("btn_pattern_%s", pattern.id)));
    const bool hovered = L.hover && widget_hovered();
    card.configure({.layout = {.sizing = {clay::fixed(L.width), clay::fixed(L.height)},
                               .padding = L.padding,
                               .child_gap = CLAY_SPACE_2,
                               .child_alignment = {clay::Align_X::Center, clay::Align_Y::Top},
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .background_color = hovered ? L.hover_bg : L.bg,
                    .corner_radius = clay::Corner_Radius::all(L.radius),
                    .border = {.color = L.border, .width = clay::Border_Width::outside(1)}});
    clay_text(pattern.name, L.name);
    // The second line gives the pattern's panel limit, e.g. "4 max" when pattern_max_panels
    // returns 4.
    clay_text(frame_format("%lld max", ll(pattern_max_panels(pattern.id))), L.max);
}

// Without page layouts: the page size and the preferred pattern of a new layout.
void declare_empty_layout(const Comic_State& state) {
    // Message and hint are skipped when the look leaves them empty.
    const Layout_Look& L = layout_look();
    clay::Element card(clay_card_style(clay::make_id("LayoutEmpty")));
    declare_card_title("LayoutHeader", "Layout", "Arrange panels into comic pages");
    if (!L.empty_message.empty()) clay_text(L.empty_message, screens_look().plain_card.message);
    if (!L.empty_hint.empty()) clay_text(L.empty_hint, screens_look().plain_card.hint);
    declare_caption(L.page_size_caption);
    {
        clay::Element chips({.id = clay::make_id("PageSizeChips"),
                             .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = L.chip_gap}});
        for (std::size_t i = 0; i < PAGE_SIZE_CHIPS.size(); ++i) {
            const Page_Size_Chip& chip = PAGE_SIZE_CHIPS[i];
            // Selection is decided per chip by comparing with the state's current page size.
            declare_nav_chip(frame_format("btn_pgsize_%zu", i), chip.label, state.page_size == chip.size);
        }
    }
    declare_caption(L.pattern_caption);
    clay::Element cards({.id = clay::make_id("PatternCards"),
                         .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = L.card_gap}});
    // Cards follow PATTERN_CHOICES order.
    for (const Pattern_Choice& pattern : PATTERN_CHOICES) declare_pattern_card(pattern);
}

// The page's position, pattern and panel count, with "Regen" at the far end
// (inkloom-lite: one line right before "Regen", in the card's head row).
void declare_page_info(const Page_Layout& page, std::int64_t current, std::int64_t count) {
    const Layout_Look& L = layout_look();
    // The panel count is the number of cells laid out on this page, not the script page's panels.
    const auto panels = static_cast<long long>(page.panels.size());
    // Without the info row, position, pattern and count go on one accented line followed directly
    // by "Regen".
    if (!L.info_row) {
        clay::Element head({.id = clay::make_id("LayoutDetailHeader"),
                            .layout = {.sizing = {clay::grow(), clay::fit()},
                                       .child_gap = CLAY_SPACE_8,
                                       .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        // The shown position is 1-based: current 0 of 3 pages gives "Page 1/3".
        clay_body_text(frame_format("Page %lld/%lld \xE2\x80\xA2 %s \xE2\x80\xA2 %lld panels", ll(current + 1), ll(count),
                                    shown_text(page.pattern_id).data(), panels),
                       CLAY_ACCENT, L.info_size);
        declare_button_small("btn_layout_regen", "Regen");
        // Returns so the separate info row below is not declared as well.
        return;
    }
    clay::Element info({.id = clay::make_id("LayoutDetailInfo"),
                        .layout = {.sizing = {clay::grow(), clay::fit()},
                                   .child_gap = CLAY_SPACE_8,
                                   .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    clay_body_text(frame_format("Page %lld/%lld", ll(current + 1), ll(count)), CLAY_ACCENT, L.info_size);
    clay_muted_text(frame_format("%s - %lld panels", shown_text(page.pattern_id).data(), panels));
    // The spacer pushes "Regen" to the far end of the info row.
    declare_spacer("LayoutDetailInfoSpacer");
    declare_button_small("btn_layout_regen", "Regen");
}

// Validates the page against the generated panel images and shows three badges, each drawn as ok
// or not by its own check, then the page's size.
void declare_validation(const Page_Layout& page, const Comic_State& state) {
    const Layout_Validation_Result v = validate_layout_page(page, state.panel_images);
    {
        clay::Element row({.id = clay::make_id("LayoutValidationRow"),
                           .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_4}});
        // Coverage is printed without decimals, the doubled percent sign yielding one literal
        // percent sign: 87.6 shows as "Cov: 88%".
        declare_status_badge("val_coverage", frame_format("Cov: %.0f%%", static_cast<double>(v.coverage_pct)),
                             coverage_ok(v.coverage_pct));
        declare_status_badge("val_bindings", frame_format("Bind: %lld miss", ll(v.missing_bindings)), bindings_ok(v));
        declare_status_badge("val_bounds", frame_format("Bounds: %lld", ll(v.bounds_violations)), bounds_ok(v));
    }
    clay_muted_text(frame_format("size: %lld x %lld", ll(page.width), ll(page.height)));
}

// The script panel that the cell holds, wherever it sits in the script.
const Panel* script_panel(const Comic_Script& script, const std::string& panel_id) {
    // Linear search over every panel of every script page; the first panel with a matching id
    // wins, and nullptr means the cell names no script panel.
    for (const Page& page : script.pages) {
        for (const Panel& panel : page.panels) {
            if (panel.panel_id == panel_id) return &panel;
        }
    }
    return nullptr;
}

// The info box of the selected cell: a header with its panel number and image status (badge ok
// only when the status is Ready), then the script panel's shot, description and characters.
void declare_selected_cell(const Comic_State& state, const Page_Layout_Panel& cell) {
    clay::Element info({.id = clay::make_id("LayoutPanelInfo"),
                        .layout = {.sizing = {clay::grow(), clay::fit()},
                                   .padding = {10, 10, 8, 8},
                                   .child_gap = CLAY_SPACE_4,
                                   .direction = clay::Layout_Direction::Top_To_Bottom},
                        .background_color = CLAY_BG_INSET,
                        .corner_radius = clay::Corner_Radius::all(10),
                        .border = {.color = CLAY_ACCENT, .width = clay::Border_Width::outside(1)}});
    {
        clay::Element header({.id = clay::make_id("LayoutPanelInfoHeader"),
                              .layout = {.sizing = {clay::grow(), clay::fit()},
                                         .child_gap = CLAY_SPACE_6,
                                         .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        clay_body_text(frame_format("Panel %lld", ll(cell.panel_number)), CLAY_ACCENT, CLAY_FONT_SIZE_SM);
        const Panel_Status status = panel_status(state, cell.panel_id);
        declare_status_badge("layout_sel_status", panel_status_word(status), status == Panel_Status::Ready);
    }
    const Panel* panel = script_panel(state.script, cell.panel_id);
    // A cell whose panel is not in the script shows only its id.
    if (panel == nullptr) {
        clay_muted_text(shown_text(cell.panel_id));
        return;
    }
    clay_body_text(shot_type_label(panel->shot_type), CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS);
    // A 100-byte description is shown as its cut prefix plus "..."; one of exactly 80 bytes is
    // shown whole, since the test is strictly greater.
    const std::string_view description =
        panel->description.size() > DESCRIPTION_MAX_BYTES
            ? frame_format("%.*s...", static_cast<int>(utf8_prefix(panel->description, DESCRIPTION_CUT_BYTES).size()),
                           panel->description.c_str())
            : std::string_view{panel->description};
    clay_body_text(description, CLAY_TEXT_SECONDARY, CLAY_FONT_SIZE_XS);
    // No characters: the characters row is not declared at all.
    if (panel->characters_present.empty()) return;
    clay::Element chars({.id = clay::make_id("LayoutPanelChars"),
                         .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_4}});
    for (const std::string& id : panel->characters_present) {
        // Character chips are never drawn selected; their ids come from element_key of the
        // character id.
        declare_nav_chip(object_element_id("layout_char_%s", element_key(id)), shown_text(id), false);
    }
}

// The row's id carries its index in the whole page list, so a row keeps its id whichever window
// shows it.
void declare_page_row(const Page_Layout& page, std::int64_t index, bool is_current) {
    const List_Row_Look& L = layout_look().page_row;
    clay::Element row(clay::make_id(frame_format("layout_row_%lld", ll(index))));
    // Child gap 0: the row holds a single text.
    const clay::Color color = configure_list_row(row, L, is_current, 0);
    const auto panels = static_cast<long long>(page.panels.size());
    // The mono form has no marker; the other marks the current row with "> " and pads the rest
    // with two spaces so the page numbers line up, the number padded to two digits (page 3 shows
    // "03").
    if (L.mono) {
        clay_mono_text(frame_format("%02lld %s (%lld)", ll(page.page_number), shown_text(page.pattern_id).data(), panels),
                       color, L.text_size);
    } else {
        clay_body_text(frame_format("%s%02lld %s (%lld)", is_current ? "> " : "  ", ll(page.page_number),
                                    shown_text(page.pattern_id).data(), panels),
                       color, L.text_size);
    }
}

void declare_page_rows(const std::vector<Page_Layout>& pages, std::int64_t current) {
    const Layout_Look& L = layout_look();
    clay::Element list({.id = clay::make_id("LayoutPageScroll"),
                        .layout = {.sizing = {clay::grow(), clay::grow()},
                                   .child_gap = L.page_list_gap,
                                   .direction = clay::Layout_Direction::Top_To_Bottom}});
    if (L.pages_caption) clay_label_text("PAGES");
    // Only the rows of the window are declared, at most PAGE_ROWS_SHOWN of them.
    const Page_Row_Window window = page_row_window(static_cast<std::int64_t>(pages.size()), current);
    for (std::int64_t i = window.start; i < window.end; ++i) {
        declare_page_row(pages[static_cast<std::size_t>(i)], i, i == current);
    }
}

void declare_wireframe_slot(clay::Sizing_Axis width) {
    const Layout_Look& L = layout_look();
    // Empty: the page wireframe is drawn into this box after the render commands.
    clay::Element slot({.id = clay::make_id("LayoutWireframe"),
                        .layout = {.sizing = {width, clay::grow()}},
                        .background_color = L.wireframe_bg,
                        .corner_radius = clay::Corner_Radius::all(L.wireframe_radius)});
}

// The wireframe slot comes first, alone or in a left column above the selected cell's info, then
// the page rows fill the rest of the row.
void declare_detail_content(const GUI_App_State& app, const Page_Layout& page, std::int64_t current) {
    const Layout_Look& L = layout_look();
    const Comic_State& state = app.controller.state;
    clay::Element content({.id = clay::make_id("LayoutDetailContent"),
                           .layout = {.sizing = {clay::grow(), clay::grow()}, .child_gap = L.content_gap}});
    if (L.left_column) {
        clay::Element left({.id = clay::make_id("LayoutLeftCol"),
                            .layout = {.sizing = {clay::percent(L.wireframe_width), clay::grow()},
                                       .child_gap = CLAY_SPACE_8,
                                       .direction = clay::Layout_Direction::Top_To_Bottom}});
        declare_wireframe_slot(clay::grow());
        // A negative or out-of-range selection, e.g. left from a page with more cells, declares no
        // cell info.
        const std::int64_t selected = app.layout_selected_panel;
        if (selected >= 0 && selected < static_cast<std::int64_t>(page.panels.size())) {
            declare_selected_cell(state, page.panels[static_cast<std::size_t>(selected)]);
        }
    } else {
        // Without the left column the slot's width is a percentage share of the row.
        declare_wireframe_slot(clay::percent(L.wireframe_width));
    }
    declare_page_rows(state.page_layouts, current);
}

}  // namespace

// Worked: 10 pages, current 9 gives visible 6, start 6, end 10; only 4 rows, so start moves back
// to 4 and pages 4 to 9 are listed. With 3 pages, current 1: visible 3, start 0, end 3. A current
// past the end still yields the last six pages.
Page_Row_Window page_row_window(std::int64_t page_count, std::int64_t current) {
    const std::int64_t visible = std::min(PAGE_ROWS_SHOWN, page_count);
    std::int64_t start = std::max<std::int64_t>(0, current - visible / 2);
    const std::int64_t end = std::min(page_count, start + visible);
    if (end - start < visible) start = std::max<std::int64_t>(0, end - visible);
    return {start, end};
}

void declare_layout_detail(const GUI_App_State& app) {
    const Comic_State& state = app.controller.state;
    const auto count = static_cast<std::int64_t>(state.page_layouts.size());
    // The card takes the rest of the workspace's height, so that the page
    // wireframe has room whatever the number of page rows beside it.
    clay::Element_Declaration card = clay_card_style(clay::make_id("LayoutDetailCard"));
    // Only a card with pages grows; the empty card stays as tall as its message.
    if (count > 0) card.layout.sizing.height = clay::grow();
    clay::Element card_element(card);
    declare_card_title("LayoutDetailHeader", "Layout Detail", "");
    if (count == 0) {
        clay_muted_text("No layouts yet. Use Layout Auto after panels.");
        return;
    }
    // The stored cursor goes through clamp_layout_cursor before it indexes page_layouts.
    const std::int64_t current = clamp_layout_cursor(count, app.summary_opts.layout_page_cursor);
    const Page_Layout& page = state.page_layouts[static_cast<std::size_t>(current)];
    // Declared in this order, so info, badges and content appear in this order inside the card.
    declare_page_info(page, current, count);
    declare_validation(page, state);
    declare_detail_content(app, page, current);
}

void declare_layout_workspace(const GUI_App_State& app) {
    const Comic_State& state = app.controller.state;
    const auto count = static_cast<std::int64_t>(state.page_layouts.size());
    // With no page layouts the page size chips and pattern cards take the place of both the
    // navigator and the detail card.
    if (count == 0) {
        declare_empty_layout(state);
        return;
    }
    // Clamped the same way as in declare_layout_detail, so the navigator's page and the card's
    // page agree.
    const std::int64_t current = clamp_layout_cursor(count, app.summary_opts.layout_page_cursor);
    workspace_nav("layout", frame_format("Page %lld/%lld", ll(current + 1), ll(count)));
    declare_layout_detail(app);
}

}  // namespace inkloom
