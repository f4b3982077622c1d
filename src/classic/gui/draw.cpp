/*
 * Paints one frame in a fixed order. First come the sidebar and header. Then the main column is
 * clipped below the header: setup fields and action buttons, the status card, the summary and the
 * right-hand card. After that come the scroll bar, a toast, and the help and confirmation overlays
 * on top. Fixed labels and cards are drawn here directly; buttons, fields and list rows come from
 * the frame's declared parts, which paint_stage paints per stage. Positions repeat the numbers
 * build_controls uses, so both must change together.
 */
#include "classic/gui/draw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "classic/gui/actions.h"
#include "classic/gui/keys.h"
#include "classic/gui/palette.h"
#include "classic/gui/shown_parts.h"
#include "classic/gui/summary_draw.h"
#include "classic/gui/summary_views.h"
#include "classic/gui/widget_rules.h"
#include "classic/gui/widgets.h"
#include "classic/gui/window_jobs.h"
#include "gui/actions/session_helpers.h"
#include "gui/runtime/window.h"
#include "platform/platform.h"
#include "gui/view_helpers/readiness.h"
#include "raylib.h"
#include "ui/screens.h"

namespace inkloom::classic {

namespace {

using namespace palette;

// The background colour also draws the check mark inside a done step, so the tick looks cut out of
// the green circle.
constexpr Color BG{13, 13, 18, 255};
constexpr Color SIDEBAR{18, 18, 24, 255};
constexpr Color SEPARATOR{36, 36, 48, 255};
constexpr Color CONNECTOR{40, 40, 52, 255};
constexpr Color CONNECTOR_DONE{40, 100, 74, 255};

// One pipeline stage marker: a circle of radius 10 and its label fitted into 48 pixels starting 24
// left of the centre. A done stage also gets a check mark.
void draw_step(int x, int y, const char* label, bool done) {
    DrawCircle(x, y, 10, done ? OK_GREEN : SEPARATOR);
    DrawCircleLines(x, y, 10, done ? CONNECTOR_DONE : Color{52, 52, 68, 255});
    draw_text_fitted(label, x - 24, y + 16, 14, 48, 7, done ? Color{110, 231, 183, 255} : MUTED);
    if (!done) return;
    // The check runs from (x-3, y+1) down to (x-1, y+4), then up to (x+4, y-3), staying inside the
    // circle.
    const Vector2 a{static_cast<float>(x - 3), static_cast<float>(y + 1)};
    const Vector2 b{static_cast<float>(x - 1), static_cast<float>(y + 4)};
    const Vector2 c{static_cast<float>(x + 4), static_cast<float>(y - 3)};
    DrawLineEx(a, b, 2.0f, BG);
    DrawLineEx(b, c, 2.0f, BG);
}

// One part of the frame's declaration, as its look says.
void paint_part(const Classic_Window& win, const Shown_Part& part) {
    const Rectangle& r = part.rect;
    switch (part.look) {
        // Area parts draw nothing here.
        case Part_Look::Area: return;
        case Part_Look::Button: draw_button(r, part.label); return;
        case Part_Look::Primary: draw_button_primary(r, part.label); return;
        case Part_Look::Danger: draw_button_danger(r, part.label); return;
        case Part_Look::Warning: draw_button_warning(r, part.label); return;
        case Part_Look::Soft_Accent: draw_button_soft_accent(r, part.label); return;
        case Part_Look::Recommended: draw_button_recommended(r, part.label); return;
        case Part_Look::Button_State: draw_button_state(r, part.label, part.on); return;
        case Part_Look::Small: draw_small_button_state(r, part.label, part.on); return;
        case Part_Look::Choice: draw_nav_item(r, part.label, part.on); return;
        case Part_Look::Field: {
            // A null text pointer draws the field empty rather than failing.
            const std::string* text = selected_field_ptr(win, part.index);
            draw_input_field(r, text != nullptr ? std::string_view(*text) : std::string_view(), part.on);
            return;
        }
        case Part_Look::List_Row: {
            // The current row bright, the others muted, lighter under the pointer.
            Color color = part.on ? Color{228, 228, 240, 255} : Color{98, 98, 118, 255};
            // Hover lightening applies only to rows that are not current, so the current row keeps
            // its bright colour.
            if (!part.on && CheckCollisionPointRec(GetMousePosition(), r)) color = Color{148, 148, 168, 255};
            draw_summary_subline(static_cast<int>(r.x), static_cast<int>(r.y) + 2, part.label, color);
            return;
        }
    }
}

// The parts the frame declared for this stage of its drawing, in their order.
void paint_stage(const Classic_Window& win, const Classic_Frame_Step& step, Paint_Stage stage) {
    // Parts are painted in declaration order, so a later part of the same stage covers an earlier
    // one.
    for (const Shown_Part& part : step.shows.parts) {
        if (part.stage == stage) paint_part(win, part);
    }
}

// "save: never" for a negative time, else "save: %.0fs" with the seconds since it.
std::string since_text(const char* what, double at) {
    // A negative time marks that it never happened. Otherwise %.0f rounds the elapsed seconds:
    // 42.6 seconds after a save shows "save: 43s".
    if (at < 0.0) return std::string(what) + ": never";
    // snprintf truncates into the 64-byte buffer if the label were ever too long.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s: %.0fs", what, gui_now() - at);
    return buf;
}

void draw_sidebar_and_header(const Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    const Comic_State& state = win.controller.state;
    const int sw = fv.screen_w;
    const int sh = fv.screen_h;
    // The sidebar is 260 wide and the header band 72 high; the two separator lines mark their
    // edges.
    DrawRectangle(0, 0, 260, sh, SIDEBAR);
    DrawRectangle(260, 0, sw - 260, 72, SIDEBAR);
    DrawLine(260, 72, sw, 72, SEPARATOR);
    DrawLine(260, 0, 260, sh, SEPARATOR);

    draw_card(rect_of(14, 10, 236, 64));
    DrawText("inkloom", 24, 22, 23, BRIGHT);
    DrawText("Native GUI", 24, 46, 14, MUTED);
    draw_section_title(24, 68, "Screens");
    draw_card(rect_of(14, 86, 236, 296));
    paint_stage(win, step, Paint_Stage::Sidebar);
    draw_sidebar_shortcuts(sh);

    draw_card(rect_of(282, 12, fv.main_w, 48));
    DrawText(screen_name(win.controller.active_screen).c_str(), 300, 26, 20, BRIGHT);
    // The flags follow step_labels' order: Script, Panels, Layout, Export.
    const std::array<bool, 4> done{script_stage_ready(state), panels_stage_ready(state), layout_stage_ready(state),
                                   export_stage_ready(state)};
    // Three connectors join four markers spaced 140 apart from x 460. Connector i runs from
    // 484+140i to 576+140i, stopping 24 short of each centre. It turns green when the stage it
    // leads to (done[i+1]) is ready.
    for (int i = 0; i < 3; ++i) {
        DrawLineEx(Vector2{static_cast<float>(460 + 140 * i + 24), 36.0f},
                   Vector2{static_cast<float>(460 + 140 * (i + 1) - 24), 36.0f}, 2.0f,
                   done[static_cast<std::size_t>(i + 1)] ? CONNECTOR_DONE : CONNECTOR);
    }
    static constexpr std::array<const char*, 4> step_labels{"Script", "Panels", "Layout", "Export"};
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        draw_step(460 + 140 * i, 36, step_labels[at], done[at]);
    }
    // The label ends just before the pages field rather than running under it.
    const char* pages_label = "Local script pages";
    // The label is right-aligned by measuring it: its x is the field's x minus 12 minus the text
    // width.
    DrawText(pages_label, static_cast<int>(step.controls.pages_rec.x) - 12 - MeasureText(pages_label, 16), 26, 16,
             LABEL);
    paint_stage(win, step, Paint_Stage::Header);
}

void draw_setup_and_actions(const Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    const Classic_Controls& c = step.controls;
    const int dy = fv.main_dy;
    // The right edge of the setup card, used to right-align its title and the readiness pill.
    const int card_right = 282 + fv.main_w;
    // The setup card runs from y 82 for 352 pixels, enclosing the field rows and the format row at
    // 400.
    draw_card(rect_of(282, 82 + dy, fv.main_w, 352));
    draw_card(rect_of(282, ACTIONS_CARD_Y + dy, fv.main_w, ACTIONS_CARD_H));
    // The titles sit where no label or control is: the setup card's in its
    // top right corner beside the fields, the actions' above their card.
    draw_section_title(card_right - 198, 92 + dy, "Project Setup");
    draw_section_title(300, 438 + dy, "Actions");
    DrawText("Story Idea", 290, 96 + dy, 16, LABEL);
    DrawText("Genre", 290, 152 + dy, 16, LABEL);
    DrawText("Audience", 290, 208 + dy, 16, LABEL);
    DrawText("Export Path", 290, 264 + dy, 16, LABEL);
    DrawText("Project Path", 290, 320 + dy, 16, LABEL);
    DrawText("Format", 290, 404 + dy, 16, LABEL);
    // Ends just before the "Local" choice rather than running under it.
    const char* source_label = "Script Source";
    DrawText(source_label, static_cast<int>(c.script_src_local_btn.x) - 6 - MeasureText(source_label, 16), 404 + dy, 16,
             LABEL);
    // Drawn at x 1024, just past the DeepSeek source button, which ends at 1018.
    if (!fv.has_deepseek_key) draw_summary_subline(1024, 408 + dy, "set DEEPSEEK_API_KEY", ERROR_RED);
    DrawText("Interval(s)", 500, 574 + dy, 16, LABEL);
    // The fields and buttons (the pipeline's next step with its halo).
    paint_stage(win, step, Paint_Stage::Setup);

    // Compact mode skips the hover hint entirely.
    if (!fv.compact_mode) {
        // The pointer position and the three buttons with their can-run flags go to the shared
        // readiness helper. Only a non-empty answer is shown.
        const std::string need = button_readiness_hint(GetMousePosition(), c.panels_btn, c.layout_btn, c.export_btn,
                                                       fv.can_generate_panels, fv.can_layout, fv.can_export);
        // Between the two cards, right-aligned, where it covers no button.
        if (!need.empty()) draw_hint_pill(rect_of(card_right - 228, 436 + dy, 210, 22), need, true);
    }
}

void draw_status_card(const Classic_Window& win, const Classic_Frame_Step& step, const std::string& hint) {
    const Classic_Frame_Values& fv = step.values;
    const int ly = fv.lower_y;
    // top and sy follow the same formula as status_text_y in build_controls, keeping the path-fix
    // buttons on this card.
    const int top = ly - STATUS_CARD_ABOVE;
    const int sy = top + 14;
    draw_card(rect_of(282, top, fv.status_w, 160));
    DrawText("Status", 300, sy, 19, BRIGHT);
    // The save and export times share the title's line (the path fixes take
    // the place beside the badges); the separator runs on after them.
    const std::string times = default_font_text(
        fit_text_for_width(since_text("save", win.last_save_at) + "  |  " + since_text("export", win.last_export_at),
                           fv.status_w - 126, 7));
    DrawText(times.c_str(), 384, sy + 4, 13, MUTED);
    // The separator starts 10 pixels after the measured times and ends at status_w + 268, 14
    // pixels inside the card's right edge (282 + status_w). If the times fill that space, the line
    // is skipped.
    const int rule_from = 384 + MeasureText(times.c_str(), 13) + 10;
    if (rule_from < fv.status_w + 268) DrawLine(rule_from, sy + 10, fv.status_w + 268, sy + 10, SEPARATOR);
    draw_text_fitted(win.status_msg, 300, sy + 26, 18, fv.status_w - 36, 8, status_text_color(win.status_msg));
    draw_readiness_row(win.controller.state, 300, sy + 50, fv.status_w - 36);
    // One stage count feeds both the progress bar and the "Pipeline: ready/total" text, so they
    // cannot disagree.
    const Stage_Count stages = ready_stage_count(win.controller);
    draw_progress_bar(300, sy + 84, fv.status_w - 26, stage_progress(stages));
    draw_text_fitted("Pipeline: " + std::to_string(stages.ready) + "/" + std::to_string(stages.total), 300,
                     sy + 102, 14, 122, 7, MUTED);
    draw_text_fitted("Next: " + hint, 430, sy + 102, 14, fv.status_w - 166, 7, LABEL);
    // The badge is in its good state when the project is clean, and the autosave badge when
    // autosave is on.
    draw_status_badge(rect_of(300, sy + 120, 118, 22), "Dirty: " + yn(win.is_dirty), !win.is_dirty);
    draw_status_badge(rect_of(430, sy + 120, 188, 22),
                      "Autosave: " + yn(win.autosave_enabled) + " (" +
                          std::to_string(static_cast<long long>(win.autosave_interval_s)) + "s)",
                      win.autosave_enabled);
    paint_stage(win, step, Paint_Stage::Status);
}

void draw_summary_area(const Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    const Classic_Controls& c = step.controls;
    const Summary_View_Options& opts = win.summary_opts;
    const App_Screen screen = win.controller.active_screen;
    // The summary is 8 pixels narrower than the status column and starts 12 below lower_y.
    draw_screen_summary(win.controller, win.export_path, 300, fv.lower_y + 12, fv.status_w - 8, opts);
    paint_stage(win, step, Paint_Stage::Summary);
    // The row under the summary card: its buttons, then the keys that do the same.
    const bool pill_screen =
        screen == App_Screen::Script || screen == App_Screen::Layout || screen == App_Screen::Panels;
    const int row_y = static_cast<int>(c.summary_sort_btn.y);
    if (pill_screen && !fv.compact_mode) {
        // The pill starts 8 pixels right of the Sort button. The Panels screen steps with Ctrl+[ /
        // Ctrl+], Script and Layout with Ctrl+H / Ctrl+J.
        draw_hint_pill(rect_of(static_cast<int>(c.summary_sort_btn.x + c.summary_sort_btn.width) + 8, row_y + 2, 172, 20),
                       screen == App_Screen::Panels ? "Ctrl+[ / Ctrl+]" : "Ctrl+H / Ctrl+J", false);
    }
    // The tip goes under the right-hand card, the row on the left being the buttons'.
    if (!fv.compact_mode) {
        draw_hint_pill(rect_of(fv.log_x + 12, row_y, fv.detail_w - 24, 24),
                       "Tip: New/Open show confirm modal when dirty (Shift still quick-confirms)", true);
    }
}

void draw_lower_right_card(const Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    const Comic_State& state = win.controller.state;
    const int lx = fv.log_x;
    const int ly = fv.lower_y;
    const int w = fv.detail_w;
    switch (win.controller.active_screen) {
        case App_Screen::Script:
            // The Script card draws its own frame first; the Lower_Card parts follow so they sit
            // on top of it.
            draw_script_detail_panel(state, lx, ly, w, DETAIL_CARD_H, win.summary_opts.script_page_cursor);
            paint_stage(win, step, Paint_Stage::Lower_Card);
            draw_text_fitted("Ctrl+[ / Ctrl+] page nav", lx + 216, ly + 8, 13, fv.main_w - fv.status_w - 228, 7, MUTED);
            return;
        case App_Screen::Panels:
            // The card's lines, then its button and list rows inside its clip.
            draw_panels_detail_panel(
                panels_detail_view(state, lx, ly, w, DETAIL_CARD_H, win.summary_opts.panel_cursor).lines, lx, ly, w,
                DETAIL_CARD_H, [&] { paint_stage(win, step, Paint_Stage::Lower_Card); });
            draw_text_fitted("Ctrl+[ / Ctrl+] panel nav", lx + 18, ly + 8, 13, fv.main_w - fv.status_w - 34, 7, MUTED);
            return;
        default: break;
    }
    // Any other screen shows the action log card. Its strip and buttons are drawn before the view
    // line and the log rows.
    draw_card(rect_of(lx, ly, w, DETAIL_CARD_H));
    draw_subtle_strip(rect_of(lx + 12, ly, w - 24, 40));
    paint_stage(win, step, Paint_Stage::Lower_Card);
    draw_text_fitted("View: " + std::to_string(win.log_show_lines) + " lines, " +
                         (win.log_oldest_first ? "oldest" : "newest") + " first",
                     lx + 18, ly + 36, 13, 216, 7, MUTED);
    // The rows start below the second line of buttons ("Diag").
    draw_action_log(win.action_log, lx + 18, ly + 62, w - 36, win.log_show_lines, win.log_oldest_first);
}

// A thin bar at the window's right edge shows which part of a main column
// taller than the window is in view.
void draw_scroll_bar(const Classic_Frame_Values& fv) {
    // No bar while the column fits. This also keeps max_scroll out of the divisor below.
    if (fv.max_scroll <= 0) return;
    const int track_y = HEADER_H + 4;
    const int track_h = fv.screen_h - track_y - 4;
    const int view_h = fv.screen_h - HEADER_H;
    const int content_h = view_h + fv.max_scroll;
    // The thumb's share of the track matches the visible share of the content, with a floor of 24
    // pixels. With track_h 640, view_h 648 and max_scroll 352, content_h is 1000 and the thumb is
    // 414 pixels.
    const int thumb_h = std::max(track_h * view_h / content_h, 24);
    // The thumb slides over the free track in proportion to scroll. In the same example, scroll
    // 176 of 352 puts it 113 pixels below the track's top.
    const int thumb_y = track_y + (track_h - thumb_h) * fv.scroll / fv.max_scroll;
    DrawRectangleRounded(rect_of(fv.screen_w - 12, track_y, 6, track_h), 0.5f, 6, Color{22, 22, 30, 255});
    DrawRectangleRounded(rect_of(fv.screen_w - 12, thumb_y, 6, thumb_h), 0.5f, 6, Color{80, 82, 140, 255});
}

}  // namespace

void classic_frame_draw(Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    // The hint is computed once before drawing begins and passed to the status card.
    const std::string hint = gui_next_hint_with_source(win.controller, win.use_deepseek_script);

    BeginDrawing();
    ClearBackground(BG);
    draw_sidebar_and_header(win, step);
    // The main column below the header, scrolled and cut to its place.
    begin_clip(rect_of(SIDEBAR_W + 1, HEADER_H + 1, fv.screen_w - SIDEBAR_W - 1, fv.screen_h - HEADER_H - 1));
    draw_setup_and_actions(win, step);
    draw_status_card(win, step, hint);
    draw_summary_area(win, step);
    draw_lower_right_card(win, step);
    end_clip();
    // Drawn after the clip ends, so the bar stays fixed and sits on top of the column.
    draw_scroll_bar(fv);
    // The toast is drawn outside the clip at y 70, so scrolling never moves or cuts it.
    draw_toast(win.action_log, fv.log_x + 8, 70, fv.main_w - fv.status_w - 18);
    if (win.show_help_overlay) draw_help_overlay();
    if (win.show_confirm_overlay) {
        // A question from a running job, when job_question has one, replaces the action's usual
        // question.
        const std::string job_asks = job_question(win, win.pending_confirm_action, gui_now());
        draw_confirm_overlay(job_asks.empty() ? confirm_question(win.pending_confirm_action) : job_asks);
        // The dialog's Yes and No parts are painted after the overlay so they show on top of it.
        paint_stage(win, step, Paint_Stage::Dialog);
    }
    // The events made meanwhile are read before the picture shows.
    end_frame_drawing(win.frame_count);
}

}  // namespace inkloom::classic
