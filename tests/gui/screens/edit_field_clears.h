#pragma once
// Ctrl+Backspace in the fields of the three editors (a bubble's text on the
// Bubbles screen, a character description after its card's Edit, a panel
// prompt after Edit Prompt), through the real views, clicks and keys of
// the program the test binary is built as: it empties the field that holds
// the keys, marks the project changed and leaves the item itself as it was
// until a save writes the edit; a second press says the field is empty, and
// typing goes on into the emptied field. With the editor's field not on the
// screen the press empties nothing.

#include <gtest/gtest.h>

#include <string>

#include "core/script_panels.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"

namespace inkloom::test {

struct Edit_Field_Case {
    const char* what;
    App_Screen screen;
    const char* open_button;  // "" when the field itself is clicked
    const char* field;
    std::string GUI_App_State::*text;
    const char* original;
};

inline void expect_ctrl_backspace_clears_the_edit_fields() {
    const Edit_Field_Case cases[] = {
        {"bubble text", App_Screen::Bubbles, "btn_bubble_auto_place", "field_bubble_text",
         &GUI_App_State::bubble_edit_text, "Hello there"},
        {"character description", App_Screen::Characters, "btn_char_edit_hero", "field_char_desc",
         &GUI_App_State::char_edit_text, "tall"},
        {"panel prompt", App_Screen::Panels, "btn_panel_edit", "field_panel_prompt", &GUI_App_State::panel_edit_text,
         "panel 1"},
    };
    for (const Edit_Field_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scoped_Fake_Platform platform;
        Comic_State state = laid_out(scripted(1, 2));  // no images: nothing is downloaded
        Character hero;
        hero.id = "hero";
        hero.name = "hero";
        hero.description = "tall";
        state.characters = {hero};
        state.script.pages[0].panels[0].dialogue = {{"hero", "Hello there", Bubble_Type::Normal, Emotion::Happy}};
        GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = c.screen;
        Frame_Driver driver{app, 1280, 800};
        driver.frames(2);
        const auto click = [&](const char* id) {
            ASSERT_TRUE(driver.click_element(id)) << id;
            driver.frames(2);
        };
        click(c.open_button);
        click(c.field);
        ASSERT_EQ(app.*c.text, c.original);
        app.is_dirty = false;

        driver.ctrl(KEY_BACKSPACE);
        EXPECT_EQ(app.status_msg, "Cleared selected field");
        EXPECT_EQ(app.*c.text, "");
        EXPECT_TRUE(app.is_dirty);
        driver.ctrl(KEY_BACKSPACE);
        EXPECT_EQ(app.status_msg, "Selected field already empty");
        driver.type("new words");
        driver.frame();
        EXPECT_EQ(app.*c.text, "new words");

        // Another screen shows no editor: its text stays.
        app.controller.active_screen = App_Screen::Story;
        driver.frames(2);
        driver.ctrl(KEY_BACKSPACE);
        EXPECT_EQ(app.status_msg, "Selected field already empty");
        EXPECT_EQ(app.*c.text, "new words");
    }
}

}  // namespace inkloom::test
