/*
 * Runs the layout engine without a window for view tests. Layout_Frames owns an engine context
 * over its own memory and measures text at half the font size per byte. On each frame it makes
 * that context current, points a file-wide error list at its own errors, clears the frame arena
 * and feeds the pointer and the scroll step, then copies the render commands the declare callback
 * produced. Queries read the context's element data or scan the copied commands by element id.
 * Gui_Frames declares its clock before its app state, so the Manual_Clock is installed before
 * new_gui_app_state runs.
 */
#include "support/layout_frames.h"

#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "gui/app_state.h"
#include "platform/platform.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/frame_arena.h"
#include "gui/runtime/runtime.h"
#include "gui/theme/colors.h"

namespace inkloom::test {

namespace {

// Set only while frame() lays out, so errors the engine reports at any other time are recorded
// nowhere.
std::vector<clay::Error_Type>* current_errors = nullptr;

void record_error(const clay::Error_Data& error) {
    if (current_errors != nullptr) current_errors->push_back(error.type);
}

// Width is bytes times (half the font size plus letter spacing) and height is one font size: five
// bytes at size 16 with no spacing measure 40 by 16. Bytes, not characters, are counted, so a
// multi-byte UTF-8 letter adds more than one step.
clay::Dimensions half_width_per_byte(std::string_view text, const clay::Text_Config& config, void*) {
    const float size = config.font_size;
    return {static_cast<float>(text.size()) * (size * 0.5f + config.letter_spacing), size};
}

// Half a pixel of slack on every side, so float rounding cannot push a text that sits on its
// parent's edge outside it.
bool inside(const clay::Bounding_Box& inner, const clay::Bounding_Box& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

}  // namespace

// memory_ is built in the initialiser list, so its buffer exists before the body passes it to
// initialize.
Layout_Frames::Layout_Frames(float width, float height) : memory_(clay::min_memory_size()) {
    context_ = clay::initialize(memory_, {width, height}, {record_error, nullptr});
    clay::set_measure_text_function(half_width_per_byte, nullptr);
}

// Clears the current context only when it is this one, so destroying one Layout_Frames leaves
// another's context current.
Layout_Frames::~Layout_Frames() {
    if (clay::current_context() == context_) clay::set_current_context(nullptr);
}

// Each entry point makes this context current first, since several Layout_Frames can exist while
// the engine keeps a single current one.
void Layout_Frames::resize(float width, float height) {
    clay::set_current_context(context_);
    clay::set_layout_dimensions({width, height});
}

void Layout_Frames::pointer(float x, float y) {
    pointer_x_ = x;
    pointer_y_ = y;
}

// Uses the box from the last laid-out frame; the pointer moves there only when the next frame()
// feeds it.
void Layout_Frames::point_at(std::string_view id, std::uint32_t index) {
    const clay::Bounding_Box b = box(id, index);
    pointer(b.x + b.width / 2, b.y + b.height / 2);
}

// Order matters: the context is made current first, the error sink is set before layout so that
// errors land in errors_, and the arena is cleared before declare() allocates into it.
void Layout_Frames::frame(const std::function<void()>& declare) {
    clay::set_current_context(context_);
    errors_.clear();
    current_errors = &errors_;
    frame_arena().clear();
    // The pointer is always fed as not pressed; no click is simulated here.
    clay::set_pointer_state({pointer_x_, pointer_y_}, false);
    // A zero scroll delta with a 1/60 s step, so scroll containers update without moving.
    clay::update_scroll_containers(true, {0, 0}, 1.0f / 60.0f);
    clay::begin_layout();
    declare();
    const std::span<const clay::Render_Command> commands = clay::end_layout();
    // Copied, so queries made after the frame read commands_ rather than the engine's span.
    commands_.assign(commands.begin(), commands.end());
    // Unset again, so engine reports outside a frame are not added to this object.
    current_errors = nullptr;
}

bool Layout_Frames::has(std::string_view id, std::uint32_t index) const {
    clay::set_current_context(context_);
    return clay::get_element_data(clay::make_id(id, index)).found;
}

clay::Bounding_Box Layout_Frames::box(std::string_view id, std::uint32_t index) const {
    clay::set_current_context(context_);
    return clay::get_element_data(clay::make_id(id, index)).bounding_box;
}

// Takes the first rectangle command carrying the element's id, and falls back to gui::CLAY_NONE
// when there is none.
clay::Color Layout_Frames::background(std::string_view id, std::uint32_t index) const {
    const std::uint64_t value = clay::make_id(id, index).value;
    for (const clay::Render_Command& c : commands_) {
        if (c.id == value && c.type == clay::Render_Command_Type::Rectangle) return c.data.rectangle.background_color;
    }
    return gui::CLAY_NONE;
}

clay::Border_Data Layout_Frames::border(std::string_view id, std::uint32_t index) const {
    const std::uint64_t value = clay::make_id(id, index).value;
    for (const clay::Render_Command& c : commands_) {
        if (c.id == value && c.type == clay::Render_Command_Type::Border) return c.data.border;
    }
    return {};
}

// Keeps the z-index of the last command with the element's id, and 0 when no command has it.
std::int16_t Layout_Frames::layer(std::string_view id, std::uint32_t index) const {
    std::int16_t z = 0;
    const std::uint64_t value = clay::make_id(id, index).value;
    for (const clay::Render_Command& c : commands_) {
        if (c.id == value) z = c.z_index;
    }
    return z;
}

// Collects, in command order, the text commands on the element's own layer whose boxes lie within
// its box. A text of another element that overlaps this box on the same layer is also included.
std::vector<std::string> Layout_Frames::texts(std::string_view id, std::uint32_t index) const {
    std::vector<std::string> out;
    if (!has(id, index)) return out;
    const clay::Bounding_Box outer = box(id, index);
    const std::int16_t z = layer(id, index);
    for (const clay::Render_Command& c : commands_) {
        if (c.type == clay::Render_Command_Type::Text && c.z_index == z && inside(c.bounding_box, outer)) {
            out.emplace_back(c.data.text.text);
        }
    }
    return out;
}

// Same filter as texts(), but it stops at the first exact text match and returns a pointer into
// commands_, which holds only until the next frame() reassigns it.
const clay::Render_Command* Layout_Frames::text_in(std::string_view id, std::string_view text,
                                                   std::uint32_t index) const {
    if (!has(id, index)) return nullptr;
    const clay::Bounding_Box outer = box(id, index);
    const std::int16_t z = layer(id, index);
    for (const clay::Render_Command& c : commands_) {
        if (c.type == clay::Render_Command_Type::Text && c.z_index == z && c.data.text.text == text &&
            inside(c.bounding_box, outer)) {
            return &c;
        }
    }
    return nullptr;
}

std::string color_text(clay::Color c) {
    char buf[64];
    // %g drops trailing zeros, so 1.0 prints as 1 and 0.5 as 0.5; expectations must be written the
    // same way.
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", c.r, c.g, c.b, c.a);
    return buf;
}

// pages_count is fixed at two here. The sidebar width comes from sidebar_width with the breakpoint
// and the app's collapsed flag.
void declare_gui_frame(GUI_App_State& app, const Gui_Frame_Options& options) {
    Frame_Values fv;
    fv.bp = options.bp;
    fv.screen_w = options.screen_w;
    fv.sidebar_w = sidebar_width(options.bp, app.sidebar_collapsed, 0.0f);
    fv.has_fal_key = options.has_fal_key;
    fv.pages_count = 2;
    declare_frame(app, fv);
}

// Each flag appends an entry and replaces nothing, so calling it twice adds a second page and a
// second layout.
void stage_project(Comic_State& state, bool pages, bool images, bool layouts) {
    if (pages) state.script.pages.push_back(Page{.page_number = 1});
    if (images) state.panel_images["panel_001_001"] = Panel_Image{.url = "file:///tmp/p1.png"};
    if (layouts) state.page_layouts.push_back(Page_Layout{.page_number = 1, .pattern_id = "grid-2x2"});
}

namespace {
// The clock reads through the pointer on each call, so Manual_Clock::set changes the time later
// frames see without installing the platform again.
Desktop_Platform clock_platform(const double* now) {
    Desktop_Platform platform = headless_platform();
    platform.now = [now] { return *now; };
    return platform;
}
// The platform in place before the Manual_Clock was made; its destructor puts it back.
Desktop_Platform saved_platform;
}  // namespace

Manual_Clock::Manual_Clock() { saved_platform = install_desktop_platform(clock_platform(&now_)); }

Manual_Clock::~Manual_Clock() { install_desktop_platform(saved_platform); }

// The app state starts at clock time 100.0, the same value that Manual_Clock's now_ starts at.
Gui_Frames::Gui_Frames(float width, float height)
    : layout(width, height), app(new_gui_app_state(new_initial_state(), 100.0)) {
    // Fills options with the breakpoint and screen width for the starting size; the layout is
    // already sized by its constructor.
    resize(width, height);
}

void Gui_Frames::resize(float width, float height) {
    layout.resize(width, height);
    // The breakpoint takes whole pixels, so a width of 1279.9 is classed as 1279.
    options.bp = breakpoint(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    options.screen_w = static_cast<std::int32_t>(width);
}

// Every frame declares again from the same app state; no input or animation step runs between
// frames.
void Gui_Frames::frame(int n) {
    for (int i = 0; i < n; ++i) layout.frame([this] { declare_gui_frame(app, options); });
}

}  // namespace inkloom::test
