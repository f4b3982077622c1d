#include "shared/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace inkloom
