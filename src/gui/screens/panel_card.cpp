// The Panels screen's card of one panel: where it sits, its image state and
// shot, its description (a text field while it is edited), the characters
// present, the actions and, once loaded, the image itself (until then, that
// it is loading or why it is not shown).

#include <cfloat>

#include "gui/images/texture_cache.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/panels_screen.h"
#include "gui/screens/screen_parts.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/element_ids.h"
#include "gui/view_helpers/labels.h"
#include "gui/view_helpers/text_cuts.h"
#include "shared/profile.h"

namespace inkloom {

namespace {

using namespace gui;

void declare_position(std::string_view key, std::int64_t page_num, std::int64_t panel_idx, std::int64_t total) {
    const auto position = static_cast<long long>(panel_idx + 1);
    const auto count = static_cast<long long>(total);
    const auto page = static_cast<long long>(page_num);
    if (!screens_look().panels.card_top_row) {
        clay_body_text(frame_format("Panel %lld/%lld  \xE2\x80\xA2  Page %lld", position, count, page), CLAY_ACCENT, 15);
        return;
    }
    clay::Element top({.id = clay::make_id(object_element_id("panel_card_top_%s", key)),
                       .layout = {.sizing = {clay::grow(), clay::fit()},
                                  .child_gap = CLAY_SPACE_8,
                                  .child_alignment = {clay::Align_X::Left, clay::Align_Y::Center}}});
    clay_body_text(frame_format("Panel %lld/%lld", position, count), CLAY_ACCENT, CLAY_FONT_SIZE_SM);
    clay_muted_text(frame_format("Page %lld", page));
}

void declare_badges(const Panel& panel, std::string_view key, Panel_Status status) {
    clay::Element badges({.id = clay::make_id(object_element_id(screens_look().panels.badges_format, key)),
                          .layout = clay_row_layout()});
    declare_status_badge(object_element_id("panel_status_%s", key), panel_status_word(status),
                         status == Panel_Status::Ready);
    declare_status_badge(object_element_id("panel_shot_%s", key), shot_type_label(panel.shot_type), true);
}

void declare_description(const GUI_App_State& app, const Panel& panel, bool editing) {
    if (editing) {
        // The runtime draws the editable text box over this element while
        // field 9 is selected, so what is typed is what "Save Prompt" stores.
        declare_field_box({.id = "field_panel_prompt",
                           .layout = {.sizing = {clay::grow(), clay::fit(look().kit.input_height)},
                                      .padding = {12, 12, 8, 8}},
                           .value = app.panel_edit_text,
                           .placeholder = "Enter description...",
                           .value_color = CLAY_TEXT,
                           .selected = true});
        return;
    }
    clay_text(panel.description.empty() ? std::string_view{"(no description)"} : shown_text(panel.description),
              screens_look().panels.description);
}

void declare_characters_present(const Panel& panel, std::string_view key) {
    if (panel.characters_present.empty()) return;
    const Panels_Look& L = screens_look().panels;
    clay::Element chars({.id = clay::make_id(object_element_id("panel_card_chars_%s", key)),
                         .layout = {.sizing = {clay::grow(), clay::fit()}, .child_gap = CLAY_SPACE_4}});
    for (const std::string& id : panel.characters_present) {
        if (L.character_chips) {
            declare_nav_chip(object_element_id("char_tag_%s", element_key(id)), shown_text(id), false);
        } else {
            clay_text(shown_text(id), L.character_text);
        }
    }
}

void declare_actions(std::string_view key, bool has_image, bool editing) {
    clay::Element actions({.id = clay::make_id(object_element_id("panel_card_actions_%s", key)),
                           .layout = clay_row_layout()});
    if (has_image) {
        declare_button_small("btn_panel_regenerate", "Regen");
        if (build_profile().panel_editor) declare_button_small("btn_panel_draw", "Draw");
    } else {
        declare_button_small("btn_panel_regenerate", "Generate");
    }
    if (editing) {
        declare_button_small("btn_panel_save", "Save Prompt");
    } else {
        declare_button_small("btn_panel_edit", "Edit Prompt");
    }
}

// The card's image is fitted into a box of this height and the card's width.
constexpr float CARD_IMAGE_HEIGHT = 160;

void declare_image(GUI_App_State& app, const Panel& panel, std::string_view key, const Panel_Image& image) {
    // Loaded on first sight, no larger than the box needs.
    const Texture2D* texture =
        panel_texture_for_box(app.panel_textures, panel.panel_id, image.url, {FLT_MAX, CARD_IMAGE_HEIGHT});
    if (texture == nullptr) {
        // A web image still downloading, or why the image is not shown.
        if (panel_image_loading(app.panel_textures, panel.panel_id)) {
            clay_muted_text("Loading image...");
        } else if (const std::string_view problem = panel_image_problem(app.panel_textures, panel.panel_id);
                   !problem.empty()) {
            clay_muted_text(frame_format("No image: %.*s", static_cast<int>(problem.size()), problem.data()));
        }
        return;
    }
    // The element refers to the frame's copy of the texture record: a click
    // resolved after the layout may drop the texture from the cache.
    clay::Element img({.id = clay::make_id(object_element_id("panel_card_img_%s", key)),
                       .layout = {.sizing = {clay::grow(), clay::fixed(CARD_IMAGE_HEIGHT)}},
                       .corner_radius = clay::Corner_Radius::all(screens_look().panels.image_radius),
                       .image = {.image_data = frame_arena().keep(*texture)}});
}

}  // namespace

std::string_view panel_status_word(Panel_Status status) {
    switch (status) {
        case Panel_Status::Error: return "error";
        case Panel_Status::Ready: return "ready";
        case Panel_Status::Missing: break;
    }
    return "missing";
}

Panel_Status panel_status(const Comic_State& state, const std::string& panel_id) {
    if (state.panel_errors.contains(panel_id)) return Panel_Status::Error;
    if (state.panel_images.contains(panel_id)) return Panel_Status::Ready;
    return Panel_Status::Missing;
}

void declare_panel_card(GUI_App_State& app, const Panel& panel, std::int64_t page_num, std::int64_t panel_idx,
                        std::int64_t total) {
    const Comic_State& state = app.controller.state;
    const auto image = state.panel_images.find(panel.panel_id);
    const bool has_image = image != state.panel_images.end();
    // An empty editing id means no description is being edited.
    const bool editing = !app.editing_panel_id.empty() && app.editing_panel_id == panel.panel_id;

    // The card's element ids carry a bounded key of the panel's id.
    const std::string_view key = element_key(panel.panel_id);
    clay::Element card(clay_card_style(clay::make_id(object_element_id("panel_card_%s", key))));
    declare_position(key, page_num, panel_idx, total);
    declare_badges(panel, key, panel_status(state, panel.panel_id));
    declare_description(app, panel, editing);
    declare_characters_present(panel, key);
    declare_actions(key, has_image, editing);
    if (has_image) declare_image(app, panel, key, image->second);
}

}  // namespace inkloom
