#include "shared/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

const std::string PNG_HEAD("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string JPEG_HEAD("\xff\xd8\xff\xe0\0\x10JFIF", 10);
const std::string WEBP_HEAD("RIFF\x24\0\0\0WEBPVP8 ", 16);

// Only a regular file whose bytes begin like a PNG, JPEG or WebP image, and
// that is no larger than the limit, is taken; its name counts for nothing.
TEST(Image_File, TakesOnlyRegularImageFilesByTheirBytesBelowTheLimit) {
    test::Temp_Dir dir;
    test::write_file(dir.file("panel.png"), PNG_HEAD + "rest");
    test::write_file(dir.file("photo"), JPEG_HEAD);
    test::write_file(dir.file("p.webp"), WEBP_HEAD);
    test::write_file(dir.file("shadow.png"), "root:*:19000:0:99999:7:::\n");
    test::write_file(dir.file("sound.webp"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    test::write_file(dir.file("empty.png"), "");
    test::write_file(dir.file("big.png"), PNG_HEAD + std::string(100, 'x'));
    ::symlink(dir.file("panel.png").c_str(), dir.file("link-to-image").c_str());
    ::symlink(dir.file("shadow.png").c_str(), dir.file("link-to-text.png").c_str());
    ::mkfifo(dir.file("pipe.png").c_str(), 0600);
    struct Case {
        std::string name;
        std::string problem;
    };
    const Case cases[] = {
        {"panel.png", ""},
        {"photo", ""},
        {"p.webp", ""},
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
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        EXPECT_EQ(image_file_problem(path, 64), c.problem) << c.name;
        const Opened_Image_File opened = open_image_file(path, 64);
        EXPECT_EQ(opened.problem, c.problem) << c.name;
        EXPECT_EQ(opened.fd >= 0, c.problem.empty()) << c.name;
        if (opened.fd >= 0) {
            char first = 0;
            EXPECT_EQ(::read(opened.fd, &first, 1), 1);
            EXPECT_NE(first, 0);
            ::close(opened.fd);
        }
    }
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string le16(unsigned v) { return bytes({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF)}); }
std::string le24(unsigned v) { return le16(v) + bytes({static_cast<int>(v >> 16 & 0xFF)}); }
std::string le32(unsigned v) { return le16(v) + le16(v >> 16); }

// A JPEG segment: its marker, then its length (counting itself) and body.
std::string jpeg_segment(int marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return bytes({0xFF, marker, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) + body;
}

// A frame header body: precision 8, height, width, one component.
std::string frame_body(unsigned width, unsigned height) {
    return bytes({8, static_cast<int>(height >> 8), static_cast<int>(height & 0xFF), static_cast<int>(width >> 8),
                  static_cast<int>(width & 0xFF), 1, 1, 0x11, 0});
}

std::string webp(const std::string& chunk, const std::string& body) {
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
    for (const Case& c : cases) {
        const std::optional<Image_Pixel_Size> got = image_pixel_size(c.bytes);
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->width, c.size->first) << c.name;
        EXPECT_EQ(got->height, c.size->second) << c.name;
    }
}

}  // namespace
}  // namespace inkloom
