// inkloom's window under Xvfb: no way to lose work without being asked
// (the mode switch, typed bubble text, the panel editor's stroke and a
// commit that cannot write).

#include <gtest/gtest.h>

#include "support/unsaved_work_session.h"

namespace inkloom {
namespace {

TEST(Unsaved_Work_Window, NothingIsLostWithoutAQuestion) {
    test::try_to_lose_work_in_a_window({.name = "inkloom", .program = INKLOOM_BIN, .with_editor = true});
}

}  // namespace
}  // namespace inkloom
