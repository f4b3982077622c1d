/*
 * Builds the list of parts a frame shows from the window state and the frame values. Each part is
 * a button, field, choice or area with its rectangle, look, paint stage, label and on flag. It
 * also rebuilds the Panels card's parts of such a list for another panel cursor. Frame_Parts
 * appends parts and keeps a stack of entered areas, so each part records the index of the area it
 * lies in and whether it scrolls with the main column. frame_shows adds the sidebar and pages
 * field first, then the main column's cards, and last the help and confirmation cards.
 */
#include "classic/gui/frame_shows.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "classic/gui/actions.h"
#include "classic/gui/controls.h"
#include "classic/gui/summary_views.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/session_helpers.h"

namespace inkloom::classic {

namespace {

// The question's card, centred in the window (its buttons are placed from
// it in the controls).
constexpr int CONFIRM_DIALOG_W = 520;
constexpr int CONFIRM_DIALOG_H = 230;

// Appends parts to a Shown_Frame it holds by reference, so that frame must outlive it. Areas must
// be left in the reverse order they were entered; a part's `inside` is the innermost open area, or
// -1 at top level.
class Frame_Parts {
public:
    explicit Frame_Parts(Shown_Frame& out) : out_(out) {}

    // A part in the area `inside` (-1: none); its place among the parts.
    std::int32_t add(Classic_Part part, std::int64_t index, const Rectangle& rect, Part_Look look, Paint_Stage stage,
                     std::string label = {}, bool on = true) {
        Shown_Part p;
        p.part = part;
        p.index = index;
        p.rect = rect;
        p.look = look;
        p.stage = stage;
        p.label = std::move(label);
        p.on = on;
        p.inside = inside_;
        p.scrolls = scrolls_;
        out_.parts.push_back(std::move(p));
        // The returned index is what enter() records as the area that later parts point to.
        return static_cast<std::int32_t>(out_.parts.size() - 1);
    }
    std::int32_t add(Classic_Part part, const Rectangle& rect, Part_Look look, Paint_Stage stage, std::string label = {},
                     bool on = true) {
        // Parts without an index take 0.
        return add(part, 0, rect, look, stage, std::move(label), on);
    }
    // An area: what is added next lies in it until leave(), and moves with
    // the scroll when `scrolls` (the area itself moves as the one it is in).
    void enter(Classic_Part area, const Rectangle& rect, bool covers = false, bool scrolls = false) {
        // The outer area and scroll are saved before add(), so the area's own part lies in the
        // outer area and scrolls only if that one does.
        outer_.push_back({inside_, scrolls_});
        const std::int32_t at = add(area, rect, Part_Look::Area, Paint_Stage::None);
        // covers is set after add(), which has no parameter for it.
        out_.parts[static_cast<std::size_t>(at)].covers = covers;
        inside_ = at;
        // Scroll is inherited: inside a scrolling area everything scrolls, even an area entered
        // with scrolls false.
        scrolls_ = scrolls_ || scrolls;
    }
    void leave() {
        // Restores the area and scroll that were current before the matching enter().
        inside_ = outer_.back().first;
        scrolls_ = outer_.back().second;
        outer_.pop_back();
    }

private:
    Shown_Frame& out_;
    std::int32_t inside_ = -1;
    bool scrolls_ = false;
    std::vector<std::pair<std::int32_t, bool>> outer_;  // the area and scroll to go back to on leave()
};

// The Setup and Actions cards' fields and buttons, in the main column.
void setup_and_actions(Frame_Parts& parts, const Classic_Window& win, const Classic_Controls& c) {
    const Comic_State& state = win.controller.state;
    constexpr Paint_Stage at = Paint_Stage::Setup;
    // Index 4 is not added here; the interval and pages fields are added elsewhere under their
    // named indices. A field is on when its index equals selected_field.
    for (const std::int64_t field : {0, 1, 2, 3, 5}) {
        parts.add(Classic_Part::Field, field, field_rect(c, field), Part_Look::Field, at, {}, win.selected_field == field);
    }
    parts.add(Classic_Part::Copy_Export, c.export_copy_btn, Part_Look::Small, at, "Copy Export");
    parts.add(Classic_Part::Export_Preset, c.export_preset_btn, Part_Look::Small, at, "Preset Ext");
    parts.add(Classic_Part::Fix_Export, c.path_fix_btn, Part_Look::Small, at, "Fix Exp Ext");
    parts.add(Classic_Part::Fix_Project, c.project_fix_btn, Part_Look::Small, at, "Fix Proj Ext");
    parts.add(Classic_Part::Project_From_Export, c.project_from_export_btn, Part_Look::Small, at, "Proj From Exp");
    parts.add(Classic_Part::Export_From_Project, c.export_project_btn, Part_Look::Small, at, "Exp From Proj");
    // Each format choice is on only when it matches the window's export format.
    parts.add(Classic_Part::Format_Pdf, c.pdf_format_btn, Part_Look::Choice, at, "PDF", win.export_format == Export_Format::PDF);
    parts.add(Classic_Part::Format_Png, c.png_format_btn, Part_Look::Choice, at, "PNG", win.export_format == Export_Format::PNG);
    parts.add(Classic_Part::Format_Cbz, c.cbz_format_btn, Part_Look::Choice, at, "CBZ", win.export_format == Export_Format::CBZ);
    // Local and DeepSeek take opposite values of use_deepseek_script, so exactly one of them is
    // on.
    parts.add(Classic_Part::Source_Local, c.script_src_local_btn, Part_Look::Choice, at, "Local", !win.use_deepseek_script);
    parts.add(Classic_Part::Source_Deepseek, c.script_src_deepseek_btn, Part_Look::Choice, at, "DeepSeek",
              win.use_deepseek_script);

    // The pipeline's next step is drawn with a halo; the others that cannot
    // run yet are drawn disabled (they still take a press, which says why).
    const std::string recommended =
        recommended_label_from_hint(gui_next_hint_with_source(win.controller, win.use_deepseek_script));
    parts.add(Classic_Part::New, c.new_btn, Part_Look::Warning, at, "New Project");
    // The halo is tested against both script labels, so it shows whichever source is chosen, while
    // the drawn label follows the source.
    const bool script_next = recommended == "Generate Script" || recommended == "Generate Script Local";
    parts.add(Classic_Part::Script, c.script_btn, script_next ? Part_Look::Recommended : Part_Look::Button, at,
              win.use_deepseek_script ? "Generate Script" : "Generate Script Local");
    // `when` is matched against the hint's label, which can differ from the drawn one: Layout is
    // drawn "Layout Pages" but is recommended on "Layout". `enabled` becomes the part's on flag
    // for either look.
    const auto pipeline = [&](Classic_Part part, const Rectangle& r, const char* label, const char* when, bool enabled) {
        parts.add(part, r, recommended == when ? Part_Look::Recommended : Part_Look::Button_State, at, label, enabled);
    };
    pipeline(Classic_Part::Panels, c.panels_btn, "Generate Panels Local", "Generate Panels Local",
             !state.script.pages.empty());
    pipeline(Classic_Part::Layout, c.layout_btn, "Layout Pages", "Layout", !state.panel_images.empty());
    // Export needs both page layouts and panel images; with either empty it is added with on
    // false.
    pipeline(Classic_Part::Export, c.export_btn, "Export", "Export",
             !state.page_layouts.empty() && !state.panel_images.empty());
    parts.add(Classic_Part::Save, c.save_btn, Part_Look::Soft_Accent, at, "Save");
    parts.add(Classic_Part::Open, c.open_btn, Part_Look::Soft_Accent, at, "Open");
    parts.add(Classic_Part::Next, c.next_btn, Part_Look::Primary, at, "Next Step");
    parts.add(Classic_Part::Auto_All, c.auto_btn, Part_Look::Primary, at, "Auto-All");
    parts.add(Classic_Part::Auto_All_Save, c.auto_save_btn, Part_Look::Primary, at, "Auto-All + Save");
    parts.add(Classic_Part::Autosave_Switch, c.autosave_btn, Part_Look::Soft_Accent, at,
              "Autosave: " + yn(win.autosave_enabled));
    parts.add(Classic_Part::Field, CLASSIC_INTERVAL_FIELD, c.autosave_rec, Part_Look::Field, at, {},
              win.selected_field == CLASSIC_INTERVAL_FIELD);
    parts.add(Classic_Part::Interval_15, c.autosave_15_btn, Part_Look::Small, at, "15");
    parts.add(Classic_Part::Interval_30, c.autosave_30_btn, Part_Look::Small, at, "30");
    parts.add(Classic_Part::Interval_60, c.autosave_60_btn, Part_Look::Small, at, "60");
    parts.add(Classic_Part::Help, c.help_btn, Part_Look::Soft_Accent, at, "Help (/)");
    parts.add(Classic_Part::Clear_Field, c.clear_field_btn, Part_Look::Button, at, "Clear Field");
    parts.add(Classic_Part::Reset_Helpers, c.reset_helpers_btn, Part_Look::Soft_Accent, at, "Reset Helpers");
}

// The status card's path fixes, enabled while their path needs fixing (a
// press on a disabled one does nothing).
void status_fixes(Frame_Parts& parts, const Classic_Window& win, const Classic_Controls& c) {
    // P is on while the project path is not normalized, and E while the export path does not match
    // the format. PE is on while either is.
    const bool project_ok = project_path_is_normalized(win.project_path);
    const bool export_ok = export_path_matches_format(win.export_path, win.export_format);
    constexpr Paint_Stage at = Paint_Stage::Status;
    parts.add(Classic_Part::Fix_Project_Status, c.path_fix_project_status_btn, Part_Look::Small, at, "P", !project_ok);
    parts.add(Classic_Part::Fix_Export_Status, c.path_fix_export_status_btn, Part_Look::Small, at, "E", !export_ok);
    parts.add(Classic_Part::Fix_All_Status, c.path_fix_all_status_btn, Part_Look::Small, at, "PE",
              !project_ok || !export_ok);
}

// The row under the summary card: the switches of the Script and Layout
// screens, the page steps of the Script screen, the panel steps of the
// Panels screen.
void summary_row(Frame_Parts& parts, const Classic_Window& win, const Classic_Controls& c) {
    // Script and Layout share the show and sort rectangles, and Script and Panels share the
    // previous and next ones. They add different parts, so a press is told apart by the part.
    // Other screens add nothing here.
    const App_Screen screen = win.controller.active_screen;
    const Summary_View_Options& opts = win.summary_opts;
    constexpr Paint_Stage at = Paint_Stage::Summary;
    if (screen == App_Screen::Script) {
        parts.add(Classic_Part::Script_Show, c.summary_show_btn, Part_Look::Small, at,
                  opts.script_show_all ? "Show:All" : "Show:Top");
        parts.add(Classic_Part::Script_Sort, c.summary_sort_btn, Part_Look::Small, at,
                  opts.script_desc ? "Sort:Desc" : "Sort:Asc");
        parts.add(Classic_Part::Page_Previous, c.summary_prev_btn, Part_Look::Small, at, "< Pg");
        parts.add(Classic_Part::Page_Next, c.summary_next_btn, Part_Look::Small, at, "Pg >");
    } else if (screen == App_Screen::Layout) {
        parts.add(Classic_Part::Layout_Show, c.summary_show_btn, Part_Look::Small, at,
                  opts.layout_show_all ? "Show:All" : "Show:Top");
        parts.add(Classic_Part::Layout_Sort, c.summary_sort_btn, Part_Look::Small, at,
                  opts.layout_desc ? "Sort:Desc" : "Sort:Asc");
    } else if (screen == App_Screen::Panels) {
        parts.add(Classic_Part::Panel_Previous, c.summary_prev_btn, Part_Look::Small, at, "< Pn");
        parts.add(Classic_Part::Panel_Next, c.summary_next_btn, Part_Look::Small, at, "Pn >");
    }
}

// The lower-right card: the Script screen's page card with its copy
// buttons, the Panels screen's panel card with its button and list, else
// the action log card with its buttons.
void lower_right_card(Frame_Parts& parts, const Classic_Window& win, const Classic_Frame_Values& fv,
                      const Classic_Controls& c) {
    constexpr Paint_Stage at = Paint_Stage::Lower_Card;
    // Script returns after its two copy buttons and Panels after its card; every other screen
    // falls through to the log card's buttons.
    switch (win.controller.active_screen) {
        case App_Screen::Script:
            parts.add(Classic_Part::Copy_Page, c.script_copy_page_btn, Part_Look::Small, at, "Copy Page");
            parts.add(Classic_Part::Copy_All, c.script_copy_all_btn, Part_Look::Small, at, "Copy All");
            return;
        case App_Screen::Panels: {
            // The card is placed from the frame values rather than the controls: at the log
            // column's x and the lower row's y, with the fixed detail height. with_panel_cursor
            // reads this rectangle back.
            const Rectangle card{static_cast<float>(fv.log_x), static_cast<float>(fv.lower_y),
                                 static_cast<float>(fv.detail_w), static_cast<float>(DETAIL_CARD_H)};
            // Entering the card makes the button and rows point to it, which is how
            // with_panel_cursor later finds them.
            parts.enter(Classic_Part::Panel_Card, card);
            Panels_Detail view = panels_detail_view(win.controller.state, fv.log_x, fv.lower_y, fv.detail_w,
                                                    DETAIL_CARD_H, win.summary_opts.panel_cursor);
            // The button is added only when the view has one. It takes the index-less add, so its
            // index is 0.
            if (view.has_button) {
                parts.add(Classic_Part::Panel_Generate, view.retry_btn, Part_Look::Small, at, std::move(view.button_label));
            }
            for (Panel_Row& row : view.rows) {
                // Each row's index comes from the view, and the row marked current is the one that
                // is on.
                parts.add(Classic_Part::Panel_Row, row.index, row.rect, Part_Look::List_Row, at, std::move(row.text),
                          row.current);
            }
            parts.leave();
            return;
        }
        default: break;
    }
    parts.add(Classic_Part::Log_Reset, c.log_reset_btn, Part_Look::Small, at, "Default");
    parts.add(Classic_Part::Report_File, c.report_file_btn, Part_Look::Small, at, "Report");
    parts.add(Classic_Part::Log_Copy, c.log_copy_btn, Part_Look::Small, at, "LogCopy");
    parts.add(Classic_Part::Diag_File, c.diag_file_btn, Part_Look::Small, at, "DiagFile");
    parts.add(Classic_Part::Status_Copy, c.status_copy_btn, Part_Look::Small, at, "Copy");
    parts.add(Classic_Part::Log_Clear, c.log_clear_btn, Part_Look::Small, at, "Clear");
    parts.add(Classic_Part::Diag_Copy, c.diag_copy_btn, Part_Look::Small, at, "Diag");
}

}  // namespace

Shown_Frame frame_shows(const Classic_Window& win, const Classic_Frame_Values& fv) {
    Shown_Frame out;
    out.valid = true;
    out.scroll = fv.scroll;
    // Every part's rectangle comes from the controls built here for these frame values.
    const Classic_Controls c = build_controls(fv);
    Frame_Parts parts(out);

    static constexpr std::array<const char*, NAV_ITEM_COUNT> nav_labels{
        "1 Story", "2 Script", "3 Characters", "4 Panels", "5 Layout", "6 Bubbles", "7 Export", "8 Community"};
    // A nav entry is on when its position equals the active screen's enum value, so the labels'
    // order has to follow App_Screen's.
    for (int i = 0; i < NAV_ITEM_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        parts.add(Classic_Part::Nav, i, c.nav[at], Part_Look::Choice, Paint_Stage::Sidebar, nav_labels[at],
                  static_cast<int>(win.controller.active_screen) == i);
    }
    // The pages field lies in the header outside the main view, so it has no area and does not
    // scroll.
    parts.add(Classic_Part::Field, CLASSIC_PAGES_FIELD, c.pages_rec, Part_Look::Field, Paint_Stage::Header, {},
              win.selected_field == CLASSIC_PAGES_FIELD);

    // The main column below the header, right of the sidebar: what lies in
    // it moves with its scroll and takes presses only there.
    parts.enter(Classic_Part::Main_View,
                Rectangle{static_cast<float>(SIDEBAR_W), static_cast<float>(HEADER_H),
                          static_cast<float>(fv.screen_w - SIDEBAR_W), static_cast<float>(fv.screen_h - HEADER_H)},
                false, true);
    // All four groups are added between this enter and leave. Their parts therefore lie in the
    // main view, or in the Panels card within it, and scroll with it.
    setup_and_actions(parts, win, c);
    status_fixes(parts, win, c);
    summary_row(parts, win, c);
    lower_right_card(parts, win, fv, c);
    parts.leave();

    // The help card dims the whole window and takes every press there.
    if (win.show_help_overlay) {
        // The help card is a covering area with no parts of its own; it spans the whole window.
        parts.enter(Classic_Part::Help_Card,
                    Rectangle{0, 0, static_cast<float>(fv.screen_w), static_cast<float>(fv.screen_h)}, true);
        parts.leave();
    }
    // The question's card, over everything: a press beside it meets what
    // lies under the dimmed window.
    if (win.show_confirm_overlay) {
        // Centred with integer division: for a 1281-wide window, (1281 − 520) / 2 = 380, rounding
        // the odd pixel down. A window narrower than the card gives a negative x.
        const Rectangle dialog{static_cast<float>((fv.screen_w - CONFIRM_DIALOG_W) / 2),
                               static_cast<float>((fv.screen_h - CONFIRM_DIALOG_H) / 2),
                               static_cast<float>(CONFIRM_DIALOG_W), static_cast<float>(CONFIRM_DIALOG_H)};
        parts.enter(Classic_Part::Dialog, dialog, true);
        // The buttons take their rectangles from the controls, not from the dialog rectangle
        // computed here.
        parts.add(Classic_Part::Confirm_Yes, c.confirm_yes_btn, Part_Look::Danger, Paint_Stage::Dialog, "Confirm");
        parts.add(Classic_Part::Confirm_No, c.confirm_no_btn, Part_Look::Soft_Accent, Paint_Stage::Dialog, "Cancel");
        parts.leave();
    }
    return out;
}

// Returns the list unchanged when it has no Panels card. Otherwise it copies the list with the
// card's button and rows rebuilt for `cursor`, keeping every other part's order. Area indices are
// renumbered, because the number of rows can change.
Shown_Frame with_panel_cursor(const Shown_Frame& shown, const Comic_State& state, std::int64_t cursor) {
    const auto card = std::find_if(shown.parts.begin(), shown.parts.end(),
                                   [](const Shown_Part& p) { return p.part == Classic_Part::Panel_Card; });
    if (card == shown.parts.end()) return shown;
    const auto at = static_cast<std::int32_t>(card - shown.parts.begin());
    Shown_Frame out;
    out.valid = shown.valid;
    out.frame = shown.frame;
    out.scroll = shown.scroll;
    // The parts up to the card and after its own, the card's anew in between;
    // every part's area is found at its new place.
    std::vector<std::int32_t> moved_to(shown.parts.size(), -1);
    const auto keep = [&](std::size_t i) {
        Shown_Part p = shown.parts[i];
        // Areas precede their parts in the list, so the area's new index is already known when a
        // part is kept.
        if (p.inside >= 0) p.inside = moved_to[static_cast<std::size_t>(p.inside)];
        moved_to[i] = static_cast<std::int32_t>(out.parts.size());
        out.parts.push_back(std::move(p));
    };
    // The card and every part before it keep their indices, so moved_to[at] equals at.
    for (std::size_t i = 0; i <= static_cast<std::size_t>(at); ++i) keep(i);
    const Shown_Part& c = *card;
    const Shown_Part* row_like = nullptr;
    // The last old part directly inside the card gives the stage for the new ones. With none, they
    // take Lower_Card, the stage lower_right_card uses.
    for (const Shown_Part& p : shown.parts) {
        if (p.inside == at) row_like = &p;
    }
    // The card's rectangle is cast back to the same ints lower_right_card passed in, so only the
    // cursor changes the view.
    Panels_Detail view = panels_detail_view(state, static_cast<int>(c.rect.x), static_cast<int>(c.rect.y),
                                            static_cast<int>(c.rect.width), static_cast<int>(c.rect.height), cursor);
    const auto add = [&](Classic_Part part, std::int64_t index, Rectangle rect, Part_Look look, std::string label, bool on) {
        Shown_Part p;
        p.part = part;
        p.index = index;
        p.rect = rect;
        p.look = look;
        p.stage = row_like != nullptr ? row_like->stage : Paint_Stage::Lower_Card;
        p.label = std::move(label);
        p.on = on;
        // New parts lie in the card and scroll as the card does.
        p.inside = moved_to[static_cast<std::size_t>(at)];
        p.scrolls = c.scrolls;
        out.parts.push_back(std::move(p));
    };
    if (view.has_button) {
        // Index 0 and on true match what lower_right_card's index-less add gives the button.
        add(Classic_Part::Panel_Generate, 0, view.retry_btn, Part_Look::Small, std::string(view.button_label), true);
    }
    for (Panel_Row& row : view.rows) {
        add(Classic_Part::Panel_Row, row.index, row.rect, Part_Look::List_Row, std::move(row.text), row.current);
    }
    // Old parts directly inside the card are dropped, and the rebuilt ones stand in for them.
    // Later parts get their area's new index through moved_to.
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < shown.parts.size(); ++i) {
        if (shown.parts[i].inside != at) keep(i);
    }
    return out;
}

}  // namespace inkloom::classic
