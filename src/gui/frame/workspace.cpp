// The middle of the main column: the active screen's view, with the action
// log card below the Story, Characters, Export and Community screens; while
// the panel image editor is open, only a line of editor hints.

#include "gui/frame/action_log_card.h"
#include "gui/frame/frame_hover.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/text_cuts.h"
#include "gui/views.h"
#include "shared/profile.h"

namespace inkloom {

namespace {

using namespace gui;

// One line above the editor's toolbar, which keeps below it, so it stays in
// view: a long panel id is cut, and what a narrow window cannot hold is cut
// at the workspace's edge rather than wrapped.
void declare_editor_hint(const GUI_App_State& app) {
    constexpr std::size_t HINT_ID_BYTES = 24;
    const std::string_view id = shown_text(app.editor.panel_id, HINT_ID_BYTES);
    clay::Element hint({.id = clay::make_id("EditorHint"),
                        .layout = {.sizing = {clay::grow(), clay::fit()}},
                        .clip = {.horizontal = true}});
    clay::text(frame_format("Editing panel: %.*s  |  Right-click drag to pan  |  Scroll to zoom  |  "
                            "Shift+Scroll for brush size  |  Esc to cancel",
                            static_cast<int>(id.size()), id.data()),
               clay::Text_Config{.color = CLAY_TEXT_SECONDARY,
                                 .font_id = CLAY_FONT_BODY,
                                 .font_size = CLAY_FONT_SIZE_SM,
                                 .wrap = clay::Text_Wrap::None});
}

void declare_active_screen(GUI_App_State& app, Breakpoint bp) {
    switch (app.controller.active_screen) {
        case App_Screen::Story:
            declare_story_workspace(app, bp);
            declare_action_log(app);
            break;
        case App_Screen::Script:
            declare_script_workspace(app);
            break;
        case App_Screen::Characters:
            declare_characters_workspace(app);
            declare_action_log(app);
            break;
        case App_Screen::Panels:
            declare_panels_workspace(app);
            break;
        case App_Screen::Layout:
            declare_layout_workspace(app);
            break;
        case App_Screen::Bubbles:
            declare_bubbles_workspace(app);
            break;
        case App_Screen::Export:
            declare_export_workspace(app);
            declare_action_log(app);
            break;
        case App_Screen::Community:
            declare_community_workspace(app);
            declare_action_log(app);
            break;
    }
}

}  // namespace

void declare_workspace(GUI_App_State& app, bool, bool, bool, bool, bool, bool, std::int64_t, Breakpoint bp,
                       std::int32_t) {
    const Workspace_Look& L = look().workspace;
    Frame_Hover_Block hover_block(app);
    // A screen taller than the room between the bars scrolls inside it, so
    // the bars stay in the window; lists inside a screen give up their room
    // first and scroll on their own.
    clay::Element workspace(clay::make_id("Workspace"));
    workspace.configure({.layout = {.sizing = {clay::grow(), clay::grow()},
                                    .padding = L.padding,
                                    .child_gap = L.gap,
                                    .direction = clay::Layout_Direction::Top_To_Bottom},
                         .clip = {.vertical = true, .child_offset = clay::get_scroll_offset()}});
    if (build_profile().panel_editor && app.editor.active) {
        declare_editor_hint(app);
        return;
    }
    declare_active_screen(app, bp);
}

}  // namespace inkloom
