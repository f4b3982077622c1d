#include "shared/visible_controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "shared/utf8.h"

#include "support/hostile_texts.h"

namespace inkloom {
namespace {

TEST(Visible_Controls, ControlsBecomeEscapesAndOtherTextStays) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // A vector rather than an array, so the shared hostile texts can be appended after the cases
    // written here.
    std::vector<Case> cases = {
        {"plain text", "A lighthouse keeper", "A lighthouse keeper"},
        {"tab kept", "a\tb", "a\tb"},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8"},
        {"backslash kept", "C:\\x1b", "C:\\x1b"},
        {"U+00A0 is no control", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        {"every C0 but the tab", std::string("\x01\x1f\x0b\x0c", 4), "\\x01\\x1f\\x0b\\x0c"},
        {"C1 edges", "\xc2\x80\xc2\x9f", "\\x80\\x9f"},
        {"bidirectional controls, each of them",
         "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\u202a\\u202b\\u202c\\u202d\\u202e\\u2066\\u2067\\u2068\\u2069"},
        {"bidirectional marks and the line and paragraph separators",
         "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c\xe2\x80\xa8\xe2\x80\xa9", "\\u200e\\u200f\\u061c\\u2028\\u2029"},
        {"their neighbours are no controls",
         "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xd8\x9b\xd8\x9d",
         "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xd8\x9b\xd8\x9d"},
        {"zero-width space, byte order mark, soft hyphen and a tag letter",
         "a\xe2\x80\x8b" "b\xef\xbb\xbf" "c\xc2\xad" "d\xf3\xa0\x81\x81" "e", "a\\u200bb\\ufeffc\\xadd\\U000e0041e"},
        {"a byte that is no UTF-8 (8-bit CSI)", "x\x9b" "2J", "x\xef\xbf\xbd" "2J"},
        {"empty", "", ""},
    };
    // Each shared hostile text brings its raw form as input and its shown form as the expected
    // output.
    for (const test::Hostile_Text& h : test::hostile_texts()) cases.push_back({h.what, h.raw, h.shown});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visible_controls(c.in), c.out);
        // The output must not change on a second pass. This holds only because escapes are plain
        // ASCII and backslashes are kept, as the "backslash kept" case shows.
        EXPECT_EQ(visible_controls(c.out), c.out) << "made visible once is made visible";
        // raw_controls must find nothing in any output.
        EXPECT_EQ(test::raw_controls(visible_controls(c.in)), "");
    }
}

// Bytes that are no UTF-8 show each as its escape, so texts that differ
// only in them read apart; the rest is shown as visible_controls shows it.
TEST(Visible_Controls, BytesThatAreNoUtf8ShowAsTheirEscapes) {
    // Pairs of input and expected visible_bytes output.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xff", "a\\xff"},
        {"a\xfe", "a\\xfe"},
        {"cut short \xe2\x82 then \xc3\xa9", "cut short \\xe2\\x82 then \xc3\xa9"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"\x1b[2J\xff", "\\x1b[2J\\xff"},
        {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(visible_bytes(in), out);
        // The output is valid UTF-8 even when the input is not, because each bad byte becomes
        // ASCII escape text and valid sequences are copied unchanged.
        EXPECT_TRUE(is_valid_utf8(visible_bytes(in)));
    }
}

// Every format character (Unicode's category Cf) is invisible and hides,
// joins or reorders the text around it: each range's first and last
// character print escaped, the characters just outside the ranges (letters,
// marks, spaces, symbols, unassigned code points) as they are.
TEST(Visible_Controls, FormatCharactersBecomeEscapesAndTheirNeighboursStay) {
    // Each code point with its expected escape. The escape's width follows the code point's size,
    // for example 0x00AD gives \xad and 0x110BD gives \U000110bd.
    const std::pair<std::uint32_t, const char*> escaped[] = {
        {0x00AD, "\\xad"},          {0x0600, "\\u0600"},        {0x0605, "\\u0605"},
        {0x061C, "\\u061c"},        {0x06DD, "\\u06dd"},        {0x070F, "\\u070f"},
        {0x0890, "\\u0890"},        {0x0891, "\\u0891"},        {0x08E2, "\\u08e2"},
        {0x180E, "\\u180e"},        {0x200B, "\\u200b"},        {0x200C, "\\u200c"},
        {0x200D, "\\u200d"},        {0x200F, "\\u200f"},        {0x202A, "\\u202a"},
        {0x202E, "\\u202e"},        {0x2060, "\\u2060"},        {0x2064, "\\u2064"},
        {0x2066, "\\u2066"},        {0x206F, "\\u206f"},        {0xFEFF, "\\ufeff"},
        {0xFFF9, "\\ufff9"},        {0xFFFB, "\\ufffb"},        {0x110BD, "\\U000110bd"},
        {0x110CD, "\\U000110cd"},   {0x13430, "\\U00013430"},   {0x1343F, "\\U0001343f"},
        {0x1BCA0, "\\U0001bca0"},   {0x1BCA3, "\\U0001bca3"},   {0x1D173, "\\U0001d173"},
        {0x1D17A, "\\U0001d17a"},   {0xE0001, "\\U000e0001"},   {0xE0020, "\\U000e0020"},
        {0xE0041, "\\U000e0041"},   {0xE007F, "\\U000e007f"},
    };
    for (const auto& [cp, shown] : escaped) {
        // Brackets on both sides show that the escape replaces only the character and leaves its
        // neighbours untouched.
        std::string text = "[";
        append_utf8(text, cp);
        text += "]";
        EXPECT_EQ(visible_controls(text), std::string("[") + shown + "]") << std::hex << cp;
    }
    // Code points one below or one above each escaped range, which must come out unchanged.
    const std::uint32_t kept[] = {0x00AC,  0x00AE,  0x05FF,  0x0606,  0x061B,  0x061D,  0x06DC,  0x06DE,
                                  0x070E,  0x0710,  0x088F,  0x0892,  0x08E1,  0x08E3,  0x180D,  0x180F,
                                  0x200A,  0x2010,  0x202F,  0x205F,  0x2065,  0x2070,  0xFEFE,  0xFF00,
                                  0xFFF8,  0xFFFC,  0x110BC, 0x110BE, 0x110CC, 0x110CE, 0x1342F, 0x13440,
                                  0x1BC9F, 0x1BCA4, 0x1D172, 0x1D17B, 0xE0000, 0xE0002, 0xE001F, 0xE0080};
    for (const std::uint32_t cp : kept) {
        std::string text = "[";
        append_utf8(text, cp);
        text += "]";
        EXPECT_EQ(visible_controls(text), text) << std::hex << cp;
    }
}

}  // namespace
}  // namespace inkloom
