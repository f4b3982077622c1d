/*
 * Plain value records for one comic project, nested down from Comic_State. A script holds pages,
 * pages hold panels, and panels hold dialogue. Images, errors and speech bubbles sit beside the
 * script in maps keyed by panel id. Every struct has a defaulted operator==, so two values are
 * equal only when every field matches, including every element of each vector and map. Every
 * enumeration has int64 storage and explicit numbers, so a new enumerator needs a new number and
 * the existing numbers must not move.
 */
#pragma once
// The records of one comic project. Field order is the order in which the
// project document writes them; enumeration values are what it stores.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace inkloom {

enum class User_Mode : std::int64_t { Casual = 0, Professional = 1 };

// Listed in pipeline order. can_transition allows only each step's successor, plus two ways back
// to Story_Input: one from Generating_Script and one from Complete.
enum class Workflow_Step : std::int64_t {
    Story_Input = 0,
    Generating_Script = 1,
    Script_Review = 2,
    Character_Setup = 3,
    Generating_Panels = 4,
    Layout = 5,
    Speech_Bubbles = 6,
    Complete = 7,
};

enum class Export_Format : std::int64_t { PDF = 0, CBZ = 1, PNG = 2 };

enum class Page_Size_Name : std::int64_t { A4 = 0, Letter = 1, Manga = 2, Webtoon = 3, Square = 4 };

enum class Color_Profile : std::int64_t { RGB = 0, CMYK = 1 };

enum class Character_Role : std::int64_t { Protagonist = 0, Antagonist = 1, Supporting = 2, Extra = 3 };

// Page uses Grid, the first enumerator, when no layout type is set.
enum class Layout_Type : std::int64_t { Grid = 0, Manga = 1, Western = 2, Action = 3, Dialogue = 4, Splash = 5 };

enum class Shot_Type : std::int64_t {
    Establishing = 0,
    Wide = 1,
    Medium = 2,
    Close_Up = 3,
    Extreme_Close_Up = 4,
    Over_Shoulder = 5,
    Aerial = 6,
};

enum class Bubble_Type : std::int64_t {
    Normal = 0,
    Thought = 1,
    Shout = 2,
    Whisper = 3,
    Narration = 4,
    Sound_Effect = 5,
};

enum class Emotion : std::int64_t { Happy = 0, Sad = 1, Angry = 2, Surprised = 3, Neutral = 4, Determined = 5 };

enum class Transition_Type : std::int64_t { None = 0, Fade = 1, Wipe = 2, Dissolve = 3, Action_Lines = 4 };

// Maps are keyed by panel id. An ordered map keeps iteration (and so the
// saved document) stable from run to run.
template <typename T>
using Panel_Map = std::map<std::string, T>;

struct Project_Metadata {
    std::string project_id;
    std::string project_name;
    std::string created_at_iso;
    std::string last_modified_iso;
    friend bool operator==(const Project_Metadata&, const Project_Metadata&) = default;
};

struct Dialogue {
    std::string speaker_id;
    std::string text;
    Bubble_Type bubble_type = Bubble_Type::Normal;
    // Defaults to Happy, not Neutral, so a dialogue built without an emotion reads as Happy.
    Emotion emotion = Emotion::Happy;
    // inkloom-classic's emotion: the free word itself (its build has no use
    // for the enumeration, which stays at its default there); empty in the
    // other programs. See core/dialogue_emotion.h.
    std::string emotion_word;
    friend bool operator==(const Dialogue&, const Dialogue&) = default;
};

// panel_id is the string that the Panel_Map maps in Comic_State are keyed by. panel_number is a
// separate integer, and nothing here ties the two together.
struct Panel {
    std::string panel_id;
    std::int64_t panel_number = 0;
    Shot_Type shot_type = Shot_Type::Establishing;
    std::string description;
    std::vector<std::string> characters_present;
    std::vector<Dialogue> dialogue;
    std::string caption;
    std::vector<std::string> sound_effects;
    Transition_Type transition_from_previous = Transition_Type::None;
    friend bool operator==(const Panel&, const Panel&) = default;
};

// Nothing here keeps page_number unique or in step with the page's place in Comic_Script::pages.
// The panels are read in the vector's order.
struct Page {
    std::int64_t page_number = 0;
    Layout_Type layout_type = Layout_Type::Grid;
    std::vector<Panel> panels;
    friend bool operator==(const Page&, const Page&) = default;
};

struct Character_Prompt_Template {
    std::string age;
    std::string gender;
    std::string hair_color;
    std::string hair_style;
    std::string skin_tone;
    std::string eye_color;
    std::string body_type;
    std::string outfit;
    std::string accessories;
    std::string distinguishing_features;
    friend bool operator==(const Character_Prompt_Template&, const Character_Prompt_Template&) = default;
};

struct Color_Palette {
    std::string hair;
    std::string eyes;
    std::string skin;
    std::string outfit;
    friend bool operator==(const Color_Palette&, const Color_Palette&) = default;
};

struct Character {
    std::string id;
    std::string name;
    // A character built without a role is a Protagonist, the first enumerator.
    Character_Role role = Character_Role::Protagonist;
    std::string description;
    Character_Prompt_Template prompt_template;
    std::string reference_image_url;
    std::vector<std::string> character_sheet_urls;
    std::int64_t seed = 0;
    Color_Palette color_palette;
    // Starts at 0 like seed, and nothing in this record updates it.
    std::int64_t appearance_count = 0;
    std::string first_appearance_panel;
    friend bool operator==(const Character&, const Character&) = default;
};

// These characters and Comic_State::characters are separate vectors. Comparing two states compares
// both of them.
struct Comic_Script {
    std::string title;
    std::string synopsis;
    std::vector<Character> characters;
    std::vector<Page> pages;
    friend bool operator==(const Comic_Script&, const Comic_Script&) = default;
};

struct Panel_Image {
    std::string url;  // a remote image URL or a "file://" path
    // Width and height stay 0 until set, so a default Panel_Image has no size.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t seed = 0;
    std::string prompt;
    friend bool operator==(const Panel_Image&, const Panel_Image&) = default;
};

struct Layout_Cell {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    friend bool operator==(const Layout_Cell&, const Layout_Cell&) = default;
};

// Links a layout cell to a panel by copies of its panel_id and panel_number. Renaming the panel
// does not update these copies.
struct Page_Layout_Panel {
    std::string panel_id;
    std::int64_t panel_number = 0;
    Layout_Cell layout_cell;
    friend bool operator==(const Page_Layout_Panel&, const Page_Layout_Panel&) = default;
};

// Matched to a script page only by page_number. pattern_id, width and height are stored as given.
struct Page_Layout {
    std::int64_t page_number = 0;
    std::string pattern_id;
    std::vector<Page_Layout_Panel> panels;
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const Page_Layout&, const Page_Layout&) = default;
};

struct Position {
    float x = 0;
    float y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Speech_Bubble_Style {
    std::string background_color;
    std::string border_color;
    float border_width = 0;
    float border_radius = 0;
    std::string font_family;
    float font_size = 0;
    std::string text_color;
    float padding = 0;
    friend bool operator==(const Speech_Bubble_Style&, const Speech_Bubble_Style&) = default;
};

struct Speech_Bubble {
    std::string id;
    // A string id, like the Panel_Map keys, and also kept inside the bubble itself.
    std::string panel_id;
    Bubble_Type type = Bubble_Type::Normal;
    std::string text;
    Position position;
    Size size;
    std::string tail_direction;
    Position tail_target;
    Speech_Bubble_Style style;
    std::string speaker_id;
    friend bool operator==(const Speech_Bubble&, const Speech_Bubble&) = default;
};

struct Workflow_State {
    Workflow_Step current_step = Workflow_Step::Story_Input;
    // core::set_workflow_step appends a step the first time it is entered and never adds it twice.
    // The vector therefore records first entries in order, not the full path the project took.
    std::vector<Workflow_Step> completed_steps;
    // Plain flags and text kept next to the step. Nothing in this record changes them when
    // current_step moves.
    bool is_generating = false;
    float generation_progress = 0;
    std::string error_message;
    friend bool operator==(const Workflow_State&, const Workflow_State&) = default;
};

// The defaulted == compares every field. For example, two states with the same script are unequal
// if their panel_errors or workflow progress differ.
struct Comic_State {
    Project_Metadata project;
    User_Mode user_mode = User_Mode::Casual;
    std::string story_idea;
    // Empty by default. new_initial_state fills genre, audience and art style.
    std::string story_genre;
    std::string target_audience;
    std::string art_style;
    Comic_Script script;
    // The project's working character list. The console keeps it equal to
    // the script's characters; the desktop keeps a list of its own.
    std::vector<Character> characters;
    // Iteration follows string order of the panel id, not numeric order. For example, "p10" comes
    // before "p2".
    Panel_Map<Panel_Image> panel_images;
    Panel_Map<std::string> panel_errors;
    std::vector<Page_Layout> page_layouts;
    // Holds one entry per panel, containing all of that panel's bubbles in vector order.
    Panel_Map<std::vector<Speech_Bubble>> speech_bubbles;
    Export_Format export_format = Export_Format::PDF;
    Page_Size_Name page_size = Page_Size_Name::A4;
    Color_Profile color_profile = Color_Profile::RGB;
    Workflow_State workflow;
    friend bool operator==(const Comic_State&, const Comic_State&) = default;
};

}  // namespace inkloom
