#include "core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

struct Lower_Case {
    std::string in;
    std::string expected;
};

TEST(LowerAscii, OnlyAsciiCapitalsChange) {
    const std::vector<Lower_Case> cases = {
        {"", ""},
        {"ABCXYZ abcxyz", "abcxyz abcxyz"},
        {"Slice-Of-Life 25-Year-Old", "slice-of-life 25-year-old"},
        // Bytes next to the capital range stay: '@' is 'A' - 1, '[' is 'Z' + 1.
        {"@[`{", "@[`{"},
        // UTF-8 sequences are kept byte for byte: É stays É, the B after it is lowered.
        {"\xc3\x89" "B\xc3\xa9", "\xc3\x89" "b\xc3\xa9"},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
        {"\xff\x80Z", "\xff\x80z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lower_ascii(c.in), c.expected) << c.in;
    }
}

}  // namespace
}  // namespace inkloom
