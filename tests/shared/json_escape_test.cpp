#include "shared/json_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace inkloom {
namespace {

TEST(JsonEscape, Table) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain / text \x7f", "plain / text \x7f"},  // slash and DEL stay
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {"l1\nl2\rl3\tx", "l1\\nl2\\rl3\\tx"},
        {"\b\f", "\\b\\f"},
        {std::string("\x01\x0b\x1f", 3), "\\u0001\\u000b\\u001f"},
        {std::string("nul\0end", 7), "nul\\u0000end"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // Bytes that begin no valid UTF-8 sequence become U+FFFD.
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},
        {"\xc3", "\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        // The example of a prompt with every kind at once.
        {"\"\\\n\x01\xc3\xa9", "\\\"\\\\\\n\\u0001\xc3\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_escape(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace inkloom
