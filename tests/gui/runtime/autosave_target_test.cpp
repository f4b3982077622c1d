// Where the window's autosave writes while a new project path is typed, on
// scripted frames: a project opened from a/small.comic.json, its idea
// changed, F12, Ctrl+Backspace and "zz" typed into the project path field.
// Autosave goes on writing a/small.comic.json (said once) until the typed
// path is confirmed; an empty field never becomes the target.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adapters/storage.h"
#include "core/state.h"
#include "gui/actions/app_actions.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

constexpr const char* OWN_FILE = "a/small.comic.json";
constexpr const char* TYPED_FILE = "zz.comic.json";

Comic_State story(const std::string& idea) {
    Comic_State state = new_initial_state();
    state.story_idea = idea;
    return state;
}

class Autosave_Target : public test::Offline_Folder_Test {
public:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Frame_Driver d{app};
    double now = 0.0;

    // The opened project changed, and "zz" typed in place of its path.
    void open_and_type_a_new_path() {
        fs::remove_all("a");
        fs::remove(TYPED_FILE);
        fs::remove("gui_project.comic.json");
        fs::create_directories("a");
        ASSERT_TRUE(is_ok(save_project(OWN_FILE, story("small"))));
        now = 0.0;
        platform.state().now = now;
        app = new_gui_app_state(new_initial_state(), 0.0);
        app.project_path = OWN_FILE;
        ASSERT_EQ(open_app_project(app).rfind("Opened project", 0), 0u);
        d.frames(2);
        change("edited");
        app.selected_field = -1;
        d.frame();
        key(KEY_F12);
        chord({KEY_LEFT_CONTROL}, KEY_BACKSPACE);
        d.type("zz");
        d.frame();
        ASSERT_EQ(app.project_path, "zz");
    }
    void chord(std::initializer_list<int> modifiers, int key) {
        for (int m : modifiers) d.hold(m);
        d.press(key);
        d.frame();
        for (int m : modifiers) d.release(m);
    }
    void key(int k) { chord({}, k); }
    void click(const std::string& id) {
        ASSERT_TRUE(d.click_element(id)) << id;
        d.frame();
    }
    void change(const std::string& idea) {
        app.controller.state.story_idea = idea;
        app.is_dirty = true;
    }
    // The interval passes: the frames that follow may autosave.
    void autosave_falls_due() {
        now += 25.0;
        platform.state().now = now;
        d.frames(2);
    }
    std::string idea_in(const std::string& path) {
        const Result<Comic_State> loaded = load_project(path);
        return loaded.is_ok() ? loaded.value.story_idea : "(" + loaded.error.message + ")";
    }
};

TEST_F(Autosave_Target, AutosaveWritesTheProjectsFileWhileANewPathIsTyped) {
    open_and_type_a_new_path();
    autosave_falls_due();
    EXPECT_EQ(app.status_msg,
              "Autosaved: a/small.comic.json (the project's file, while a new path is typed; Enter confirms it)");
    EXPECT_EQ(idea_in(OWN_FILE), "edited");
    EXPECT_FALSE(app.is_dirty);
    EXPECT_EQ(app.project_path, "zz");
    EXPECT_EQ(app.selected_field, 5);

    const std::int64_t said = app.action_log.count;
    change("edited again");
    autosave_falls_due();
    EXPECT_EQ(app.status_msg, "Autosaved: a/small.comic.json");  // said once
    EXPECT_EQ(app.action_log.count, said + 1);
    EXPECT_EQ(idea_in(OWN_FILE), "edited again");
    EXPECT_FALSE(fs::exists(TYPED_FILE));
}

// Enter, Ctrl+S and leaving the field (another field, a click elsewhere)
// confirm the typed path: from then on autosave writes there. Typing on, or
// leaving the field empty, confirms nothing: the project's own file stays
// the target, and no file is written under the default name.
TEST_F(Autosave_Target, OnlyAConfirmedPathBecomesTheTarget) {
    struct Case {
        const char* what;
        std::function<void(Autosave_Target&)> act;
        const char* target;
    };
    const Case cases[] = {
        {"Enter", [](Autosave_Target& t) { t.key(KEY_ENTER); }, TYPED_FILE},
        {"keypad Enter", [](Autosave_Target& t) { t.key(KEY_KP_ENTER); }, TYPED_FILE},
        {"Ctrl+S", [](Autosave_Target& t) { t.chord({KEY_LEFT_CONTROL}, KEY_S); }, TYPED_FILE},
        {"F1: another field", [](Autosave_Target& t) { t.key(KEY_F1); }, TYPED_FILE},
        {"a click elsewhere", [](Autosave_Target& t) { t.click("PBarSpacer"); }, TYPED_FILE},
        {"typing on",
         [](Autosave_Target& t) {
             t.d.type("q");
             t.d.frame();
         },
         OWN_FILE},
        {"cleared and left",
         [](Autosave_Target& t) {
             t.chord({KEY_LEFT_CONTROL}, KEY_BACKSPACE);
             t.click("PBarSpacer");
         },
         OWN_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_and_type_a_new_path();
        c.act(*this);
        change("after");
        autosave_falls_due();
        EXPECT_EQ(idea_in(c.target), "after");
        EXPECT_FALSE(app.is_dirty);
        if (std::string(c.target) == TYPED_FILE) {
            EXPECT_EQ(idea_in(OWN_FILE), "small");  // the project was never autosaved there meanwhile
        } else {
            EXPECT_FALSE(fs::exists(TYPED_FILE));
            EXPECT_FALSE(fs::exists("zzq.comic.json"));
        }
        EXPECT_FALSE(fs::exists("gui_project.comic.json"));
    }
}

// A project never saved has no file of its own: while another path is typed
// autosave waits (the window does not wake for it), and writes once the
// path is confirmed.
TEST_F(Autosave_Target, AProjectNeverSavedWaitsForAConfirmedPath) {
    app.selected_field = -1;
    d.frame();
    key(KEY_F12);
    chord({KEY_LEFT_CONTROL}, KEY_BACKSPACE);
    d.type("fresh");
    d.frame();
    change("new");
    autosave_falls_due();
    EXPECT_TRUE(app.is_dirty);
    EXPECT_TRUE(test::folder_entries(".").empty());

    key(KEY_ENTER);
    autosave_falls_due();
    EXPECT_EQ(app.status_msg, "Autosaved: fresh.comic.json");
    EXPECT_EQ(idea_in("fresh.comic.json"), "new");
}

}  // namespace
}  // namespace inkloom
