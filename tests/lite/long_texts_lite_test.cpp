// inkloom-lite's screens with 10 MB texts declare a bounded piece of each.

#include "gui/screens/long_texts.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(Long_Texts_Lite, EveryScreenDeclaresABoundedPieceOfEachText) { test::expect_every_screen_bounded(); }

}  // namespace
}  // namespace inkloom
