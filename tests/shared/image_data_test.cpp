// The one read of a local image that every check looks at: opened once,
// read whole through that descriptor, each check on the bytes read.

#include "shared/image_data.h"

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared/resource_limits.h"
#include "support/hostile_services.h"
#include "support/png_streams.h"
#include "support/hang_guard.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Each refusal in the order the checks run (the file, its bytes' kind, the
// header's size, the data), a FIFO at once without waiting for a writer,
// and what is taken comes with its kind, size, permission bits and bytes.
TEST(Checked_Image, TheChecksLookAtTheBytesReadThroughOneDescriptor) {
    test::Temp_Dir dir;
    Resource_Limits limits = resource_limits();
    limits.max_image_bytes = 200;
    const test::Scoped_Limits scoped(limits);
    const std::string good = test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string(6, '\0')));
    const std::string bad_filter =
        test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string("\x07\0\0\0\0\0", 6)));
    test::write_file(dir.file("good.png"), good);
    ::chmod(dir.file("good.png").c_str(), 0640);
    test::write_file(dir.file("bad_filter.png"), bad_filter);
    test::write_file(dir.file("text.png"), "not an image");
    test::write_file(dir.file("big.png"), good + std::string(200, 'x'));
    test::write_file(dir.file("no_width.png"), test::png_with_data(0, 2, 8, 0, false, test::zlib_stored("")));
    test::make_fifo(dir.file("fifo.png"));
    struct Case {
        const char* name;
        std::string problem;
        bool check_data = true;
    };
    const Case cases[] = {
        {"good.png", ""},
        {"fifo.png", "not a regular file"},
        {"missing.png", "No such file or directory"},
        {"text.png", "not a PNG, JPEG or WebP image"},
        {"big.png", "larger than the 200 bytes limit"},
        {"no_width.png", "an image of 0 x 2 pixels"},
        {"bad_filter.png", "its image data is damaged"},
        {"bad_filter.png", "", false},  // for a reader that looks at the data its own way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A FIFO that nobody writes to is never opened: its open would wait.
        const test::Hang_Guard guard(std::string("checking ") + c.name);
        const Checked_Image image = read_checked_image(dir.file(c.name), c.check_data);
        EXPECT_EQ(image.problem, c.problem);
        if (!c.problem.empty()) {
            EXPECT_TRUE(image.bytes.empty());
            continue;
        }
        EXPECT_EQ(image.bytes, test::read_file(dir.file(c.name)));
        EXPECT_EQ(image.kind, Image_Kind::Png);
        EXPECT_EQ(image.size.width, 2u);
        EXPECT_EQ(image.size.height, 2u);
    }
    EXPECT_EQ(read_checked_image(dir.file("good.png")).mode, 0640u);
}

}  // namespace
}  // namespace inkloom
