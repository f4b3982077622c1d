/*
 * Checks that inkloom-lite, whose build profile turns the panel editor off, refuses to open it
 * even for a panel backed by a real 4x4 PNG on disk: opening fails, the editor stays inactive and
 * a commit reports that no editor is active.
 */
#include "gui/runtime/panel_editor.h"

#include <gtest/gtest.h>

#include "editor/rgba_image.h"
#include "gui/app_state.h"
#include "shared/profile.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(LitePanelEditor, NeverOpens) {
    EXPECT_FALSE(build_profile().panel_editor);
    test::Temp_Dir dir;
    test::write_file(dir.file("p1.png"), encode_png(make_rgba_image(4, 4, Color{1, 2, 3, 255})));
    Comic_State state;
    state.panel_images["p1"] = Panel_Image{.url = "file://" + dir.file("p1.png")};
    GUI_App_State app = new_gui_app_state(std::move(state), 0);
    EXPECT_FALSE(editor_open(app, "p1"));
    EXPECT_FALSE(app.editor.active);
    EXPECT_EQ(editor_commit(app), "No editor active");
}

}  // namespace
}  // namespace inkloom
