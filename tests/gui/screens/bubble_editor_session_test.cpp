// A user's session on the Bubbles screen, through the real views and the
// frame's clicks and typing: bubbles placed from the panel's dialogue, one
// added, its text edited, its type changed, another deleted; every change
// marks the project dirty, and the saved project reads back the same bubbles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/storage.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Bubble_Editor_Session : public test::Offline_Folder_Test {
protected:
    Bubble_Editor_Session() {
        Comic_State state = test::laid_out(test::scripted(1, 2));
        Panel& panel = state.script.pages[0].panels[0];
        panel.dialogue = {{"hero", "Hello there", Bubble_Type::Normal, Emotion::Happy},
                          {"villain", "Go away", Bubble_Type::Shout, Emotion::Angry}};
        panel.caption = "Meanwhile, on the moon";
        app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = App_Screen::Bubbles;
        driver.frames(2);
    }

    // A click on the element's centre, then a frame to show its effect.
    void click(const std::string& id) {
        ASSERT_TRUE(driver.click_element(id)) << id;
        driver.frame();
        driver.frame();
    }
    // The step changes the project: it is marked dirty and reports `status`.
    void expect_change(const std::string& id, const std::string& status) {
        SCOPED_TRACE(id);
        app.is_dirty = false;
        click(id);
        EXPECT_TRUE(app.is_dirty);
        EXPECT_EQ(app.status_msg, status);
    }
    const std::vector<Speech_Bubble>& bubbles() { return app.controller.state.speech_bubbles.at("p1"); }

    Frame_Step ctrl(int key) { return driver.ctrl(key); }
    // The texts the bubble text field shows in a new frame.
    std::vector<std::string> shown_in_field() {
        const Frame_Step step = driver.frame();
        const clay::Element_Data field = test::Frame_Driver::element("field_bubble_text");
        std::vector<std::string> out;
        for (const clay::Render_Command& c : step.commands) {
            const clay::Bounding_Box& b = c.bounding_box;
            const clay::Bounding_Box& f = field.bounding_box;
            if (c.type == clay::Render_Command_Type::Text && b.x >= f.x && b.y >= f.y &&
                b.x + b.width <= f.x + f.width && b.y + b.height <= f.y + f.height) {
                out.emplace_back(c.data.text.text);
            }
        }
        return out;
    }
    // Auto-placed bubbles, the first one's field clicked, " EXTRA WORDS"
    // typed at the end of its text.
    void type_into_the_first_bubble() {
        click("btn_bubble_auto_place");
        click("field_bubble_text");
        driver.press(KEY_END);
        driver.frame();
        driver.type(" EXTRA WORDS");
        driver.frame();
        ASSERT_EQ(app.bubble_edit_text, "Hello there EXTRA WORDS");
    }
    std::string first_bubble_on_disk() {
        const Result<Comic_State> loaded = load_project("./gui_project.comic.json");
        EXPECT_TRUE(is_ok(loaded.error)) << loaded.error.message;
        return is_ok(loaded.error) ? loaded.value.speech_bubbles.at("p1")[0].text : std::string();
    }

    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Frame_Driver driver{app, 1280, 800};
};

TEST_F(Bubble_Editor_Session, PlaceAddEditRetypeDeleteAndSave) {
    expect_change("btn_bubble_auto_place", "Auto-placed 3 bubbles");
    ASSERT_EQ(bubbles().size(), 3u);
    EXPECT_EQ(bubbles()[0].text, "Hello there");
    EXPECT_EQ(bubbles()[1].type, Bubble_Type::Shout);

    expect_change("btn_bubble_add", "Added bubble");
    ASSERT_EQ(bubbles().size(), 4u);
    click("bubble_row_3");
    EXPECT_EQ(app.summary_opts.bubble_edit_cursor, 3);

    // Edit its text in the field: replace "New bubble" by typing.
    click("field_bubble_text");
    EXPECT_EQ(app.selected_field, 7);
    EXPECT_EQ(app.bubble_edit_text, "New bubble");
    for (int i = 0; i < 10; ++i) {
        driver.press(KEY_BACKSPACE);
        driver.frame();
    }
    driver.type("Look out!");
    driver.frame();
    EXPECT_EQ(app.bubble_edit_text, "Look out!");
    EXPECT_EQ(bubbles()[3].text, "New bubble") << "nothing is stored before Save";
    expect_change("btn_bubble_save_text", "Bubble updated");
    EXPECT_EQ(bubbles()[3].text, "Look out!");
    EXPECT_EQ(app.selected_field, 0);

    expect_change("btn_btype_1", "Bubble updated");
    EXPECT_EQ(bubbles()[3].type, Bubble_Type::Thought);
    EXPECT_EQ(bubbles()[3].text, "Look out!");

    expect_change("btn_bubble_right", "Bubble repositioned");
    EXPECT_FLOAT_EQ(bubbles()[3].position.x, 0.15f);

    click("bubble_row_0");
    expect_change("btn_bubble_delete_0", "Deleted bubble");
    ASSERT_EQ(bubbles().size(), 3u);
    EXPECT_EQ(bubbles()[0].text, "Go away");
    EXPECT_EQ(app.summary_opts.bubble_edit_cursor, 0);

    click("btn_save");
    EXPECT_EQ(app.status_msg, "Saved project: ./gui_project.comic.json");
    EXPECT_FALSE(app.is_dirty);
    const Result<Comic_State> loaded = load_project("./gui_project.comic.json");
    ASSERT_TRUE(is_ok(loaded.error)) << loaded.error.message;
    EXPECT_EQ(loaded.value.speech_bubbles, app.controller.state.speech_bubbles);
    ASSERT_EQ(loaded.value.speech_bubbles.at("p1").size(), 3u);
    EXPECT_EQ(loaded.value.speech_bubbles.at("p1")[2].text, "Look out!");
    EXPECT_EQ(loaded.value.speech_bubbles.at("p1")[2].type, Bubble_Type::Thought);
}

// Typed bubble text is kept when the field loses the keyboard (the field
// shows it, and shows it again when clicked), and Ctrl+S writes it into its
// bubble before it saves, so the file holds it and nothing is left unsaved.
TEST_F(Bubble_Editor_Session, TypedTextSurvivesAClickElsewhereAndCtrlSSavesIt) {
    type_into_the_first_bubble();
    click("BubblesDetailHeader");
    EXPECT_EQ(app.selected_field, -1);
    EXPECT_EQ(shown_in_field(), std::vector<std::string>{"Hello there EXTRA WORDS"});
    EXPECT_EQ(bubbles()[0].text, "Hello there");

    click("field_bubble_text");
    EXPECT_EQ(app.selected_field, 7);
    EXPECT_EQ(app.bubble_edit_text, "Hello there EXTRA WORDS");

    ctrl(KEY_S);
    EXPECT_EQ(app.status_msg, "Saved project: ./gui_project.comic.json");
    EXPECT_EQ(bubbles()[0].text, "Hello there EXTRA WORDS");
    EXPECT_EQ(first_bubble_on_disk(), "Hello there EXTRA WORDS");
    EXPECT_FALSE(app.is_dirty);
    // Nothing is left to lose: Escape ends the session at once.
    driver.press(KEY_ESCAPE);
    EXPECT_TRUE(driver.frame().end_session);
}

TEST_F(Bubble_Editor_Session, AutosaveWritesTheTypedTextIntoItsBubbleFirst) {
    ASSERT_TRUE(app.autosave_enabled);
    type_into_the_first_bubble();
    platform.state().now = 60.0;
    driver.frame();
    EXPECT_EQ(app.status_msg, "Autosaved: ./gui_project.comic.json");
    EXPECT_EQ(first_bubble_on_disk(), "Hello there EXTRA WORDS");
    EXPECT_FALSE(app.is_dirty);
}

// Typed text not yet in its bubble is unsaved work on its own (the project
// is otherwise clean here): New, Open, Escape and the close request ask.
TEST_F(Bubble_Editor_Session, PendingTextAsksBeforeItIsDiscarded) {
    type_into_the_first_bubble();
    click("BubblesDetailHeader");
    for (const test::Discard_Way& c : test::DISCARD_WAYS) {
        SCOPED_TRACE(c.what);
        app.is_dirty = false;
        EXPECT_FALSE(driver.discard(c).end_session);
        EXPECT_TRUE(app.show_confirm_overlay);
        EXPECT_EQ(app.pending_confirm, c.asks);
        driver.press(KEY_N);
        driver.frame();
        EXPECT_FALSE(app.show_confirm_overlay);
        EXPECT_EQ(app.bubble_edit_text, "Hello there EXTRA WORDS");
    }
}

// Moving the bubble editor to another bubble writes the typed text into its
// own bubble first.
TEST_F(Bubble_Editor_Session, MovingToAnotherBubbleWritesTheTypedText) {
    for (const char* id : {"bubble_row_1", "btn_bubbles_next_panel", "btn_bubbles_next_page"}) {
        SCOPED_TRACE(id);
        app.controller.state.speech_bubbles.clear();
        app.summary_opts = {};
        type_into_the_first_bubble();
        click(id);
        EXPECT_EQ(bubbles()[0].text, "Hello there EXTRA WORDS");
        EXPECT_TRUE(app.editing_bubble.panel_id.empty());
        EXPECT_EQ(app.status_msg, "Bubble updated");
    }
    EXPECT_EQ(bubbles()[1].text, "Go away");
}

TEST_F(Bubble_Editor_Session, AnEditNeverLandsOnAnotherBubble) {
    click("btn_bubble_auto_place");
    click("field_bubble_text");
    driver.type(" friend");
    driver.frame();
    ASSERT_EQ(app.bubble_edit_text, "Hello there friend");

    // The page layouts are replaced while the edit is open (F7 lays the
    // pages out anew); the editor now shows another panel's bubbles. The
    // typed text went into its own bubble, and only there.
    app.controller.state.page_layouts[0].panels.erase(app.controller.state.page_layouts[0].panels.begin());
    driver.frame();
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_TRUE(app.editing_bubble.panel_id.empty());
    EXPECT_EQ(bubbles()[0].text, "Hello there friend");
    click("btn_bubble_add");
    click("btn_bubble_save_text");
    EXPECT_EQ(bubbles()[0].text, "Hello there friend");
    EXPECT_EQ(app.controller.state.speech_bubbles.at("p2")[0].text, "New bubble");

    // Moving to another bubble closes the edit too.
    app.summary_opts.bubble_panel_cursor = 0;
    app.controller.state.page_layouts = test::laid_out(test::scripted(1, 2)).page_layouts;
    driver.frame();
    click("field_bubble_text");
    ASSERT_EQ(app.selected_field, 7);
    app.summary_opts.bubble_edit_cursor = 1;
    driver.frame();
    EXPECT_EQ(app.selected_field, 0);
    driver.type("stray");
    driver.frame();
    click("btn_bubble_save_text");
    EXPECT_EQ(bubbles()[0].text, "Hello there friend");
    EXPECT_EQ(bubbles()[1].text, "Go away");
}

}  // namespace
}  // namespace inkloom
