#pragma once
// The desktop window's one state record and the small records it is made of.
// The record lives for the whole window session; the frame, the views, the
// click dispatch and the actions all work on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "adapters/deepseek_types.h"
#include "adapters/fal_client.h"
#include "core/types.h"
#include "editor/editor_controls.h"
#include "editor/editor_types.h"
#include "layout_engine/layout_engine.h"
#include "platform/kept_pictures.h"
#include "platform/platform.h"
#include "raylib.h"
#include "shared/config.h"
#include "shared/file_reads.h"
#include "shared/layout.h"
#include "ui/controller.h"

namespace inkloom {

// The destructive action that waits for the confirmation dialog.
enum class Pending_Confirm_Action : std::int64_t {
    None = 0,
    Reset_Project = 1,
    Open_Project = 2,
    Overwrite_Project = 3,  // Save over a project file that changed on disk or is another file
    Leave_Session = 4,  // ending the window session with unsaved work
    Discard_Edit = 5,   // dropping the open panel editor's strokes and adjustments
    Replace_Script = 6,  // a new script in place of one the user changed while it was made
};

// When the open question first showed on screen, and which question that
// was: an event answers a question only when the window read it while a
// picture showing that question was on screen (Input_Event::seen), never
// one made before it showed. The one bookkeeping of the questions of
// inkloom, inkloom-lite and inkloom-classic.
struct Question_Shown {
    std::uint64_t at = 0;  // the first frame whose picture showed it; 0: it has not shown yet
    Pending_Confirm_Action asked = Pending_Confirm_Action::None;

    // The event read while the picture of frame `seen` was on screen was
    // made while the open question (`open`, asking `pending`) showed.
    bool saw(bool open, Pending_Confirm_Action pending, std::uint64_t seen) const {
        return open && at != 0 && asked == pending && seen >= at;
    }
    // A question answered or replaced is not the one that showed.
    void forget_if_gone(bool open, Pending_Confirm_Action pending) {
        if (!open || asked != pending) at = 0;
    }
    // The frame `frame` ends: a question open now shows in its picture, and
    // the events read from then on were made while it showed.
    void note_frame(bool open, Pending_Confirm_Action pending, std::uint64_t frame) {
        forget_if_gone(open, pending);
        if (open && at == 0) {
            at = frame;
            asked = pending;
        }
    }
};

// Which overlay was shown last, and the question of a confirmation dialog:
// what a closed overlay keeps showing while it fades out, so that closing
// one never brings the other into view.
enum class Overlay_Kind : std::int64_t { None = 0, Help = 1, Confirm = 2 };
struct Overlay_Fade {
    Overlay_Kind kind = Overlay_Kind::None;
    Pending_Confirm_Action confirm_action = Pending_Confirm_Action::None;
};

// The summary switches and list cursors of the screens. Cursors are stored
// as the buttons leave them (possibly out of range) and clamped by readers.
struct Summary_View_Options {
    bool script_show_all = false;
    bool script_desc = false;
    std::int64_t script_page_cursor = 0;
    std::int64_t panel_cursor = 0;
    bool layout_show_all = false;
    bool layout_desc = false;
    std::int64_t layout_page_cursor = 0;
    std::int64_t bubble_page_cursor = 0;
    std::int64_t bubble_panel_cursor = 0;
    std::int64_t bubble_edit_cursor = 0;
};

// A project file this session wrote or read, with what it held then.
struct Session_Project_File {
    std::string key;  // absolute, cleaned, links resolved
    File_Stamp stamp;
};

// The project files this session may overwrite on its own: those the
// current project was saved to or opened from, each as it was then. A save
// writes without asking only to one of them that still holds what this
// session wrote or read, or to a path where no file exists yet, so it never
// replaces another project's file or a change made by another program.
struct Session_Project_Files {
    std::vector<Session_Project_File> owned;
    // The file the current project was last saved to or opened from, as the
    // path field named it; empty while the project was never saved.
    std::string project_file;
    // Where autosave writes: the project path as last confirmed (a save, an
    // open, Enter in its field, the field left with a path in it, the
    // window's start), as a save would name it. Empty: none yet.
    std::string autosave_path;
    std::string autosave_notice;  // what autosave last said about a file it leaves alone
    // Why autosave could not save a state (its numbers left out), each said
    // once until a save succeeds.
    std::vector<std::string> autosave_refusals;
    // Autosave said that it writes autosave_path while another path is typed.
    bool typed_path_noticed = false;
};

// The bubble whose text the bubble editor's field (text field 7) edits:
// the panel and the position in that panel's list when it was opened. An
// empty panel id means no bubble text is being edited.
struct Bubble_Edit_Target {
    std::string panel_id;
    std::int64_t bubble_idx = -1;
};

inline constexpr std::size_t ACTION_LOG_CAPACITY = 8;

// A ring of the latest status messages. Message n (counted from 0 since the
// last clear) sits in slot n mod 8, so the newest is in slot (count - 1) mod 8
// and older ones are overwritten.
struct Action_Log {
    std::array<std::string, ACTION_LOG_CAPACITY> entries;
    std::array<bool, ACTION_LOG_CAPACITY> owned{};          // the slot holds a text of its own
    std::array<double, ACTION_LOG_CAPACITY> entry_times{};  // window clock seconds of each push
    // Logged while an error held the status line: neither the status line
    // nor the toast shows the entry.
    std::array<bool, ACTION_LOG_CAPACITY> held_back{};
    // A job's result: like an error it holds the status line for a while
    // against the news the window makes by itself.
    std::array<bool, ACTION_LOG_CAPACITY> holds{};
    std::int64_t count = 0;                                 // pushes since the last clear, not capped
    double last_push_at = 0.0;
};

// When a panel's texture was last drawn and the size of its image file.
struct Panel_Texture_Use {
    std::uint64_t drawn_in_frame = 0;
    std::int32_t image_width = 0;  // 0: not known (the texture holds the whole image)
    std::int32_t image_height = 0;
};

// The local file of a panel image that did not load, as it was when the load
// failed, and when it was last looked at: a file that appears or changes is
// read again.
struct Failed_Image_File {
    std::string path;        // the file that was read
    bool present = false;    // anything was at path
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t inode = 0;
    double checked_at = 0.0;  // window clock of the latest look
};

// A panel's local image decoded beside the frame (gui/images/image_decodes):
// asked for one URL, answered by the decode of one ticket; once done, its
// pixels wait here until a frame makes their texture.
struct Panel_Image_Decode {
    std::string url;
    std::uint64_t ticket = 0;
    bool retry = false;       // read again after its file changed
    Failed_Image_File file;   // the file as it was looked at before the read
    bool done = false;
    Decoded_Image pixels;
    std::string problem;      // when done: why it did not load, or empty
    std::uint64_t asked_in_frame = 0;  // the cache's frame that last asked for the panel's image
};

// The panel texture cache: one texture per panel id, at most at the size it
// is drawn at (with a margin), kept until it is evicted, its memory is
// needed for textures drawn more recently, or the window closes. A panel
// whose image would not load is remembered with the URL that failed and
// why, so the load is not retried every frame; a new URL for the panel, an
// eviction, or a change of the local file it read (looked at no more than
// once a second) tries again. A panel whose web image is being downloaded is
// remembered as loading.
struct Panel_Texture_Cache {
    std::unordered_map<std::string, Texture2D> textures;
    std::unordered_map<std::string, std::string> failed_urls;  // panel id -> URL whose image did not load
    std::unordered_map<std::string, std::string> problems;     // panel id -> why its image did not load
    std::unordered_map<std::string, Failed_Image_File> failed_files;  // panel id -> the local file that did not load
    std::uint64_t reloads = 0;  // images loaded after their file changed (each changes what is drawn)
    std::unordered_set<std::string> loading;                   // panel ids whose image is being downloaded or decoded
    std::unordered_map<std::string, Panel_Image_Decode> decoding;  // panel id -> its image decoded beside the frame
    std::uint64_t decodes_taken = 0;  // decodes the frame loop has taken in (each may change what is drawn)
    std::uint64_t uploads = 0;        // textures made from decoded pixels (each changes what is drawn)
    std::size_t frame_upload_bytes = 0;  // decoded pixels made into textures in the current frame
    std::vector<std::string> unreported;                       // failure messages the status line has not shown
    // A panel whose image failed and then loaded (its file was mended): the
    // failure message it was reported with, and "Panel <id> image loaded".
    std::vector<std::pair<std::string, std::string>> mended;
    std::unordered_map<std::string, Panel_Texture_Use> uses;   // panel id -> its texture's use
    std::uint64_t frame = 0;        // counted by begin_panel_texture_frame
    std::size_t byte_limit = 0;     // the textures' pixel memory the cache keeps at most (0: no limit)
};

// Where the user was when a job started: the screen, and the text field
// that took the keys (-1: none) with its text. A job's end moves the screen
// to its result only while the user is still there and has not gone to
// work in a field since.
struct Job_Start_Place {
    App_Screen screen = App_Screen::Story;
    std::int64_t field = -1;
    std::string field_text;
};

// Work on a thread of its own beside the frame (gui/actions/background_run).
struct Background_Run;

// The window's export while it runs on a thread of its own, on a copy of
// what it reads, so that the frame never waits for it.
struct Export_Job {
    std::shared_ptr<Background_Run> run;  // empty: no export runs
    std::shared_ptr<App_Error> result;    // written by the export's thread before it ends
    Export_Format format = Export_Format::PDF;
    std::string path;              // the output, normalised
    bool auto_all = false;         // started by auto-all: its end reads "Auto-all complete: ..."
    std::size_t pages_done = 0;    // as the latest frame saw it
    std::size_t pages_total = 0;
    std::uint64_t project_serial = 0;  // the project it was started for (GUI_App_State::project_serial)
    std::string project_name;          // that project's file name, for the news once another is open
    Job_Start_Place start_place;
};

// A request to the script or image service the window runs beside the
// frame (gui/actions/service_jobs).
enum class Service_Job_Kind : std::int64_t {
    Script = 0,               // the script and the characters parsed from it
    Panels = 1,               // every panel image
    Panel = 2,                // one panel's image
    Character_Reference = 3,  // one character's reference portrait
    Character_Sheet = 4,      // one character's four-pose sheet
    Character_References = 5, // a reference for every character without one
};

struct Service_Result;

// What a job will replace, as it was when the job started: its result
// replaces only what is still the same.
struct Job_Baseline {
    Comic_Script script;                   // Script
    std::vector<Character> characters;     // Script
    Panel_Map<Panel_Image> panel_images;   // Panels, Panel
};

struct Service_Job {
    std::shared_ptr<Background_Run> run;
    std::shared_ptr<Service_Result> result;  // written by the job's thread before it ends
    Service_Job_Kind kind = Service_Job_Kind::Script;
    std::string target;  // the panel or character id the job is for
    std::string target_name;  // the character's name
    std::uint64_t project_serial = 0;
    std::string project_name;
    double started_at = 0.0;   // window clock
    std::int64_t done = 0;     // as the latest frame saw it
    std::int64_t total = 0;
    std::int64_t seconds_shown = -1;  // the whole seconds the status line shows
    bool next_step = false;           // started as the next step: its end marks the project as the step did
    std::int64_t script_pages = 0;    // the pages a script job asks for (auto-all's later steps too)
    std::int64_t auto_all_passes = -1;  // started by auto-all: the passes left after this step (-1: not)
    Job_Start_Place start_place;
    std::shared_ptr<const Job_Baseline> baseline;
    // An end that waits for the user's answer: whether the screen could
    // follow the result when the job ended.
    bool end_may_move = false;
};

// The service clients the window's jobs use: empty members stand for the
// real ones (tests put fakes in).
struct Service_Clients {
    Deepseek_Transport script_transport;
    Deepseek_Wait script_wait;
    Deepseek_Clock script_clock;
    Fal_Transport image_transport;
    Fal_Sleep image_wait;
};

inline constexpr std::size_t FIELD_BUF_SIZE = 1024;
inline constexpr std::size_t WORKSPACE_SCROLL_SLOTS = 9;  // the eight screens and the panel editor
inline constexpr std::size_t WIREFRAME_CELL_CAPACITY = 16;
inline constexpr std::int64_t NO_FIELD = -1;  // selected_field when no field takes typing

// What one drawn frame of the window showed that a press or a wheel notch
// can meet: the layout's elements (their boxes, clips and layers), whether
// an overlay lay over everything, the open panel editor's controls and
// canvas, and the cells the page wireframe drew.
struct Shown_Picture {
    std::uint64_t frame = 0;  // the frame that drew it; 0: none
    clay::Hit_Map layout;
    bool overlay = false;      // the help card or the confirmation showed
    bool editor_open = false;  // the panel editor was open (over the interface)
    Editor_Layout editor_layout;
    bool color_panel = false;   // the editor's colour popup showed
    bool adjust_panel = false;  // the editor's adjustment panel showed
    std::vector<Rectangle> wireframe_cells;
};

// The latest pictures drawn (and those events still waiting were read
// with), oldest first.
using Shown_Pictures = Kept_Pictures<Shown_Picture>;

// The scroll containers the wheel notches read with one picture have
// scrolled: a press or a notch read with that picture is met inside them
// where their content then lies.
struct Notch_Moves {
    std::uint64_t frame = 0;  // the picture's frame
    std::vector<std::uint64_t> containers;
};

struct GUI_App_State {
    App_Controller controller;
    std::int64_t selected_field = 0;  // the text field that takes typing, 0 to 9; NO_FIELD: none
    std::string export_path;
    std::string project_path;
    std::string local_script_pages;      // pages asked of the script service, as typed
    std::string autosave_interval_text;  // autosave interval in seconds, as typed
    Export_Format export_format = Export_Format::PDF;  // the desktop's chosen export format
    bool use_fal_panels = false;
    bool sidebar_collapsed = false;
    bool sidebar_folded_by_window = false;  // collapsed by a Compact window, not by the user
    std::string status_msg;
    bool is_dirty = false;
    bool autosave_enabled = false;
    double autosave_interval_s = 0.0;
    double last_autosave_at = 0.0;  // window clock of the last autosave attempt
    double last_save_at = 0.0;      // negative: never saved
    double last_export_at = 0.0;    // negative: never exported
    Action_Log action_log;
    std::int32_t log_show_lines = 0;
    bool log_oldest_first = false;
    Summary_View_Options summary_opts;
    bool show_help_overlay = false;
    bool show_confirm_overlay = false;
    Pending_Confirm_Action pending_confirm = Pending_Confirm_Action::None;
    // Whether the question asked while work runs names unsaved work too:
    // looked at once, when it is asked (it may read the editor's pixels).
    bool confirm_names_unsaved = false;
    // The confirmation dialog was opened by a job while a text field had the
    // keys: the field keeps them (what is typed goes on into it) and only the
    // dialog's buttons answer, until the field lets the keys go (Escape, Tab
    // or a click on the dialog); from then on its keys answer too.
    bool confirm_leaves_keys_to_field = false;
    // The frames run so far (the one running counts). The window reads the
    // events that wait just before it swaps in a frame's picture: those were
    // made while the picture before it was on screen, and each event keeps
    // the frame whose picture showed when it was read (Input_Event::seen).
    std::uint64_t frame_count = 0;
    // The latest pictures the window showed, each press and notch judged by
    // the one on screen when it was read, and the scroll containers the
    // notches read with one picture have moved.
    Shown_Pictures pictures;
    Notch_Moves notch_moves;
    Question_Shown question_shown;
    Panel_Texture_Cache panel_textures;
    std::uint64_t images_arrived = 0;  // background image downloads taken in (each may change what is drawn)
    std::array<Rectangle, WIREFRAME_CELL_CAPACITY> wireframe_cell_rects{};  // window pixels
    std::int64_t wireframe_cell_count = 0;
    std::int64_t layout_selected_panel = 0;  // -1: no cell selected
    std::string bubble_edit_text;            // text field 7
    Bubble_Edit_Target editing_bubble;       // the bubble bubble_edit_text belongs to
    std::string editing_char_id;             // empty: no character description edited
    std::string char_edit_text;              // text field 8
    std::string editing_panel_id;            // empty: no panel description edited
    std::string panel_edit_text;             // text field 9
    std::array<char, FIELD_BUF_SIZE> field_buf{};
    Panel_Editor_State editor;
    // The thread that writes the editor's commit (editor.saving) beside the
    // frame, and whether the project is saved once it is in place (Ctrl+S,
    // Save).
    std::shared_ptr<Background_Run> editor_save_run;
    bool save_project_after_edit = false;
    Pen_Tablet_State pen;
    float sidebar_anim = 0.0f;   // animated sidebar width in pixels
    float overlay_alpha = 0.0f;  // animated opacity of the help card and the confirmation dialog
    Session_Project_Files project_files;  // the files autosave may overwrite
    // The text cursor of the field being typed into: which field it belongs
    // to (-1: none yet) and its byte offset in that field's text.
    std::int64_t cursor_field = -1;
    std::size_t field_cursor = 0;
    std::size_t cursor_text_size = 0;  // the text's length when the cursor was last placed
    Overlay_Fade overlay_fade;   // the overlay that fades out once closed
    bool session_end_requested = false;  // the user chose to end the session; the frame loop stops
    // The workspace's scroll offset kept per screen (the last slot while the
    // panel editor is open), and the slot the workspace showed last (-1: none yet).
    std::array<float, WORKSPACE_SCROLL_SLOTS> workspace_scroll_y{};
    std::int64_t workspace_scroll_slot = -1;
    std::string layout_trace_written;  // the layout trace line written last (empty: none yet)
    Export_Job export_job;
    // Changed by everything that replaces the project (open, new): a job
    // started for one project never lands on another.
    std::uint64_t project_serial = 1;
    std::vector<Service_Job> service_jobs;  // the service requests running beside the frame
    // Requests stopped when another project was opened: their threads end
    // soon and are then let go; nothing they made is taken in.
    std::vector<std::shared_ptr<Background_Run>> stopped_runs;
    // A script job's end that waits for the user's answer: the new script
    // replaces what the user changed while it was made only on Yes.
    std::optional<Service_Job> script_waiting;
    std::string script_question;  // what the dialog asked of script_waiting
    // The panel whose edit was written and put in place while a question
    // about that edit was open (Esc's cancel, a new script's): the question
    // and its answer then say so. Cleared when another question is asked.
    std::string edit_saved_while_asked;
    Service_Clients services;
    std::uint64_t job_news = 0;  // counts what the running jobs changed on the status line
};

// The values worked out afresh at the start of every frame and handed to the
// keys, the views and the click dispatch.
struct Frame_Values {
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    Breakpoint bp = Breakpoint::Standard;
    float dt = 0.0f;
    std::int32_t sidebar_w = 0;
    std::int32_t main_w = 0;
    Config cfg;  // read again every frame, so a key set while the window is open counts
    bool has_deepseek_key = false;
    bool has_fal_key = false;
    bool interaction_locked = false;  // an overlay was open when the frame began
    // The event stepped now was made while the open question showed on
    // screen: it may answer it (an event made before never does).
    bool question_seen = false;
    // The selected field was shown (in the latest layout) when the frame
    // began, with no overlay and no panel editor open: it has the keyboard,
    // so printable keys are typed into it rather than read as commands.
    bool field_has_keyboard = false;
    std::int64_t pages_count = 0;
    std::int64_t autosave_secs = 0;
    bool shift_down = false;
    bool ctrl_down = false;
    bool can_generate_panels = false;
    bool can_layout = false;
    bool can_export = false;
    bool project_path_ok = false;
    bool export_path_ok = false;
};

}  // namespace inkloom
