/*
 * Checks that join_paths tidies paths by text alone, folding repeated slashes, "." and ".." and
 * never climbing above "/", and that path_directory cuts a path at its last slash.
 */
#include "shared/paths.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(Paths, JoinCleansLexically) {
    struct Case {
        std::string a, b, expected;
    };
    // For example "a" + "../.." gives "..": one ".." cancels "a" and the other stays. "/a/b" +
    // "../../../c" gives "/c", since ".." at the root is dropped. A leading slash on the second
    // part does not make the join absolute.
    const Case cases[] = {
        {"projects", "assets", "projects/assets"},
        {"", "assets", "assets"},
        {"assets", "", "assets"},
        {"", "", ""},
        {".", "assets", "assets"},
        {"/", "assets", "/assets"},
        {"a//b/", "c", "a/b/c"},
        {"a/./b", "./c/", "a/b/c"},
        {"a/b/..", "c", "a/c"},
        {"a", "../..", ".."},
        {"../x", "y", "../x/y"},
        {"..", "..", "../.."},
        {"/..", "x", "/x"},
        {"/a/b", "../../../c", "/c"},
        {"a", "..", "."},
        {"/", "", "/"},
        {"out/", "/assets", "out/assets"},
    };
    for (const Case& c : cases) {
        const Result<std::string> r = join_paths(c.a, c.b);
        EXPECT_TRUE(r.is_ok());
        EXPECT_EQ(r.value, c.expected) << '"' << c.a << "\" + \"" << c.b << '"';
    }
}

TEST(Paths, CleanAndDirectory) {
    // An empty path cleans to ".", while joining two empty parts gives "".
    EXPECT_EQ(clean_path(""), ".");
    EXPECT_EQ(clean_path("//x//"), "/x");
    EXPECT_EQ(clean_path("./"), ".");

    struct Case {
        std::string path, dir;
    };
    const Case cases[] = {
        {"projects/p.json", "projects"},
        {"./gui_project.comic.json", "."},
        {"p.json", ""},
        {"/p.json", "/"},
        {"/a/b/p.json", "/a/b"},
        {"a//p.json", "a/"},
    };
    // "a//p.json" gives "a/": only the last slash goes and the rest is not cleaned, while a root's
    // slash stays, as in "/".
    for (const Case& c : cases) EXPECT_EQ(path_directory(c.path), c.dir) << c.path;
}

}  // namespace
}  // namespace inkloom
