// The look at a PNG's image data before it is decoded: the size the header
// announces, real files of every kind of row passing, and data that
// inflates past the header's size, is damaged (its Adler-32 included) or
// cut short (fewer bytes than the rows) refused without inflating more than
// the header allows; text and profile chunks bound by what they inflate to.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shared/image_data.h"
#include "shared/png_data.h"
#include "shared/process.h"
#include "support/png_streams.h"
#include "support/hang_guard.h"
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
        // Rows of more bytes than 64 bits count: too large, never wrapped
        // round to a small size.
        {{4294967295, 536870913, 16, 6, false}, PNG_SIZE_TOO_LARGE},
        {{4294967295, 4294967295, 16, 6, true}, PNG_SIZE_TOO_LARGE},
        {{4294967295, 536870911, 16, 6, false}, 536870911ull * 34359738361},  // the largest that fits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(png_inflated_size(c.header), c.bytes) << c.header.width << "x" << c.header.height << " depth "
                                                        << c.header.bit_depth << " colour " << c.header.colour_type;
    }
}

// The PNG with the last byte of its last IDAT chunk (the last of the
// stream's Adler-32) changed, the chunk's own checksum made again.
std::string with_adler_changed(const std::string& png) {
    std::size_t last_idat = 0;
    std::uint32_t length = 0;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(png[at + i]);
        if (png.compare(at + 4, 4, "IDAT") == 0) {
            last_idat = at;
            length = n;
        }
        at += std::size_t{12} + n;
    }
    std::string data = png.substr(last_idat + 8, length);
    data.back() = static_cast<char>(data.back() ^ 1);
    return png.substr(0, last_idat) + test::png_chunk("IDAT", data) + png.substr(last_idat + 12 + length);
}

// Files as ImageMagick writes them (dynamic and fixed codes, stored blocks
// at level 0, several IDAT chunks, interlacing), and raylib's own PNGs: each
// passes, and is damaged once its stream's Adler-32 is one bit wrong, so the
// check inflates every kind of block to the very bytes the writer summed.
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
        EXPECT_EQ(png_data_problem(with_adler_changed(png)), "its image data is damaged")
            << makes[i][2] << " " << makes[i].back();
    }
}

// A zlib stream of one last stored block that announces `announced` bytes
// and holds `held` (no Adler-32 when they differ: the stream ends there).
std::string stored_announcing(std::size_t announced, const std::string& held) {
    std::string out("\x78\x01\x01", 3);
    out.push_back(static_cast<char>(announced & 0xFF));
    out.push_back(static_cast<char>(announced >> 8));
    out.push_back(static_cast<char>(~announced & 0xFF));
    out.push_back(static_cast<char>((~announced >> 8) & 0xFF));
    return out + held;
}

// Past the header's size only when a byte past it is there: a stored block
// that announces more than follows is cut short, whatever it announces, as
// is one that announces fewer bytes than the rows.
TEST(Png_Data, DataThatInflatesPastTheHeaderIsRefused) {
    const std::string rows(4 * 5, '\0');  // 4 x 4 grey: four rows of a filter byte and 4 pixels
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string ihdr = test::png_with_data(4, 4, 8, 0, false, "").substr(8, 25);
    const auto in_two_idats = [&](const std::string& stream, std::size_t split) {
        return signature + ihdr + test::png_chunk("IDAT", stream.substr(0, split)) +
               test::png_chunk("IDAT", stream.substr(split)) + test::png_chunk("IEND", "");
    };
    const std::string past = "its image data inflates past the 20 bytes its header announces";
    const std::string cut_short = "its image data is cut short";
    struct Case {
        const char* name;
        std::string png;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"stored, the rows", test::png_with_data(4, 4, 8, 0, false, test::zlib_stored(rows)), ""},
        {"stored, a byte more", test::png_with_data(4, 4, 8, 0, false, test::zlib_stored(rows + '\0')), past},
        {"matches, the rows", test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(20)), ""},
        {"matches, a byte more", test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(21)), past},
        {"stored, a byte fewer", test::png_with_data(4, 4, 8, 0, false, test::zlib_stored(rows.substr(1))), cut_short},
        {"matches, a byte fewer", test::png_with_data(4, 4, 8, 0, false, test::zlib_zeros(19)), cut_short},
        {"stored, nothing", test::png_with_data(4, 4, 8, 0, false, test::zlib_stored("")), cut_short},
        {"announces 21, 20 follow", test::png_with_data(4, 4, 8, 0, false, stored_announcing(21, rows)), cut_short},
        {"announces 65535, 10 follow",
         test::png_with_data(4, 4, 8, 0, false, stored_announcing(65535, rows.substr(10))), cut_short},
        {"announces 65535, none follow", test::png_with_data(4, 4, 8, 0, false, stored_announcing(65535, "")),
         cut_short},
        {"announces 65535, 21 follow", test::png_with_data(4, 4, 8, 0, false, stored_announcing(65535, rows + '\0')),
         past},
        {"announces 65535, 20 follow over two IDATs", in_two_idats(stored_announcing(65535, rows), 12), cut_short},
        {"announces 65535, 30 follow over two IDATs", in_two_idats(stored_announcing(65535, rows + rows), 12), past},
    };
    for (const Case& c : cases) EXPECT_EQ(png_data_problem(c.png), c.problem) << c.name;
}

// A file of 7 MB whose data inflates to 1.1 GB, under a header of 4096 x
// 4096 grey (16 MB): refused by what its header announces, once the count
// passes 16 MB (how fast: bench/png_data_bench.cpp).
TEST(Png_Data, ASmallFileThatInflatesToGigabytesIsRefusedByItsHeader) {
    const std::string bomb = test::png_with_data(4096, 4096, 8, 0, false, test::zlib_zeros(1'100'000'000));
    EXPECT_LT(bomb.size(), 8'000'000u);
    const test::Hang_Guard guard("checking the inflation bomb");
    EXPECT_EQ(png_data_problem(bomb), "its image data inflates past the 16781312 bytes its header announces");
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
    std::string bad_adler = good;
    bad_adler.back() = static_cast<char>(bad_adler.back() ^ 1);
    std::string summed_wrong = test::zlib_stored(rows);  // the checksum of other bytes than these
    summed_wrong[7] = '\x01';
    const std::vector<Case> cases = {
        {"good", test::png_with_data(2, 2, 8, 0, false, good), ""},
        {"no zlib header", test::png_with_data(2, 2, 8, 0, false, good.substr(2)), "its image data is damaged"},
        {"block type 3", test::png_with_data(2, 2, 8, 0, false, bad_block), "its image data is damaged"},
        {"stored length", test::png_with_data(2, 2, 8, 0, false, bad_length), "its image data is damaged"},
        {"stream cut", test::png_with_data(2, 2, 8, 0, false, good.substr(0, 8)), "its image data is cut short"},
        {"Adler-32 wrong", test::png_with_data(2, 2, 8, 0, false, bad_adler), "its image data is damaged"},
        {"Adler-32 of other bytes", test::png_with_data(2, 2, 8, 0, false, summed_wrong), "its image data is damaged"},
        {"no Adler-32", test::png_with_data(2, 2, 8, 0, false, good.substr(0, good.size() - 4)),
         "its image data is cut short"},
        {"half an Adler-32", test::png_with_data(2, 2, 8, 0, false, good.substr(0, good.size() - 2)),
         "its image data is cut short"},
        {"no IDAT", signature + ihdr + test::png_chunk("IEND", ""), "it holds no image data"},
        {"no IEND", signature + ihdr + test::png_chunk("IDAT", good), "its image data is cut short"},
        {"chunk past the end", signature + ihdr + test::png_chunk("IDAT", good).substr(0, 12), "its image data is cut short"},
        {"depth and colour", test::png_with_data(2, 2, 4, 2, false, good), "its image data is damaged"},
        // A row's filter byte names one of the five filters (0 to 4); any
        // other is damage to every decoder, wherever the row lies.
        {"filter byte 5", test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string("\0\0\0\x05\0\0", 6))),
         "its image data is damaged"},
        {"filter bytes 4 and 3, pixels of 255", test::png_with_data(2, 2, 8, 0, false,
                                                                    test::zlib_stored(std::string("\x04\xff\xff\x03\xff\xff", 6))),
         ""},
        {"filter byte 255 in an interlaced pass",
         test::png_with_data(2, 2, 8, 0, true, test::zlib_stored(std::string("\0\0\0\0\xff\0\0", 7))),
         "its image data is damaged"},
        {"pixel 255 in an interlaced pass",
         test::png_with_data(2, 2, 8, 0, true, test::zlib_stored(std::string("\0\xff\0\xff\0\xff\xff", 7))), ""},
        {"filter byte 5 in data cut short",
         test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string("\x05\0\0", 3))),
         "its image data is damaged"},
        {"split over two IDAT chunks", signature + ihdr + test::png_chunk("IDAT", good.substr(0, 5)) +
                                           test::png_chunk("tEXt", "a\0b") + test::png_chunk("IDAT", good.substr(5)) +
                                           test::png_chunk("IEND", ""),
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(png_data_problem(c.png), c.problem) << c.name;
}


// Dynamic codes as zlib judges them: a code that leaves patterns unused is
// damage ("invalid literal/lengths set", "invalid distances set", "invalid
// code lengths set"), except a literal/length or distance code of a single
// one-bit code; so is a block with no end-of-block code or with more
// length or distance codes than deflate has. Each stream is also handed to
// zlib itself, which must refuse exactly the ones called damaged.
TEST(Png_Data, DynamicCodesAreJudgedAsZlibJudgesThem) {
    const std::string rows(2 * 3, '\0');  // 2 x 2 grey: two rows of a filter byte and 2 pixels
    const auto lengths = [](std::size_t n, std::vector<std::pair<std::size_t, std::uint8_t>> set) {
        std::vector<std::uint8_t> l(n, 0);
        for (const auto& [symbol, length] : set) l[symbol] = length;
        return l;
    };
    struct Case {
        const char* name;
        test::Dynamic_Block block;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"whole codes", {lengths(257, {{0, 1}, {256, 1}}), lengths(2, {{0, 1}, {1, 1}}), rows}, false},
        {"one distance code of one bit", {lengths(257, {{0, 1}, {256, 1}}), lengths(1, {{0, 1}}), rows}, false},
        {"no distance code", {lengths(257, {{0, 1}, {256, 1}}), lengths(1, {}), rows}, false},
        {"literal code with a pattern unused", {lengths(257, {{0, 1}, {256, 2}}), lengths(1, {{0, 1}}), rows}, true},
        {"literal code too full", {lengths(257, {{0, 1}, {1, 1}, {256, 1}}), lengths(1, {{0, 1}}), rows}, true},
        {"distance code with a pattern unused", {lengths(257, {{0, 1}, {256, 1}}), lengths(3, {{0, 1}, {2, 2}}), rows},
         true},
        {"no end of block", {lengths(257, {{0, 1}, {1, 1}}), lengths(1, {{0, 1}}), rows}, true},
        {"code-length code with a pattern unused",
         {lengths(257, {{0, 1}, {256, 1}}), lengths(1, {{0, 1}}), rows, 15}, true},
        {"287 literal/length codes", {lengths(287, {{0, 1}, {256, 1}}), lengths(1, {{0, 1}}), rows}, true},
        {"31 distance codes", {lengths(257, {{0, 1}, {256, 1}}), lengths(31, {{0, 1}}), rows}, true},
    };
    for (const Case& c : cases) {
        const std::string stream = test::zlib_dynamic(c.block);
        EXPECT_EQ(png_data_problem(test::png_with_data(2, 2, 8, 0, false, stream)),
                  c.damaged ? "its image data is damaged" : "")
            << c.name;
        const Process_Result zlib =
            run_process({"python3", "-c", "import sys,zlib; zlib.decompress(sys.stdin.buffer.read())"}, stream);
        EXPECT_EQ(zlib.succeeded(), !c.damaged) << c.name << ": " << zlib.err;
    }
}

// A critical chunk (IHDR, IDAT, IEND) whose checksum does not match is
// damage, as the decoders take it; an ancillary one is skipped by them, and
// passes here too.
TEST(Png_Data, ACriticalChunkWithAWrongChecksumIsDamaged) {
    const std::string good = test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string(6, '\0')));
    const std::size_t idat = good.find("IDAT") - 4;
    const std::size_t idat_crc = good.find("IEND") - 4 - 4;
    const std::size_t ihdr_crc = idat - 4;
    const auto flipped = [&](std::size_t at) {
        std::string png = good;
        png[at] = static_cast<char>(png[at] ^ 1);
        return png;
    };
    const std::string text("key\0value", 9);
    std::string text_crc_wrong = good.substr(0, idat) + test::png_chunk("tEXt", text) + good.substr(idat);
    text_crc_wrong[idat + 12 + text.size() - 1] ^= 1;  // the last byte of its checksum
    EXPECT_EQ(png_data_problem(good), "");
    EXPECT_EQ(png_data_problem(flipped(idat_crc)), "its image data is damaged");
    EXPECT_EQ(png_data_problem(flipped(idat + 8)), "its image data is damaged");  // a data byte of IDAT
    EXPECT_EQ(png_data_problem(flipped(ihdr_crc)), "its image data is damaged");
    EXPECT_EQ(png_data_problem(flipped(good.size() - 1)), "its image data is damaged");  // IEND's
    EXPECT_EQ(png_data_problem(text_crc_wrong), "");
}

// The image data split over many IDAT chunks, a byte in each and empty
// chunks between them (millions of them in a file of some MB), is read
// where it lies, chunk after chunk: it passes whole, and its Adler-32 and
// its rows are still checked.
TEST(Png_Data, DataSpreadOverManyEmptyIdatChunksIsCheckedWhole) {
    const std::string rows(2 * 3, '\0');
    const std::string png = test::png_with_data(2, 2, 8, 0, false, "");
    const std::size_t idat = png.find("IDAT") - 4;
    const std::string empty_idat = test::png_chunk("IDAT", "");
    const auto spread = [&](const std::string& stream, std::size_t empty_between) {
        std::string out = png.substr(0, idat);
        std::string empties;
        for (std::size_t i = 0; i < empty_between; ++i) empties += empty_idat;
        for (const char byte : stream) out += empties + test::png_chunk("IDAT", std::string(1, byte));
        return out + empties + test::png_chunk("IEND", "");
    };
    const std::string good = test::zlib_stored(rows);
    std::string bad_adler = good;
    bad_adler.back() = static_cast<char>(bad_adler.back() ^ 1);
    const std::string many = spread(good, 100'000);
    EXPECT_GT(many.size(), 20'000'000u);
    EXPECT_EQ(png_data_problem(many), "");
    EXPECT_EQ(png_data_problem(spread(bad_adler, 1000)), "its image data is damaged");
    EXPECT_EQ(png_data_problem(spread(test::zlib_stored(rows.substr(1)), 1000)), "its image data is cut short");
    EXPECT_EQ(png_data_problem(spread(good.substr(0, good.size() - 1), 1000)), "its image data is cut short");
    EXPECT_EQ(png_data_problem(spread("", 1'000'000)), "its image data is cut short");
}

// A zTXt's, an iTXt's or an iCCP's data, around a zlib stream (or an iTXt's
// plain text).
std::string ztxt(const std::string& stream) { return test::png_chunk("zTXt", std::string("Comment\0\0", 9) + stream); }
std::string itxt(const std::string& stream, bool compressed = true) {
    return test::png_chunk("iTXt", std::string("Comment\0", 8) + (compressed ? '\1' : '\0') +
                                       std::string("\0en\0Kommentar\0", 14) + stream);
}
std::string iccp(const std::string& stream) { return test::png_chunk("iCCP", std::string("ICC\0\0", 5) + stream); }

// Compressed text and profile chunks that inflate to more than a few MB,
// together, are refused before the image data is looked at; the bound
// itself passes. What counts is what they inflate to, not what they hold.
TEST(Png_Data, TextAndProfileChunksThatInflateToMegabytesAreRefused) {
    const std::string rows = test::zlib_stored(std::string(6, '\0'));
    const std::string good = test::png_with_data(2, 2, 8, 0, false, rows);
    const std::size_t idat = good.find("IDAT") - 4;
    const auto with = [&](const std::string& chunks) { return good.substr(0, idat) + chunks + good.substr(idat); };
    const std::size_t bound = PNG_PACKED_METADATA_MAX_BYTES;
    const std::string past = "its compressed text and profile chunks (zTXt, iTXt, iCCP) inflate past the 4 MB limit";
    struct Case {
        const char* name;
        std::string chunks;
        std::string problem;
    };
    std::string damaged_past = test::zlib_zeros(bound + 1);
    damaged_past.back() = static_cast<char>(damaged_past.back() ^ 1);
    const std::vector<Case> cases = {
        {"zTXt at the bound", ztxt(test::zlib_stored(std::string(bound, 'x'))), ""},
        {"zTXt past it", ztxt(test::zlib_stored(std::string(bound + 1, 'x'))), past},
        {"zTXt of 30 KB that inflates past it", ztxt(test::zlib_zeros(bound + 1)), past},
        {"zTXt whose checksum is wrong, inflating past it", ztxt(damaged_past), past},
        {"compressed iTXt past it", itxt(test::zlib_zeros(40 << 20)), past},
        {"plain iTXt past it", itxt(std::string(bound + 1, 'x'), false), past},
        {"plain iTXt at the bound", itxt(std::string(bound, 'x'), false), ""},
        {"iCCP past it", iccp(test::zlib_zeros(bound + 1)), past},
        {"iCCP and zTXt together", iccp(test::zlib_zeros(bound / 2)) + ztxt(test::zlib_zeros(bound / 2 + 1)), past},
        {"iCCP and zTXt at the bound together", iccp(test::zlib_zeros(bound / 2)) + ztxt(test::zlib_zeros(bound / 2)),
         ""},
        {"a chunk of no text counts its bytes", test::png_chunk("iTXt", std::string(40 << 20, 'x')), past},
        {"a method other than deflate counts its bytes",
         test::png_chunk("zTXt", std::string("Comment\0\1", 9) + std::string(bound, 'x')), past},
        {"plain tEXt of the same size", test::png_chunk("tEXt", std::string(bound + 1, 'x')), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(png_data_problem(with(c.chunks)), c.problem) << c.name;
}

// A file of 1 MB whose zTXt (made by zlib itself) inflates to 1 GiB cost
// an export 47 s and 3.3 GB: its inflating stops once it passes 4 MB.
TEST(Png_Data, AZtxtThatInflatesToAGibibyteIsRefusedPastTheLimit) {
    const Process_Result made = run_process({"python3", "-I", "-c", R"py(
import sys,zlib
z=zlib.compressobj(9); block=bytes(1<<20)
sys.stdout.buffer.write(b''.join([z.compress(block) for _ in range(1024)]) + z.flush())
)py"});
    ASSERT_TRUE(made.succeeded()) << made.err;
    const std::string good = test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string(6, '\0')));
    const std::size_t idat = good.find("IDAT") - 4;
    const std::string bomb = good.substr(0, idat) + ztxt(made.out) + good.substr(idat);
    EXPECT_LT(bomb.size(), 1'100'000u);
    const test::Hang_Guard guard("checking the zTXt bomb");
    EXPECT_EQ(png_data_problem(bomb),
              "its compressed text and profile chunks (zTXt, iTXt, iCCP) inflate past the 4 MB limit");
}

// The windows, the editor and the export read a file through the image
// data check: a PNG with a wrong Adler-32, one whose data stops short of
// its rows, one with a row filter byte of 5 (no decoder takes it; the
// export once handed it to ImageMagick, which failed the page with no word
// of the panel) and one whose zTXt inflates past the bound are refused by
// it, also when the export reads the file once for its checks and copy.
TEST(Png_Data, TheImageFileCheckRefusesWhatThePngCheckRefuses) {
    test::Temp_Dir dir;
    const std::string rows(2 * 3, '\0');
    std::string bad_adler = test::zlib_stored(rows);
    bad_adler.back() = static_cast<char>(bad_adler.back() ^ 1);
    const std::string good = test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(rows));
    const std::size_t idat = good.find("IDAT") - 4;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good, ""},
        {test::png_with_data(2, 2, 8, 0, false, bad_adler), "its image data is damaged"},
        {test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(rows.substr(2))), "its image data is cut short"},
        {test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string("\0\0\0\x05\0\0", 6))),
         "its image data is damaged"},
        {good.substr(0, idat) + ztxt(test::zlib_zeros(64 << 20)) + good.substr(idat),
         "its compressed text and profile chunks (zTXt, iTXt, iCCP) inflate past the 4 MB limit"},
    };
    for (const auto& [bytes, problem] : cases) {
        const std::string path = dir.file("panel.png");
        test::write_file(path, bytes);
        EXPECT_EQ(image_file_data_problem(path), problem);
        EXPECT_EQ(image_data_problem(bytes), problem);
        const Checked_Image read = read_checked_image(path);
        EXPECT_EQ(read.problem, problem);
        EXPECT_EQ(read.bytes, problem.empty() ? bytes : "");
    }
}

// Every row's filter byte counts: one row per line, one per line of each
// interlaced pass that has pixels.
TEST(Png_Data, RowsAreCountedForTheFilterBytes) {
    struct Case {
        Png_Header header;
        std::uint64_t rows;
    };
    const std::vector<Case> cases = {
        {{1, 16777216, 16, 6, false}, 16777216},
        {{4096, 3, 8, 0, false}, 3},
        {{8, 8, 8, 6, true}, 1 + 1 + 1 + 2 + 2 + 4 + 4},
        {{1, 8, 8, 0, true}, 1 + 1 + 2 + 4},  // one column: passes 2, 4 and 6 have no pixels
        {{0, 8, 8, 0, false}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(png_row_count(c.header), c.rows) << c.header.width << "x" << c.header.height;
    }
}

}  // namespace
}  // namespace inkloom
