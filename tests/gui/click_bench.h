#pragma once
// Clicks for the dispatch without a window and without the views: the
// element of an id is declared alone in a layout of the real engine, the
// left button is pressed on it (what lies under the press found as a frame
// finds it), and process_clicks runs
// with the frame's values worked out from the state as the frame does.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/actions/click_dispatch.h"
#include "gui/actions/field_numbers.h"
#include "gui/actions/path_helpers.h"
#include "gui/runtime/press_targets.h"
#include "gui/types.h"
#include "layout_engine/engine_fixture.h"
#include "shared/config.h"

namespace inkloom::test {

class Click_Bench {
public:
    explicit Click_Bench(GUI_App_State& app) : app_(app) {}

    // What the frame would hand the dispatch for the current state.
    Frame_Values values() const {
        Frame_Values fv;
        const Comic_State& state = app_.controller.state;
        const Config cfg = load_config();
        fv.has_deepseek_key = !cfg.deepseek_api_key.empty();
        fv.has_fal_key = !cfg.fal_api_key.empty();
        fv.interaction_locked = locked;
        fv.pages_count = parse_pages_or_default(app_.local_script_pages, 2);
        fv.autosave_secs = parse_autosave_interval(app_.autosave_interval_text, 20);
        fv.shift_down = shift;
        fv.can_generate_panels = !state.script.pages.empty();
        fv.can_layout = !state.panel_images.empty();
        fv.can_export = !state.page_layouts.empty() && !state.panel_images.empty();
        fv.project_path_ok = project_path_is_normalized(app_.project_path);
        fv.export_path_ok = export_path_matches_format(app_.export_path, app_.export_format);
        return fv;
    }

    // The element (label, index) alone under the pointer; one dispatch.
    void click(std::string_view label, std::uint32_t index = 0) {
        const std::string owned(label);
        engine_.frame([&] {
            clay::Element e({.id = clay::make_id(owned, index),
                             .layout = {.sizing = {clay::fixed(100), clay::fixed(40)}}});
        });
        press_at(10, 10);
    }

    // The left button pressed at (x, y) over the layout on screen: its
    // picture drawn, the press read while it showed and placed in it, and
    // the frame's clicks acting on it (frame_buttons), as a frame does.
    void press_at(float x, float y) {
        clay::set_pointer_state({x, y}, true);
        ++app_.frame_count;
        note_frame_shown(app_, 1000, 800);
        Frame_Input in;
        in.screen_w = 1000;
        in.screen_h = 800;
        in.mouse_x = x;
        in.mouse_y = y;
        in.add_event(button_event(MOUSE_BUTTON_LEFT, false, x, y));
        in.read_events(latest_shown_frame(app_), [&](const Input_Event& e, Under_Point& under) { place_event(app_, e, under); });
        process_clicks(app_, frame_buttons(in, 1, 0), values());
        engine_.frame([] {});
    }

    // A dispatch without any click, with these keys pressed.
    void keys(std::initializer_list<int> pressed) {
        Frame_Input in;
        for (int key : pressed) {
            in.add_event(key_event(key));
            in.keys_down.set(static_cast<std::size_t>(key));
        }
        process_clicks(app_, in, values());
    }

    bool shift = false;
    bool locked = false;

private:
    GUI_App_State& app_;
    clay::testing::Engine engine_{{}, {1000, 800}};
};

}  // namespace inkloom::test
