// inkloom-lite's window under Xvfb: a typed character description and panel
// prompt are in the file after Ctrl+S, and F12 on the Layout screen brings
// the project path field into view, so "q/" is typed into it and opens no
// help card.

#include <gtest/gtest.h>

#include "support/typed_edits_session.h"

namespace inkloom {
namespace {

TEST(Typed_Edits_Window_Lite, TypedTextIsSavedAndAFieldKeyShowsItsField) {
    test::type_edits_in_a_window({.name = "inkloom_lite", .program = INKLOOM_LITE_BIN});
}

}  // namespace
}  // namespace inkloom
