#include "gui/screens/screen_parts.h"

#include "gui/kit/empty_state.h"
#include "gui/kit/section_header.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom::gui {

void declare_card_title(std::string_view id, std::string_view title, std::string_view subtitle) {
    const Card_Title_Look& L = screens_look().card_title;
    if (L.section_header) {
        declare_section_header(id, title, subtitle);
    } else {
        clay_text(title, L.plain);
    }
}

void declare_field_box(const Field_Box& field) {
    const Field_Look& L = screens_look().field;
    clay::Element_Declaration box{.id = clay::make_id(field.id),
                                  .layout = field.layout,
                                  .background_color = L.bg,
                                  .corner_radius = clay::Corner_Radius::all(L.radius)};
    if (L.border) {
        box.border = {.color = field.selected ? CLAY_ACCENT : CLAY_BORDER_INPUT,
                      .width = clay::Border_Width::outside(1)};
    }
    clay::Element element(box);
    const bool empty = field.value.empty();
    // A long text shows its beginning only (while the field is selected the
    // runtime's text box shows the part around the cursor), so the field's
    // cost does not grow with its text.
    const std::string_view text = empty ? field.placeholder : shown_text(field.value);
    const clay::Color color = L.uniform_text ? L.uniform_color : empty ? CLAY_TEXT_MUTED : field.value_color;
    // Clipped to the box: a word longer than the box never widens the layout
    // and lines past a fixed height stay inside.
    clay::Element clip({.layout = {.sizing = {clay::grow(), clay::fit()}}, .clip = {.horizontal = true, .vertical = true}});
    clay_body_text(text, color, L.text_size);
}

void declare_empty_screen(std::string_view id, const Empty_Screen_Look& empty) {
    if (empty.boxed) {
        declare_empty_state(id, empty.title, empty.message, empty.hints.empty() ? "" : empty.hints.front());
        return;
    }
    const Plain_Card_Look& L = screens_look().plain_card;
    clay::Element card(clay_card_style(clay::make_id(id)));
    clay_text(empty.title, L.title);
    clay_text(empty.message, L.message);
    for (std::string_view hint : empty.hints) clay_text(hint, L.hint);
}

clay::Clip_Config scroll_clip(bool horizontal, bool vertical) {
    return {.horizontal = horizontal, .vertical = vertical, .child_offset = clay::get_scroll_offset()};
}

void configure_scroll_list(clay::Element& list, std::uint16_t child_gap) {
    list.configure({.layout = {.sizing = {clay::grow(), clay::grow()},
                               .child_gap = child_gap,
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .clip = scroll_clip(false, true)});
}

}  // namespace inkloom::gui
