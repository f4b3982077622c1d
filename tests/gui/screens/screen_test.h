#pragma once
// A test fixture of one screen in the whole window, without keys or clicks:
// the project shown, frames declared and laid out, and the result read back
// by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app_state.h"
#include "support/layout_frames.h"

namespace inkloom::test {

class Screen_Test : public ::testing::Test {
protected:
    using Texts = std::vector<std::string>;

    explicit Screen_Test(float width = 1280, float height = 800) : g(width, height) {}

    // A fresh window state holding the project, on the screen, laid out twice
    // (so that hover tests have the boxes of a previous frame).
    void show(Comic_State state, App_Screen screen) {
        g.app = new_gui_app_state(std::move(state), 100.0);
        g.app.controller.active_screen = screen;
        g.frame(2);
    }
    const Layout_Frames& f() const { return g.layout; }
    Texts texts(const std::string& id) const { return g.layout.texts(id); }

    Gui_Frames g;
};

}  // namespace inkloom::test
