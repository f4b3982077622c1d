// The sidebar's contents, declared inside the frame's "Sidebar" container:
// the logo, the progress line, one item per screen, the collapse switch,
// the project file and the help button. Collapsed (by the switch or in a
// Compact window) it shows short icons only.

#include <array>
#include <string_view>

#include "gui/frame/frame_hover.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/readiness.h"
#include "gui/view_helpers/text_cuts.h"
#include "gui/views.h"

namespace inkloom {

namespace {

using namespace gui;

constexpr int SCREEN_COUNT = 8;
constexpr std::array<std::string_view, SCREEN_COUNT> ICONS = {"S", "Sc", "Ch", "Pn", "Ly", "Bb", "Ex", "Cm"};
constexpr std::array<std::string_view, SCREEN_COUNT> DIGITS = {"1", "2", "3", "4", "5", "6", "7", "8"};
constexpr clay::Child_Alignment CENTRED{clay::Align_X::Center, clay::Align_Y::Center};
constexpr clay::Child_Alignment MIDDLE_LEFT{clay::Align_X::Left, clay::Align_Y::Center};

// The project file as the footer shows it: whole up to 18 bytes, else "..."
// and its last 15 bytes (fewer when that would cut a character in two).
std::string_view project_file_label(std::string_view path) {
    // Example: a 25-byte path becomes "..." plus its last 15 bytes, 18 bytes in all, no longer
    // than the longest path shown whole.
    if (path.size() <= 18) return frame_text(path);
    const std::string_view tail = utf8_suffix(path, 15);
    return frame_format("...%.*s", static_cast<int>(tail.size()), tail.data());
}

void declare_progress_line(const Sidebar_Look& L, float pct) {
    // The track grows to the sidebar's width; pct comes from stage_progress over the ready stage
    // count.
    declare_progress_track("SidebarProgress", "SidebarPgFill", {clay::grow(), clay::fixed(L.progress_height)},
                           L.progress_track, pct);
}

void declare_logo(const Sidebar_Look& L, bool collapsed) {
    const std::string_view text = collapsed ? "IK" : "inkloom";
    const Text_Look& style = collapsed ? L.logo_collapsed : L.logo_expanded;
    // Without logo_box the text sits directly in the sidebar; with it, the box gives the logo a
    // fixed height of 36 collapsed or 40 expanded, under a different id for each.
    if (!L.logo_box) {
        clay_text(text, style);
        return;
    }
    if (collapsed) {
        clay::Element logo({.id = clay::make_id("SidebarLogoC"),
                            .layout = {.sizing = {clay::grow(), clay::fixed(36)}, .child_alignment = CENTRED}});
        clay_text(text, style);
    } else {
        clay::Element logo({.id = clay::make_id("SidebarLogo"),
                            .layout = {.sizing = {clay::grow(), clay::fixed(40)},
                                       .child_gap = CLAY_SPACE_8,
                                       .child_alignment = MIDDLE_LEFT}});
        clay_text(text, style);
    }
}

void declare_divider_if_shown(const Sidebar_Look& L, std::string_view id) {
    if (L.dividers) declare_divider(id);
}

struct Item_State {
    bool active = false;
    bool hovered = false;
};

// Opens ("Nav", i) and configures it; the item's children follow.
Item_State configure_nav_item(clay::Element& item, const Sidebar_Look& L, bool active, float height,
                              clay::Padding padding, std::uint16_t gap, clay::Child_Alignment alignment) {
    // The hover look is asked for only when the look enables it; the Hover_Block scopes around the
    // item loops and the frame-wide block are what can keep widget_hovered false.
    const bool hovered = L.item_hover_look && widget_hovered();
    // Active wins over hover, and hover wins over idle.
    const clay::Color bg = active ? L.item_active_bg : hovered ? TINT_HOVER : L.item_idle_bg;
    // Only the active item gets the accent edge on its left; other items have a zero-width border.
    const std::uint16_t edge = active ? L.item_active_edge : std::uint16_t{0};
    item.configure({.layout = {.sizing = {clay::grow(), clay::fixed(height)},
                               .padding = padding,
                               .child_gap = gap,
                               .child_alignment = alignment},
                    .background_color = bg,
                    .corner_radius = clay::Corner_Radius::all(L.item_radius),
                    .border = {.color = CLAY_ACCENT, .width = {.left = edge}}});
    // The caller colours the item's text from this state, so text and background agree.
    return {active, hovered};
}

clay::Color digit_color(const Sidebar_Look& L, bool active) { return active ? CLAY_TEXT_BRIGHT : L.item_digit_color; }

void declare_collapsed_item(const Sidebar_Look& L, int i, bool active) {
    clay::Element item(clay::make_id("Nav", static_cast<std::uint32_t>(i)));
    const Item_State s =
        configure_nav_item(item, L, active, L.item_height_collapsed, clay::Padding::all(4), 0, CENTRED);
    if (L.icon_tiles) {
        // The icon follows the same order as the background: accent when active, normal text when
        // hovered, muted otherwise.
        const clay::Color c = s.active ? CLAY_ACCENT : s.hovered ? CLAY_TEXT : CLAY_TEXT_MUTED;
        clay_body_text(ICONS[i], c, CLAY_FONT_SIZE_XS);
    } else {
        clay_body_text(DIGITS[i], digit_color(L, active), L.item_digit_size);
    }
}

void declare_expanded_item(const Sidebar_Look& L, int i, bool active) {
    clay::Element item(clay::make_id("Nav", static_cast<std::uint32_t>(i)));
    const Item_State s =
        configure_nav_item(item, L, active, L.item_height_expanded, L.item_padding_expanded, L.item_gap_expanded,
                           MIDDLE_LEFT);
    // Without icon tiles the item is one text, for example "3 " followed by the label for i = 2.
    if (!L.icon_tiles) {
        const std::string_view text = frame_format("%s %s", DIGITS[i].data(), L.item_labels[i].data());
        clay_body_text(text, digit_color(L, active), L.item_digit_size);
        return;
    }
    {
        // The tile does not react to the pointer.
        clay::Element tile({.id = clay::make_id(frame_format("NavIcon%d", i)),
                            .layout = {.sizing = {clay::fixed(24), clay::fixed(24)}, .child_alignment = CENTRED},
                            .background_color = active ? L.icon_tile_active : CLAY_NONE,
                            .corner_radius = clay::Corner_Radius::all(3)});
        clay_body_text(ICONS[i], active ? CLAY_ACCENT : CLAY_TEXT_MUTED, CLAY_FONT_SIZE_XS);
    }
    // Only the label reacts to the pointer; the tile beside it changes colour with the active
    // state alone.
    const clay::Color c = s.active ? CLAY_TEXT_BRIGHT : s.hovered ? CLAY_TEXT : CLAY_TEXT_SECONDARY;
    clay_body_text(L.item_labels[i], c, CLAY_FONT_SIZE_SM);
}

bool is_active_screen(const GUI_App_State& app, int i) {
    // This requires App_Screen's values to run 0 to 7 in the same order as the items.
    return app.controller.active_screen == static_cast<App_Screen>(i);
}

void declare_collapsed_sidebar(const GUI_App_State& app, const Sidebar_Look& L, float pct) {
    declare_logo(L, true);
    declare_progress_line(L, pct);
    declare_divider_if_shown(L, "SidebarDividerTop");
    {
        const Hover_Block inert(app.editor.active);  // see declare_nav_items
        for (int i = 0; i < SCREEN_COUNT; ++i) declare_collapsed_item(L, i, is_active_screen(app, i));
    }
    // The spacer takes the free height, so the help button sits at the bottom.
    declare_spacer("SidebarGap");
    // Both sidebar variants use the id btn_help, but only one variant is declared per frame.
    declare_button_small("btn_help", "?");
}

void declare_nav_items(const GUI_App_State& app, const Sidebar_Look& L) {
    // While the panel editor is open the items switch no screen (the click
    // dispatch leaves them alone), so they do not light up under the pointer.
    const Hover_Block inert(app.editor.active);
    for (int i = 0; i < SCREEN_COUNT; ++i) declare_expanded_item(L, i, is_active_screen(app, i));
}

void declare_expanded_sidebar(const GUI_App_State& app, const Sidebar_Look& L, Stage_Count stages, float pct) {
    declare_logo(L, false);
    declare_progress_line(L, pct);
    // progress_format gets the ready count as a long long, so it must hold exactly one matching
    // conversion.
    const std::string_view progress = frame_format(L.progress_format, static_cast<long long>(stages.ready));
    if (L.progress_label_box) {
        clay::Element label({.id = clay::make_id("SidebarProgressLabel"),
                             .layout = {.sizing = {clay::grow(), clay::fixed(20)},
                                        .child_gap = CLAY_SPACE_4,
                                        .child_alignment = MIDDLE_LEFT}});
        clay_text(progress, L.progress_text);
    } else {
        clay_text(progress, L.progress_text);
    }
    declare_divider_if_shown(L, "SidebarDivider1");
    if (L.nav_section) {
        clay::Element section({.id = clay::make_id("SidebarNavSection"),
                               .layout = {.sizing = {clay::grow(), clay::fit()},
                                          .child_gap = CLAY_SPACE_2,
                                          .direction = clay::Layout_Direction::Top_To_Bottom}});
        clay_label_text("WORKSPACE");
        declare_nav_items(app, L);
    } else {
        declare_nav_items(app, L);
    }
    declare_spacer("SidebarGap");
    // The collapse switch appears only in the expanded variant; the collapsed one declares no
    // btn_toggle_sidebar.
    declare_button_small("btn_toggle_sidebar", L.collapse_label);
    clay_text("Ctrl+B", L.collapse_hint);
    declare_divider_if_shown(L, "SidebarDivider2");
    {
        clay::Element footer({.id = clay::make_id("SidebarFooter"),
                              .layout = {.sizing = {L.footer_grows ? clay::grow() : clay::fit(), clay::fit()},
                                         .child_gap = L.footer_gap,
                                         .child_alignment = MIDDLE_LEFT}});
        // The file name shares the footer row with the help button; footer_grows decides whether
        // the row takes the sidebar's full width.
        clay_text(project_file_label(app.project_path), L.footer_text);
        declare_button_small("btn_help", "?");
    }
}

}  // namespace

void declare_sidebar(const GUI_App_State& app, Breakpoint bp) {
    const Sidebar_Look& L = look().sidebar;
    // The block lives for the whole function, so every item, button and text in the sidebar loses
    // its hover look while an overlay is open.
    Frame_Hover_Block hover_block(app);
    const Stage_Count stages = ready_stage_count(app.controller);
    const float pct = stage_progress(stages);
    // A Compact window always gets the collapsed variant, whatever sidebar_collapsed holds.
    if (app.sidebar_collapsed || bp == Breakpoint::Compact) {
        declare_collapsed_sidebar(app, L, pct);
    } else {
        declare_expanded_sidebar(app, L, stages, pct);
    }
}

}  // namespace inkloom
