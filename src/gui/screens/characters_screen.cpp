// The Characters screen: the project's characters as cards, how many have a
// reference image and a parsed appearance, and the character work of the
// pipeline (parse every description, references for all, and per character
// edit the description, a reference image or a pose sheet).

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/element_ids.h"
#include "gui/view_helpers/labels.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

using namespace gui;

// Tallies shown in the counts line or stat chips; each field is a number of characters, so none
// can exceed total.
struct Character_Counts {
    std::int64_t total = 0;
    std::int64_t references = 0;
    std::int64_t parsed = 0;  // an age or a gender was read from the description
};

// One pass over the characters. A character with an age but no gender, or the reverse, still
// counts once as parsed; one with neither does not.
Character_Counts count_characters(const std::vector<Character>& characters) {
    Character_Counts counts;
    counts.total = static_cast<std::int64_t>(characters.size());
    for (const Character& c : characters) {
        if (!c.reference_image_url.empty()) ++counts.references;
        if (!c.prompt_template.age.empty() || !c.prompt_template.gender.empty()) ++counts.parsed;
    }
    return counts;
}

// Called only when the project has no characters. The debug line's first number is therefore zero,
// while the script's character count beside it can be higher.
void declare_empty_texts(const Comic_State& state) {
    const Characters_Look& L = screens_look().characters;
    if (L.empty_counts) {
        clay_text(frame_format("State chars: %zu, Script chars: %zu", state.characters.size(),
                               state.script.characters.size()),
                  L.empty_counts_text);
    }
    // The title is fixed text; only the lines beneath it come from the look, and an empty list of
    // lines adds nothing.
    clay_text("No characters yet.", L.empty_title);
    for (std::string_view line : L.empty_lines) clay_text(line, L.empty_body);
}

// A total of zero gives 0% instead of dividing by zero. For example, 3 of 4 gives 75.0, which
// "%.0f" shows as 75; 2 of 3 gives 66.67, shown as 67.
float percent_of(std::int64_t part, std::int64_t total) {
    return total > 0 ? 100.0f * static_cast<float>(part) / static_cast<float>(total) : 0.0f;
}

// Uses one of two layouts. If the look has stat chips, it shows three chips and returns early.
// Otherwise it shows a summary text and then a fixed 8-high bar element that holds the percentage
// text.
void declare_counts(const Character_Counts& counts) {
    const Characters_Look& L = screens_look().characters;
    if (L.stat_chips) {
        clay::Element stats({.id = clay::make_id("CharStats"),
                             .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_12}});
        // The element ids are fixed, so this row can be declared once per frame only.
        declare_stat_chip("stat_chars", "Total", counts.total);
        declare_stat_chip("stat_refs", "Refs", counts.references);
        declare_stat_chip("stat_tmpl", "Parsed", counts.parsed);
        return;
    }
    // The counts are cast to long long so they match the %lld conversions on every platform where
    // int64_t is a different type.
    clay_text(frame_format("%lld characters \xE2\x80\xA2 %lld ref images \xE2\x80\xA2 %lld parsed templates",
                           static_cast<long long>(counts.total), static_cast<long long>(counts.references),
                           static_cast<long long>(counts.parsed)),
              L.summary_text);
    clay::Element bar({.id = clay::make_id("CharProgressBar"),
                       .layout = {.sizing = {clay::grow(), clay::fixed(8)}, .child_gap = CLAY_SPACE_2}});
    clay_text(frame_format("Refs: %.0f%%  Templates: %.0f%%", percent_of(counts.references, counts.total),
                           percent_of(counts.parsed, counts.total)),
              L.progress_text);
}

// Two actions that work on all characters; they are declared only when at least one character
// exists.
void declare_bulk_actions() {
    clay::Element row({.id = clay::make_id("CharActionsRow"),
                       .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_8}});
    declare_button_small("btn_char_parse_all", "Parse Descriptions");
    declare_button_primary("btn_char_gen_all", "Generate All Refs");
}

// Save and Edit use different id prefixes, so in edit mode the save button is a separate element
// rather than a relabelled edit button. The key keeps each card's buttons distinct.
void declare_edit_button(std::string_view key, bool editing) {
    if (editing) {
        declare_button_small(object_element_id("btn_char_save_%s", key), "Save");
    } else {
        declare_button_small(object_element_id("btn_char_edit_%s", key), "Edit");
    }
}

// Builds the head in one of two ways. Without a role chip, the name and role share one text such
// as "Ana  [Hero]" and the function returns early. With a role chip, the name, the chip, the
// holder and the button are declared in that order.
void declare_card_head(const Character& c, std::string_view key, bool editing) {
    const Characters_Look& L = screens_look().characters;
    clay::Element head({.id = clay::make_id(object_element_id("char_head_%s", key)),
                        .layout = {.sizing = {clay::grow(), clay::fit()},
                                   .child_gap = CLAY_SPACE_8,
                                   .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    const std::string_view role = character_role_label(c.role);
    if (!L.role_chip) {
        const std::string_view name = shown_text(c.name);
        // The name and role are string_views, so "%.*s" with their sizes prints exactly those
        // characters and does not rely on a terminating null.
        clay_text(frame_format("%.*s  [%.*s]", static_cast<int>(name.size()), name.data(),
                               static_cast<int>(role.size()), role.data()),
                  L.name_text);
        declare_edit_button(key, editing);
        return;
    }
    clay_text(shown_text(c.name), L.name_text);
    declare_nav_chip(object_element_id("char_role_%s", key), role, false);
    // The button sits right after the chip; the holder fills the rest of the row.
    clay::Element holder({.id = clay::make_id(object_element_id("char_head_spacer_%s", key)),
                          .layout = {.sizing = {clay::grow(), clay::grow()}}});
    declare_edit_button(key, editing);
}

// In edit mode the field shows the app's edit buffer (char_edit_text), not c.description, so what
// the user types is kept apart from the stored description.
void declare_description(const GUI_App_State& app, const Character& c, bool editing) {
    const Characters_Look& L = screens_look().characters;
    if (editing) {
        // Only the card in edit mode declares the field, so its id needs no suffix.
        declare_field_box({.id = "field_char_desc",
                           .layout = clay_input_layout(),
                           .value = app.char_edit_text,
                           .placeholder = "Enter description...",
                           .value_color = CLAY_TEXT,
                           .selected = true});
    } else if (!c.description.empty()) {
        clay_text(shown_text(c.description), L.description);
    } else {
        clay_text("No description", L.no_description);
    }
}

void declare_character_card(const GUI_App_State& app, const Character& c) {
    const Characters_Look& L = screens_look().characters;
    // An empty editing id means no card is being edited, whatever the ids.
    const bool editing = !app.editing_char_id.empty() && app.editing_char_id == c.id;
    // The card's element ids carry a bounded key of the character's id.
    const std::string_view key = element_key(c.id);
    // The card is opened with only its id and configured further down. This means widget_hovered,
    // which takes no element, is called while this card is the open element.
    clay::Element card(clay::make_id(object_element_id("char_card_%s", key)));
    clay::Color bg = L.card_bg;
    clay::Color border = L.card_border;
    if (L.card_state_colors) {
        const bool hovered = widget_hovered();
        // Editing overrides hover. An edited card that is also hovered still gets the selected
        // background and the accent border.
        bg = editing ? CLAY_BG_SELECTED : hovered ? CLAY_BG_HOVER : CLAY_BG_INSET;
        border = editing ? CLAY_ACCENT : CLAY_BG_CHIP;
    }
    // Cards fit their content: a long description widens its card.
    card.configure({.layout = {.sizing = {clay::fit(), clay::fit()},
                               .padding = L.card_padding,
                               .child_gap = CLAY_SPACE_6,
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .background_color = bg,
                    .corner_radius = clay::Corner_Radius::all(L.card_radius),
                    .border = {.color = border, .width = clay::Border_Width::outside(1)}});
    declare_card_head(c, key, editing);
    // Cards without ids are not special-cased: an empty c.id can never match, because of the empty
    // check above.
    declare_description(app, c, editing);
    clay::Element actions({.id = clay::make_id(object_element_id("char_actions_%s", key)),
                           .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_8}});
    // Every card has these two buttons, whether or not it is being edited.
    declare_button_small(object_element_id("btn_char_ref_%s", key), "Generate Ref");
    declare_button_small(object_element_id("btn_char_sheet_%s", key), "Generate Sheet");
}

// The cards in a list that scrolls when they do not fit.
void declare_character_list(const GUI_App_State& app) {
    // Declared in both the empty and non-empty paths. With no characters, it gives only the empty
    // scroll area.
    clay::Element list(clay::make_id("CharsScroll"));
    list.configure({.layout = {.sizing = {clay::grow(), clay::grow()},
                               .child_gap = screens_look().characters.list_gap,
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .clip = scroll_clip(false, true)});
    // Cards appear in the state's character order. Their ids come from each character's key, not
    // from position.
    for (const Character& c : app.controller.state.characters) declare_character_card(app, c);
}

}  // namespace

// The counts are computed once and shared by the subtitle, the empty check and the counts line.
void declare_characters_workspace(const GUI_App_State& app) {
    const Characters_Look& L = screens_look().characters;
    const Comic_State& state = app.controller.state;
    const Character_Counts counts = count_characters(state.characters);
    clay::Element card(clay_card_style(clay::make_id("CharsCard")));
    declare_card_title("CharsHeader", "Characters",
                       L.count_subtitle ? frame_format("%lld characters defined", static_cast<long long>(counts.total))
                                        : std::string_view{});
    // With no characters, the function returns before the counts and bulk actions, so those never
    // show figures of zero characters.
    if (counts.total == 0) {
        declare_empty_texts(state);
        if (L.empty_scroll) declare_character_list(app);
        return;
    }
    declare_counts(counts);
    declare_bulk_actions();
    declare_character_list(app);
}

}  // namespace inkloom
