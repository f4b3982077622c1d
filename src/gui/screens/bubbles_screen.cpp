// The Bubbles screen: a navigator over the laid-out pages and the panels of
// the current page, and the bubble editor card of the current panel, where
// its speech bubbles are placed from the script's dialogue, added, selected,
// retyped, retexted, moved and deleted.

#include "gui/screens/bubbles_screen.h"

#include <array>

#include "gui/actions/list_cursors.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/layout_bubbles_look.h"
#include "gui/screens/list_rows.h"
#include "gui/screens/list_window.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/labels.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// The order of the type buttons in the editor's type row; one button is declared per entry, and
// the entry equal to the bubble's type is drawn active.
constexpr std::array<Bubble_Type, 6> BUBBLE_TYPES{Bubble_Type::Normal,  Bubble_Type::Thought,
                                                  Bubble_Type::Shout,   Bubble_Type::Whisper,
                                                  Bubble_Type::Narration, Bubble_Type::Sound_Effect};
// Index of the bubble text among the window's text fields; field_id_for_index gives
// "field_bubble_text" for 7, the id declare_text_field uses for its box.
constexpr std::int64_t BUBBLE_TEXT_FIELD = 7;
// The byte budget passed to utf8_prefix for a row's text preview.
constexpr std::size_t PREVIEW_BYTES = 25;

// frame_format takes %lld, which needs a long long; std::int64_t may be a different type, so every
// integer goes through this cast.
long long ll(std::int64_t v) { return static_cast<long long>(v); }

// Null when the panel has no entry in speech_bubbles; callers count that as zero bubbles.
const std::vector<Speech_Bubble>* panel_bubbles(const Comic_State& state, const std::string& panel_id) {
    const auto it = state.speech_bubbles.find(panel_id);
    return it == state.speech_bubbles.end() ? nullptr : &it->second;
}

// Ids carry the bubble's index, so each row and its delete button have their own id, e.g.
// "bubble_row_3" and "btn_bubble_delete_3".
void declare_bubble_row(const Speech_Bubble& bubble, std::int64_t index, bool selected) {
    const List_Row_Look& L = bubbles_look().row;
    clay::Element row(clay::make_id(frame_format("bubble_row_%lld", ll(index))));
    const clay::Color color = configure_list_row(row, L, selected, CLAY_SPACE_4);
    // An empty text shows the placeholder "(empty)" rather than an empty bracket line.
    const std::string_view preview =
        bubble.text.empty() ? std::string_view{"(empty)"} : utf8_prefix(bubble.text, PREVIEW_BYTES);
    // The views are not null-terminated, so they print with %.*s, whose precision must be an int.
    const int preview_len = static_cast<int>(preview.size());
    const std::string_view type = bubble_type_name(bubble.type);
    const int type_len = static_cast<int>(type.size());
    // A highlighting look marks the selected row by its colour alone; otherwise "> " marks it, and
    // two spaces keep the other rows aligned.
    if (L.highlight) {
        clay_body_text(frame_format("[%.*s] %.*s", type_len, type.data(), preview_len, preview.data()), color,
                       L.text_size);
    } else {
        clay_body_text(frame_format("%s[%.*s] %.*s", selected ? "> " : "  ", type_len, type.data(), preview_len,
                                    preview.data()),
                       color, L.text_size);
    }
    // Only the selected row gets a delete button, so a click deletes the bubble that is shown as
    // selected.
    if (!selected) return;
    if (bubbles_look().spacers) declare_spacer(frame_format("bubble_row_spacer_%lld", ll(index)));
    declare_button_small(frame_format("btn_bubble_delete_%lld", ll(index)), "x");
}

// Every bubble of the panel, in a list that scrolls when the rows do not
// fit; only the rows in view are declared.
void declare_bubble_list(const std::vector<Speech_Bubble>* bubbles, std::int64_t selected) {
    const Bubbles_Look& L = bubbles_look();
    const clay::Element_Id id = clay::make_id("BubbleListScroll");
    clay::Element list(id);
    configure_scroll_list(list, L.list_gap);
    // The empty message is declared inside the scroll element, so the list's place in the card
    // stays the same with or without bubbles.
    if (bubbles == nullptr || bubbles->empty()) {
        clay_muted_text("No bubbles for this panel. Click Add or Auto Place.");
        return;
    }
    // Row height and gap let begin_rows work out the window of rows; the loop declares only
    // indices in [window.first, window.end), and end_rows is called after them with the same rows
    // and window.
    const List_Rows rows{.count = static_cast<std::int64_t>(bubbles->size()),
                         .row = L.row.height,
                         .gap = static_cast<float>(L.list_gap)};
    const Row_Window window = begin_rows(id, rows);
    for (std::int64_t i = window.first; i < window.end; ++i) {
        declare_bubble_row((*bubbles)[static_cast<std::size_t>(i)], i, i == selected);
    }
    end_rows(rows, window);
}

// The id holds the enum's number, e.g. "btn_btype_2" for the third enumerator, so a click maps
// back to a type.
void declare_type_button(Bubble_Type type, bool active) {
    const Bubble_Type_Button_Look& L = bubbles_look().type_button;
    clay::Element button(clay::make_id(frame_format("btn_btype_%lld", ll(static_cast<std::int64_t>(type)))));
    // Hover colour applies only to inactive buttons and only when the look asks for it; the active
    // button always keeps its active colour.
    const bool hovered = L.hover && !active && widget_hovered();
    button.configure({.layout = {.sizing = {clay::fit(L.min_width), clay::fixed(L.height)},
                                 .padding = L.padding,
                                 .child_alignment = {clay::Align_X::Center, clay::Align_Y::Center}},
                      .background_color = hovered ? CLAY_BG_BUTTON_HOVER : clay_color_for_bubble_type(active),
                      .corner_radius = clay::Corner_Radius::all(L.radius)});
    clay_body_text(bubble_type_name(type), clay_text_color_for_bubble_type(active), L.text_size);
}

// The box the runtime's text box is drawn over while field 7 edits this
// bubble. typed: the text typed for this bubble (nullptr when none), shown
// also once the field lost the keyboard, until it is saved or dropped.
void declare_text_field(const Speech_Bubble& bubble, bool editing, const std::string* typed) {
    const Bubble_Field_Look& L = bubbles_look().field;
    clay::Element field({.id = clay::make_id("field_bubble_text"),
                         .layout = {.sizing = {clay::grow(), clay::fixed(L.height)}, .padding = L.padding},
                         .background_color = L.bg,
                         .corner_radius = clay::Corner_Radius::all(L.radius),
                         .border = {.color = editing ? L.border_selected : L.border_idle,
                                    .width = clay::Border_Width::outside(1)}});
    // While editing, typed is never null: declare_editor only sets editing when the typed text
    // belongs to this bubble, and then it passes it.
    if (editing) {
        clay_body_text(shown_text(*typed), L.text_selected, L.text_size);
        return;
    }
    // Without the keyboard, a non-empty typed text still wins over the saved one; an emptied typed
    // text falls back to the bubble's saved text, and when both are empty the placeholder invites
    // a click.
    const std::string_view text = typed != nullptr && !typed->empty() ? std::string_view{*typed} : bubble.text;
    clay_body_text(text.empty() ? std::string_view{"(click to edit)"} : shown_text(text), L.text_idle, L.text_size);
}

// The look decides between a label caption ("TEXT") and a muted one ("Text:").
void declare_caption(std::string_view label_text, std::string_view muted_text) {
    if (bubbles_look().text_caption_label) {
        clay_label_text(label_text);
    } else {
        clay_muted_text(muted_text);
    }
}

void declare_editor(const GUI_App_State& app, const std::string& panel_id, const Speech_Bubble& bubble,
                    std::int64_t selected) {
    const Bubbles_Look& L = bubbles_look();
    clay::Element_Declaration box{
        .id = clay::make_id("BubbleEditor"),
        .layout = {.sizing = {L.editor_grows ? clay::grow() : clay::fit(), clay::fit()},
                   .padding = L.editor_padding,
                   .child_gap = L.editor_gap,
                   .direction = clay::Layout_Direction::Top_To_Bottom},
        .background_color = L.editor_bg,
        .corner_radius = clay::Corner_Radius::all(L.editor_radius)};
    // The border is added to the declaration before the element opens, since the element is
    // configured once from it.
    if (L.editor_border) box.border = {.color = CLAY_BG_CHIP, .width = clay::Border_Width::outside(1)};
    clay::Element editor(box);
    clay_body_text(frame_format("Editing: %s", bubble_type_name(bubble.type).data()), CLAY_ACCENT, L.editing_size);
    {
        clay::Element types({.id = clay::make_id("BubbleTypeRow"),
                             .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_2}});
        // The row is declared inside its own scope so it closes before the text row opens.
        for (const Bubble_Type type : BUBBLE_TYPES) declare_type_button(type, bubble.type == type);
    }
    // The field edits this bubble only while the text being edited was taken from it.
    const bool typed_for_it = app.editing_bubble.panel_id == panel_id && app.editing_bubble.bubble_idx == selected;
    // Field 7 alone is not enough: the selection may have moved to another bubble or panel since
    // the typing began, and then this bubble's box must show its own text, not the typed one.
    const bool editing = app.selected_field == BUBBLE_TEXT_FIELD && typed_for_it;
    {
        clay::Element text_row({.id = clay::make_id("BubbleTextRow"),
                                .layout = {.sizing = {clay::grow(), clay::fit()},
                                           .child_gap = CLAY_SPACE_4,
                                           .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        declare_caption("TEXT", "Text:");
        // The typed text is handed over only when it was taken from this bubble, so another bubble
        // never shows it.
        declare_text_field(bubble, editing, typed_for_it ? &app.bubble_edit_text : nullptr);
        declare_button_small("btn_bubble_save_text", "Save");
    }
    // The position row is not scoped and closes with the editor at the end of the function.
    clay::Element position_row({.id = clay::make_id("BubblePositionRow"),
                                .layout = {.sizing = {clay::grow(), clay::fit()},
                                           .child_gap = CLAY_SPACE_4,
                                           .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    declare_caption("POSITION", "Position:");
    clay_muted_text(frame_format("x %.2f  y %.2f", static_cast<double>(bubble.position.x),
                                 static_cast<double>(bubble.position.y)));
    declare_button_small("btn_bubble_left", "Left");
    declare_button_small("btn_bubble_right", "Right");
    declare_button_small("btn_bubble_up", "Up");
    declare_button_small("btn_bubble_down", "Down");
}

// A row of texts that ends in a small button.
clay::Element_Declaration text_and_button_row(std::string_view id) {
    return {.id = clay::make_id(id),
            .layout = {.sizing = {clay::grow(), clay::fit()},
                       .child_gap = CLAY_SPACE_8,
                       .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}};
}

// The row's button, pushed to the row's far end where the program does that.
void declare_row_button(std::string_view spacer_id, std::string_view button_id, std::string_view label) {
    // Where the look uses spacers, the spacer grows and pushes the button to the row's far end;
    // otherwise the button follows the texts directly.
    if (bubbles_look().spacers) declare_spacer(spacer_id);
    declare_button_small(button_id, label);
}

}  // namespace

// Background of a type button: active for the bubble's current type, idle for the others.
clay::Color clay_color_for_bubble_type(bool active) {
    const Bubble_Type_Button_Look& L = bubbles_look().type_button;
    return active ? L.active_bg : L.idle_bg;
}

// Text colour matching the background chosen by clay_color_for_bubble_type.
clay::Color clay_text_color_for_bubble_type(bool active) {
    const Bubble_Type_Button_Look& L = bubbles_look().type_button;
    return active ? L.active_text : L.idle_text;
}

void declare_bubbles_detail(const GUI_App_State& app) {
    const Bubbles_Look& L = bubbles_look();
    const Comic_State& state = app.controller.state;
    const Summary_View_Options& opts = app.summary_opts;
    clay::Element card(clay_card_style(clay::make_id("BubblesDetailCard")));
    declare_card_title("BubblesDetailHeader", "Bubble Editor", "");
    // With no page layouts there is nothing to place bubbles on, so the card shows only the hint.
    const auto count = static_cast<std::int64_t>(state.page_layouts.size());
    if (count == 0) {
        clay_muted_text("No layouts yet. Run Layout Auto first.");
        return;
    }
    // The stored cursor is clamped before indexing, so a cursor left over from a larger set of
    // layouts still picks a page that exists.
    const std::int64_t page_index = clamp_layout_cursor(count, opts.bubble_page_cursor);
    const Page_Layout& page = state.page_layouts[static_cast<std::size_t>(page_index)];
    const auto panel_count = static_cast<std::int64_t>(page.panels.size());
    // A page without panels stops here, before clamp_bubble_cursor would be asked to pick among
    // zero panels.
    if (panel_count == 0) {
        clay_text(frame_format("Page %lld has no panels", ll(page.page_number)), L.no_panels);
        return;
    }
    const Page_Layout_Panel& panel =
        page.panels[static_cast<std::size_t>(clamp_bubble_cursor(panel_count, opts.bubble_panel_cursor))];
    // page_format gets the 1-based page number, the page count and the panel count, in that order.
    clay_body_text(frame_format(L.page_format, ll(page_index + 1), ll(count), ll(panel_count)), CLAY_ACCENT,
                   L.page_size);
    {
        clay::Element info(text_and_button_row("BubblePanelInfo"));
        clay_muted_text(frame_format("Panel %lld (id: %s)", ll(panel.panel_number), shown_text(panel.panel_id).data()));
        declare_row_button("BubblePanelInfoSpacer", "btn_bubble_auto_place", "Auto Place");
    }

    // Bubbles are keyed by panel id, so a panel without an entry yields null.
    const std::vector<Speech_Bubble>* bubbles = panel_bubbles(state, panel.panel_id);
    const std::int64_t bubble_count = bubbles == nullptr ? 0 : static_cast<std::int64_t>(bubbles->size());
    // With no bubbles the clamp is skipped and selected is 0; e.g. bubble_count 0 gives 0 and no
    // row is selected, since the list shows only its empty message.
    const std::int64_t selected = bubble_count > 0 ? clamp_bubble_cursor(bubble_count, opts.bubble_edit_cursor) : 0;
    {
        clay::Element header(text_and_button_row("BubbleListHeader"));
        clay_body_text(frame_format("Bubbles: %lld", ll(bubble_count)), CLAY_ACCENT, L.count_size);
        declare_row_button("BubbleListSpacer", "btn_bubble_add", "Add");
    }
    declare_bubble_list(bubbles, selected);
    // The editor needs a real bubble, so it is declared only when the clamped index points into a
    // non-empty list.
    if (bubble_count > 0) {
        declare_editor(app, panel.panel_id, (*bubbles)[static_cast<std::size_t>(selected)], selected);
    }
}

// Draws the navigation bar and then the detail card; both clamp the same bubble_page_cursor, so
// they agree on the page.
void declare_bubbles_workspace(const GUI_App_State& app) {
    const Bubbles_Look& L = bubbles_look();
    const Comic_State& state = app.controller.state;
    const auto count = static_cast<std::int64_t>(state.page_layouts.size());
    if (count == 0) {
        declare_empty_screen("BubblesEmpty", L.empty);
        return;
    }
    const std::int64_t page_index = clamp_layout_cursor(count, app.summary_opts.bubble_page_cursor);
    // Only the panel count is needed here; the detail card clamps the panel cursor itself.
    const auto panels = static_cast<long long>(state.page_layouts[static_cast<std::size_t>(page_index)].panels.size());
    {
        clay::Element nav({.id = clay::make_id("BubblesNav"),
                           .layout = {.sizing = {clay::grow(), clay::fixed(L.nav_height)},
                                      .child_gap = L.nav_gap,
                                      .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
        // A split look puts the page and the panel count in two texts with a spacer that pushes
        // the buttons right; otherwise a single text joins them.
        if (L.nav_split) {
            clay_body_text(frame_format("Page %lld/%lld", ll(page_index + 1), ll(count)), CLAY_ACCENT, L.nav_size);
            clay_muted_text(frame_format("%lld panels", panels));
            declare_spacer("BubblesNavSpacer");
        } else {
            clay_body_text(frame_format("Page %lld/%lld \xE2\x80\xA2 %lld panels", ll(page_index + 1), ll(count), panels),
                           CLAY_ACCENT, L.nav_size);
        }
        // The page and panel buttons are only declared here; their ids are what the click handling
        // matches on.
        declare_button_small("btn_bubbles_prev_page", "< Page");
        declare_button_small("btn_bubbles_next_page", "Page >");
        declare_button_small("btn_bubbles_prev_panel", "< Panel");
        declare_button_small("btn_bubbles_next_panel", "Panel >");
    }
    // The detail card follows the navigation bar, in the same parent element.
    declare_bubbles_detail(app);
}

}  // namespace inkloom
