// inkloom's window driven end to end through the real window system (Xvfb,
// xdotool): story, script, panels, layout, the panel editor, a bubble, save
// and the three exports. Run from an empty folder, the walk leaves it empty:
// its files go to a temporary folder of its own (or, with INKLOOM_KEEP_WALK
// set, to the folder that names).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/desktop_walk.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(DesktopWalkWindow, APersonMakesAComicFromIdeaToExportsWithAPaintedPanel) {
    const std::string keep_in = test::walk_keep_folder();
    test::Temp_Dir here;
    {
        test::Scoped_Cwd in_here(here.path());
        test::walk_the_desktop({.name = "inkloom", .program = INKLOOM_BIN, .with_editor = true, .keep_in = keep_in});
    }
    EXPECT_EQ(test::folder_entries(here.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace inkloom
