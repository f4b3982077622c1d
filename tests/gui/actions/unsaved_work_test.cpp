// What counts as a change of the project, through the window's frames:
// everything the project file keeps (the Casual or Pro mode, the story
// texts, the chips) marks it changed, so Escape asks before the session
// ends; what the file does not keep (the autosave interval, the paths, the
// window's export format) leaves a clean project clean.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/state.h"
#include "gui/actions/unsaved_work.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Unsaved_Work : public test::Offline_Folder_Test {
public:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    test::Frame_Driver d{app};

    void click(const std::string& id) {
        ASSERT_TRUE(d.click_element(id)) << id;
        d.frame();
    }
    void chord(std::initializer_list<int> modifiers, int key) {
        for (int m : modifiers) d.hold(m);
        d.press(key);
        d.frame();
        for (int m : modifiers) d.release(m);
    }
    void type_into(const std::string& field, const std::string& text) {
        click(field);
        d.type(text);
        d.frame();
    }
};

TEST_F(Unsaved_Work, OnlyWhatTheProjectFileKeepsCountsAsAChange) {
    struct Case {
        const char* what;
        std::function<void(Unsaved_Work&)> act;
        bool changed;
    };
    const Case cases[] = {
        {"Pro", [](Unsaved_Work& t) { t.click("btn_mode_pro"); }, true},
        {"Casual while Casual", [](Unsaved_Work& t) { t.click("btn_mode_casual"); }, false},
        {"story idea typed", [](Unsaved_Work& t) { t.type_into("field_idea", "a storm"); }, true},
        {"genre chip", [](Unsaved_Work& t) { t.click("btn_genre_horror"); }, true},
        {"page count typed", [](Unsaved_Work& t) { t.type_into("field_pages", "5"); }, false},
        {"Ctrl+- (interval)", [](Unsaved_Work& t) { t.chord({KEY_LEFT_CONTROL}, KEY_MINUS); }, false},
        {"Ctrl+0 (helper fields)", [](Unsaved_Work& t) { t.chord({KEY_LEFT_CONTROL}, KEY_ZERO); }, false},
        {"export path typed", [](Unsaved_Work& t) { t.type_into("field_export", "x"); }, false},
        {"project path typed", [](Unsaved_Work& t) { t.type_into("field_project", "x"); }, false},
        {"Ctrl+Backspace on the export path",
         [](Unsaved_Work& t) {
             t.click("field_export");
             t.chord({KEY_LEFT_CONTROL}, KEY_BACKSPACE);
         },
         false},
        {"Ctrl+Shift+P (export preset)",
         [](Unsaved_Work& t) { t.chord({KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}, KEY_P); }, false},
        {"PNG chip", [](Unsaved_Work& t) { t.click("btn_png"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app = new_gui_app_state(new_initial_state(), 0.0);
        d.frames(2);
        c.act(*this);
        EXPECT_EQ(app.is_dirty, c.changed);
        d.press(KEY_ESCAPE);
        const bool ended = d.frame().end_session;
        EXPECT_EQ(ended, !c.changed);
        EXPECT_EQ(app.show_confirm_overlay, c.changed);
        if (c.changed) {
            EXPECT_EQ(app.pending_confirm, Pending_Confirm_Action::Leave_Session);
        }
    }
}

}  // namespace
}  // namespace inkloom
