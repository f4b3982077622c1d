// inkloom's window driven end to end through the real window system (Xvfb,
// xdotool): story, script, panels, layout, the panel editor, a bubble, save
// and the three exports.

#include <gtest/gtest.h>

#include "support/desktop_walk.h"

namespace inkloom {
namespace {

TEST(DesktopWalkWindow, APersonMakesAComicFromIdeaToExportsWithAPaintedPanel) {
    test::walk_the_desktop({.name = "inkloom", .program = INKLOOM_BIN, .with_editor = true});
}

}  // namespace
}  // namespace inkloom
