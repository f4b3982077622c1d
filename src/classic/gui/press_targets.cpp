#include "classic/gui/press_targets.h"

#include <utility>

#include "classic/gui/summary_views.h"

namespace inkloom::classic {

namespace {

enum class Where { Always, Log_Card, Script, Script_Or_Panels };

// The confirmation dialog's size, centred in the window (its buttons are
// placed from it in the controls).
constexpr int CONFIRM_DIALOG_W = 520;
constexpr int CONFIRM_DIALOG_H = 230;

bool on(const Rectangle& r, Vector2 p) { return CheckCollisionPointRec(p, r); }

}  // namespace

std::uint64_t control_id(const Classic_Controls& c, const Rectangle& member) {
    const auto* base = reinterpret_cast<const unsigned char*>(&c);
    const auto* at = reinterpret_cast<const unsigned char*>(&member);
    if (at < base || at >= base + sizeof c) return 0;
    return CLASSIC_ID_TAG | static_cast<std::uint64_t>(at - base);
}

std::uint64_t panel_row_id(std::int64_t index) {
    return CLASSIC_ID_TAG | 0x2'0000'0000ull | static_cast<std::uint64_t>(index & 0xFFFF'FFFF);
}

Shown_Window shown_window(const Classic_Window& win, const Classic_Frame_Values& fv) {
    Shown_Window shown;
    shown.valid = true;
    shown.screen = win.controller.active_screen;
    shown.help = win.show_help_overlay;
    shown.confirm = win.show_confirm_overlay;
    shown.screen_w = fv.screen_w;
    shown.screen_h = fv.screen_h;
    shown.scroll = fv.scroll;
    if (shown.screen == App_Screen::Panels) {
        const Panels_Detail view = panels_detail_view(win.controller.state, fv.log_x, fv.lower_y, fv.detail_w,
                                                      DETAIL_CARD_H, win.summary_opts.panel_cursor);
        for (const Panel_Row& row : view.rows) shown.panel_rows.push_back({row.rect, row.index});
        shown.has_retry = view.has_button;
        shown.retry = view.retry_btn;
    }
    return shown;
}

void classic_under_point(const Shown_Window& shown, std::int32_t scroll, Vector2 p, Under_Point& under) {
    if (!shown.valid) return;
    const Classic_Frame_Values fv = frame_geometry(shown.screen_w, shown.screen_h, scroll);
    const Classic_Controls c = build_controls(fv);
    const auto add = [&](const Rectangle& r) {
        if (on(r, p)) under.add(control_id(c, r));
    };
    if (shown.confirm) {
        add(c.confirm_yes_btn);
        add(c.confirm_no_btn);
        const Rectangle dialog{static_cast<float>((fv.screen_w - CONFIRM_DIALOG_W) / 2),
                               static_cast<float>((fv.screen_h - CONFIRM_DIALOG_H) / 2),
                               static_cast<float>(CONFIRM_DIALOG_W), static_cast<float>(CONFIRM_DIALOG_H)};
        if (on(dialog, p)) {
            under.add(DIALOG_ID);
            return;
        }
    }
    if (shown.help) {
        under.add(HELP_ID);
        return;
    }
    for (const Rectangle& r : c.nav) add(r);
    add(c.pages_rec);
    if (!in_main_view(fv, p)) return;
    under.add(MAIN_VIEW_ID);
    for (std::int64_t field = 0; field < CLASSIC_FIELD_COUNT; ++field) {
        if (field != CLASSIC_PAGES_FIELD) add(field_rect(c, field));
    }
    const bool script = shown.screen == App_Screen::Script;
    const bool panels = shown.screen == App_Screen::Panels;
    const std::pair<const Rectangle*, Where> controls[] = {
        {&c.export_copy_btn, Where::Always}, {&c.export_preset_btn, Where::Always}, {&c.path_fix_btn, Where::Always},
        {&c.project_fix_btn, Where::Always}, {&c.project_from_export_btn, Where::Always},
        {&c.export_project_btn, Where::Always}, {&c.pdf_format_btn, Where::Always}, {&c.png_format_btn, Where::Always},
        {&c.cbz_format_btn, Where::Always}, {&c.script_src_local_btn, Where::Always},
        {&c.script_src_deepseek_btn, Where::Always}, {&c.new_btn, Where::Always}, {&c.script_btn, Where::Always},
        {&c.panels_btn, Where::Always}, {&c.layout_btn, Where::Always}, {&c.export_btn, Where::Always},
        {&c.save_btn, Where::Always}, {&c.open_btn, Where::Always}, {&c.next_btn, Where::Always},
        {&c.auto_btn, Where::Always}, {&c.auto_save_btn, Where::Always}, {&c.autosave_btn, Where::Always},
        {&c.autosave_15_btn, Where::Always}, {&c.autosave_30_btn, Where::Always}, {&c.autosave_60_btn, Where::Always},
        {&c.help_btn, Where::Always}, {&c.clear_field_btn, Where::Always}, {&c.reset_helpers_btn, Where::Always},
        {&c.path_fix_project_status_btn, Where::Always}, {&c.path_fix_export_status_btn, Where::Always},
        {&c.path_fix_all_status_btn, Where::Always}, {&c.summary_show_btn, Where::Always},
        {&c.summary_sort_btn, Where::Always}, {&c.summary_prev_btn, Where::Script_Or_Panels},
        {&c.summary_next_btn, Where::Script_Or_Panels}, {&c.log_reset_btn, Where::Log_Card},
        {&c.report_file_btn, Where::Log_Card}, {&c.log_copy_btn, Where::Log_Card}, {&c.diag_file_btn, Where::Log_Card},
        {&c.status_copy_btn, Where::Log_Card}, {&c.log_clear_btn, Where::Log_Card}, {&c.diag_copy_btn, Where::Log_Card},
        {&c.script_copy_page_btn, Where::Script}, {&c.script_copy_all_btn, Where::Script},
    };
    for (const auto& [r, where] : controls) {
        const bool shown_here = where == Where::Always || (where == Where::Log_Card && !script && !panels) ||
                                (where == Where::Script && script) ||
                                (where == Where::Script_Or_Panels && (script || panels));
        if (shown_here) add(*r);
    }
    if (!panels) return;
    const Rectangle card{static_cast<float>(fv.log_x), static_cast<float>(fv.lower_y), static_cast<float>(fv.detail_w),
                         static_cast<float>(DETAIL_CARD_H)};
    if (!on(card, p)) return;
    under.add(PANEL_CARD_ID);
    // The card's rows and button moved with the column since they were laid out.
    const float moved = static_cast<float>(shown.scroll - scroll);
    const auto shifted = [&](Rectangle r) {
        r.y += moved;
        return r;
    };
    if (shown.has_retry && on(shifted(shown.retry), p)) under.add(RETRY_ID);
    for (const Shown_Window::Row& row : shown.panel_rows) {
        if (on(shifted(row.rect), p)) under.add(panel_row_id(row.index));
    }
}

bool button_clicked(const Classic_Controls& c, const Rectangle& r, const Frame_Input& in) {
    return in.left_press_on(control_id(c, r));
}

}  // namespace inkloom::classic
