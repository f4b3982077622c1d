/*
 * Declares Classic_Controls, with one raylib Rectangle for each clickable control, and
 * build_controls, which fills them from a frame's geometry. field_rect picks a text field's
 * rectangle by its number. Every rectangle is zero until build_controls fills it.
 */
#pragma once
// The clickable rectangles of inkloom-classic's window, rebuilt every frame
// for the window's size, and the click test against them.

#include <array>

#include "classic/gui/window_state.h"
#include "platform/frame_input.h"
#include "raylib.h"

namespace inkloom::classic {

// Sets the size of the nav array and the loop bound wherever the sidebar's entries are built or
// tested.
inline constexpr int NAV_ITEM_COUNT = 8;

struct Classic_Controls {
    std::array<Rectangle, NAV_ITEM_COUNT> nav{};  // Story .. Community
    Rectangle idea_rec{}, genre_rec{}, audience_rec{}, export_rec{}, project_rec{}, pages_rec{};
    Rectangle export_copy_btn{}, export_preset_btn{}, path_fix_btn{}, project_fix_btn{}, project_from_export_btn{},
        export_project_btn{};
    Rectangle pdf_format_btn{}, png_format_btn{}, cbz_format_btn{};
    Rectangle script_src_local_btn{}, script_src_deepseek_btn{};
    Rectangle new_btn{}, script_btn{}, panels_btn{}, layout_btn{}, export_btn{};
    Rectangle save_btn{}, open_btn{}, next_btn{}, auto_btn{}, auto_save_btn{};
    Rectangle autosave_btn{}, autosave_rec{}, autosave_15_btn{}, autosave_30_btn{}, autosave_60_btn{};
    Rectangle help_btn{}, clear_field_btn{}, reset_helpers_btn{};
    Rectangle path_fix_project_status_btn{}, path_fix_export_status_btn{}, path_fix_all_status_btn{};
    Rectangle summary_show_btn{}, summary_sort_btn{}, summary_prev_btn{}, summary_next_btn{};
    Rectangle log_reset_btn{}, report_file_btn{}, log_copy_btn{}, diag_file_btn{}, status_copy_btn{}, log_clear_btn{};
    Rectangle diag_copy_btn{};
    Rectangle script_copy_page_btn{}, script_copy_all_btn{};
    Rectangle confirm_yes_btn{}, confirm_no_btn{};
};

// Depends only on the frame values, so calling it again after a scroll change yields the moved
// layout.
Classic_Controls build_controls(const Classic_Frame_Values& fv);

// The text fields' rectangles by field number (0 to 6).
const Rectangle& field_rect(const Classic_Controls& c, std::int64_t field);


}  // namespace inkloom::classic
