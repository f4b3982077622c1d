#pragma once
// The project states the screen tests walk through (empty, script only,
// with images, laid out) and a whole window laid out on one screen.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../sample_projects.h"
#include "support/layout_frames.h"

namespace inkloom::test {

// Two pages of three panels ("p1".."p6"), a title, two characters (Mira
// with a description, Oren without), dialogue on the first panel and Mira
// present in it.
inline Comic_State script_only() {
    Comic_State state = scripted(2, 3);
    state.script.title = "Bread on the Moon";
    Panel& first = state.script.pages[0].panels[0];
    first.characters_present = {"mira"};
    first.dialogue.push_back(Dialogue{.speaker_id = "mira", .text = "Is the oven warm?"});
    first.dialogue.push_back(Dialogue{.speaker_id = "oren", .text = "Not yet."});
    state.characters = {
        Character{.id = "mira", .name = "Mira", .role = Character_Role::Protagonist,
                  .description = "a baker with red hair"},
        Character{.id = "oren", .name = "Oren", .role = Character_Role::Antagonist},
    };
    state.script.characters = state.characters;
    return state;
}

inline Comic_State images() { return with_images(script_only()); }
// Laid out on two "grid-2x2" pages: p1..p4, then p5 and p6.
inline Comic_State layouts() {
    Comic_State state = images();
    Page_Layout first{.page_number = 1, .pattern_id = "grid-2x2", .width = 2480, .height = 3508};
    Page_Layout second = first;
    second.page_number = 2;
    for (int i = 1; i <= 6; ++i) {
        (i <= 4 ? first : second).panels.push_back(Page_Layout_Panel{.panel_id = "p" + std::to_string(i)});
    }
    state.page_layouts = {first, second};
    return state;
}

// The whole window on one screen of a project, tall enough that no screen
// is cut off (texts outside the window are not drawn), the toast gone.
class Screen_Frames : public Gui_Frames {
public:
    Screen_Frames(Comic_State state, App_Screen screen, float width = 1280, float height = 1600)
        : Gui_Frames(width, height) {
        app.controller.state = std::move(state);
        app.controller.active_screen = screen;
        clock.set(200.0);
    }
};

// A screen of a project and the ids it must and must not declare.
struct Ids_Case {
    const char* name;
    Comic_State state;
    App_Screen screen;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

inline void expect_ids(const std::vector<Ids_Case>& cases) {
    for (const Ids_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen_Frames g(c.state, c.screen);
        g.frame();
        for (const std::string& id : c.present) EXPECT_TRUE(g.layout.has(id)) << id;
        for (const std::string& id : c.absent) EXPECT_FALSE(g.layout.has(id)) << id;
        EXPECT_TRUE(g.layout.errors().empty());
    }
}

}  // namespace inkloom::test
