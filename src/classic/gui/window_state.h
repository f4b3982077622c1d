#pragma once
// The state of inkloom-classic's window for the whole session, and the
// values worked out afresh from the window size at the top of every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classic/gui/job_records.h"
#include "classic/gui/shown_parts.h"
#include "core/types.h"
#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom::classic {

inline constexpr std::int64_t CLASSIC_FIELD_COUNT = 7;
inline constexpr std::int64_t CLASSIC_PAGES_FIELD = 4;    // the local script pages, in the header
inline constexpr std::int64_t CLASSIC_PROJECT_FIELD = 5;  // the project path
inline constexpr std::int64_t CLASSIC_INTERVAL_FIELD = 6;  // the autosave interval: digits only
inline constexpr std::int64_t DEFAULT_SCRIPT_PAGES = 2;
inline constexpr std::int64_t DEFAULT_AUTOSAVE_SECONDS = 20;
inline constexpr std::int32_t SIDEBAR_W = 260;
inline constexpr std::int32_t HEADER_H = 72;  // the header band; the main column scrolls below it
inline constexpr std::int32_t DETAIL_CARD_H = 200;  // the lower cards' height
// The Actions card holds the three action rows (the last ends at y = 600).
inline constexpr std::int32_t ACTIONS_CARD_Y = 460;
inline constexpr std::int32_t ACTIONS_CARD_H = 150;
// The status card (160 high) starts this far above the lower cards and so
// ends 4 pixels above them.
inline constexpr std::int32_t STATUS_CARD_ABOVE = 164;
// The lower cards never start above this: the status card then starts 10
// pixels below the Actions card.
inline constexpr std::int32_t MIN_LOWER_Y = ACTIONS_CARD_Y + ACTIONS_CARD_H + 10 + STATUS_CARD_ABOVE;
// Below the lower cards' top: the cards, the row of summary buttons and
// the tip under them (to 230), and a margin.
inline constexpr std::int32_t CONTENT_BELOW_LOWER_Y = 240;
// One notch of the mouse wheel scrolls the main column by this much.
inline constexpr std::int32_t SCROLL_STEP = 48;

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
    // A key went into the project path field and neither Enter nor another
    // field ended its typing yet: autosave does not take the path.
    bool project_path_typed = false;
    // How far the main column is scrolled (pixels of it above the header's
    // bottom) when the window is too low to show all of it.
    std::int32_t main_scroll = 0;
    // Which project is open: New and Open give a new number, so that a job
    // started for one project never changes another.
    std::uint64_t project_serial = 1;
    Classic_Job job;  // the request to a service or the export running beside the frame
    // Jobs stopped when another project was opened: their threads end soon
    // and are then let go; nothing they made is taken in.
    std::vector<std::shared_ptr<Background_Run>> stopped_runs;
    Classic_Services services;
    // The frames run so far (the one running counts). The window reads the
    // events that wait just before it swaps in a frame's picture: those were
    // made while the picture before it was on screen, and each event keeps
    // the frame whose picture showed when it was read (Input_Event::seen).
    std::uint64_t frame_count = 0;
    // What the latest frames put on screen (the declarations their drawing
    // painted from): each press and wheel notch is hit-tested against the
    // one on screen when it was read (classic_under_point), as the notches
    // read with the same picture before it moved the column and the panel
    // card, and acts on what lay under it there alone.
    Shown_Frames shown;
    Classic_Notch_Moves notch_moves;
    Question_Shown question_shown;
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
    // Where the lower cards start, in the window: the content's lower_y
    // less the scroll.
    std::int32_t lower_y = 0;
    std::int32_t content_lower_y = 0;  // where they start in the unscrolled main column
    std::int32_t scroll = 0;           // the main column's scroll, 0 to max_scroll
    std::int32_t max_scroll = 0;       // 0 when the whole main column fits the window
    std::int32_t main_dy = 0;          // added to every y of the main column above the lower cards (-scroll)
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
// bottom but never above MIN_LOWER_Y. A window too low for the whole main
// column scrolls it (below the header) by `scroll`, held within 0 to
// max_scroll; from 1024 pixels of height nothing scrolls.
Classic_Frame_Values frame_geometry(std::int32_t screen_w, std::int32_t screen_h, std::int32_t scroll = 0);
// Sets the frame's scroll (held within 0 to max_scroll) and the positions
// that follow from it.
void set_main_scroll(Classic_Frame_Values& fv, std::int32_t scroll);
// The pointer is over the main column's visible part (below the header,
// right of the sidebar), where its controls take clicks.
bool in_main_view(const Classic_Frame_Values& fv, Vector2 point);

}  // namespace inkloom::classic
