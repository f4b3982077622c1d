// inkloom-lite's window driven end to end through the real window system
// (Xvfb, xdotool): story, script, panels, layout, a bubble, save and the
// three exports (inkloom-lite has no panel editor).

#include <gtest/gtest.h>

#include "support/desktop_walk.h"

namespace inkloom {
namespace {

TEST(DesktopWalkWindowLite, APersonMakesAComicFromIdeaToExports) {
    test::walk_the_desktop({.name = "inkloom_lite", .program = INKLOOM_LITE_BIN, .with_editor = false});
}

}  // namespace
}  // namespace inkloom
