#pragma once
// What one frame of inkloom-classic's window shows that a press can meet:
// every control with its id, rectangle and look, every list row, and the
// areas that hold them (the main column, the panel card, the help card, the
// question's card), in the order they are painted. The drawing paints the
// controls from it, and a press or a wheel notch made while that frame was
// on screen is hit-tested against it (press_targets.h), so what lies under
// a press is what was drawn there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/kept_pictures.h"
#include "raylib.h"

namespace inkloom::classic {

// The parts of the window, each by a number of its own: a part's id is its
// kind and its index (the screen of a sidebar entry, the number of a field,
// the flat index of a panel row), whatever the code that places it.
enum class Classic_Part : std::uint16_t {
    // Areas that hold parts.
    Main_View = 1,  // the main column below the header, which scrolls
    Panel_Card,     // the Panels screen's panel card
    Help_Card,      // the help card, over the whole window
    Dialog,         // the question's card
    // The sidebar and the header.
    Nav,    // index: the screen
    Field,  // index: the text field (0 to 6; the pages field sits in the header)
    // The Project Setup card.
    Copy_Export,
    Export_Preset,
    Fix_Export,
    Fix_Project,
    Project_From_Export,
    Export_From_Project,
    Format_Pdf,
    Format_Png,
    Format_Cbz,
    Source_Local,
    Source_Deepseek,
    // The Actions card.
    New,
    Script,
    Panels,
    Layout,
    Export,
    Save,
    Open,
    Next,
    Auto_All,
    Auto_All_Save,
    Autosave_Switch,
    Interval_15,
    Interval_30,
    Interval_60,
    Help,
    Clear_Field,
    Reset_Helpers,
    // The status card's path fixes.
    Fix_Project_Status,
    Fix_Export_Status,
    Fix_All_Status,
    // The row under the summary card: the Script and Layout screens' switches,
    // the Script screen's page steps, the Panels screen's panel steps.
    Script_Show,
    Script_Sort,
    Layout_Show,
    Layout_Sort,
    Page_Previous,
    Page_Next,
    Panel_Previous,
    Panel_Next,
    // The action log card.
    Log_Reset,
    Report_File,
    Log_Copy,
    Diag_File,
    Status_Copy,
    Log_Clear,
    Diag_Copy,
    // The Script screen's page card.
    Copy_Page,
    Copy_All,
    // The panel card.
    Panel_Row,  // index: the flat panel index
    Panel_Generate,
    // The question's buttons.
    Confirm_Yes,
    Confirm_No,
};

inline constexpr std::uint64_t CLASSIC_ID_TAG = 0xC1A5'0000'0000'0000ull;

constexpr std::uint64_t part_id(Classic_Part part, std::int64_t index = 0) {
    return CLASSIC_ID_TAG | (static_cast<std::uint64_t>(part) << 32) | (static_cast<std::uint64_t>(index) & 0xFFFF'FFFFull);
}

// How a part is painted.
enum class Part_Look : std::uint8_t {
    Area,  // nothing of its own: its card is painted by the drawing around it
    Button,
    Primary,
    Danger,
    Warning,
    Soft_Accent,
    Recommended,   // a halo round a plain button: the pipeline's next step
    Button_State,  // plain when on (enabled), else the disabled look
    Small,         // a small button, disabled when not on
    Choice,        // a selectable item (a sidebar entry, a format, a script source), chosen when on
    Field,         // a text field, selected when on; its text is the window's
    List_Row,      // a row of the panel card's list, the current one when on
};

// Where in the frame's drawing a part is painted: after the cards and texts
// of that stage, inside its clip (the main column's, the panel card's).
enum class Paint_Stage : std::uint8_t { None, Sidebar, Header, Setup, Status, Summary, Lower_Card, Dialog };

struct Shown_Part {
    Classic_Part part = Classic_Part::Main_View;
    std::int64_t index = 0;
    Rectangle rect{};
    Part_Look look = Part_Look::Area;
    Paint_Stage stage = Paint_Stage::None;
    std::string label;  // a field's text is the window's, not kept here
    bool on = true;
    // The area it lies in (its place among the frame's parts), -1 for none:
    // it takes a press only where that area does too.
    std::int32_t inside = -1;
    // A layer over everything painted before it (the help card, the
    // question's card): a press on it meets nothing beneath.
    bool covers = false;
    // It moves with the main column's scroll.
    bool scrolls = false;

    std::uint64_t id() const { return part_id(part, index); }
};

struct Shown_Frame {
    bool valid = false;       // a frame was declared
    std::uint64_t frame = 0;  // the frame it is the picture of (0: the window before its first frame)
    std::int32_t scroll = 0;  // the main column's scroll the parts lie at
    std::vector<Shown_Part> parts;
};

// The latest frames drawn (and those events still waiting were read with),
// oldest first.
using Shown_Frames = Kept_Pictures<Shown_Frame>;

// What the wheel notches read with one picture have moved of what it
// showed: the main column (scrolled) and the panel card (stepped, its list
// then lying around the new cursor). A press or a notch read with that
// picture is met inside them where they then lie.
struct Classic_Notch_Moves {
    std::uint64_t frame = 0;  // the picture's frame
    bool column = false;
    bool card = false;
};

}  // namespace inkloom::classic
