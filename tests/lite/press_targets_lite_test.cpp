// What a press keeps in inkloom-lite: every screen's deepest stack of
// elements under a point, with full lists and the overlays, fits its room
// (under_depth_cases.h).

#include <gtest/gtest.h>

#include "../gui/runtime/under_depth_cases.h"
#include "gui/fake_platform.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

class Lite_Press_Targets : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

TEST_F(Lite_Press_Targets, TheDeepestStackUnderAPointFitsWhatAPressKeeps) {
    test::expect_the_deepest_stack_under_a_point_fits();
}

}  // namespace
}  // namespace inkloom
