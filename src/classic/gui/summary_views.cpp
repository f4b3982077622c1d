/*
 * Builds the summary cards' text lines, stat and readiness chips, and panel list rows, each with
 * its position and colour, without drawing anything. It also builds plain-text copies of one
 * script page and of the whole script. Each builder handles an empty script with a prompt or fixed
 * message before it clamps a page or panel cursor and indexes with it. Positions are offsets from
 * the origin x, y that the caller gives.
 */
#include "classic/gui/summary_views.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "classic/gui/palette.h"
#include "classic/gui/widget_rules.h"
#include "core/layout.h"
#include "core/prompt_consts.h"
#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"
#include "gui/view_helpers/readiness.h"

namespace inkloom::classic {

namespace {

using namespace palette;

constexpr Color PLAIN{80, 80, 80, 255};
constexpr Color PROMPT{120, 90, 200, 255};
constexpr Color CURSOR{99, 140, 220, 255};
constexpr Color SOFT{128, 128, 148, 255};

std::string num(std::int64_t v) { return std::to_string(v); }

// An empty description reads "(no description)" in the summary, the detail card and the copied
// texts alike.
std::string described(const Panel& panel) { return panel.description.empty() ? "(no description)" : panel.description; }

// This reads the first dialogue line unchecked; both callers test that dialogue is non-empty
// first.
std::string quoted_first_line(const Panel& panel) { return "\"" + panel.dialogue.front().text + "\""; }

std::int64_t page_count(const Comic_State& state) { return static_cast<std::int64_t>(state.script.pages.size()); }

// Collects View_Lines in the order they are added; each builder then moves out the result.
struct Lines {
    std::vector<View_Line> out;
    void add(int x, int y, Line_Style style, Color color, std::string text) {
        out.push_back(View_Line{x, y, style, color, std::move(text)});
    }
};

// Shows the title and counts, then the viewed page with at most two of its panels, each followed
// by its first dialogue line indented 12 px, and a note about the rest.
void script_summary(Lines& l, const Comic_State& state, int x, int y, int w, const Summary_View_Options& opts) {
    const Comic_Script& script = state.script;
    l.add(x, y + 30, Line_Style::Line, PLAIN, "Title: " + script.title);
    l.add(x, y + 54, Line_Style::Line, PLAIN,
          "Pages: " + num(page_count(state)) + " | Characters: " + num(static_cast<std::int64_t>(script.characters.size())));
    if (script.pages.empty()) {
        l.add(x, y + 86, Line_Style::Plain, PROMPT, "No script pages yet. Generate Script Local to continue.");
        return;
    }
    // This is reached only with at least one page, so the clamped cursor has a page to index.
    const std::int64_t cursor = clamp_script_cursor(page_count(state), opts.script_page_cursor);
    const Page& page = script.pages[static_cast<std::size_t>(cursor)];
    // This shows the 1-based position and the page's own page_number, which can differ: cursor 0
    // on a script whose first page is numbered 3 reads "Viewing page 1/N (script page #3)".
    l.add(x, y + 78, Line_Style::Line, CURSOR,
          "Viewing page " + num(cursor + 1) + "/" + num(page_count(state)) + " (script page #" + num(page.page_number) +
              ")");
    const auto panels = static_cast<std::int64_t>(page.panels.size());
    l.add(x, y + 100, Line_Style::Line, PLAIN, "Panels on page: " + num(panels));
    for (std::size_t i = 0; i < 2 && i < page.panels.size(); ++i) {
        const Panel& panel = page.panels[i];
        // Each shown panel takes 28 px, with its description at top and its dialogue 14 px below,
        // so the two panels start at y+124 and y+152.
        const int top = y + 124 + 28 * static_cast<int>(i);
        l.add(x, top, Line_Style::Subline, SOFT,
              fit_text_for_width("\xE2\x80\xA2 P" + num(panel.panel_number) + ": " + described(panel), w - 36, 7));
        if (!panel.dialogue.empty()) {
            l.add(x + 12, top + 14, Line_Style::Subline, MUTED, fit_text_for_width(quoted_first_line(panel), w - 54, 7));
        }
    }
    // For example, a page of 5 panels lists two and shows "+3 more panels" at the card's right.
    if (panels > 2) l.add(x + w - 158, y + 166, Line_Style::Subline, CURSOR, "+" + num(panels - 2) + " more panels");
}

// Shows counts of images, script panels and pages, then names the viewed panel by flat index with
// its id and whether an image exists for it.
void panels_summary(Lines& l, const Comic_State& state, int x, int y, const Summary_View_Options& opts) {
    const std::int64_t count = count_script_panels(state.script);
    l.add(x, y + 30, Line_Style::Line, PLAIN, "Panel images: " + num(static_cast<std::int64_t>(state.panel_images.size())));
    l.add(x, y + 54, Line_Style::Line, PLAIN, "Script panels: " + num(count));
    l.add(x, y + 78, Line_Style::Line, PLAIN, "Script pages: " + num(page_count(state)));
    if (count == 0) {
        l.add(x, y + 112, Line_Style::Plain, PROMPT, "No script panels yet. Generate Script first.");
        return;
    }
    const std::int64_t cursor = clamp_panel_cursor(count, opts.panel_cursor);
    const Flat_Panel found = panel_by_flat_index(state.script, cursor);
    // When no panel lies at that flat index, the summary ends after the three counts.
    if (found.panel == nullptr) return;
    // Ready only means that an image keyed by the panel id exists; errors are not told apart here.
    const bool ready = state.panel_images.count(found.panel->panel_id) > 0;
    l.add(x, y + 102, Line_Style::Line, CURSOR,
          "Viewing panel " + num(cursor + 1) + "/" + num(count) + " \xE2\x80\xA2 page " + num(found.page_number) +
              " # " + num(found.panel->panel_number));
    l.add(x, y + 124, Line_Style::Subline, SOFT,
          found.panel->panel_id + " \xE2\x80\xA2 " + (ready ? "ready" : "missing"));
}

void layout_summary(Lines& l, const Comic_State& state, int x, int y, const Summary_View_Options& opts) {
    const auto layouts = static_cast<std::int64_t>(state.page_layouts.size());
    l.add(x, y + 30, Line_Style::Line, PLAIN, "Layout pages: " + num(layouts));
    l.add(x, y + 54, Line_Style::Line, PLAIN, "Page size: " + get_page_size(state.page_size).name);
    if (layouts == 0) {
        l.add(x, y + 86, Line_Style::Plain, PROMPT, "No layouts yet. Use Layout Auto after panels are ready.");
        return;
    }
    // Lists the first three layouts, or up to MAX_LAYOUT_SUMMARY_ROWS when show-all is set.
    // layout_desc reads from the end, so 5 layouts in descending order list pages 5, 4 and 3.
    const std::int64_t rows = std::min<std::int64_t>(layouts, opts.layout_show_all ? MAX_LAYOUT_SUMMARY_ROWS : 3);
    for (std::int64_t r = 0; r < rows; ++r) {
        const Page_Layout& layout = state.page_layouts[static_cast<std::size_t>(opts.layout_desc ? layouts - 1 - r : r)];
        l.add(x, y + 78 + 22 * static_cast<int>(r), Line_Style::Line, PLAIN,
              "- P" + num(layout.page_number) + ": " + layout.pattern_id + " (" +
                  num(static_cast<std::int64_t>(layout.panels.size())) + ")");
    }
}

void export_summary(Lines& l, const Comic_State& state, std::string_view export_path, int x, int y) {
    l.add(x, y + 30, Line_Style::Line, PLAIN, std::string("Format: ") + gui::export_format_name(state.export_format));
    l.add(x, y + 54, Line_Style::Line, PLAIN,
          "Layouts: " + num(static_cast<std::int64_t>(state.page_layouts.size())) +
              " | Panels: " + num(static_cast<std::int64_t>(state.panel_images.size())));
    l.add(x, y + 78, Line_Style::Line, PLAIN, "Target: " + std::string(export_path));
    if (!state.page_layouts.empty()) {
        l.add(x, y + 102, Line_Style::Subline, MUTED, "Last layout pattern: " + state.page_layouts.back().pattern_id);
    }
    // An empty reason means nothing blocks the export, so the hint line shows; otherwise the
    // reason shows in red in the same place.
    const std::string_view reason = export_block_reason(state);
    if (reason.empty()) {
        l.add(x, y + 124, Line_Style::Plain, PROMPT, "Use Export button or Ctrl+E");
    } else {
        l.add(x, y + 124, Line_Style::Line, ERROR_RED, "Export blocked: " + std::string(reason));
    }
}

struct Panel_Status {
    const char* word;
    Color color;
};

// An image wins over an error, so a panel with both reads "ready"; a panel with neither reads
// "missing".
Panel_Status panel_status(const Comic_State& state, const std::string& panel_id) {
    if (state.panel_images.count(panel_id) > 0) return {"ready", OK_GREEN};
    if (state.panel_errors.count(panel_id) > 0) return {"error", ERROR_RED};
    return {"missing", AMBER};
}

}  // namespace

// Picks the active screen's lines: Story, Characters, Bubbles and Community are filled here with
// fixed rows, and the other screens by their helpers.
std::vector<View_Line> screen_summary_lines(const App_Controller& controller, std::string_view export_path, int x,
                                            int y, int w, const Summary_View_Options& opts) {
    const Comic_State& state = controller.state;
    Lines l;
    switch (controller.active_screen) {
        case App_Screen::Story:
            // size() counts bytes, so a multi-byte character adds more than one to the length.
            l.add(x, y + 30, Line_Style::Line, PLAIN,
                  "Idea length: " + num(static_cast<std::int64_t>(state.story_idea.size())) + " chars");
            l.add(x, y + 54, Line_Style::Line, PLAIN, "Genre: " + state.story_genre);
            l.add(x, y + 78, Line_Style::Line, PLAIN, "Audience: " + state.target_audience);
            l.add(x, y + 112, Line_Style::Plain, PROMPT, "Use Generate Script Local to begin");
            break;
        case App_Screen::Script: script_summary(l, state, x, y, w, opts); break;
        case App_Screen::Characters:
            l.add(x, y + 30, Line_Style::Line, PLAIN,
                  "Character count: " + num(static_cast<std::int64_t>(state.characters.size())));
            l.add(x, y + 54, Line_Style::Plain, PLAIN, "Character editor is scaffolded");
            l.add(x, y + 78, Line_Style::Plain, PLAIN, "Use script generation to populate");
            break;
        case App_Screen::Panels: panels_summary(l, state, x, y, opts); break;
        case App_Screen::Layout: layout_summary(l, state, x, y, opts); break;
        case App_Screen::Bubbles:
            l.add(x, y + 30, Line_Style::Line, PLAIN,
                  "Bubble maps: " + num(static_cast<std::int64_t>(state.speech_bubbles.size())));
            l.add(x, y + 54, Line_Style::Plain, PLAIN, "Bubble editor is scaffolded");
            break;
        case App_Screen::Export: export_summary(l, state, export_path, x, y); break;
        case App_Screen::Community:
            l.add(x, y + 30, Line_Style::Plain, PLAIN, "Community features coming soon");
            l.add(x, y + 54, Line_Style::Plain, PLAIN, "Current focus: local GUI workflows");
            break;
    }
    return std::move(l.out);
}

std::array<Stat_Chip, 3> screen_summary_chips(const Comic_State& state, int x, int y, int w) {
    // The chips sit near the card's right edge, 86 px apart, but never start left of x+210. For
    // example, w 600 puts them at x+322, x+408 and x+494.
    const int base = std::max(x + w - 278, x + 210);
    return {{{base, y - 4, "Pages", page_count(state)},
             {base + 86, y - 4, "Panels", static_cast<std::int64_t>(state.panel_images.size())},
             {base + 172, y - 4, "Layout", static_cast<std::int64_t>(state.page_layouts.size())}}};
}

std::array<Readiness_Chip, 4> readiness_chips(const Comic_State& state) {
    return {{{"Script", script_stage_ready(state)},
             {"Panels", panels_stage_ready(state)},
             {"Layout", layout_stage_ready(state)},
             {"Export", export_stage_ready(state)}}};
}

// Four chips with 6 px gaps share row_w, at most 120 each and never negative; for example, a row_w
// of 300 gives 70.
int readiness_chip_width(int row_w) { return std::clamp((row_w - 18) / 4, 0, 120); }

// Shows the viewed page's header, then each panel's description and first dialogue line, 20 px a
// line, until the card's height runs out.
std::vector<View_Line> script_detail_lines(const Comic_State& state, int x, int y, int w, int h,
                                           std::int64_t cursor) {
    Lines l;
    if (state.script.pages.empty()) {
        l.add(x + 18, y + 46, Line_Style::Line, PROMPT, "No script pages yet. Run Generate Script Local.");
        return std::move(l.out);
    }
    const std::int64_t idx = clamp_script_cursor(page_count(state), cursor);
    const Page& page = state.script.pages[static_cast<std::size_t>(idx)];
    l.add(x + 18, y + 46, Line_Style::Line, CURSOR,
          "Page " + num(idx + 1) + "/" + num(page_count(state)) + " (#" + num(page.page_number) +
              ") \xE2\x80\xA2 panels " + num(static_cast<std::int64_t>(page.panels.size())));
    // Only whole 20 px lines fit below the header; for example, h 300 gives (300-84)/20 = 10
    // lines.
    const int line_max = (h - 84) / 20;
    int used = 0;
    for (const Panel& panel : page.panels) {
        if (used >= line_max) break;
        l.add(x + 18, y + 70 + 20 * used++, Line_Style::Subline, SOFT,
              fit_text_for_width("\xE2\x80\xA2 P" + num(panel.panel_number) + ": " + described(panel), w - 40, 7));
        // A dialogue line is added only while a line is left, so the last panel shown may appear
        // without its dialogue.
        if (!panel.dialogue.empty() && used < line_max) {
            l.add(x + 30, y + 70 + 20 * used++, Line_Style::Subline, MUTED,
                  fit_text_for_width(quoted_first_line(panel), w - 52, 7));
        }
    }
    // Shown at the card's lower right once every line is used.
    if (!page.panels.empty() && used >= line_max) {
        l.add(x + w - 140, y + h - 18, Line_Style::Subline, CURSOR, "\xE2\x80\xA6more");
    }
    return std::move(l.out);
}

// Builds the panel card: a header line coloured by status, a Generate or Regenerate button, then
// the panel's id, image or error, description and source. Below these comes a list of rows around
// the current panel.
Panels_Detail panels_detail_view(const Comic_State& state, int x, int y, int w, int h, std::int64_t cursor) {
    Panels_Detail view;
    Lines l;
    const std::int64_t count = count_script_panels(state.script);
    if (count == 0) {
        l.add(x + 18, y + 46, Line_Style::Line, PROMPT, "No script panels yet. Generate Script first.");
        view.lines = std::move(l.out);
        return view;
    }
    const std::int64_t idx = clamp_panel_cursor(count, cursor);
    const Flat_Panel found = panel_by_flat_index(state.script, idx);
    // When the clamped index finds no panel, the card shows only this line, with no button and no
    // rows.
    if (found.panel == nullptr) {
        l.add(x + 18, y + 46, Line_Style::Line, ERROR_RED, "Panel index out of range.");
        view.lines = std::move(l.out);
        return view;
    }
    const Panel& panel = *found.panel;
    const Panel_Status status = panel_status(state, panel.panel_id);
    l.add(x + 18, y + 46, Line_Style::Line, status.color,
          "Panel " + num(idx + 1) + "/" + num(count) + " \xE2\x80\xA2 page " + num(found.page_number) + " # " +
              num(panel.panel_number) + " \xE2\x80\xA2 " + status.word);
    view.has_button = true;
    // The button sits 100 px in from the card's right edge, 80 by 24, level with the header line.
    view.retry_btn = Rectangle{static_cast<float>(x + w - 100), static_cast<float>(y + 42), 80, 24};
    // Regenerate appears only for a panel that has an image; a panel with an error or no image
    // gets Generate.
    view.button_label = std::string_view(status.word) == "ready" ? "Regenerate" : "Generate";
    l.add(x + 18, y + 66, Line_Style::Subline, SOFT, fit_text_for_width("id: " + panel.panel_id, w - 120, 7));

    const auto image = state.panel_images.find(panel.panel_id);
    const auto error = state.panel_errors.find(panel.panel_id);
    // Just one of the error, the image size or "not generated" takes this line, and an error is
    // checked first.
    if (error != state.panel_errors.end()) {
        l.add(x + 18, y + 84, Line_Style::Subline, ERROR_RED, fit_text_for_width("err: " + error->second, w - 36, 7));
    } else if (image != state.panel_images.end()) {
        l.add(x + 18, y + 84, Line_Style::Subline, MUTED,
              fit_text_for_width("img: " + num(image->second.width) + "x" + num(image->second.height) +
                                     " seed:" + num(image->second.seed),
                                 w - 36, 7));
    } else {
        l.add(x + 18, y + 84, Line_Style::Subline, MUTED, fit_text_for_width("img: not generated", w - 36, 7));
    }
    l.add(x + 18, y + 104, Line_Style::Subline, SOFT, fit_text_for_width("desc: " + described(panel), w - 36, 7));
    // The source line appears only when an image exists, below the description.
    if (image != state.panel_images.end()) {
        l.add(x + 18, y + 124, Line_Style::Subline, MUTED, fit_text_for_width("src: " + image->second.url, w - 36, 7));
    }
    view.lines = std::move(l.out);

    // Rows are 18 px each in the space left below, with at least one, and the window is centred on
    // the current index and pushed back at the end. For example, h 334 gives 10 rows: idx 2 of 30
    // shows 0 to 9, idx 15 shows 10 to 19, and idx 28 shows 20 to 29.
    const std::int64_t rows = std::max<std::int64_t>((h - 154) / 18, 1);
    std::int64_t start = std::max<std::int64_t>(idx - rows / 2, 0);
    std::int64_t end = start + rows;
    if (end > count) {
        end = count;
        start = std::max<std::int64_t>(count - rows, 0);
    }
    int r = 0;
    for (std::int64_t i = start; i < end; ++i) {
        const Flat_Panel row = panel_by_flat_index(state.script, i);
        // A row whose index finds no panel is skipped and takes no place, so the following rows
        // move up.
        if (row.panel == nullptr) continue;
        const int top = y + 146 + 18 * r++;
        char number[24];
        // The number is 1-based and zero-padded to two digits, so index 4 prints "05"; 100 and
        // above print in full.
        std::snprintf(number, sizeof number, "%02lld", static_cast<long long>(i + 1));
        Panel_Row pr;
        pr.rect = Rectangle{static_cast<float>(x + 18), static_cast<float>(top), static_cast<float>(w - 36), 18};
        pr.index = i;
        // The viewed panel's row is marked current and its text starts with ">" instead of a
        // space.
        pr.current = i == idx;
        pr.text = fit_text_for_width(std::string(pr.current ? ">" : " ") + " " + number + " p" +
                                         num(row.page_number) + "#" + num(row.panel->panel_number) + " " +
                                         panel_status(state, row.panel->panel_id).word,
                                     w - 36, 7);
        view.rows.push_back(std::move(pr));
    }
    return view;
}

// The viewed page as plain text: a header, then for each panel its number, shot type, description,
// every dialogue line as "- speaker: text" and any caption.
std::string build_script_page_detail_text(const Comic_State& state, std::int64_t cursor) {
    const Comic_Script& script = state.script;
    if (script.pages.empty()) return "No script pages available.";
    const std::int64_t idx = clamp_script_cursor(page_count(state), cursor);
    const Page& page = script.pages[static_cast<std::size_t>(idx)];
    std::string text = "Title: " + script.title + "\nPage " + num(idx + 1) + "/" + num(page_count(state)) +
                       " (script page #" + num(page.page_number) + ")\nPanels: " +
                       num(static_cast<std::int64_t>(page.panels.size()));
    for (const Panel& panel : page.panels) {
        text += "\n\nPanel " + num(panel.panel_number) + " [" + shot_type_name(panel.shot_type) + "]\n" +
                described(panel);
        for (const Dialogue& line : panel.dialogue) text += "\n- " + line.speaker_id + ": " + line.text;
        if (!panel.caption.empty()) text += "\n  caption: " + panel.caption;
    }
    return text;
}

// The whole script as plain text: title, synopsis and counts, then each page with one line per
// panel; dialogue and captions are left out, unlike in the page text.
std::string build_full_script_text(const Comic_State& state) {
    const Comic_Script& script = state.script;
    if (script.pages.empty()) return "No script pages available.";
    std::string text = "Title: " + script.title + "\nSynopsis: " + script.synopsis +
                       "\nCharacters: " + num(static_cast<std::int64_t>(script.characters.size())) +
                       "\nPages: " + num(page_count(state));
    for (const Page& page : script.pages) {
        text += "\n\n=== Page " + num(page.page_number) + " (" + num(static_cast<std::int64_t>(page.panels.size())) +
                " panels) ===";
        for (const Panel& panel : page.panels) text += "\nPanel " + num(panel.panel_number) + ": " + described(panel);
    }
    return text;
}

}  // namespace inkloom::classic
