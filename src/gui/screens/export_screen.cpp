// The Export screen: how much of the comic is ready, the format the project
// last exported with, how far a running export has come, why an export is
// blocked (or that it can run), the three export buttons and the pages an
// export would hold.

#include "gui/screens/export_screen.h"

#include "gui/actions/local_helpers.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/list_window.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/readiness.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// Three chips: layouts in state, generated panel images, and the ready figure from
// ready_stage_count. The first two are raw container sizes.
void declare_stats(const GUI_App_State& app) {
    const Comic_State& state = app.controller.state;
    clay::Element stats({.id = clay::make_id("ExportStats"),
                         .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = screens_look().exports.stat_gap}});
    declare_stat_chip("exp_pages", "Pages", static_cast<std::int64_t>(state.page_layouts.size()));
    declare_stat_chip("exp_panels", "Panels", static_cast<std::int64_t>(state.panel_images.size()));
    declare_stat_chip("exp_ready", "Ready", ready_stage_count(app.controller).ready);
}

void declare_format_line(const GUI_App_State& app) {
    const Export_Look& L = screens_look().exports;
    // The format comes from state.export_format, so the line names the format last exported, not a
    // button being hovered.
    const char* format = gui::export_format_name(app.controller.state.export_format);
    if (L.format_target) {
        clay_text(frame_format("Format: %s  \xE2\x80\xA2  Target: %s", format, shown_text(app.export_path).data()),
                  L.format_line);
    } else {
        clay_text(frame_format("Format: %s", format), L.format_line);
    }
}

// While an export runs beside the frames: how far it has come.
void declare_export_progress(const Export_Job& job) {
    // Declares nothing when no export job is running. In that case job.path and the page counts
    // are not read.
    if (!job.run) return;
    // Singular only when the total is one. For example, "0 of 1 page" and "2 of 5 pages".
    clay_text(frame_format("Exporting %s to %s: %zu of %zu %s done", gui::export_format_name(job.format),
                           job.path.c_str(), job.pages_done, job.pages_total, job.pages_total == 1 ? "page" : "pages"),
              screens_look().exports.format_line);
}

// inkloom-lite's readiness box: a tinted box holding plain texts.
clay::Element_Declaration readiness_box(std::string_view id, clay::Color bg) {
    // The declaration is returned rather than opened, so each caller opens its box with its own id
    // and colour.
    return {.id = clay::make_id(id),
            .layout = {.padding = clay::Padding::xy(12, 8),
                       .child_gap = CLAY_SPACE_4,
                       .direction = clay::Layout_Direction::Top_To_Bottom},
            .background_color = bg,
            .corner_radius = clay::Corner_Radius::all(4)};
}

// Decided by why the export is blocked, not by the ready count.
void declare_readiness(const Comic_State& state) {
    const Export_Look& L = screens_look().exports;
    // An empty reason is the only ready case. Any non-empty reason shows as "Blocked: <reason>"
    // together with the fixed hint.
    const std::string_view reason = export_block_reason(state);
    constexpr std::string_view hint = "Complete all pipeline stages before exporting.";
    if (reason.empty()) {
        if (L.callouts) {
            declare_info_callout("ExportReady", L.ready_message, true);
        } else {
            clay::Element box(readiness_box("ExportReady", L.ready_bg));
            clay_text(L.ready_message, L.ready_text);
        }
        return;
    }
    const std::string_view blocked =
        frame_format("Blocked: %.*s", static_cast<int>(reason.size()), reason.data());
    // In callout mode the hint is declared after the callout, not inside a box.
    if (L.callouts) {
        declare_info_callout("ExportBlocked", blocked, false);
        clay_text(hint, L.blocked_hint);
        return;
    }
    clay::Element box(readiness_box("ExportBlocked", L.blocked_bg));
    clay_text(blocked, L.blocked_text);
    clay_text(hint, L.blocked_hint);
}

// Each button compares the state's format with its own format, so at most one of the three is
// marked.
void declare_export_buttons(const Comic_State& state) {
    clay::Element row({.id = clay::make_id("ExportActions"),
                       .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_8}});
    declare_button_state_export("btn_export_now", "Export as PDF", state.export_format == Export_Format::PDF);
    declare_button_state_export("btn_export_png", "Export as PNG", state.export_format == Export_Format::PNG);
    declare_button_state_export("btn_export_cbz", "Export as CBZ", state.export_format == Export_Format::CBZ);
}

// One line per laid-out page, in a list that scrolls when the lines do not
// fit; only the lines in view are declared.
void declare_pages_list(const Comic_State& state) {
    const Export_Look& L = screens_look().exports;
    const clay::Element_Id id = clay::make_id("ExportPagesList");
    clay::Element list(id);
    configure_scroll_list(list, L.pages_gap);
    if (L.pages_label) clay_label_text("PAGES");
    const float gap = L.pages_gap;
    // Row geometry for the window: the page count, a header height (the XS font plus one gap when
    // the label shows, otherwise 0), the line height from the page line's font size, and the gap.
    const List_Rows rows{static_cast<std::int64_t>(state.page_layouts.size()),
                         L.pages_label ? CLAY_FONT_SIZE_XS + gap : 0, static_cast<float>(L.page_line.size), gap};
    // begin_rows gives the half-open index range [first, end) of rows in view. end_rows must be
    // called with the same rows and window after those rows are declared.
    const Row_Window window = begin_rows(id, rows);
    for (std::int64_t i = window.first; i < window.end; ++i) {
        const Page_Layout& page = state.page_layouts[static_cast<std::size_t>(i)];
        // The look's page_format receives a long long page number, a C string and a size_t panel
        // count, in that order.
        clay_text(frame_format(L.page_format, static_cast<long long>(page.page_number),
                               shown_text(page.pattern_id).data(), page.panels.size()),
                  L.page_line);
    }
    end_rows(rows, window);
}

}  // namespace

// The element is opened first and configured later, so widget_hovered is read while this button is
// open.
void declare_button_state_export(std::string_view id, std::string_view label, bool is_current_format) {
    const Format_Button_Look& L = screens_look().exports.button;
    clay::Element button(clay::make_id(id));
    // When the look has hover_and_outline off, hovered is always false. The hover colours are then
    // never used and no border is set.
    const bool hovered = L.hover_and_outline && widget_hovered();
    clay::Element_Declaration look{
        .layout = clay_button_layout(),
        .background_color = is_current_format ? (hovered ? L.current_hover_bg : L.current_bg)
                                              : (hovered ? L.idle_hover_bg : L.idle_bg),
        .corner_radius = clay::Corner_Radius::all(L.radius)};
    if (L.hover_and_outline) {
        // Only the current format gets a visible accent outline. The other buttons get a border in
        // CLAY_NONE at the same width.
        look.border = {.color = is_current_format ? CLAY_ACCENT : CLAY_NONE, .width = clay::Border_Width::outside(1)};
    }
    button.configure(look);
    clay_body_text(label, is_current_format ? L.current_label : L.idle_label, L.label_size);
}

// Sections are declared top to bottom in call order. The pages list is skipped when there are no
// page layouts.
void declare_export_workspace(const GUI_App_State& app) {
    const Export_Look& L = screens_look().exports;
    const Comic_State& state = app.controller.state;
    clay::Element card(clay_card_style(clay::make_id("ExportCard")));
    declare_card_title("ExportHeader", "Export", "Package your comic for distribution");
    declare_stats(app);
    declare_format_line(app);
    declare_export_progress(app.export_job);
    declare_readiness(state);
    if (L.divider) declare_divider("ExportDivider");
    declare_export_buttons(state);
    if (!state.page_layouts.empty()) declare_pages_list(state);
}

// The app state is unused. The Community screen is an empty-screen card whose texts come from the
// export look.
void declare_community_workspace(const GUI_App_State&) {
    declare_empty_screen("CommunityCard", screens_look().exports.community);
}

}  // namespace inkloom
