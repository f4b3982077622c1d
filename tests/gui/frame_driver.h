#pragma once
// Drives the desktop frame with lists of events and no window: each frame()
// runs frame_update on the events added since (keys, characters, button
// presses and releases, wheel notches) and the held keys and pointer, counts
// its picture as drawn (note_frame_shown) and clears the one-frame input.
// Events the frame did not take (and those past the snapshot's room) come
// first in the next frame, as the window's event watch gives them. The
// layout engine gets a context of its own with a fixed-width text measure;
// the errors it reports are kept.

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gui/runtime/press_targets.h"
#include "gui/runtime/runtime.h"
#include "layout_engine/layout_engine.h"
#include "support/held_modifiers.h"

namespace inkloom::test {

class Frame_Driver {
public:
    explicit Frame_Driver(GUI_App_State& app, std::int32_t width = 1280, std::int32_t height = 800)
        : app_(app), memory_(clay::min_memory_size()) {
        input_.screen_w = width;
        input_.screen_h = height;
        input_.dt = 1.0f / 60.0f;
        clay::initialize(memory_, clay::Dimensions{static_cast<float>(width), static_cast<float>(height)},
                         {[](const clay::Error_Data& error) {
                              static_cast<Frame_Driver*>(error.user_data)->errors_.push_back(error.type);
                          },
                          this});
        clay::set_measure_text_function(
            [](std::string_view text, const clay::Text_Config& config, void*) {
                return clay::Dimensions{static_cast<float>(text.size()) * config.font_size * 0.5f,
                                        static_cast<float>(config.font_size)};
            },
            nullptr);
    }
    ~Frame_Driver() { clay::set_current_context(nullptr); }
    Frame_Driver(const Frame_Driver&) = delete;
    Frame_Driver& operator=(const Frame_Driver&) = delete;

    // The element's box in the latest layout; found false when it was not declared.
    static clay::Element_Data element(std::string_view label, std::uint32_t index = 0) {
        return clay::get_element_data(clay::make_id(label, index));
    }

    // One frame; what it wrote of the layout trace is kept in last_trace()
    // (empty when it wrote nothing) and added to trace_log().
    Frame_Step frame() {
        errors_.clear();
        std::FILE* sink = std::tmpfile();
        const Frame_Step step = frame_update(app_, input_, sink);
        // Its picture counts as drawn: the events added from now on were made while it showed.
        note_frame_shown(app_, input_.screen_w, input_.screen_h);
        trace_.clear();
        if (sink != nullptr) {
            std::rewind(sink);
            char buf[512];
            while (std::fgets(buf, sizeof buf, sink) != nullptr) trace_ += buf;
            std::fclose(sink);
        }
        trace_log_ += trace_;
        std::vector<Input_Event> waiting(input_.events.begin() + static_cast<std::ptrdiff_t>(step.events_taken),
                                       input_.events.begin() + static_cast<std::ptrdiff_t>(input_.event_count));
        waiting.insert(waiting.end(), overflow_.begin(), overflow_.end());
        overflow_.clear();
        clear_one_frame_input();
        for (const Input_Event& e : waiting) add_event(e);
        return step;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the export that runs beside them has ended and its end
    // was taken in, within a generous deadline; false when it still runs.
    bool frames_until_export_ends(std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (app_.export_job.run) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        return true;
    }

    // One frame with the key pressed while Control is held.
    Frame_Step ctrl(int key) {
        hold(KEY_LEFT_CONTROL);
        press(key);
        const Frame_Step step = frame();
        release(KEY_LEFT_CONTROL);
        return step;
    }
    // One frame in which the user tries to discard the project in the given way.
    Frame_Step discard(const struct Discard_Way& way);

    void resize(std::int32_t width, std::int32_t height) {
        input_.screen_w = width;
        input_.screen_h = height;
    }
    void set_dt(float dt) { input_.dt = dt; }
    // The key goes down in the next frame, with the modifiers held now; it
    // comes up after that frame unless keep_held, then it stays down until
    // release().
    void press(int key, bool keep_held = false) {
        const auto k = static_cast<std::size_t>(key);
        input_.keys_down.set(k);
        if (!keep_held) taps_.set(k);
        add_event(key_with_held_modifiers(input_, key));
    }
    void hold(int key) { input_.keys_down.set(static_cast<std::size_t>(key)); }
    void release(int key) { input_.keys_down.reset(static_cast<std::size_t>(key)); }
    void move_mouse(float x, float y) {
        input_.mouse_x = x;
        input_.mouse_y = y;
    }
    // The left button goes down and up at (x, y), two events at the end of
    // the next frame's: the frame takes the press, the next one its release.
    void click_at(float x, float y) {
        move_mouse(x, y);
        add_event(button_event(MOUSE_BUTTON_LEFT, false, x, y));
        add_event(button_event(MOUSE_BUTTON_LEFT, true, x, y));
    }
    // A wheel notch (positive: away from the user) at (x, y), at the end of
    // the next frame's events.
    void notch_at(float x, float y, float notches = 1.0f) { add_event(wheel_event(0.0f, notches, x, y)); }
    // The left button pressed on the centre of the element's latest box (it
    // comes up a frame later); false when the element was not declared.
    bool click_element(std::string_view label) {
        const clay::Element_Data e = element(label);
        if (e.found) click_at(e.bounding_box.x + e.bounding_box.width / 2, e.bounding_box.y + e.bounding_box.height / 2);
        return e.found;
    }
    void type(const std::string& ascii) {
        for (const char c : ascii) add_event(text_event(static_cast<unsigned char>(c)));
    }
    // An event at the end of the next frame's (the frames after, past its room).
    void add_event(const Input_Event& e) {
        if (!overflow_.empty() || !input_.add_event(e)) overflow_.push_back(e);
    }
    // Events waiting past the next frame's room.
    std::size_t events_waiting() const { return overflow_.size(); }

    Frame_Input& input() { return input_; }
    const std::string& last_trace() const { return trace_; }
    const std::string& trace_log() const { return trace_log_; }
    // Error kinds the layout engine reported in the last frame.
    const std::vector<clay::Error_Type>& errors() const { return errors_; }

private:
    void clear_one_frame_input() {
        input_.keys_down &= ~taps_;
        taps_.reset();
        input_.keys_released.reset();
        input_.event_count = 0;
    }

    GUI_App_State& app_;
    std::vector<std::byte> memory_;
    Frame_Input input_;
    std::string trace_;
    std::string trace_log_;
    std::bitset<FRAME_KEY_COUNT> taps_;
    std::vector<clay::Error_Type> errors_;
    std::vector<Input_Event> overflow_;
};

// The ways to discard the project and the question each opens while
// something would be lost.
struct Discard_Way {
    const char* what;
    int key;  // KEY_NULL: the window's close request
    bool ctrl;
    Pending_Confirm_Action asks;
};
inline constexpr Discard_Way DISCARD_WAYS[] = {
    {"Escape", KEY_ESCAPE, false, Pending_Confirm_Action::Leave_Session},
    {"close request", KEY_NULL, false, Pending_Confirm_Action::Leave_Session},
    {"Ctrl+N", KEY_N, true, Pending_Confirm_Action::Reset_Project},
    {"Ctrl+O", KEY_O, true, Pending_Confirm_Action::Open_Project},
};

inline Frame_Step Frame_Driver::discard(const Discard_Way& way) {
    if (way.key == KEY_NULL) {
        input_.close_asked = true;
        const Frame_Step step = frame();
        input_.close_asked = false;
        return step;
    }
    if (way.ctrl) return ctrl(way.key);
    press(way.key);
    return frame();
}

}  // namespace inkloom::test
