#pragma once
// The state of inkloom-classic's window for the whole session, and the
// values worked out afresh from the window size at the top of every frame.

#include <cstdint>
#include <string>

#include "core/types.h"
#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom::classic {

inline constexpr std::int64_t CLASSIC_FIELD_COUNT = 7;
inline constexpr std::int64_t CLASSIC_PROJECT_FIELD = 5;  // the project path
inline constexpr std::int64_t DEFAULT_SCRIPT_PAGES = 2;
inline constexpr std::int64_t DEFAULT_AUTOSAVE_SECONDS = 20;
inline constexpr std::int32_t DETAIL_CARD_H = 200;  // the lower cards' height
// The lower cards never start above this: the status card (140 above them)
// then stays below the last row of action buttons, which ends at y = 600.
inline constexpr std::int32_t MIN_LOWER_Y = 744;

struct Classic_Window {
    App_Controller controller;
    std::int64_t selected_field = 0;  // the text field that takes typing, 0 to 6
    std::string export_path = "./gui_export.pdf";
    std::string project_path = "./gui_project.comic.json";
    std::string local_script_pages = "2";
    std::string autosave_interval_text = "20";
    Export_Format export_format = Export_Format::PDF;
    bool use_deepseek_script = false;
    std::string status_msg;
    bool is_dirty = false;
    bool autosave_enabled = true;
    double autosave_interval_s = 20.0;
    double last_autosave_at = 0.0;
    double last_save_at = -1.0;    // negative: never saved
    double last_export_at = -1.0;  // negative: never exported
    Action_Log action_log;
    std::int32_t log_show_lines = 6;
    bool log_oldest_first = false;
    Summary_View_Options summary_opts;
    bool show_help_overlay = false;
    bool show_confirm_overlay = false;
    Pending_Confirm_Action pending_confirm_action = Pending_Confirm_Action::None;
    Session_Project_Files project_files;  // the files autosave may overwrite
};

// The window's state for the project, with "GUI ready" pushed; now is the
// window clock at the start.
Classic_Window new_classic_window(Comic_State state, double now);

// The Save button and Ctrl+S: saves, or asks first where the save would
// replace a file that changed on disk or that this session never wrote or read.
std::string save_classic_project(Classic_Window& win);

struct Classic_Frame_Values {
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    bool compact_mode = false;
    std::int32_t main_w = 0;
    std::int32_t status_w = 0;
    std::int32_t log_x = 0;
    std::int32_t lower_y = 0;
    std::int32_t detail_w = 0;  // the lower-right card: the action log or a screen's detail card
    bool has_deepseek_key = false;
    bool interaction_locked = false;  // an overlay was open after the overlay keys
    std::int64_t pages_count = DEFAULT_SCRIPT_PAGES;
    std::int64_t autosave_secs = DEFAULT_AUTOSAVE_SECONDS;
    bool shift_down = false;
    bool can_generate_panels = false;
    bool can_layout = false;
    bool can_export = false;
    bool project_path_ok = false;
    bool export_path_ok = false;
};

// The geometry of a window of this size: compact below 860 pixels high, the
// main column at least 960 wide, the lower cards 252 above the window's
// bottom but never above MIN_LOWER_Y (a low window shows them cut at the
// bottom rather than covering the action buttons).
Classic_Frame_Values frame_geometry(std::int32_t screen_w, std::int32_t screen_h);

}  // namespace inkloom::classic
