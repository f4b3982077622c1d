// The window's read of a panel image file: the export's check (regular file,
// no blocking open, size limit, kind by the bytes), then the pixel bound
// read from the header before anything is decoded.

#include "platform/panel_image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/resource_limits.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(Panel_Image_File, TakesOnlyCheckedImagesWithinThePixelBoundWhateverTheirName) {
    test::Temp_Dir dir;
    const std::string real = test::png_header(640, 480) + "pixels";
    test::write_file(dir.file("panel.txt"), real);  // a PNG named .txt
    test::write_file(dir.file("huge.png"), test::png_header(16000, 16000) + "pixels");
    test::write_file(dir.file("at-bound.png"), test::png_header(4096, 4096));
    test::write_file(dir.file("one-over.png"), test::png_header(4097, 4096));
    test::write_file(dir.file("signature-only.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "short");
    test::write_file(dir.file("text.png"), test::PRIVATE_TEXT);
    ::mkfifo(dir.file("pipe.png").c_str(), 0600);  // nobody writes to it: an open would block
    // 1.9 GB that take no disk: refused by its size, never read.
    test::write_file(dir.file("sparse.png"), test::png_header(8, 8));
    ASSERT_EQ(::truncate(dir.file("sparse.png").c_str(), std::int64_t{1900} << 20), 0);
    struct Case {
        const char* name;
        std::string problem;
        unsigned width, height;
    };
    const Case cases[] = {
        {"panel.txt", "", 640, 480},
        {"at-bound.png", "", 4096, 4096},
        {"huge.png", "16000 x 16000 pixels, more than the 16777216 (4096 x 4096) the window shows", 0, 0},
        {"one-over.png", "4097 x 4096 pixels, more than the 16777216 (4096 x 4096) the window shows", 0, 0},
        {"signature-only.png", "no image size in its header", 0, 0},
        {"text.png", "not a PNG, JPEG or WebP image", 0, 0},
        {"pipe.png", "not a regular file", 0, 0},
        {"sparse.png", "larger than the 64 MB limit", 0, 0},
        {"missing.png", "No such file or directory", 0, 0},
    };
    for (const Case& c : cases) {
        const Read_Panel_Image read = read_panel_image_file(dir.file(c.name), 64 * MIB);
        EXPECT_EQ(read.problem, c.problem) << c.name;
        EXPECT_EQ(read.image.path, dir.file(c.name)) << c.name;
        if (!c.problem.empty()) {
            EXPECT_TRUE(read.image.bytes.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(read.image.kind, Image_Kind::Png) << c.name;
        EXPECT_EQ(read.image.width, c.width) << c.name;
        EXPECT_EQ(read.image.height, c.height) << c.name;
    }
    EXPECT_EQ(read_panel_image_file(dir.file("panel.txt"), 64 * MIB).image.bytes, real);
}

}  // namespace
}  // namespace inkloom
