/*
 * Builds the starting Comic_State: a project id and name, Casual mode, genre, audience and art
 * style, PDF, A4 and RGB export, and the Story_Input step. Every other field keeps its member
 * default.
 */
#include "core/state.h"

namespace inkloom {

Comic_State new_initial_state() {
    Comic_State state;
    state.project.project_id = "proj_todo";
    state.project.project_name = "Untitled Comic";
    state.user_mode = User_Mode::Casual;
    state.story_genre = "action";
    state.target_audience = "general";
    state.art_style = "manga";
    state.export_format = Export_Format::PDF;
    state.page_size = Page_Size_Name::A4;
    state.color_profile = Color_Profile::RGB;
    state.workflow.current_step = Workflow_Step::Story_Input;
    return state;
}

}  // namespace inkloom
