// The Script screen's detail card: the current page's position, panel count
// and number, and one entry per panel with its description and first line of
// dialogue, in a list that scrolls when the entries do not fit.

#include "gui/actions/list_cursors.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/script_screen.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// Declares one entry for a panel, sized to its contents and stacked top to bottom. Its element id
// is built in frame scratch memory from the panel number, so panel 3 gets "ScriptDetailPanel_3".
void declare_panel_entry(const Panel& panel) {
    const Script_Look& L = screens_look().script;
    clay::Element entry(
        clay::make_id(frame_format("ScriptDetailPanel_%lld", static_cast<long long>(panel.panel_number))));
    // The hover background counts only when the look enables entry_hover. The corner radius is 6
    // only in that case too, so a look without hover draws square entries.
    const bool hovered = L.entry_hover && widget_hovered();
    entry.configure({.layout = {.sizing = {clay::fit(), clay::fit()},
                                .padding = L.entry_padding,
                                .child_gap = L.entry_gap,
                                .direction = clay::Layout_Direction::Top_To_Bottom},
                     .background_color = hovered ? CLAY_BG_HOVER : CLAY_NONE,
                     .corner_radius = clay::Corner_Radius::all(L.entry_hover ? 6.0f : 0.0f)});
    // An empty description is shown as "(no description)". Any other description goes through
    // shown_text before it is displayed.
    const std::string_view desc =
        panel.description.empty() ? std::string_view{"(no description)"} : shown_text(panel.description);
    // The string_view need not end in a NUL, so "%.*s" is given its length as an int. For example,
    // panel 3 with the description "Rooftop" prints "P3: Rooftop".
    clay_text(frame_format("P%lld: %.*s", static_cast<long long>(panel.panel_number), static_cast<int>(desc.size()),
                           desc.data()),
              L.entry_text);
    // Only the first dialogue line is shown, in quotes. A panel with no dialogue gets no second
    // line.
    if (!panel.dialogue.empty()) {
        const std::string_view line = shown_text(panel.dialogue.front().text);
        clay_text(frame_format("\"%.*s\"", static_cast<int>(line.size()), line.data()), L.dialogue_text);
    }
}

}  // namespace

// The card is opened and titled (with an empty subtitle) before the empty check. A script with no
// pages therefore still shows the titled card, holding the muted hint.
void declare_script_detail(const GUI_App_State& app) {
    const Script_Look& L = screens_look().script;
    const Comic_Script& script = app.controller.state.script;
    clay::Element card(clay_card_style(clay::make_id("ScriptDetailCard")));
    declare_card_title("ScriptDetailHeader", "Script Detail", "");
    const auto page_count = static_cast<std::int64_t>(script.pages.size());
    if (page_count == 0) {
        clay_muted_text("No script pages yet. Run Generate Script Local.");
        return;
    }
    // The cursor is clamped with at least one page present, so idx is a valid index. The Script
    // screen's navigator uses the same clamp, so its "Page i/n" and this card name the same page.
    const std::int64_t idx = clamp_script_cursor(page_count, app.summary_opts.script_page_cursor);
    const Page& page = script.pages[static_cast<std::size_t>(idx)];
    {
        clay::Element stats({.id = clay::make_id("ScriptDetailStatRow"),
                             .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = L.stat_gap}});
        // The position is shown 1-based: cursor 0 shows as Page 1.
        declare_stat_chip("stat_page", "Page", idx + 1);
        declare_stat_chip("stat_panels", "Panels", static_cast<std::int64_t>(page.panels.size()));
    }
    // This is the page's own page_number, which is separate from the 1-based position in the chip
    // above.
    clay_body_text(frame_format("Page #%lld", static_cast<long long>(page.page_number)), CLAY_ACCENT,
                   L.page_number_size);
    // The list grows to fill what is left of the card. It clips only vertically, so entries that
    // do not fit scroll up and down.
    clay::Element list(clay::make_id("ScriptPanelScroll"));
    list.configure({.layout = {.sizing = {clay::grow(), clay::grow()},
                               .child_gap = L.list_gap,
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .clip = scroll_clip(false, true)});
    for (const Panel& panel : page.panels) declare_panel_entry(panel);
}

}  // namespace inkloom
