#pragma once
// What lay under a press or a wheel notch in inkloom-classic's window, as
// the frame on screen when it was made showed it (Classic_Window::shown):
// each is hit-tested once, when its frame reads it, and the ids of what lay
// there travel on the event. A control acts on a press that lay on it and
// on nothing found again by where the pointer went down.

#include <cstdint>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "platform/frame_input.h"
#include "raylib.h"

namespace inkloom::classic {

// A control of the window by its place in Classic_Controls (0: r is none
// of c's), a row of the Panels screen's list by its flat panel index, and
// the window's other parts a press can meet.
std::uint64_t control_id(const Classic_Controls& c, const Rectangle& member);
std::uint64_t panel_row_id(std::int64_t index);
inline constexpr std::uint64_t CLASSIC_ID_TAG = 0xC1A5'0000'0000'0000ull;
inline constexpr std::uint64_t DIALOG_ID = CLASSIC_ID_TAG | 0x1'0001;     // the question's card
inline constexpr std::uint64_t HELP_ID = CLASSIC_ID_TAG | 0x1'0002;       // the help card (over everything)
inline constexpr std::uint64_t MAIN_VIEW_ID = CLASSIC_ID_TAG | 0x1'0003;  // the scrolled column below the header
inline constexpr std::uint64_t PANEL_CARD_ID = CLASSIC_ID_TAG | 0x1'0004;
inline constexpr std::uint64_t RETRY_ID = CLASSIC_ID_TAG | 0x1'0005;  // the panel card's Generate button

// What a frame leaves on screen once it is drawn: its screen, overlays,
// size, scroll and the panel card's rows.
Shown_Window shown_window(const Classic_Window& win, const Classic_Frame_Values& fv);

// Adds what the shown window has under p with its main column scrolled to
// `scroll` (the shown scroll, or where notches since moved it): the
// question's buttons and card while it shows (nothing beneath the card),
// the help card (over everything), else the sidebar's entries, the pages
// field, and in the main column where it shows the fields, the buttons of
// the screen shown, the panel card with its rows and button.
void classic_under_point(const Shown_Window& shown, std::int32_t scroll, Vector2 p, Under_Point& under);

// The frame's left press lay on the control (c's member r).
bool button_clicked(const Classic_Controls& c, const Rectangle& r, const Frame_Input& in);

}  // namespace inkloom::classic
