// A character description (Characters screen, a card's Edit) and a panel
// prompt (Panels screen, Edit Prompt) typed and not yet saved with the
// card's own Save, through the real views and the frame's clicks and typing:
// Ctrl+S, the Save button, the overwrite confirmation and autosave write the
// typed text into its own item first; Escape, the close request, New and
// Open ask while it is pending; Edit on another card writes it first.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adapters/storage.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/local_helpers.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

constexpr const char* SAVED = "./gui_project.comic.json";

Character character(const char* id, const char* description) {
    Character c;
    c.id = id;
    c.name = id;
    c.description = description;
    return c;
}

// One of the two edit fields: where its card is, and the text it edits.
struct Edit_Kind {
    const char* what;
    App_Screen screen;
    const char* edit_button;  // opens the edit on the first card
    const char* field;
    std::function<std::string(const Comic_State&)> stored;  // the first item's text in a project
    const char* original;  // the first item's text in the sample project
    const char* typed;     // the same once " REDSCARF" is typed at its end
};

const Edit_Kind DESCRIPTION{"character description", App_Screen::Characters, "btn_char_edit_hero", "field_char_desc",
                            [](const Comic_State& s) { return s.characters.at(0).description; }, "tall",
                            "tall REDSCARF"};
const Edit_Kind PROMPT{"panel prompt", App_Screen::Panels, "btn_panel_edit", "field_panel_prompt",
                       [](const Comic_State& s) { return find_script_panel(s.script, "p1")->description; },
                       "panel 1", "panel 1 REDSCARF"};

class Typed_Descriptions : public test::Offline_Folder_Test {
public:
    Typed_Descriptions() {
        Comic_State state = test::scripted(1, 2);  // no images: nothing is downloaded
        state.characters = {character("hero", "tall"), character("villain", "short")};
        app = new_gui_app_state(std::move(state), 0.0);
        driver.frames(2);
    }

    // A click on the element's centre, then frames to show its effect.
    void click(const std::string& id) {
        ASSERT_TRUE(driver.click_element(id)) << id;
        driver.frame();
        driver.frame();
    }
    Frame_Step ctrl(int key) { return driver.ctrl(key); }
    // The card's edit opened, End, " REDSCARF" typed, then a click on an
    // empty place: the field no longer has the keyboard, the text stays
    // typed and is not in the project yet.
    void type_into(const Edit_Kind& kind) {
        app.controller.active_screen = kind.screen;
        driver.frames(2);
        click(kind.edit_button);
        click(kind.field);
        driver.press(KEY_END);
        driver.frame();
        driver.type(" REDSCARF");
        driver.frame();
        click("PBarSpacer");
        ASSERT_EQ(app.selected_field, -1);
        ASSERT_EQ(kind.stored(app.controller.state), kind.original);
    }
    std::string on_disk(const Edit_Kind& kind) {
        const Result<Comic_State> loaded = load_project(SAVED);
        EXPECT_TRUE(is_ok(loaded.error)) << loaded.error.message;
        return is_ok(loaded.error) ? kind.stored(loaded.value) : std::string();
    }

    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Frame_Driver driver{app, 1280, 800};
};

// Ctrl+S, the Save button and Yes to the overwrite question write the typed
// text into its item before the save: the file holds it, nothing is left
// unsaved, and Escape then ends the window at once.
TEST_F(Typed_Descriptions, EverySaveWritesTheTypedTextFirst) {
    struct Save_Way {
        const char* what;
        std::function<void(Typed_Descriptions&)> save;
    };
    const Save_Way ways[] = {
        {"Ctrl+S", [](Typed_Descriptions& t) { t.ctrl(KEY_S); }},
        {"Save button", [](Typed_Descriptions& t) { t.click("btn_save"); }},
        {"overwrite confirmed",
         [](Typed_Descriptions& t) {
             ASSERT_TRUE(is_ok(save_project(SAVED, test::scripted(1, 1))));
             t.app.project_files = {};  // the file is another project's: Save asks
             t.app.project_path = SAVED;
             t.ctrl(KEY_S);
             ASSERT_EQ(t.app.pending_confirm, Pending_Confirm_Action::Overwrite_Project);
             t.driver.press(KEY_Y);
             t.driver.frame();
         }},
    };
    for (const Edit_Kind* kind : {&DESCRIPTION, &PROMPT}) {
        for (const Save_Way& way : ways) {
            SCOPED_TRACE(std::string(kind->what) + ", " + way.what);
            std::filesystem::remove(SAVED);
            app.project_files = {};
            app.project_path = SAVED;
            app.editing_char_id.clear();
            app.editing_panel_id.clear();
            app.controller.state.characters = {character("hero", "tall"), character("villain", "short")};
            find_script_panel(app.controller.state.script, "p1")->description = "panel 1";
            type_into(*kind);
            way.save(*this);
            EXPECT_EQ(app.status_msg, std::string("Saved project: ") + SAVED);
            EXPECT_EQ(kind->stored(app.controller.state), kind->typed);
            EXPECT_EQ(on_disk(*kind), kind->typed);
            EXPECT_FALSE(app.is_dirty);
        }
    }
    driver.press(KEY_ESCAPE);
    EXPECT_TRUE(driver.frame().end_session);
}

// Characters typed in the frame of a click that takes the field's text
// (the card's Save, the window's Save) are typed first: the item, and the
// file, hold them.
TEST_F(Typed_Descriptions, TheClickOfAFrameTakesTheTextTypedInIt) {
    struct Click_Case {
        const Edit_Kind* kind;
        const char* button;
        bool saves;  // writes the project file
    };
    const Click_Case cases[] = {
        {&DESCRIPTION, "btn_char_save_hero", false},
        {&PROMPT, "btn_panel_save", false},
        {&DESCRIPTION, "btn_save", true},
        {&PROMPT, "btn_save", true},
    };
    for (const Click_Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->what) + ", " + c.button);
        std::filesystem::remove(SAVED);
        app.project_files = {};
        app.project_path = SAVED;
        close_open_edits(app);
        app.controller.state.characters = {character("hero", "tall"), character("villain", "short")};
        find_script_panel(app.controller.state.script, "p1")->description = "panel 1";
        app.controller.active_screen = c.kind->screen;
        driver.frames(2);
        click(c.kind->edit_button);
        click(c.kind->field);
        driver.press(KEY_END);
        driver.frame();
        // The characters and the press in one frame.
        driver.type(" REDSCARF");
        ASSERT_TRUE(driver.click_element(c.button));
        driver.frame();
        driver.frame();
        EXPECT_EQ(c.kind->stored(app.controller.state), c.kind->typed);
        if (c.saves) {
            EXPECT_EQ(app.status_msg, std::string("Saved project: ") + SAVED);
            EXPECT_EQ(on_disk(*c.kind), c.kind->typed);
        }
    }
}

// Typed text not yet in its item is unsaved work on its own (the project is
// otherwise clean here): Escape, the close request, New and Open ask, and
// No keeps the typed text.
TEST_F(Typed_Descriptions, PendingTextAsksBeforeItIsDiscarded) {
    for (const Edit_Kind* kind : {&DESCRIPTION, &PROMPT}) {
        app.editing_char_id.clear();
        app.editing_panel_id.clear();
        type_into(*kind);
        for (const test::Discard_Way& c : test::DISCARD_WAYS) {
            SCOPED_TRACE(std::string(kind->what) + ", " + c.what);
            app.is_dirty = false;
            EXPECT_FALSE(driver.discard(c).end_session);
            EXPECT_TRUE(app.show_confirm_overlay);
            EXPECT_EQ(app.pending_confirm, c.asks);
            driver.press(KEY_N);
            driver.frame();
            EXPECT_FALSE(app.show_confirm_overlay);
            EXPECT_EQ(kind == &DESCRIPTION ? app.char_edit_text : app.panel_edit_text, kind->typed);
        }
    }
}

// Both texts pending at once: autosave writes each into its own item first.
TEST_F(Typed_Descriptions, AutosaveWritesTheTypedTextsFirst) {
    ASSERT_TRUE(app.autosave_enabled);
    type_into(DESCRIPTION);
    type_into(PROMPT);
    app.is_dirty = false;  // the typing alone is unsaved work
    platform.state().now = 60.0;
    driver.frame();
    EXPECT_EQ(app.status_msg, std::string("Autosaved: ") + SAVED);
    EXPECT_EQ(on_disk(DESCRIPTION), DESCRIPTION.typed);
    EXPECT_EQ(on_disk(PROMPT), PROMPT.typed);
    EXPECT_FALSE(app.is_dirty);
}

// Edit on another card writes the typed text into its own item, never into
// the other one, and the edit then shows the other item's own text.
TEST_F(Typed_Descriptions, EditOnAnotherCardWritesTheTypedTextIntoItsOwnItem) {
    type_into(DESCRIPTION);
    click("btn_char_edit_villain");
    EXPECT_EQ(app.controller.state.characters.at(0).description, "tall REDSCARF");
    EXPECT_EQ(app.controller.state.characters.at(1).description, "short");
    EXPECT_EQ(app.editing_char_id, "villain");
    EXPECT_EQ(app.char_edit_text, "short");
    EXPECT_EQ(app.status_msg, "Character description updated");

    type_into(PROMPT);
    click("btn_panels_next");
    click("btn_panel_edit");
    EXPECT_EQ(find_script_panel(app.controller.state.script, "p1")->description, "panel 1 REDSCARF");
    EXPECT_EQ(find_script_panel(app.controller.state.script, "p2")->description, "panel 2");
    EXPECT_EQ(app.editing_panel_id, "p2");
    EXPECT_EQ(app.panel_edit_text, "panel 2");
    EXPECT_EQ(app.status_msg, "Panel description updated");
    EXPECT_TRUE(app.is_dirty);
}

}  // namespace
}  // namespace inkloom
