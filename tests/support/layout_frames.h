#pragma once
// Drives the layout engine without a window: declares frames, lays them out
// and answers questions about the result by element id (boxes, backgrounds,
// texts), so view tests read as tables of states and expected looks.
//
// Texts are measured at half the font size per byte and one font size high,
// so widths are predictable.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/types.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::test {

class Layout_Frames {
public:
    Layout_Frames(float width, float height);
    ~Layout_Frames();
    Layout_Frames(const Layout_Frames&) = delete;
    Layout_Frames& operator=(const Layout_Frames&) = delete;

    void resize(float width, float height);
    // The pointer fed at the start of the next frame.
    void pointer(float x, float y);
    // The pointer at the centre of the element's box in the last frame.
    void point_at(std::string_view id, std::uint32_t index = 0);

    // One frame: the frame's scratch memory cleared, the pointer fed, the
    // tree declared by `declare` and laid out.
    void frame(const std::function<void()>& declare);

    bool has(std::string_view id, std::uint32_t index = 0) const;
    clay::Bounding_Box box(std::string_view id, std::uint32_t index = 0) const;
    // The fill of the element's rectangle in the last frame; alpha 0 when it draws none.
    clay::Color background(std::string_view id, std::uint32_t index = 0) const;
    // The border command of the element in the last frame (width all 0 when none).
    clay::Border_Data border(std::string_view id, std::uint32_t index = 0) const;
    // The text lines drawn inside the element's box on its layer, in drawing order.
    std::vector<std::string> texts(std::string_view id, std::uint32_t index = 0) const;
    // The first text command inside the element's box whose text is `text`; nullptr when none.
    const clay::Render_Command* text_in(std::string_view id, std::string_view text, std::uint32_t index = 0) const;

    std::span<const clay::Render_Command> commands() const { return commands_; }
    // Error kinds the engine reported in the last frame.
    const std::vector<clay::Error_Type>& errors() const { return errors_; }

private:
    // The z-index of the element's own commands (0 for the main tree; a
    // floating layer's otherwise), so that texts of other layers are left out.
    std::int16_t layer(std::string_view id, std::uint32_t index) const;

    std::vector<std::byte> memory_;
    clay::Context* context_ = nullptr;
    float pointer_x_ = -1;
    float pointer_y_ = -1;
    std::vector<clay::Render_Command> commands_;
    std::vector<clay::Error_Type> errors_;
};

// "(r,g,b,a)", for comparing colours in test expectations.
std::string color_text(clay::Color c);

// Declares the desktop frame as the frame loop does (the sidebar at its
// target width for `bp`), without its keys, clicks and animations.
struct Gui_Frame_Options {
    Breakpoint bp = Breakpoint::Standard;
    bool has_fal_key = false;
    std::int32_t screen_w = 1280;  // the window's width (Gui_Frames: its layout's)
};
void declare_gui_frame(GUI_App_State& app, const Gui_Frame_Options& options = {});

// Gives the project a script page, a panel image and a page layout as asked
// (the pipeline stages' conditions).
void stage_project(Comic_State& state, bool pages, bool images, bool layouts);


// A clock for the views' ages and the toast, moved by hand.
class Manual_Clock {
public:
    Manual_Clock();
    ~Manual_Clock();
    void set(double now) { now_ = now; }

private:
    double now_ = 100.0;
};

// A desktop window without a window: its state at start (the status "GUI
// ready" pushed at clock time 100) and its frames at a window size.
class Gui_Frames {
public:
    Gui_Frames(float width, float height);
    // The window size and the breakpoint it gives.
    void resize(float width, float height);
    // Declares and lays out `n` frames of the whole window.
    void frame(int n = 1);

    Manual_Clock clock;
    Layout_Frames layout;
    GUI_App_State app;
    Gui_Frame_Options options;
};

}  // namespace inkloom::test
