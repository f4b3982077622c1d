// The window's read of a panel image file: the export's check (regular file,
// no blocking open, size limit, kind by the bytes), then the pixel bound
// read from the header before anything is decoded.

#include "platform/panel_image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "shared/image_data.h"
#include "shared/png_data.h"
#include "shared/process.h"
#include "shared/resource_limits.h"
#include "support/hostile_services.h"
#include "support/jpeg_streams.h"
#include "support/png_streams.h"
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

// Bytes about to be written as a panel's image (an editor's commit) are
// judged as the window would judge them once read back from their file:
// the same reason for each, of the file check, the header or the data.
TEST(Panel_Image_File, BytesAboutToBeWrittenAreJudgedAsTheirFileWouldBeRead) {
    test::Temp_Dir dir;
    const auto grey = [](std::uint32_t w, std::uint32_t h) {
        std::string rows;
        for (std::uint32_t y = 0; y < h; ++y) rows += '\0' + std::string(w, '\x50');
        return test::png_with_data(w, h, 8, 0, false, test::zlib_stored(rows));
    };
    const std::string stored = grey(8, 8);
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"fine", stored, ""},
        {"over the limit", grey(64, 32), "larger than the 1 KB limit"},
        {"text", test::PRIVATE_TEXT, "not a PNG, JPEG or WebP image"},
        {"huge", test::png_header(16000, 16000) + "pixels",
         "16000 x 16000 pixels, more than the 16777216 (4096 x 4096) the window shows"},
        {"bomb", test::png_with_data(8, 8, 8, 0, false, test::zlib_zeros(100'000)),
         "its image data inflates past the 72 bytes its header announces"},
        {"cut", stored.substr(0, stored.size() - 30), "its image data is cut short"},
        {"arithmetic", test::arithmetic_coded_jpeg(), ARITHMETIC_JPEG_IN_WINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel_image_bytes_problem(c.bytes, 1024), c.problem);
        const std::string path = dir.file(std::string(c.name) + ".png");
        test::write_file(path, c.bytes);
        const Read_Panel_Image read = read_panel_image_file(path, 1024);
        EXPECT_EQ(read.problem.empty() ? panel_image_data_problem(read.image) : read.problem, c.problem);
    }
}

// The memory a decode is counted at covers what the decoder holds at once:
// the file, the inflated rows (a filter byte leading each) and the pixels
// made of them (8 bytes each at 16 bits, 4 at 8). Tall narrow images are
// where the filter bytes weigh most: 1 x 16777216 RGBA16 was counted 16 MB
// short.
TEST(Panel_Image_File, ADecodeIsCountedWithEveryRowsFilterByte) {
    const std::vector<Png_Header> cases = {
        {1, 16777216, 16, 6, false}, {1, 16777216, 8, 0, false}, {4096, 4096, 8, 6, false},
        {2, 8388608, 16, 2, true},   {3, 5592405, 8, 6, true},   {4096, 4096, 16, 6, true},
    };
    for (const Png_Header& h : cases) {
        Panel_Image_File image;
        image.bytes = test::png_with_data(h.width, h.height, h.bit_depth, h.colour_type, h.interlaced, "");
        image.width = h.width;
        image.height = h.height;
        const std::uint64_t pixels = std::uint64_t{h.width} * h.height;
        const std::uint64_t held = 3 * image.bytes.size() + png_inflated_size(h) + pixels * (h.bit_depth == 16 ? 8 : 4);
        EXPECT_GE(panel_image_decode_bytes(image), held) << h.width << "x" << h.height << " depth " << h.bit_depth;
    }
}

// An arithmetic-coded JPEG passes the file check and the export's look at
// its data (ImageMagick draws it), but the window's decoder cannot read it:
// the window says why, not that the image does not decode. A JPEG of
// Huffman coding is handed to the decoder as before.
TEST(Panel_Image_File, AnArithmeticCodedJpegIsNamedForWhatTheWindowCannotShow) {
    test::Temp_Dir dir;
    const std::string arithmetic = test::arithmetic_coded_jpeg();
    test::write_file(dir.file("arithmetic.jpg"), arithmetic);
    const Read_Panel_Image read = read_panel_image_file(dir.file("arithmetic.jpg"), 64 * MIB);
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.image.kind, Image_Kind::Jpeg);
    EXPECT_EQ(read.image.width, 16u);
    EXPECT_EQ(read.image.height, 16u);
    EXPECT_EQ(panel_image_data_problem(read.image),
              "arithmetic-coded JPEG: the window cannot show it; the export draws it");
    // What the window's decoder says of it, on the thread beside the frame.
    const Decoded_Image decoded = window_platform().decode_image_within(read.image, {});
    EXPECT_TRUE(decoded.rgba.empty());
    EXPECT_EQ(decoded.problem, "arithmetic-coded JPEG: the window cannot show it; the export draws it");
    // The export's own look passes it, and ImageMagick reads its pixels.
    EXPECT_EQ(image_data_problem(arithmetic), "");
    const Process_Result drawn =
        run_process({"convert", dir.file("arithmetic.jpg"), "-format", "%w x %h", "info:"});
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    EXPECT_EQ(drawn.out, "16 x 16");

    Panel_Image_File progressive;
    progressive.bytes = test::jpeg_with_scans(16, 16, 3);
    EXPECT_EQ(panel_image_data_problem(progressive), "");
    EXPECT_FALSE(is_arithmetic_coded_jpeg(progressive.bytes));
    // The frame marker alone decides: SOF10 (progressive arithmetic) too.
    std::string sof10 = arithmetic;
    const std::size_t sof = sof10.find("\xff\xc9");
    ASSERT_NE(sof, std::string::npos);
    sof10[sof + 1] = '\xca';
    EXPECT_TRUE(is_arithmetic_coded_jpeg(sof10));
}

}  // namespace
}  // namespace inkloom
