#pragma once
// How deep the interface lies under a point, in the program the test binary
// is built as (inkloom or inkloom-lite): a press keeps the ids under it in
// an Under_Point of UNDER_CAPACITY, the outermost when there are more, so
// every screen's deepest stack must fit there or a press would silently
// lose the innermost element it lay on (the button itself).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/app_state.h"
#include "gui/frame_driver.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/press_targets.h"
#include "gui/sample_projects.h"
#include "layout_engine/layout_engine.h"

namespace inkloom::test {

// Everything under p in the latest picture, counted without a cap: the
// overlays' and the interface's elements (these only where no editor
// covers them), the open editor's parts, the wireframe's cells.
inline std::size_t depth_under(const Shown_Picture& picture, Vector2 p) {
    Under_Point editor;
    if (!picture.overlay && picture.editor_open) {
        editor_under_shown(picture.editor_layout, picture.color_panel, picture.adjust_panel, p, editor);
    }
    struct Count {
        std::size_t n = 0;
        bool main_tree = true;
    } count{0, editor.count == 0};
    clay::visit_hit_map(
        picture.layout, {p.x, p.y}, {},
        [](const clay::Element_Hit& hit, void* user) {
            auto& c = *static_cast<Count*>(user);
            if (hit.floating || c.main_tree) ++c.n;
        },
        &count);
    std::size_t cells = 0;
    if (!picture.editor_open) {
        for (const Rectangle& r : picture.wireframe_cells) {
            cells += p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
        }
    }
    return count.n + editor.count + cells;
}

// The deepest stack under any point of the laid-out frame (its picture the
// latest): every 16 pixels and on every drawn element's centre and inner
// corner. A press there records all of it.
inline std::size_t deepest_in_frame(const GUI_App_State& app, const Frame_Step& step, int w, int h) {
    std::vector<Vector2> points;
    for (int y = 1; y < h; y += 16) {
        for (int x = 1; x < w; x += 16) points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    for (const clay::Render_Command& c : step.commands) {
        const clay::Bounding_Box& b = c.bounding_box;
        points.push_back({b.x + b.width / 2, b.y + b.height / 2});
        points.push_back({b.x + 1, b.y + 1});
    }
    const Shown_Picture* picture = app.pictures.latest();
    EXPECT_NE(picture, nullptr);
    if (picture == nullptr) return 0;
    std::size_t deepest = 0;
    for (const Vector2 p : points) {
        const std::size_t depth = depth_under(*picture, p);
        Under_Point recorded;
        record_under_point(*picture, {}, p, recorded);
        EXPECT_EQ(recorded.count, std::min(depth, UNDER_CAPACITY)) << "at " << p.x << "," << p.y;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Every screen of a project that fills its lists (60 panels laid out, ten
// characters), in a wide, a common, a low and a compact window, with no
// overlay, the help card and the question; then, where `open_editor` opens
// the panel editor on the session (inkloom), the editor over the Panels
// screen. The deepest stack is below the room a press has. The caller
// holds the desktop platform (Scoped_Fake_Platform).
inline void expect_the_deepest_stack_under_a_point_fits(
    const std::function<bool(GUI_App_State&)>& open_editor = nullptr) {
    Comic_State project = laid_out(scripted(10, 6));
    for (int i = 0; i < 10; ++i) {
        Character c;
        c.id = "c" + std::to_string(i);
        c.name = "Character " + std::to_string(i);
        c.description = "tall, with a long coat and a hat";
        project.characters.push_back(c);
    }
    std::size_t deepest = 0;
    std::string where;
    const auto note = [&](std::size_t depth, const std::string& what) {
        if (depth > deepest) {
            deepest = depth;
            where = what;
        }
    };
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 800}, {1280, 420}, {800, 600}}) {
        for (int screen = 0; screen <= static_cast<int>(App_Screen::Community); ++screen) {
            for (const int overlay : {0, 1, 2}) {
                const std::string what = std::to_string(w) + "x" + std::to_string(h) + " screen " +
                                         std::to_string(screen) + " overlay " + std::to_string(overlay);
                SCOPED_TRACE(what);
                GUI_App_State app = new_gui_app_state(project, 0.0);
                app.autosave_enabled = false;
                app.controller.active_screen = static_cast<App_Screen>(screen);
                app.show_help_overlay = overlay == 1;
                app.show_confirm_overlay = overlay == 2;
                app.pending_confirm = overlay == 2 ? Pending_Confirm_Action::Reset_Project : Pending_Confirm_Action::None;
                Frame_Driver d(app, w, h);
                d.frames(30);  // the sidebar and the overlays at rest
                note(deepest_in_frame(app, d.frame(), w, h), what);
            }
        }
    }
    if (open_editor) {
        for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 800}, {800, 600}}) {
            const std::string what = std::to_string(w) + "x" + std::to_string(h) + " editor";
            SCOPED_TRACE(what);
            GUI_App_State app = new_gui_app_state(project, 0.0);
            app.controller.active_screen = App_Screen::Panels;
            Frame_Driver d(app, w, h);
            d.frames(2);
            ASSERT_TRUE(open_editor(app));
            d.frames(30);
            ASSERT_TRUE(app.editor.active);
            note(deepest_in_frame(app, d.frame(), w, h), what);
            editor_close(app);
        }
    }
    EXPECT_GE(deepest, 5u) << "a button lies in a card in the workspace in the main area in the root";
    EXPECT_LT(deepest, UNDER_CAPACITY) << "deepest at " << where;
}

}  // namespace inkloom::test
