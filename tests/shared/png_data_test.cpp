// The look at a PNG's image data before it is decoded: the size the header
// announces, real files of every kind of row passing, and data that
// inflates past the header's size, is damaged or cut short refused without
// inflating more than the header allows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shared/png_data.h"
#include "shared/process.h"
#include "support/png_streams.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(Png_Data, TheHeaderTellsHowManyBytesTheRowsHold) {
    struct Case {
        Png_Header header;
        std::uint64_t bytes;
    };
    const std::vector<Case> cases = {
        {{4096, 4096, 8, 0, false}, 4096ull * 4097},  // grey, the window's bound
        {{10, 3, 8, 2, false}, 3 * 31},               // RGB
        {{10, 1, 1, 0, false}, 3},                    // 1-bit grey: 10 bits in 2 bytes
        {{3, 2, 16, 6, false}, 2 * 25},               // 16-bit RGBA
        {{5, 5, 4, 3, false}, 5 * 4},                 // 4-bit palette
        {{8, 8, 8, 6, true}, 271},                    // interlaced: seven passes, a filter byte a row each
        {{1, 1, 8, 0, true}, 2},                      // only the first pass has a pixel
        {{10, 3, 4, 2, false}, 0},                    // RGB has no 4-bit samples
        {{10, 3, 8, 7, false}, 0},                    // no such colour type
    };
    for (const Case& c : cases) {
        EXPECT_EQ(png_inflated_size(c.header), c.bytes) << c.header.width << "x" << c.header.height << " depth "
                                                        << c.header.bit_depth << " colour " << c.header.colour_type;
    }
}

// Files as ImageMagick writes them (dynamic and fixed codes, stored blocks
// at level 0, several IDAT chunks, interlacing), and raylib's own PNGs.
TEST(Png_Data, RealFilesOfEveryKindPass) {
    test::Temp_Dir dir;
    const std::vector<std::vector<std::string>> makes = {
        {"-size", "333x97", "plasma:red-blue", "PNG24:"},
        {"-size", "64x64", "xc:white", "-type", "Bilevel", "PNG8:"},
        {"-size", "100x40", "gradient:", "-depth", "16", "PNG48:"},
        {"-size", "77x31", "plasma:", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "PNG32:"},
        {"-size", "50x50", "plasma:", "-colors", "7", "PNG8:"},
        {"-size", "123x45", "plasma:", "-interlace", "PNG", "PNG24:"},
        {"-size", "40x40", "plasma:", "-depth", "16", "-interlace", "PNG", "PNG64:"},
        {"-size", "300x200", "plasma:", "-define", "png:compression-level=0", "PNG24:"},
        {"-size", "900x600", "plasma:", "+noise", "Gaussian", "-define", "png:chunk-size=1000", "PNG24:"},
        {"-size", "1x1", "xc:black", "PNG24:"},
    };
    for (std::size_t i = 0; i < makes.size(); ++i) {
        std::vector<std::string> argv{"convert"};
        argv.insert(argv.end(), makes[i].begin(), makes[i].end() - 1);
        const std::string path = dir.file("made_" + std::to_string(i) + ".png");
        argv.push_back(makes[i].back() + path);
        const Process_Result made = run_process(argv);
        ASSERT_TRUE(made.succeeded()) << made.err;
        const std::string png = test::read_file(path);
        EXPECT_EQ(png_data_problem(png), "") << makes[i][2] << " " << makes[i].back();
    }
}

TEST(Png_Data, DataThatInflatesPastTheHeaderIsRefused) {
    const std::string rows(4 * 5, '\0');  // 4 x 4 grey: four rows of a filter byte and 4 pixels
    EXPECT_EQ(png_data_problem(test::png_with_data(4, 4, 8, 0, false, test::zlib_stored(rows))), "");
    EXPECT_EQ(png_data_problem(test::png_with_data(4, 4, 8, 0, false, test::zlib_stored(rows + '\0'))),
              "its image data inflates past the 20 bytes its header announces");
    EXPECT_EQ(png_data_problem(test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(20))), "");
    EXPECT_EQ(png_data_problem(test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(21))),
              "its image data inflates past the 20 bytes its header announces");
}

// A file of 7 MB whose data inflates to 1.1 GB, under a header of 4096 x
// 4096 grey (16 MB): refused once the count passes 16 MB, at once.
TEST(Png_Data, ASmallFileThatInflatesToGigabytesIsRefusedQuickly) {
    const std::string bomb = test::png_with_data(4096, 4096, 8, 0, false, test::zlib_zeros(1'100'000'000));
    EXPECT_LT(bomb.size(), 8'000'000u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(png_data_problem(bomb), "its image data inflates past the 16781312 bytes its header announces");
    // Only the first 16 MB are counted (a fraction of a second even under a sanitizer).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(Png_Data, DamagedOrCutDataIsRefused) {
    const std::string rows(2 * 3, '\0');
    const std::string good = test::zlib_stored(rows);
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string ihdr = test::png_with_data(2, 2, 8, 0, false, good).substr(8, 25);
    struct Case {
        const char* name;
        std::string png;
        std::string problem;
    };
    std::string bad_block = good;
    bad_block[2] = '\x07';  // block type 3
    std::string bad_length = good;
    bad_length[5] = '\x00';  // the stored length's complement no longer matches
    const std::vector<Case> cases = {
        {"good", test::png_with_data(2, 2, 8, 0, false, good), ""},
        {"no zlib header", test::png_with_data(2, 2, 8, 0, false, good.substr(2)), "its image data is damaged"},
        {"block type 3", test::png_with_data(2, 2, 8, 0, false, bad_block), "its image data is damaged"},
        {"stored length", test::png_with_data(2, 2, 8, 0, false, bad_length), "its image data is damaged"},
        {"stream cut", test::png_with_data(2, 2, 8, 0, false, good.substr(0, 8)), "its image data is cut short"},
        {"no IDAT", signature + ihdr + test::png_chunk("IEND", ""), "it holds no image data"},
        {"no IEND", signature + ihdr + test::png_chunk("IDAT", good), "its image data is cut short"},
        {"chunk past the end", signature + ihdr + test::png_chunk("IDAT", good).substr(0, 12), "its image data is cut short"},
        {"depth and colour", test::png_with_data(2, 2, 4, 2, false, good), "its image data is damaged"},
        {"split over two IDAT chunks", signature + ihdr + test::png_chunk("IDAT", good.substr(0, 5)) +
                                           test::png_chunk("tEXt", "a\0b") + test::png_chunk("IDAT", good.substr(5)) +
                                           test::png_chunk("IEND", ""),
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(png_data_problem(c.png), c.problem) << c.name;
}

}  // namespace
}  // namespace inkloom
