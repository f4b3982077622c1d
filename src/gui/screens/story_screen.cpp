// The Story screen: the premise of the comic (idea, genre, art style,
// audience), the export and project paths, the page count for a script and
// the format of the next export.

#include <array>
#include <string_view>

#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"

namespace inkloom {

namespace {

using namespace gui;

// The choice lists, in the order the click dispatch walks them too.
constexpr std::array<std::string_view, 9> GENRES = {"action", "comedy", "drama", "scifi", "fantasy",
                                                    "horror", "romance", "mystery", "slice-of-life"};
// Each value also becomes part of a chip id, for example "btn_style_noir".
constexpr std::array<std::string_view, 8> ART_STYLES = {"manga", "western-comic", "pixel-art", "watercolor",
                                                        "noir", "chibi", "sketch", "cyberpunk"};
// Chip ids use the prefix "btn_aud_", for example "btn_aud_teen".
constexpr std::array<std::string_view, 4> AUDIENCES = {"general", "children", "teen", "mature"};

// The field indices of this screen's boxes in the runtime's field table.
constexpr std::int64_t FIELD_IDEA = 0;
// These indices must agree with FIELD_IDS and field_ptr_for_index in text_fields.cpp: 0 is
// field_idea/story_idea, 3 is field_export/export_path, 4 is field_pages/local_script_pages and 5
// is field_project/project_path. Genre and audience, indices 1 and 2, are chosen with chips on
// this screen rather than typed.
constexpr std::int64_t FIELD_EXPORT = 3;
constexpr std::int64_t FIELD_PAGES = 4;
constexpr std::int64_t FIELD_PROJECT = 5;

// The look decides between two label styles: the caption label style, or plain text in the look's
// label_text style.
void declare_label(std::string_view text) {
    const Story_Look& L = screens_look().story;
    if (L.caption_labels) {
        clay_label_text(text);
    } else {
        clay_text(text, L.label_text);
    }
}

// A sideways-scrolling row of toggle chips, one per value; the chip whose
// value equals `current` byte for byte is active.
template <std::size_t N>
void declare_choice_row(std::string_view row_id, const char* chip_id_format,
                        const std::array<std::string_view, N>& values, const std::string& current) {
    // The row spans the width and fits its height. Horizontal clipping lets a row wider than the
    // card scroll sideways instead of wrapping.
    clay::Element row(clay::make_id(row_id));
    row.configure({.layout = {.sizing = {clay::grow(), clay::fit()},
                              .child_gap = screens_look().story.chip_gap,
                              .direction = clay::Layout_Direction::Left_To_Right},
                   .clip = scroll_clip(true, false)});
    for (std::string_view value : values) {
        // The format takes the length and then the data pointer for its "%.*s". For example,
        // "btn_genre_%.*s" with "scifi" gives "btn_genre_scifi", formatted in frame scratch
        // memory.
        const std::string_view id =
            frame_format(chip_id_format, static_cast<int>(value.size()), value.data());
        // The comparison is exact. A stored "Comedy" or "comedy " matches no chip, so no chip in
        // the row is active.
        declare_nav_chip(id, value, current == value);
    }
}

// Emits the three label-and-row pairs in a fixed order: genre, art style, audience. Each row is
// compared against its own string in Comic_State.
void declare_choices(const Comic_State& state) {
    const Story_Labels& labels = screens_look().story.labels;
    declare_label(labels.genre);
    declare_choice_row("GenreChips", "btn_genre_%.*s", GENRES, state.story_genre);
    declare_label(labels.art_style);
    declare_choice_row("ArtStyleChips", "btn_style_%.*s", ART_STYLES, state.art_style);
    declare_label(labels.audience);
    declare_choice_row("AudienceChips", "btn_aud_%.*s", AUDIENCES, state.target_audience);
}

// Stacks the title, the idea label and box, and then the choice rows inside one card.
void declare_story_card(const GUI_App_State& app) {
    const Story_Look& L = screens_look().story;
    const Comic_State& state = app.controller.state;
    clay::Element card(clay_card_style(clay::make_id("StoryCard")));
    declare_card_title("StoryHeader", "Story Setup", "Define your comic's premise");
    // The idea box below is shown selected only when field index 0 is the selected field.
    declare_label(L.labels.idea);
    // The idea box grows with its wrapped text.
    declare_field_box({.id = "field_idea",
                       .layout = {.sizing = {clay::grow(), clay::fit(80)}, .padding = L.idea_padding},
                       .value = state.story_idea,
                       .placeholder = L.idea_placeholder,
                       .value_color = CLAY_TEXT,
                       .selected = app.selected_field == FIELD_IDEA});
    // With meta_row, the choice rows are nested in a top-to-bottom group with a 10-unit gap.
    // Without it they are children of the card directly. The chip ids are the same either way.
    if (L.meta_row) {
        clay::Element meta({.id = clay::make_id("StoryMetaRow"),
                            .layout = {.sizing = {clay::grow(), clay::fit()},
                                       .child_gap = CLAY_SPACE_10,
                                       .direction = clay::Layout_Direction::Top_To_Bottom}});
        declare_choices(state);
    } else {
        declare_choices(state);
    }
}

// Lays out a path box and a small Browse button side by side, vertically centred, with a gap of 4.
void declare_path_row(std::string_view row_id, std::string_view field_id, const std::string& path, bool selected,
                      std::string_view browse_id) {
    clay::Element row({.id = clay::make_id(row_id),
                       .layout = {.sizing = {clay::grow(), clay::fit()},
                                  .child_gap = CLAY_SPACE_4,
                                  .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    // The path is shown in the secondary text colour, with "(not set)" as its placeholder.
    declare_field_box({.id = field_id,
                       .layout = clay_input_layout(),
                       .value = path,
                       .placeholder = "(not set)",
                       .value_color = CLAY_TEXT_SECONDARY,
                       .selected = selected});
    // No file chooser: the button is shown, a click changes nothing.
    declare_button_small(browse_id, "Browse");
}

// Two labelled path rows, an optional divider, and then a row holding the page count box and the
// export format chips.
void declare_path_card(const GUI_App_State& app) {
    const Story_Look& L = screens_look().story;
    clay::Element card(clay_card_style(clay::make_id("PathCard")));
    declare_card_title("PathHeader", "Project Paths", "Configure output locations");
    declare_label(L.labels.export_path);
    declare_path_row("ExportPathRow", "field_export", app.export_path, app.selected_field == FIELD_EXPORT,
                     "btn_browse_export");
    declare_label(L.labels.project_path);
    declare_path_row("ProjectPathRow", "field_project", app.project_path, app.selected_field == FIELD_PROJECT,
                     "btn_browse_project");
    // The divider is drawn only when the look asks for it.
    if (L.path_divider) declare_divider("PathDivider");

    // The config element stays open until the function ends. Every label, box and chip declared
    // after it is laid out inside this row.
    clay::Element config({.id = clay::make_id("StoryConfigRow"),
                          .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_8}});
    declare_label(L.labels.pages);
    // The box is a fixed 60 pixels wide and shows local_script_pages, which is text edited at
    // field index 4, not a parsed number.
    declare_field_box({.id = "field_pages",
                       // The digits sit inside the box, clear of its border and corners.
                       .layout = {.sizing = {clay::fixed(60), clay::fixed(L.pages_height)},
                                  .padding = {8, 8, 0, 0},
                                  .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}},
                       .value = app.local_script_pages,
                       .placeholder = "",
                       .value_color = CLAY_TEXT,
                       .selected = app.selected_field == FIELD_PAGES});
    declare_label(L.labels.format);
    // Each format chip is active when export_format equals its value.
    declare_nav_chip("btn_pdf", "PDF", app.export_format == Export_Format::PDF);
    declare_nav_chip("btn_png", "PNG", app.export_format == Export_Format::PNG);
    declare_nav_chip("btn_cbz", "CBZ", app.export_format == Export_Format::CBZ);
}

}  // namespace

// The story card is declared first and then the path card, so they appear in that order.
void declare_story_workspace(const GUI_App_State& app, Breakpoint) {
    declare_story_card(app);
    declare_path_card(app);
}

}  // namespace inkloom
