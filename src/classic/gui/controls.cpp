/*
 * Lays out each clickable rectangle of the window from one frame's values. The sidebar and header
 * rectangles are fixed; the main-column rows shift by the scroll offset main_dy. The status and
 * summary buttons are placed from lower_y, the log buttons from log_x, and the dialog is centred
 * on the screen. field_rect then maps a field number to one of these rectangles. Nothing is
 * cached, so a scroll change only needs another call.
 */
#include "classic/gui/controls.h"

namespace inkloom::classic {

namespace {

// Converts integer pixel values to raylib's float Rectangle; all layout arithmetic stays in ints
// until here.
Rectangle rect(int x, int y, int w, int h) {
    return Rectangle{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

Classic_Controls build_controls(const Classic_Frame_Values& fv) {
    Classic_Controls c;
    // The sidebar and the header stay in place.
    for (int i = 0; i < NAV_ITEM_COUNT; ++i) c.nav[static_cast<std::size_t>(i)] = rect(16, 90 + 36 * i, 228, 32);
    // Kept 120 pixels in from the right edge, so it sits at x 1160 on a 1280-wide window.
    c.pages_rec = rect(fv.screen_w - 120, 22, 100, 28);

    // The main column above the lower cards moves with the scroll.
    const int dy = fv.main_dy;
    // Fields stretch with the column, keeping 460 pixels for the labels and margins; with main_w
    // 980 each field is 520 wide.
    const int field_w = fv.main_w - 460;
    // Field rows step 56 pixels from y 90, and their labels are drawn 6 pixels below each row's
    // top.
    c.idea_rec = rect(420, 90 + dy, field_w, 36);
    c.genre_rec = rect(420, 146 + dy, field_w, 36);
    c.audience_rec = rect(420, 202 + dy, field_w, 36);
    c.export_rec = rect(420, 258 + dy, field_w, 36);
    c.project_rec = rect(420, 314 + dy, field_w, 36);

    // The path helper buttons sit at fixed x on a 120-pixel pitch and do not follow field_w, so a
    // narrow column can push the right ones past the field's end.
    c.export_copy_btn = rect(420, 360 + dy, 110, 24);
    c.export_preset_btn = rect(540, 360 + dy, 110, 24);
    c.path_fix_btn = rect(660, 360 + dy, 110, 24);
    c.project_fix_btn = rect(780, 360 + dy, 110, 24);
    c.project_from_export_btn = rect(900, 360 + dy, 110, 24);
    c.export_project_btn = rect(1020, 360 + dy, 110, 24);

    c.pdf_format_btn = rect(420, 400 + dy, 80, 30);
    c.png_format_btn = rect(510, 400 + dy, 80, 30);
    c.cbz_format_btn = rect(600, 400 + dy, 80, 30);
    c.script_src_local_btn = rect(800, 400 + dy, 92, 30);
    c.script_src_deepseek_btn = rect(898, 400 + dy, 120, 30);

    // The two big button rows share x 290 as their left edge with 10-pixel gaps; Script and Panels
    // are wider (230) than the rest.
    c.new_btn = rect(290, 470 + dy, 140, 38);
    c.script_btn = rect(440, 470 + dy, 230, 38);
    c.panels_btn = rect(680, 470 + dy, 230, 38);
    c.layout_btn = rect(920, 470 + dy, 140, 38);
    c.export_btn = rect(1070, 470 + dy, 140, 38);

    c.save_btn = rect(290, 518 + dy, 160, 38);
    c.open_btn = rect(460, 518 + dy, 160, 38);
    c.next_btn = rect(630, 518 + dy, 160, 38);
    c.auto_btn = rect(800, 518 + dy, 160, 38);
    c.auto_save_btn = rect(970, 518 + dy, 240, 38);

    c.autosave_btn = rect(290, 566 + dy, 160, 34);
    c.autosave_rec = rect(600, 568 + dy, 70, 30);
    c.autosave_15_btn = rect(680, 568 + dy, 44, 30);
    c.autosave_30_btn = rect(730, 568 + dy, 44, 30);
    c.autosave_60_btn = rect(780, 568 + dy, 44, 30);
    c.help_btn = rect(850, 566 + dy, 110, 34);
    c.clear_field_btn = rect(970, 566 + dy, 110, 34);
    c.reset_helpers_btn = rect(1090, 566 + dy, 120, 34);

    // The status card's path fixes sit on its badge row, 114 below its title line.
    const int ly = fv.lower_y;
    // The same origin (card top plus 14) that draw_status_card uses for its title line, so these
    // buttons move with the card.
    const int status_text_y = ly - STATUS_CARD_ABOVE + 14;
    c.path_fix_project_status_btn = rect(638, status_text_y + 114, 32, 20);
    c.path_fix_export_status_btn = rect(674, status_text_y + 114, 32, 20);
    c.path_fix_all_status_btn = rect(710, status_text_y + 114, 34, 20);

    // The summary's page or panel steps and its Show and Sort switches sit in
    // a row under the summary card, clear of its counters and lines.
    const int summary_row_y = ly + DETAIL_CARD_H + 6;
    c.summary_prev_btn = rect(300, summary_row_y, 52, 24);
    c.summary_next_btn = rect(358, summary_row_y, 52, 24);
    c.summary_show_btn = rect(416, summary_row_y, 78, 24);
    c.summary_sort_btn = rect(500, summary_row_y, 78, 24);

    const int lx = fv.log_x;
    c.log_reset_btn = rect(lx + 18, ly + 2, 68, 26);
    c.report_file_btn = rect(lx + 92, ly + 2, 68, 26);
    c.log_copy_btn = rect(lx + 166, ly + 2, 68, 26);
    c.diag_file_btn = rect(lx + 240, ly + 2, 68, 26);
    c.status_copy_btn = rect(lx + 314, ly + 2, 68, 26);
    c.log_clear_btn = rect(lx + 388, ly + 2, 68, 26);
    c.diag_copy_btn = rect(lx + 314, ly + 32, 68, 26);
    // These overlap the log card's Reset and Report rectangles; both sets are always computed
    // here.
    c.script_copy_page_btn = rect(lx + 18, ly + 2, 96, 26);
    c.script_copy_all_btn = rect(lx + 120, ly + 2, 86, 26);

    // The confirmation dialog is centred on the window, whatever the scroll.
    const int bx = (fv.screen_w - 520) / 2;
    const int by = (fv.screen_h - 230) / 2;
    c.confirm_yes_btn = rect(bx + 180, by + 154, 140, 34);
    c.confirm_no_btn = rect(bx + 330, by + 154, 140, 34);
    return c;
}

const Rectangle& field_rect(const Classic_Controls& c, std::int64_t field) {
    // Unknown numbers get one shared zero rectangle, so callers always receive a valid reference.
    static const Rectangle none{};
    switch (field) {
        case 0: return c.idea_rec;
        case 1: return c.genre_rec;
        case 2: return c.audience_rec;
        case 3: return c.export_rec;
        // The pages field, number 4, sits in the header even though its number falls between the
        // export and project fields.
        case 4: return c.pages_rec;
        case 5: return c.project_rec;
        case 6: return c.autosave_rec;
        default: return none;
    }
}

}  // namespace inkloom::classic
