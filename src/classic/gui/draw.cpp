#include "classic/gui/draw.h"

#include <array>
#include <cstdio>
#include <string>

#include "classic/gui/actions.h"
#include "gui/platform.h"
#include "gui/session_helpers.h"
#include "gui/view_helpers/readiness.h"
#include "raylib.h"
#include "ui/screens.h"

namespace inkloom::classic {

namespace {

constexpr Color BG{13, 13, 18, 255};
constexpr Color SIDEBAR{18, 18, 24, 255};
constexpr Color SEPARATOR{36, 36, 48, 255};
constexpr Color BRIGHT{245, 245, 255, 255};
constexpr Color LABEL{148, 148, 168, 255};
constexpr Color MUTED{98, 98, 118, 255};
constexpr Color WARNING{248, 113, 113, 255};
constexpr Color CARD{22, 22, 30, 255};
constexpr Color BUTTON{36, 36, 48, 255};
constexpr Color ACCENT{99, 102, 241, 255};
constexpr Color DONE{52, 211, 153, 255};
constexpr Color FIELD{28, 28, 38, 255};

int ix(float v) { return static_cast<int>(v); }

void draw_card(int x, int y, int w, int h) {
    DrawRectangle(x, y, w, h, CARD);
    DrawRectangleLines(x, y, w, h, SEPARATOR);
}

// A card of w x h centred over the dimmed window; its top-left corner.
Vector2 draw_modal_card(int sw, int sh, int w, int h) {
    DrawRectangle(0, 0, sw, sh, Color{0, 0, 0, 160});
    const int x = (sw - w) / 2;
    const int y = (sh - h) / 2;
    draw_card(x, y, w, h);
    return Vector2{static_cast<float>(x), static_cast<float>(y)};
}

// The text cut to what fits width pixels at about per_char pixels a character.
void draw_text_fitted(const std::string& text, int x, int y, int size, int width, int per_char, Color color) {
    const std::size_t max_chars = per_char > 0 && width > 0 ? static_cast<std::size_t>(width / per_char) : 0;
    std::string shown = text.size() > max_chars ? text.substr(0, max_chars) : text;
    DrawText(shown.c_str(), x, y, size, color);
}

void draw_button(const Rectangle& r, const std::string& label, Color fill, bool enabled = true) {
    DrawRectangleRec(r, enabled ? fill : Color{28, 28, 36, 255});
    DrawRectangleLinesEx(r, 1.0f, SEPARATOR);
    const int size = r.height >= 30 ? 16 : 13;
    const int w = MeasureText(label.c_str(), size);
    DrawText(label.c_str(), ix(r.x + (r.width - static_cast<float>(w)) / 2), ix(r.y + (r.height - size) / 2), size,
             enabled ? BRIGHT : MUTED);
}

void draw_field(const Rectangle& r, const std::string& text, bool selected) {
    DrawRectangleRec(r, FIELD);
    DrawRectangleLinesEx(r, selected ? 2.0f : 1.0f, selected ? ACCENT : SEPARATOR);
    const int size = r.height >= 30 ? 18 : 16;
    draw_text_fitted(text + (selected ? "_" : ""), ix(r.x) + 8, ix(r.y + (r.height - size) / 2), size,
                     ix(r.width) - 16, 9, BRIGHT);
}

Color status_text_color(const std::string& text) {
    for (const char* bad : {"failed", "blocked", "No script"}) {
        if (text.find(bad) != std::string::npos) return WARNING;
    }
    for (const char* warn : {"Unsaved", "Confirm", "requires", "before", "Cancelled"}) {
        if (text.find(warn) != std::string::npos) return Color{251, 191, 36, 255};
    }
    return Color{110, 231, 183, 255};
}

void draw_step(int x, int y, const char* label, bool done) {
    DrawCircle(x, y, 10, done ? DONE : SEPARATOR);
    DrawCircleLines(x, y, 10, done ? Color{40, 100, 74, 255} : Color{52, 52, 68, 255});
    draw_text_fitted(label, x - 24, y + 16, 14, 48, 7, done ? Color{110, 231, 183, 255} : MUTED);
}

void draw_action_log(const Action_Log& log, int x, int y, int lines, bool oldest_first) {
    const std::int64_t shown = std::min<std::int64_t>(std::min<std::int64_t>(log.count, ACTION_LOG_CAPACITY), lines);
    for (std::int64_t i = 0; i < shown; ++i) {
        const std::int64_t from_newest = oldest_first ? shown - 1 - i : i;
        const std::int64_t slot = (log.count - 1 - from_newest) % static_cast<std::int64_t>(ACTION_LOG_CAPACITY);
        const std::string& text = log.entries[static_cast<std::size_t>(slot)];
        draw_text_fitted(text, x, y + static_cast<int>(i) * 22, 15, 420, 8, status_text_color(text));
    }
}

// "save: never" for a negative time, else "save: %.0fs" with the seconds since it.
std::string since_text(const char* what, double at) {
    if (at < 0.0) return std::string(what) + ": never";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s: %.0fs", what, gui_now() - at);
    return buf;
}

}  // namespace

void classic_frame_draw(Classic_Window& win, const Classic_Frame_Step& step) {
    const Classic_Frame_Values& fv = step.values;
    const Classic_Controls& c = step.controls;
    const Comic_State& state = win.controller.state;
    const int sw = fv.screen_w;
    const int sh = fv.screen_h;

    BeginDrawing();
    ClearBackground(BG);
    DrawRectangle(0, 0, 260, sh, SIDEBAR);
    DrawRectangle(260, 0, sw - 260, 72, SIDEBAR);
    DrawLine(260, 72, sw, 72, SEPARATOR);
    DrawLine(260, 0, 260, sh, SEPARATOR);

    draw_card(14, 10, 236, 64);
    DrawText("inkloom", 24, 22, 23, BRIGHT);
    DrawText("Native GUI", 24, 46, 14, MUTED);
    draw_card(14, 86, 236, 296);
    static constexpr std::array<const char*, NAV_ITEM_COUNT> nav_labels{
        "1 Story", "2 Script", "3 Characters", "4 Panels", "5 Layout", "6 Bubbles", "7 Export", "8 Community"};
    for (int i = 0; i < NAV_ITEM_COUNT; ++i) {
        const bool active = static_cast<int>(win.controller.active_screen) == i;
        draw_button(c.nav[static_cast<std::size_t>(i)], nav_labels[static_cast<std::size_t>(i)], active ? ACCENT : BUTTON);
    }

    draw_card(282, 12, fv.main_w, 48);
    DrawText(screen_name(win.controller.active_screen).c_str(), 300, 26, 20, BRIGHT);
    const bool script_ok = !state.script.pages.empty();
    const bool panels_ok = !state.panel_images.empty();
    const bool layout_ok = !state.page_layouts.empty();
    const bool export_ok = panels_ok && layout_ok;
    const std::array<bool, 4> done{script_ok, panels_ok, layout_ok, export_ok};
    for (int i = 0; i < 3; ++i) {
        DrawLineEx(Vector2{static_cast<float>(460 + 140 * i + 24), 36.0f},
                   Vector2{static_cast<float>(460 + 140 * (i + 1) - 24), 36.0f}, 2.0f,
                   done[static_cast<std::size_t>(i + 1)] ? Color{40, 100, 74, 255} : Color{40, 40, 52, 255});
    }
    draw_step(460, 36, "Script", script_ok);
    draw_step(600, 36, "Panels", panels_ok);
    draw_step(740, 36, "Layout", layout_ok);
    draw_step(880, 36, "Export", export_ok);
    DrawText("Local script pages", sw - 250, 26, 16, LABEL);
    draw_field(c.pages_rec, win.local_script_pages, win.selected_field == 4);

    draw_card(282, 82, fv.main_w, 356);
    draw_card(282, 460, fv.main_w, 110);
    DrawText("Story Idea", 290, 96, 16, LABEL);
    DrawText("Genre", 290, 152, 16, LABEL);
    DrawText("Audience", 290, 208, 16, LABEL);
    DrawText("Export Path", 290, 264, 16, LABEL);
    DrawText("Project Path", 290, 320, 16, LABEL);
    draw_field(c.idea_rec, state.story_idea, win.selected_field == 0);
    draw_field(c.genre_rec, state.story_genre, win.selected_field == 1);
    draw_field(c.audience_rec, state.target_audience, win.selected_field == 2);
    draw_field(c.export_rec, win.export_path, win.selected_field == 3);
    draw_field(c.project_rec, win.project_path, win.selected_field == 5);
    draw_button(c.export_copy_btn, "Copy Export", BUTTON);
    draw_button(c.export_preset_btn, "Preset Ext", BUTTON);
    draw_button(c.path_fix_btn, "Fix Exp Ext", BUTTON);
    draw_button(c.project_fix_btn, "Fix Proj Ext", BUTTON);
    draw_button(c.project_from_export_btn, "Proj From Exp", BUTTON);
    draw_button(c.export_project_btn, "Exp From Proj", BUTTON);

    DrawText("Format", 290, 404, 16, LABEL);
    draw_button(c.pdf_format_btn, "PDF", win.export_format == Export_Format::PDF ? ACCENT : BUTTON);
    draw_button(c.png_format_btn, "PNG", win.export_format == Export_Format::PNG ? ACCENT : BUTTON);
    draw_button(c.cbz_format_btn, "CBZ", win.export_format == Export_Format::CBZ ? ACCENT : BUTTON);
    DrawText("Script Source", 700, 404, 16, LABEL);
    draw_button(c.script_src_local_btn, "Local", win.use_deepseek_script ? BUTTON : ACCENT);
    draw_button(c.script_src_deepseek_btn, "DeepSeek", win.use_deepseek_script ? ACCENT : BUTTON);
    if (!fv.has_deepseek_key) DrawText("set DEEPSEEK_API_KEY", 1024, 408, 13, WARNING);

    const std::string hint = gui_next_hint_with_source(win.controller, win.use_deepseek_script);
    const std::string recommended = recommended_label_from_hint(hint);
    const std::string script_label = win.use_deepseek_script ? "Generate Script" : "Generate Script Local";
    auto fill_for = [&](const std::string& label) { return recommended == label ? DONE : BUTTON; };
    draw_button(c.new_btn, "New Project", Color{120, 53, 15, 255});
    draw_button(c.script_btn, script_label, fill_for(script_label));
    draw_button(c.panels_btn, "Generate Panels Local", fill_for("Generate Panels Local"), fv.can_generate_panels);
    draw_button(c.layout_btn, "Layout Pages", fill_for("Layout"), fv.can_layout);
    draw_button(c.export_btn, "Export", fill_for("Export"), fv.can_export);
    draw_button(c.save_btn, "Save", Color{49, 46, 129, 255});
    draw_button(c.open_btn, "Open", Color{49, 46, 129, 255});
    draw_button(c.next_btn, "Next Step", ACCENT);
    draw_button(c.auto_btn, "Auto-All", ACCENT);
    draw_button(c.auto_save_btn, "Auto-All + Save", ACCENT);
    draw_button(c.autosave_btn, "Autosave: " + yn(win.autosave_enabled), Color{49, 46, 129, 255});
    DrawText("Interval(s)", 500, 574, 16, LABEL);
    draw_field(c.autosave_rec, win.autosave_interval_text, win.selected_field == 6);
    draw_button(c.autosave_15_btn, "15", BUTTON);
    draw_button(c.autosave_30_btn, "30", BUTTON);
    draw_button(c.autosave_60_btn, "60", BUTTON);
    draw_button(c.help_btn, "Help (/)", Color{49, 46, 129, 255});
    draw_button(c.clear_field_btn, "Clear Field", BUTTON);
    draw_button(c.reset_helpers_btn, "Reset Helpers", Color{49, 46, 129, 255});

    const int ly = fv.lower_y;
    const int sy = ly - 126;
    draw_card(282, ly - 140, fv.status_w, 160);
    DrawText("Status", 300, sy, 19, BRIGHT);
    DrawLine(370, sy + 10, fv.status_w + 268, sy + 10, SEPARATOR);
    draw_text_fitted(win.status_msg, 300, sy + 26, 18, fv.status_w - 36, 8, status_text_color(win.status_msg));
    const Stage_Count stages = ready_stage_count(win.controller);
    DrawRectangle(300, sy + 84, fv.status_w - 26, 8, SEPARATOR);
    DrawRectangle(300, sy + 84, ix(static_cast<float>(fv.status_w - 26) * stage_progress(stages)), 8, DONE);
    draw_text_fitted("Pipeline: " + std::to_string(stages.ready) + "/" + std::to_string(stages.total), 300,
                     sy + 102, 14, 122, 7, MUTED);
    draw_text_fitted("Next: " + hint, 430, sy + 102, 14, fv.status_w - 166, 7, LABEL);
    draw_text_fitted("Dirty: " + yn(win.is_dirty), 300, sy + 124, 14, 118, 7, win.is_dirty ? WARNING : DONE);
    draw_text_fitted("Autosave: " + yn(win.autosave_enabled) + " (" + std::to_string(static_cast<long long>(win.autosave_interval_s)) + "s)",
                     430, sy + 124, 14, 188, 7, win.autosave_enabled ? DONE : MUTED);
    draw_text_fitted(since_text("save", win.last_save_at) + "  |  " + since_text("export", win.last_export_at), 630,
                     sy + 124, 13, fv.status_w - 26, 7, MUTED);
    draw_button(c.path_fix_project_status_btn, "P", BUTTON, !fv.project_path_ok);
    draw_button(c.path_fix_export_status_btn, "E", BUTTON, !fv.export_path_ok);
    draw_button(c.path_fix_all_status_btn, "PE", BUTTON, !fv.project_path_ok || !fv.export_path_ok);

    const int card_w = fv.main_w - fv.status_w - 2;
    draw_card(fv.log_x, ly, card_w, 200);
    const App_Screen screen = win.controller.active_screen;
    if (screen == App_Screen::Script || screen == App_Screen::Panels) {
        draw_button(c.summary_prev_btn, screen == App_Screen::Script ? "< Pg" : "< Pn", BUTTON);
        draw_button(c.summary_next_btn, screen == App_Screen::Script ? "Pg >" : "Pn >", BUTTON);
        DrawText(screen == App_Screen::Script ? "Ctrl+[ / Ctrl+] page nav" : "Ctrl+[ / Ctrl+] panel nav",
                 fv.log_x + 18, ly + 8, 13, MUTED);
    } else {
        DrawText("Action Log", fv.log_x + 18, ly + 6, 16, BRIGHT);
        draw_button(c.log_reset_btn, "Default", BUTTON);
        draw_button(c.report_file_btn, "Report", BUTTON);
        draw_button(c.log_copy_btn, "LogCopy", BUTTON);
        draw_button(c.diag_file_btn, "DiagFile", BUTTON);
        draw_button(c.status_copy_btn, "Copy", BUTTON);
        draw_button(c.log_clear_btn, "Clear", BUTTON);
        draw_button(c.diag_copy_btn, "Diag", BUTTON);
        draw_text_fitted("View: " + std::to_string(win.log_show_lines) + " lines, " +
                             (win.log_oldest_first ? "oldest" : "newest") + " first",
                         fv.log_x + 18, ly + 36, 13, 216, 7, MUTED);
        draw_action_log(win.action_log, fv.log_x + 18, ly + 64, win.log_show_lines, win.log_oldest_first);
    }

    if (win.show_help_overlay) {
        const Vector2 at = draw_modal_card(sw, sh, 560, 300);
        const int hx = ix(at.x);
        const int hy = ix(at.y);
        DrawText("Help", hx + 20, hy + 16, 22, BRIGHT);
        const char* lines[] = {"1..8 screens   Tab / F1-F4, F11, F12 select a field",
                               "F5 script  F6 panels  F7 layout  F8 export",
                               "F9 next step  F10 auto-all",
                               "Ctrl+S save  Ctrl+O open  Ctrl+N new  Ctrl+E export",
                               "Ctrl+V paste  Ctrl+Backspace clear field",
                               "/ toggles this help, Escape closes it"};
        for (int i = 0; i < 6; ++i) DrawText(lines[i], hx + 20, hy + 56 + i * 30, 16, LABEL);
    }
    if (win.show_confirm_overlay) {
        const Vector2 at = draw_modal_card(sw, sh, 520, 230);
        const int bx = ix(at.x);
        const int by = ix(at.y);
        DrawText("Unsaved changes", bx + 20, by + 20, 22, BRIGHT);
        DrawText(("Do you want to " + pending_action_name(win.pending_confirm_action) + "?").c_str(), bx + 20,
                 by + 64, 18, LABEL);
        draw_button(c.confirm_yes_btn, "Confirm", Color{153, 27, 27, 255});
        draw_button(c.confirm_no_btn, "Cancel", Color{49, 46, 129, 255});
    }
    EndDrawing();
}

}  // namespace inkloom::classic
