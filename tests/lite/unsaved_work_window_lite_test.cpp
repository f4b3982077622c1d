// inkloom-lite's window under Xvfb: the mode switch and typed bubble text
// are never lost without a question (inkloom-lite has no panel editor).

#include <gtest/gtest.h>

#include "support/unsaved_work_session.h"

namespace inkloom {
namespace {

TEST(Unsaved_Work_Window_Lite, NothingIsLostWithoutAQuestion) {
    test::try_to_lose_work_in_a_window({.name = "inkloom_lite", .program = INKLOOM_LITE_BIN, .with_editor = false});
}

}  // namespace
}  // namespace inkloom
