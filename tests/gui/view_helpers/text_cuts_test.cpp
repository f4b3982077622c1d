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

// A view shows a long text's beginning, whole characters only, and "…".
TEST(Text_Cuts, ShownTextEndsALongTextInAnEllipsis) {
    const std::string text = "ab\xe2\x9c\x93" "c";  // a b ✓ c: bytes 1 + 1 + 3 + 1
    struct Case {
        std::size_t max_bytes;
        const char* shown;
    };
    const Case cases[] = {
        {6, "ab\xe2\x9c\x93" "c"},
        {5, "ab\xe2\x9c\x93\xe2\x80\xa6"},
        {4, "ab\xe2\x80\xa6"},
        {2, "ab\xe2\x80\xa6"},
        {0, "\xe2\x80\xa6"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(text, c.max_bytes), c.shown) << c.max_bytes;
    const std::string long_text(SHOWN_TEXT_BYTES + 1, 'x');
    EXPECT_EQ(shown_text(long_text), std::string(SHOWN_TEXT_BYTES, 'x') + "\xe2\x80\xa6");
    // A text that fits is the text itself, not a copy.
    const std::string_view fits(long_text.data(), SHOWN_TEXT_BYTES);
    EXPECT_EQ(shown_text(fits).data(), fits.data());
}

}  // namespace
}  // namespace inkloom
