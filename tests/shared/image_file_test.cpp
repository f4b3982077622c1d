/*
 * Tests the image-file helpers. image_file_problem and open_image_file judge a path by its kind,
 * its size and its leading bytes, image_pixel_size reads width and height from a PNG, JPEG or WebP
 * header without decoding, and image_header_problem and image_bytes_header_problem turn that size
 * into a refusal against a pixel limit. Small builders assemble headers byte by byte, so each case
 * states exactly which bytes the reader meets. Every test runs a table of cases and tags each
 * failure with the case's name.
 */
#include "shared/image_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// The explicit length keeps the bytes after the first NUL, which the C-string constructor would
// drop.
const std::string PNG_HEAD("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string JPEG_HEAD("\xff\xd8\xff\xe0\0\x10JFIF", 10);
// Each head holds only enough leading bytes for the kind check, not a header the pixel-size reader
// could use.
const std::string WEBP_HEAD("RIFF\x24\0\0\0WEBPVP8 ", 16);

// Only a regular file whose bytes begin like a PNG, JPEG or WebP image, and
// that is no larger than the limit, is taken; its name counts for nothing.
TEST(Image_File, TakesOnlyRegularImageFilesByTheirBytesBelowTheLimit) {
    test::Temp_Dir dir;
    test::write_file(dir.file("panel.png"), PNG_HEAD + "rest");
    test::write_file(dir.file("photo"), JPEG_HEAD);
    test::write_file(dir.file("p.webp"), WEBP_HEAD);
    // Text under an image's name: only the bytes decide.
    test::write_file(dir.file("shadow.png"), "root:*:19000:0:99999:7:::\n");
    // Starts with RIFF like WebP but names WAVE where WebP has WEBP, so the first four bytes alone
    // cannot decide the kind.
    test::write_file(dir.file("sound.webp"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    // An empty file has no leading bytes to match, so it is refused as not an image.
    test::write_file(dir.file("empty.png"), "");
    // 16 + 100 = 116 bytes, over the 64-byte limit used below, while panel.png's 20 bytes fit.
    test::write_file(dir.file("big.png"), PNG_HEAD + std::string(100, 'x'));
    ::symlink(dir.file("panel.png").c_str(), dir.file("link-to-image").c_str());
    ::symlink(dir.file("shadow.png").c_str(), dir.file("link-to-text.png").c_str());
    ::mkfifo(dir.file("pipe.png").c_str(), 0600);
    // Links are followed: link-to-image is taken as its target, and link-to-text.png is refused
    // for its target's bytes.
    struct Case {
        std::string name;
        std::string problem;
        // Png by default, so cases of PNG bytes need not state it.
        Image_Kind kind = Image_Kind::Png;  // the kind its bytes show, when it is taken
    };
    // The name with a NUL must be refused before any open, since the system call would see only
    // "panel.png" and open that file.
    const Case cases[] = {
        {"panel.png", ""},
        {"photo", "", Image_Kind::Jpeg},
        {"p.webp", "", Image_Kind::Webp},
        {"link-to-image", ""},
        {"shadow.png", "not a PNG, JPEG or WebP image"},
        {"link-to-text.png", "not a PNG, JPEG or WebP image"},
        {"sound.webp", "not a PNG, JPEG or WebP image"},
        {"empty.png", "not a PNG, JPEG or WebP image"},
        {"big.png", "larger than the 64 bytes limit"},
        {"pipe.png", "not a regular file"},
        {"", "not a regular file"},
        {"missing.png", "No such file or directory"},
        {std::string("panel.png\0.txt", 14), "path holds a NUL byte"},
    };
    // Both entry points must agree on every case, and open_image_file must hand back a descriptor
    // exactly when there is no problem.
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        EXPECT_EQ(image_file_problem(path, 64), c.problem) << c.name;
        const Opened_Image_File opened = open_image_file(path, 64);
        EXPECT_EQ(opened.problem, c.problem) << c.name;
        EXPECT_EQ(opened.fd >= 0, c.problem.empty()) << c.name;
        if (opened.fd >= 0) {
            EXPECT_EQ(opened.kind, c.kind) << c.name;
            // Each accepted head starts with a nonzero byte, so one byte read shows the descriptor
            // reads the file's content; the test owns the descriptor and closes it.
            char first = 0;
            EXPECT_EQ(::read(opened.fd, &first, 1), 1);
            EXPECT_NE(first, 0);
            ::close(opened.fd);
        }
    }
}

// Takes ints 0 to 255, so NULs and high bytes go in without escapes.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Low byte first: le16(0x1234) gives 34 12. le24 adds the third byte, and le32 is two le16s, low
// half first.
std::string le16(unsigned v) { return bytes({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF)}); }
std::string le24(unsigned v) { return le16(v) + bytes({static_cast<int>(v >> 16 & 0xFF)}); }
std::string le32(unsigned v) { return le16(v) + le16(v >> 16); }

// A JPEG segment: its marker, then its length (counting itself) and body.
std::string jpeg_segment(int marker, const std::string& body) {
    // The length counts its own two bytes: a 14-byte body gives 16, written high byte first as 00
    // 10.
    const std::size_t length = body.size() + 2;
    return bytes({0xFF, marker, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) + body;
}

// A frame header body: precision 8, height, width, one component.
std::string frame_body(unsigned width, unsigned height) {
    // Height comes before width, each big-endian: frame_body(1344, 768) writes 03 00, then 05 40.
    return bytes({8, static_cast<int>(height >> 8), static_cast<int>(height & 0xFF), static_cast<int>(width >> 8),
                  static_cast<int>(width & 0xFF), 1, 1, 0x11, 0});
}

std::string webp(const std::string& chunk, const std::string& body) {
    // The RIFF size covers "WEBP", the chunk tag and the chunk's 4-byte size, hence body + 12.
    return "RIFF" + le32(static_cast<unsigned>(body.size() + 12)) + "WEBP" + chunk + le32(static_cast<unsigned>(body.size())) + body;
}

// The size is read from the header alone, for each kind and each way its
// header is laid out; bytes that hold no complete header give nothing, so
// the caller refuses rather than decodes to find out.
TEST(Image_Pixel_Size, ReadsTheHeaderOfEachKindWithoutDecoding) {
    const std::string png = test::png_header(16000, 16000);
    const std::string soi = bytes({0xFF, 0xD8});
    const std::string app0 = jpeg_segment(0xE0, "JFIF" + std::string(10, '\0'));
    const std::string exif = jpeg_segment(0xE1, "Exif" + std::string(3000, 'x'));
    const std::string dqt = jpeg_segment(0xDB, std::string(65, '\1'));
    const std::string dht = jpeg_segment(0xC4, std::string(30, '\2'));
    const std::string sos = jpeg_segment(0xDA, std::string(10, '\3'));
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<unsigned, unsigned>> size;
    };
    // VP8X stores width and height less one in 24 bits (4999 gives 5000); VP8L packs them less one
    // into 14-bit fields after its 0x2F byte (399 | 299 << 14 gives 400 x 300); VP8 needs its
    // start code before the two 16-bit sizes.
    const Case cases[] = {
        {"PNG", png + "rest of the file", std::pair{16000u, 16000u}},
        {"PNG, 1 x 3", test::png_header(1, 3), std::pair{1u, 3u}},
        {"PNG cut in its header", png.substr(0, 23), std::nullopt},
        {"PNG without IHDR first", png.substr(0, 12) + "IDAT" + png.substr(16), std::nullopt},
        {"baseline JPEG after APP0, EXIF, DQT and DHT", soi + app0 + exif + dqt + dht + jpeg_segment(0xC0, frame_body(1344, 768)) + sos,
         std::pair{1344u, 768u}},
        {"progressive JPEG, fill bytes before the marker", soi + app0 + bytes({0xFF, 0xFF}) + jpeg_segment(0xC2, frame_body(640, 480)),
         std::pair{640u, 480u}},
        {"JPEG whose scan comes before any frame", soi + app0 + sos + jpeg_segment(0xC0, frame_body(8, 8)), std::nullopt},
        {"JPEG cut in its frame header", soi + app0 + jpeg_segment(0xC0, frame_body(8, 8)).substr(0, 8), std::nullopt},
        {"JPEG cut in a segment", soi + exif.substr(0, 100), std::nullopt},
        {"JPEG with a byte out of place", soi + "x" + app0, std::nullopt},
        {"WebP VP8X", webp("VP8X", le32(0) + le24(4999) + le24(2999)), std::pair{5000u, 3000u}},
        {"WebP VP8L", webp("VP8L", bytes({0x2F}) + le32(399u | 299u << 14)), std::pair{400u, 300u}},
        {"WebP VP8", webp("VP8 ", bytes({0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A}) + le16(1024) + le16(768)),
         std::pair{1024u, 768u}},
        {"WebP VP8 without its start code", webp("VP8 ", bytes({0x10, 0x02, 0x00, 0, 0, 0}) + le16(1024) + le16(768)),
         std::nullopt},
        {"WebP of another chunk", webp("ALPH", std::string(20, '\0')), std::nullopt},
        {"text", "root:*:19000:0:99999:7:::", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    // ASSERT, not EXPECT, so a missing size ends the test before c.size is dereferenced.
    for (const Case& c : cases) {
        const std::optional<Image_Pixel_Size> got = image_pixel_size(c.bytes);
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->width, c.size->first) << c.name;
        EXPECT_EQ(got->height, c.size->second) << c.name;
    }
}

// Frame header body: precision 8, height, width, one component.
std::string jpeg_frame(int width, int height) {
    // Same layout as frame_body, taking ints; values over 65535 do not fit its two bytes each.
    return bytes({8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0});
}

// The header's width and height fields must read as 800 x 600, as the first case below expects;
// the bit depth and the other IHDR fields follow them.
const std::string PNG_SIZED = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                              bytes({0, 0, 0x03, 0x20, 0, 0, 0x02, 0x58}) + bytes({8, 2, 0, 0, 0});
const std::string JPEG_START = bytes({0xFF, 0xD8});
const std::string JFIF = jpeg_segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
// After the start code 9D 01 2A come two little-endian 16-bit sizes: 80 02 is 640 and E0 01 is
// 480.
const std::string WEBP_LOSSY = std::string("RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0", 20) +
                               bytes({0x30, 0x01, 0x00, 0x9D, 0x01, 0x2A, 0x80, 0x02, 0xE0, 0x01});
const std::string WEBP_LOSSLESS = std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0", 20) +
                                  // width - 1 = 99, height - 1 = 49: bits 0-13 and 14-27
                                  bytes({0x2F, 0x63, 0x40, 0x0C, 0x00});
// After four flag bytes come 24-bit width and height less one: FF 3F 00 is 16383, so 16384 wide,
// and 0F 27 00 is 9999, so 10000 high.
const std::string WEBP_EXTENDED = std::string("RIFF\x24\0\0\0WEBPVP8X\x0a\0\0\0", 20) +
                                  bytes({0x10, 0, 0, 0, 0xFF, 0x3F, 0x00, 0x0F, 0x27, 0x00});

// The size the header announces, read without decoding, for each kind the
// program takes; bytes that hold no complete header give none.
TEST(Image_Pixel_Size, ReadsTheHeaderOfEachKindAndNothingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    };
    // The cut at 26 bytes falls inside the frame's height: 2 for SOI, 18 for JFIF, 4 for the
    // frame's marker and length, 1 for precision, then one height byte. The lossy case without a
    // start code overwrites bytes 23 to 25, where 9D 01 2A lie.
    const Case cases[] = {
        {"png", PNG_SIZED, std::pair{800u, 600u}},
        {"png cut in its header", PNG_SIZED.substr(0, 23), std::nullopt},
        {"png without IHDR first", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(9, '\1'),
         std::nullopt},
        {"jpeg baseline after JFIF", JPEG_START + JFIF + jpeg_segment(0xC0, jpeg_frame(640, 480)), std::pair{640u, 480u}},
        {"jpeg progressive after fill bytes and tables", JPEG_START + JFIF + bytes({0xFF}) +
             jpeg_segment(0xC4, std::string(20, '\0')) + jpeg_segment(0xC2, jpeg_frame(1920, 1080)),
         std::pair{1920u, 1080u}},
        {"jpeg image data before any frame", JPEG_START + JFIF + jpeg_segment(0xDA, std::string(8, '\0')) +
             jpeg_segment(0xC0, jpeg_frame(640, 480)), std::nullopt},
        {"jpeg cut in its frame header", (JPEG_START + JFIF + jpeg_segment(0xC0, jpeg_frame(640, 480))).substr(0, 26),
         std::nullopt},
        {"jpeg of one marker", JPEG_START + bytes({0xFF}), std::nullopt},
        {"webp lossy", WEBP_LOSSY, std::pair{640u, 480u}},
        {"webp lossy without its start code", WEBP_LOSSY.substr(0, 23) + "xyz" + WEBP_LOSSY.substr(26), std::nullopt},
        {"webp lossless", WEBP_LOSSLESS, std::pair{100u, 50u}},
        {"webp lossless cut", WEBP_LOSSLESS.substr(0, 24), std::nullopt},
        {"webp extended", WEBP_EXTENDED, std::pair{16384u, 10000u}},
        {"webp of an unknown chunk", std::string("RIFF\x24\0\0\0WEBPALPH", 16) + std::string(20, '\0'), std::nullopt},
        {"text", "root:*:19000:0:99999:7:::\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Image_Pixel_Size> size = image_pixel_size(c.bytes);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(size->width, c.size->first) << c.name;
            EXPECT_EQ(size->height, c.size->second) << c.name;
        }
    }
}

// The check before an image is decoded: a complete header, some pixels,
// no more than the limit. A frame header behind large metadata is still
// found, however far into the file it lies.
TEST(Image_Pixel_Size, FileHeaderCheckFindsWhatCannotBeDecoded) {
    // Three APP1 segments of 65004 bytes each put the frame about 195 KB in, so the reader must
    // skip segment by segment rather than search a fixed prefix.
    test::Temp_Dir dir;
    std::string metadata;
    for (int i = 0; i < 3; ++i) metadata += jpeg_segment(0xE1, std::string(65000, 'm'));
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    // The limit is inclusive: 1000 x 480 = 480000 passes, while 1000 x 481 = 481000 is refused.
    const Case cases[] = {
        {"fits", PNG_SIZED, ""},
        {"frame behind 190 KB of metadata", JPEG_START + metadata + jpeg_segment(0xC0, jpeg_frame(100, 100)), ""},
        {"exactly the limit", JPEG_START + jpeg_segment(0xC0, jpeg_frame(1000, 480)), ""},
        {"one row over the limit", JPEG_START + jpeg_segment(0xC0, jpeg_frame(1000, 481)),
         "1000 x 481 pixels, more than the 480000 pixel limit"},
        {"no pixels", JPEG_START + jpeg_segment(0xC0, jpeg_frame(0, 10)), "an image of 0 x 10 pixels"},
        {"cut", PNG_SIZED.substr(0, 20), "no complete PNG, JPEG or WebP header"},
        {"metadata without a frame", JPEG_START + metadata, "no complete PNG, JPEG or WebP header"},
    };
    // Each case overwrites the same file, and the check through a descriptor must match the check
    // on the same bytes in memory.
    for (const Case& c : cases) {
        const std::string path = dir.file("image");
        test::write_file(path, c.bytes);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(image_header_problem(fd, 480'000), c.problem) << c.name;
        EXPECT_EQ(image_bytes_header_problem(c.bytes, 480'000), c.problem) << c.name;
        ::close(fd);
    }
    // 128000000 pixels is shown divided by a million.
    EXPECT_EQ(pixel_limit_text(128'000'000), "128 megapixel");
}

}  // namespace
}  // namespace inkloom
