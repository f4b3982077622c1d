#pragma once
// A desktop window of 800 x 600 without a window: its element boxes from the
// record end-to-end tests read, and the check that every screen fits it.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../screens/screen_states.h"
#include "gui/runtime/element_boxes.h"

namespace inkloom::test {

inline constexpr float SMALL_W = 800;
inline constexpr float SMALL_H = 600;

struct Box {
    std::string label;
    int index = 0;
    float x = 0, y = 0, w = 0, h = 0;
};

// Every element box of the last frame, from the record end-to-end tests read.
inline std::vector<Box> element_boxes(const GUI_App_State& app) {
    std::vector<Box> boxes;
    std::istringstream lines(element_boxes_text(app));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Box b;
        if (words >> b.label >> b.index >> b.x >> b.y >> b.w >> b.h) boxes.push_back(b);
    }
    return boxes;
}

inline std::string box_text(const Box& b) {
    std::ostringstream s;
    s << b.label << " " << b.index << " at " << b.x << "," << b.y << " size " << b.w << "x" << b.h;
    return s.str();
}

inline bool inside_width(const Box& b, float width) { return b.x >= -0.5f && b.x + b.w <= width + 0.5f; }
inline bool inside_height(const Box& b, float height) { return b.y >= -0.5f && b.y + b.h <= height + 0.5f; }

// The bars' buttons, the ones the click dispatch knows by id.
inline const char* const BAR_BUTTONS[] = {"btn_mode_casual", "btn_mode_pro", "btn_new",      "btn_open",
                                   "btn_save",        "btn_next",     "btn_script",   "btn_panels",
                                   "btn_layout",      "btn_export",   "btn_auto",     "btn_autosave_toggle"};

// The Story screen's chip rows scroll sideways: a chip past the row's edge
// is cut there, where it shows.
inline bool in_chip_row(const std::string& label) {
    for (const char* prefix : {"btn_genre_", "btn_style_", "btn_aud_"}) {
        if (label.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

struct Screen_Case {
    const char* name;
    Comic_State state;
    App_Screen screen;
    const char* status;
};

// Every screen at 800 x 600 (with and without the image-service key's FAL
// chip, with a short and a long status): every element inside the window's
// width but the chips of the Story screen's rows, which scroll sideways; the
// sidebar, the bars and the workspace inside the window; every button of
// the bars whole inside it.
inline void expect_every_screen_fits_a_small_window() {
    const std::string long_status = "Kept your changes to the script and the characters: the new script was not applied";
    const Screen_Case cases[] = {
        {"story", new_initial_state(), App_Screen::Story, "GUI ready"},
        {"story, long status", new_initial_state(), App_Screen::Story, long_status.c_str()},
        {"script", script_only(), App_Screen::Script, "Screen: Script"},
        {"characters", script_only(), App_Screen::Characters, "Screen: Characters"},
        {"panels", images(), App_Screen::Panels, "Screen: Panels"},
        {"layout", layouts(), App_Screen::Layout, "Screen: Layout"},
        {"bubbles", layouts(), App_Screen::Bubbles, "Screen: Bubbles"},
        {"export", layouts(), App_Screen::Export, long_status.c_str()},
        {"community", layouts(), App_Screen::Community, "Screen: Community"},
    };
    for (const bool fal_key : {false, true}) {
        for (const Screen_Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fal_key ? ", with the image-service key" : ""));
            Screen_Frames g(c.state, c.screen, SMALL_W, SMALL_H);
            g.options.has_fal_key = fal_key;
            g.app.status_msg = c.status;
            g.frame(3);
            EXPECT_TRUE(g.layout.errors().empty());
            for (const Box& b : element_boxes(g.app)) {
                if (in_chip_row(b.label)) continue;
                EXPECT_TRUE(inside_width(b, SMALL_W)) << box_text(b);
            }
            for (const char* id : {"Sidebar", "PipelineBar", "Workspace", "BottomBar"}) {
                ASSERT_TRUE(g.layout.has(id)) << id;
                const clay::Bounding_Box b = g.layout.box(id);
                EXPECT_TRUE(inside_height(Box{id, 0, b.x, b.y, b.width, b.height}, SMALL_H)) << id;
            }
            std::vector<const char*> buttons(std::begin(BAR_BUTTONS), std::end(BAR_BUTTONS));
            if (fal_key) buttons.push_back("btn_fal_panels");
            for (const char* id : buttons) {
                ASSERT_TRUE(g.layout.has(id)) << id;
                const clay::Bounding_Box b = g.layout.box(id);
                const Box box{id, 0, b.x, b.y, b.width, b.height};
                EXPECT_TRUE(inside_width(box, SMALL_W) && inside_height(box, SMALL_H)) << box_text(box);
            }
        }
    }
}

}  // namespace inkloom::test
