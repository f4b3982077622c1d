// While the panel editor is open nothing outside it switches screens: the
// sidebar's entries and the pipeline bar's steps neither act nor light up,
// screen digits (with or without Alt) do nothing, and a step run by a
// shortcut does its work while the screen behind the editor stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/rgba_image.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "editor/editor_controls.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/panel_editor.h"
#include "shared/layout.h"
#include "gui/sample_projects.h"
#include "gui/theme/theme.h"
#include "support/layout_frames.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

struct Editor_Screen_Case {
    const char* what;
    std::function<void(Frame_Driver&)> act;
    App_Screen without_editor;  // where the same act leads with the editor closed
    const char* status;         // the status after the act with the editor open ("": unchanged)
};

class Editor_Holds_Screen : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;

    // A laid-out project whose panel images are one small PNG, on the Panels screen.
    static GUI_App_State panels_screen() {
        SetTraceLogLevel(LOG_WARNING);
        std::filesystem::create_directories("in");
        test::write_file("in/p.png", encode_png(make_rgba_image(4, 4, Color{200, 200, 200, 255})));
        Comic_State state = test::laid_out(test::scripted(1, 2));
        for (auto& [id, image] : state.panel_images) image = Panel_Image{.url = "file://./in/p.png", .width = 4, .height = 4};
        GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = App_Screen::Panels;
        app.selected_field = -1;
        return app;
    }
};

void click(Frame_Driver& d, const char* id, std::uint32_t index) {
    const clay::Element_Data element = Frame_Driver::element(id, index);
    ASSERT_TRUE(element.found) << id << " " << index;
    const clay::Bounding_Box b = element.bounding_box;
    d.click_at(b.x + b.width / 2, b.y + b.height / 2);
    d.frame();
}

void chord(Frame_Driver& d, std::vector<int> held, int key) {
    for (int m : held) d.hold(m);
    d.press(key);
    d.frame();
    for (int m : held) d.release(m);
}

TEST_F(Editor_Holds_Screen, NothingOutsideTheEditorSwitchesScreens) {
    const Editor_Screen_Case cases[] = {
        {"sidebar entry", [](Frame_Driver& d) { click(d, "Nav", 0); }, App_Screen::Story, ""},
        {"another sidebar entry", [](Frame_Driver& d) { click(d, "Nav", 4); }, App_Screen::Layout, ""},
        {"pipeline step", [](Frame_Driver& d) { click(d, "PStep", 0); }, App_Screen::Script, ""},
        {"digit", [](Frame_Driver& d) { chord(d, {}, KEY_TWO); }, App_Screen::Script, ""},
        {"Alt+digit", [](Frame_Driver& d) { chord(d, {KEY_LEFT_ALT}, KEY_ONE); }, App_Screen::Story, ""},
        {"Ctrl+8 sets the interval only", [](Frame_Driver& d) { chord(d, {KEY_LEFT_CONTROL}, KEY_EIGHT); },
         App_Screen::Community, "Autosave interval: 30s"},
        {"F7 lays out behind the editor", [](Frame_Driver& d) { chord(d, {}, KEY_F7); }, App_Screen::Layout,
         "Auto layout generated"},
    };
    for (const Editor_Screen_Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(editing ? "editor open" : "editor closed");
            GUI_App_State app = panels_screen();
            if (editing) {
                ASSERT_TRUE(editor_open(app, "p1"));
            }
            Frame_Driver d(app);
            d.frame();
            const std::string status = app.status_msg;
            c.act(d);
            if (!editing) {
                EXPECT_EQ(app.controller.active_screen, c.without_editor);
                continue;
            }
            EXPECT_EQ(app.controller.active_screen, App_Screen::Panels);
            EXPECT_TRUE(app.editor.active);
            EXPECT_EQ(app.status_msg, *c.status ? std::string(c.status) : status);
            editor_close(app);
        }
    }
}

// Once the editor is closed, the sidebar switches screens again.
TEST_F(Editor_Holds_Screen, TheSidebarActsAgainOnceTheEditorCloses) {
    GUI_App_State app = panels_screen();
    ASSERT_TRUE(editor_open(app, "p1"));
    Frame_Driver d(app);
    d.frame();
    chord(d, {}, KEY_ESCAPE);
    ASSERT_FALSE(app.editor.active);
    click(d, "Nav", 4);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Layout);
    EXPECT_EQ(app.status_msg, "Screen: Layout");
}

// The editor's line of hints lies whole above its toolbar, on one line,
// at every window size and with the sidebar folded or not, even for a long
// panel id: it was once half hidden under the toolbar's buttons.
TEST_F(Editor_Holds_Screen, TheHintLineLiesAboveTheToolbar) {
    const std::pair<int, int> sizes[] = {{1280, 720}, {1280, 800}, {1920, 1080}};
    for (const auto& [w, h] : sizes) {
        for (const bool long_id : {false, true}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (long_id ? " long id" : ""));
            GUI_App_State app = panels_screen();
            app.autosave_enabled = false;
            const std::string id = long_id ? "p_" + std::string(300, 'w') : "p1";
            if (long_id) app.controller.state.panel_images[id] = app.controller.state.panel_images["p1"];
            ASSERT_TRUE(editor_open(app, id));
            Frame_Driver d(app, w, h);
            for (int i = 0; i < 60; ++i) d.frame();  // the sidebar's animation at rest
            const clay::Element_Data hint = Frame_Driver::element("EditorHint");
            ASSERT_TRUE(hint.found);
            const clay::Bounding_Box b = hint.bounding_box;
            const int sidebar = sidebar_width(breakpoint(w, h), app.sidebar_collapsed, app.sidebar_anim);
            const Editor_Layout layout = editor_layout(w, h, sidebar, false);
            EXPECT_LE(b.y + b.height, layout.toolbar.y) << "hint " << b.y << "+" << b.height;
            EXPECT_GE(b.x, static_cast<float>(sidebar));
            EXPECT_LE(b.height, 24.0f) << "one line";
            editor_close(app);
        }
    }
}

// Under the pointer, a sidebar entry or a pipeline step lights up only while
// the editor is closed; the buttons beside them keep their hover look.
TEST(Editor_Holds_Screen_Hover, EntriesThatSwitchScreensDoNotLightUp) {
    struct Case {
        const char* id;
        std::uint32_t index;
        clay::Color lit;
        bool inert_while_editing;
    };
    const Case cases[] = {
        {"Nav", 3, gui::TINT_HOVER, true},
        {"PStep", 1, gui::TINT_HOVER, true},
        {"btn_mode_pro", 0, gui::TINT_HOVER, false},
        {"btn_toggle_sidebar", 0, gui::CLAY_BG_BUTTON_HOVER, false},
    };
    for (const Case& c : cases) {
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(std::string(c.id) + (editing ? " editor open" : " editor closed"));
            test::Gui_Frames g(1280, 800);
            g.app.editor.active = editing;
            g.frame();
            g.layout.point_at(c.id, c.index);
            g.frame();
            const bool lit = test::color_text(g.layout.background(c.id, c.index)) == test::color_text(c.lit);
            EXPECT_EQ(lit, !(editing && c.inert_while_editing));
        }
    }
}

}  // namespace
}  // namespace inkloom
