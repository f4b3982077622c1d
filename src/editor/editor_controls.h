#pragma once
// Where the editor screen's parts lie in the window (canvas, toolbar, colour
// popup, adjustment panel and their controls) and what a click on each
// control does. Both the input step and the drawing take the rectangles
// from editor_layout, so a control acts exactly where it is drawn.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <raylib.h>

#include "editor/editor_canvas.h"
#include "editor/editor_types.h"
#include "platform/frame_input.h"
#include "platform/pointer_path.h"

namespace inkloom {

// The toolbar's top: below the window's pipeline bar (at most 56 high) and
// the workspace's line of editor hints under it, which stays in view.
inline constexpr float EDITOR_TOP_BAR_H = 92;
inline constexpr float EDITOR_TOOLBAR_H = 40;
inline constexpr float EDITOR_BOTTOM_BAR_H = 44;
inline constexpr float EDITOR_GAP = 4;
inline constexpr float EDITOR_ADJUST_PANEL_W = 220;
// The room the editor leaves free at the window's bottom (the bottom bar
// and a gap), unless the bar is known to take more.
inline constexpr float EDITOR_BOTTOM_ROOM = EDITOR_BOTTOM_BAR_H + EDITOR_GAP;
// The room a slider of the adjustment panel leaves on each side for its end
// labels ("- " and " +", "0 " and " 1"), which raygui draws beside it.
inline constexpr float EDITOR_SLIDER_LABEL_ROOM = 18;

inline constexpr std::array<const char*, 6> EDITOR_TOOL_LABELS = {"Pen", "Eraser", "Line", "Rect", "Circle", "Pick"};
inline constexpr std::array<Color, 21> EDITOR_BRUSH_PALETTE = {{
    {0, 0, 0, 255},       {255, 255, 255, 255}, {230, 41, 55, 255},   {0, 228, 48, 255},   {0, 121, 241, 255},
    {253, 249, 0, 255},   {255, 0, 255, 255},   {255, 161, 0, 255},   {128, 0, 0, 255},    {0, 128, 0, 255},
    {0, 0, 128, 255},     {128, 128, 128, 255}, {64, 64, 64, 255},    {192, 192, 192, 255}, {255, 165, 0, 255},
    {255, 192, 203, 255}, {0, 255, 255, 255},   {255, 0, 255, 255},   {128, 0, 128, 255},  {210, 105, 30, 255},
    {255, 215, 0, 255},
}};
inline constexpr std::array<Color, 6> EDITOR_TINT_SWATCHES = {{
    {255, 255, 255, 255}, {255, 230, 180, 255}, {180, 200, 255, 255},
    {255, 200, 150, 255}, {200, 255, 200, 255}, {255, 200, 200, 255},
}};
inline constexpr std::array<const char*, 8> EDITOR_PRESET_LABELS = {"None", "Vintage", "Noir", "Cool",
                                                                     "Warm", "HiCon", "Faded", "Drama"};

// Toolbar offsets from its left edge (tools, swatch, readouts, Adjust) and
// from its right edge (Undo, Commit and Cancel).
inline constexpr float EDITOR_READOUTS_X = 368;
inline constexpr float EDITOR_ADJUST_X = 628;
inline constexpr float EDITOR_ADJUST_W = 60;
inline constexpr float EDITOR_UNDO_FROM_RIGHT = 210;
// The narrowest bar that shows every control at its own place, and the
// narrowest in which no two buttons overlap.
inline constexpr float EDITOR_TOOLBAR_WHOLE_W = EDITOR_ADJUST_X + EDITOR_ADJUST_W + EDITOR_GAP + EDITOR_UNDO_FROM_RIGHT;
inline constexpr float EDITOR_TOOLBAR_MIN_W = EDITOR_READOUTS_X + EDITOR_ADJUST_W + EDITOR_GAP + EDITOR_UNDO_FROM_RIGHT;

struct Editor_Layout {
    float bx = 0;  // the toolbar's left edge and width
    float bw = 0;
    Rectangle toolbar{};
    Rectangle canvas{};
    std::array<Rectangle, 6> tool_buttons{};
    Rectangle color_swatch{};
    Rectangle adjust_button{};
    // The readouts' room, from after the swatch to before Adjust; packed
    // when Adjust left its own place for a narrow bar (the readouts then
    // lie one after another and are cut where the room ends).
    float readouts_x = 0;
    float readouts_end = 0;
    bool readouts_packed = false;
    Rectangle undo_button{};
    Rectangle commit_button{};
    Rectangle cancel_button{};
    Rectangle color_popup{};
    std::array<Rectangle, 21> palette_swatches{};
    Rectangle adjust_panel{};
    std::array<Rectangle, 4> sliders{};  // brightness, contrast, saturation, tint amount
    std::array<Rectangle, 6> tint_swatches{};
    std::array<Rectangle, 8> preset_buttons{};
    Rectangle apply_button{};
    Rectangle reset_button{};
};

// The layout for a window of screen_w x screen_h with a sidebar of
// sidebar_w pixels; the canvas gives up the adjustment panel's width while
// that panel is shown. In a bar too narrow for Adjust's own place before
// Undo, Commit and Cancel (EDITOR_TOOLBAR_WHOLE_W), Adjust moves left to
// stand clear of Undo, into the readouts' room; the buttons overlap only in
// a bar narrower than EDITOR_TOOLBAR_MIN_W.
// The toolbar's top is `top`: EDITOR_TOP_BAR_H, or lower where the window's
// bars above it take more room. The canvas and the adjustment panel end
// `bottom_room` above the window's bottom edge, clear of the bottom bar; the
// panel's controls draw closer together where its full spacing would not fit.
Editor_Layout editor_layout(int screen_w, int screen_h, int sidebar_w, bool show_adjust_panel,
                            float top = EDITOR_TOP_BAR_H, float bottom_room = EDITOR_BOTTOM_ROOM);

bool editor_point_in(Rectangle r, Vector2 p);

// Whether p lies on the editor's own controls: the toolbar, the colour popup
// while open, the adjustment panel while shown.
bool editor_over_controls(const Panel_Editor_State& ed, const Editor_Layout& layout, Vector2 p);
// Adds what of the open editor, as it showed in a picture of the window
// (its colour popup and adjustment panel shown or not), lay under p: the
// canvas, or the controls' parts (the toolbar or a panel, and the control
// itself).
void editor_under_shown(const Editor_Layout& layout, bool color_panel_shown, bool adjust_panel_shown, Vector2 p,
                        Under_Point& under);

// The clicks of one press on the toolbar, the colour popup and the
// adjustment panel's buttons, by what lay under it (the sliders are
// editor_take_steps'). Commit, Apply and Cancel only record a request
// (pending_request).
void editor_handle_clicks(Panel_Editor_State& ed, const Under_Point& under);

// Sets adjustment slider k (brightness, contrast, saturation, tint amount)
// to the value under the pointer's x, held within its range; a change marks
// the adjustments dirty. Nothing while a commit is written.
void editor_set_slider(Panel_Editor_State& ed, const Editor_Layout& layout, std::size_t k, float x);

// The editor's layout as the editor's state has it now (the adjustment
// panel shown or not): the window's one function of it.
using Editor_Layout_Of = std::function<Editor_Layout(const Panel_Editor_State&)>;

// Presses, moves and releases of the mouse buttons, in the order they
// came, as one walk of the frame's events hands them over: each left press
// on the editor's controls clicks them (a press on a slider holds it until
// its release, the value following the pointer), the others are the
// canvas's (strokes, colour pick, and the right button's pan). A press acts
// on what lay under it when it was made. While its image loads or a commit
// of it is written the canvas takes nothing, and meanwhile the adjustment
// panel changes nothing either. Until the left release of the press that
// opened the editor nothing counts.
void editor_take_steps(Panel_Editor_State& ed, const Pen_Tablet_State& pen, const Editor_Layout_Of& layout_of,
                       std::vector<Pointer_Step> steps);
// The frame's end (in: the buttons as the events the frame took left them):
// with the left button up, the press that opened the editor is over. A
// stroke and a slider's drag end by their own release alone, whichever
// frame takes it.
void editor_end_frame_input(Panel_Editor_State& ed, const Frame_Input& in);

}  // namespace inkloom
