/*
 * Tests sanitize_file_id and random_name_suffix. Ids made only of letters, digits, underscores and
 * hyphens come back unchanged. Any other id has each other byte replaced by an underscore, gets a
 * hyphen and an eight-character hash appended, and is capped in length.
 */
#include "shared/file_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace inkloom {
namespace {


TEST(SanitizeFileId, OrdinaryIdsKeepTheirNames) {
    for (const char* id : {"p1", "panel_001", "page-2_panel-3", "ABCxyz019"}) {
        EXPECT_EQ(sanitize_file_id(id), id);
    }
}

TEST(SanitizeFileId, OtherBytesBecomeUnderscoresPlusAHash) {
    struct Case {
        const char* id;
        const char* kept_part;
    };
    const Case cases[] = {
        {"../../etc/passwd", "______etc_passwd"},
        {"a\"$(touch X)\"", "a___touch_X__"},
        {"a b", "a_b"},
        {"caf\xc3\xa9", "caf__"},
        {"", ""},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const std::string out = sanitize_file_id(c.id);
        // Each bad byte becomes one underscore, so the two UTF-8 bytes of é give two; the nine
        // extra characters are the hyphen and hash, e.g. "a b" gives 3 + 9 = 12.
        ASSERT_EQ(out.size(), std::string(c.kept_part).size() + 9) << out;
        EXPECT_EQ(out.substr(0, out.size() - 9), c.kept_part);
        EXPECT_EQ(out[out.size() - 9], '-');
        EXPECT_EQ(out.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
                  std::string::npos);
        seen.insert(out);
    }
    // One distinct output per case shows the hash keeps them apart, the empty id included, which
    // still gets a hyphen and hash.
    EXPECT_EQ(seen.size(), std::size(cases));
    // Ids that map to the same kept part still differ.
    EXPECT_NE(sanitize_file_id("a/b"), sanitize_file_id("a.b"));
    // Long ids are capped.
    const std::string long_id(500, 'x');
    // A 500-byte id keeps FILE_ID_MAX_LENGTH characters before the nine-character tail, and the
    // same id always gives the same name.
    EXPECT_EQ(sanitize_file_id(long_id).size(), FILE_ID_MAX_LENGTH + 9);
    EXPECT_EQ(sanitize_file_id(long_id), sanitize_file_id(long_id));
}

// The random part of temporary names: six letters or digits, differing
// from call to call.
TEST(RandomNameSuffix, SixLettersOrDigitsThatDiffer) {
    std::set<std::string> seen;
    for (int n = 0; n < 100; ++n) {
        const std::string suffix = random_name_suffix();
        EXPECT_EQ(suffix.size(), RANDOM_NAME_SUFFIX_LENGTH);
        EXPECT_EQ(suffix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos);
        seen.insert(suffix);
    }
    // A few repeats among 100 random suffixes are allowed rather than requiring all to differ.
    EXPECT_GT(seen.size(), 90u);
}

}  // namespace
}  // namespace inkloom
