#include "shared/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace inkloom {
namespace {

// Each run of bytes that starts no valid sequence stands for one U+FFFD, as
// the Unicode standard recommends: a sequence cut short is one run, a byte
// that cannot start or continue the sequence begins the next.
TEST(Utf8, InvalidRunsBecomeOneReplacementCharacterEach) {
    const std::string R = "\xef\xbf\xbd";
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ascii and every length", "a\xc3\xa9\xe2\x9c\x93\xf0\x9f\x8e\xa8", "a\xc3\xa9\xe2\x9c\x93\xf0\x9f\x8e\xa8"},
        {"stray continuation", "a\x80" "b", "a" + R + "b"},
        {"lead without its continuation", "\xe2\x9c" "b", R + "b"},
        {"cut at the end", "ok\xf0\x9f\x8e", "ok" + R},
        {"overlong two bytes", "\xc0\xaf", R + R},
        {"overlong three bytes", "\xe0\x80\xaf", R + R + R},
        {"surrogate", "\xed\xa0\x80", R + R + R},
        {"above U+10FFFF", "\xf4\x90\x80\x80", R + R + R + R},
        {"bytes never used", "\xfe\xff", R + R},
        {"highest scalar", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid_utf8(c.in), c.out) << c.what;
        EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.what;
        EXPECT_TRUE(is_valid_utf8(valid_utf8(c.in))) << c.what;
    }
}

TEST(Utf8, DecodingGivesCodePointsAndMovesPastThem) {
    const std::string text = "A\xc3\xa9\xf0\x9f\x8e\xa8\x80";
    std::size_t at = 0;
    EXPECT_EQ(decode_utf8(text, at), 0x41u);
    EXPECT_EQ(decode_utf8(text, at), 0xE9u);
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(decode_utf8(text, at), 0x1F3A8u);
    EXPECT_EQ(decode_utf8(text, at), std::nullopt);
    EXPECT_EQ(at, text.size());

    for (const std::uint32_t cp : {0x24u, 0xA2u, 0x20ACu, 0x10348u}) {
        std::string encoded;
        append_utf8(encoded, cp);
        std::size_t back = 0;
        EXPECT_EQ(decode_utf8(encoded, back), cp);
        EXPECT_EQ(back, encoded.size());
    }
}

}  // namespace
}  // namespace inkloom
