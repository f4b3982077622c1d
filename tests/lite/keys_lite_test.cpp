// inkloom-lite's keys where its own screens hold the fields.

#include <gtest/gtest.h>

#include "../gui/screens/edit_field_clears.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using Lite_Keys = test::Offline_Folder_Test;

TEST_F(Lite_Keys, CtrlBackspaceClearsTheFieldOfEachEditor) { test::expect_ctrl_backspace_clears_the_edit_fields(); }

}  // namespace
}  // namespace inkloom
