// How a failure to put an export's finished file at its target reads.

#include "adapters/export_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

// A reason that names neither the target nor a folder on its way gets the
// target in front of it; one that names it already stays as it is.
TEST(Export_Output, AFailureNamesTheFileItIsAbout) {
    struct Case {
        std::string path;
        std::string reason;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"out.pdf", "No space left on device", "out.pdf: No space left on device"},
        {"/abs/comic.cbz", "Input/output error", "/abs/comic.cbz: Input/output error"},
        {"shared", "Is a directory", "shared: Is a directory"},
        {"out.pdf", "stopped: the program is ending", "out.pdf: stopped: the program is ending"},
        {"out/x.pdf", "out/x.pdf: Read-only file system", "out/x.pdf: Read-only file system"},
        {"/dev/null", "/dev/null is not a regular file", "/dev/null is not a regular file"},
        {"shared/sub/x.pdf", "shared/sub is a link owned by another user",
         "shared/sub is a link owned by another user"},
    };
    for (const Case& c : cases) EXPECT_EQ(output_failure(c.path, c.reason), c.shown) << c.path << " " << c.reason;
}

}  // namespace
}  // namespace inkloom
