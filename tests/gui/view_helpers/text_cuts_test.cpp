#include "gui/view_helpers/text_cuts.h"

#include <gtest/gtest.h>

#include <string>

namespace inkloom {
namespace {

// A cut never splits a character: the one that would be split is left out.
TEST(Text_Cuts, PrefixesAndSuffixesKeepCharactersWhole) {
    const std::string text = "a\xc3\xa9" "b\xe2\x9c\x93";  // a é b ✓: bytes 1 + 2 + 1 + 3
    struct Case {
        std::size_t max_bytes;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {0, "", ""},
        {2, "a", ""},
        {3, "a\xc3\xa9", "\xe2\x9c\x93"},
        {4, "a\xc3\xa9" "b", "b\xe2\x9c\x93"},
        {6, "a\xc3\xa9" "b", "\xc3\xa9" "b\xe2\x9c\x93"},
        {99, "a\xc3\xa9" "b\xe2\x9c\x93", "a\xc3\xa9" "b\xe2\x9c\x93"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_prefix(text, c.max_bytes), c.prefix) << c.max_bytes;
        EXPECT_EQ(utf8_suffix(text, c.max_bytes), c.suffix) << c.max_bytes;
    }
}

}  // namespace
}  // namespace inkloom
